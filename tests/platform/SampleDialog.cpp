/*
 * Builds and runs a two-page dialog through the Platform interface and records what it hears, so a
 * test can inspect it afterwards. The template holds just the frame, the tab control and the
 * buttons; WM_INITDIALOG asks for the tab's page area and creates the first page inside it. A tab
 * change then destroys the old page on TCN_SELCHANGING and creates the new one on TCN_SELCHANGE.
 * Paint draws either the page's labels or the dialog's own background and player panel, depending
 * on the WM_PAINT wParam. The pictures are generated in memory and handed out as views.
 */
#include "tests/platform/SampleDialog.h"

#include <algorithm>

namespace plat::testing {

namespace {

// Indexed by the same row as SamplePictures::Card, so name and picture must stay in the same
// order.
constexpr const char* kCardNames[4] = {"VISA", "MasterCard", "American Express", "JCB"};
constexpr const char* kBanksText =
    "Northbank Ltd, 1 Quay Street, Port Alder\r\n"
    "Account 0042-7719-3, sort code 20-44-10\r\n"
    "\r\n"
    "Harbour Trust, 9 Mill Road, Eastwick\r\n"
    "Account 5531-0089, SWIFT HBTREW22\r\n"
    "\r\n"
    "City Savings, 40 Broad Lane, Norfield\r\n"
    "Account 7781-2204, SWIFT CSAVNF33";

const CellFont kNormal{"Arial", 14, 5, false};
const CellFont kBold{"Arial", 14, 5, true};

// Palette: 0 the transparent key, 1 white, 2 black, 3..6 the card bands, 16.. the ramp.
constexpr int kKey = 0, kWhiteIndex = 1, kBlackIndex = 2, kBandIndex = 3, kRampIndex = 16;

}  // namespace

const char* const SampleDialog::kPanelText =
    "Deposits by card reach the account at once; other ways take a few days.";

// Fills the palette first, then the pixels that index into it. The ramp takes entries 16 to 47,
// one for each of the 32 background rows, so it stays clear of the fixed entries 0 to 6.
SamplePictures::SamplePictures() {
    palette[kKey] = {255, 0, 255};
    palette[kWhiteIndex] = {255, 255, 255};
    palette[kBlackIndex] = {0, 0, 0};
    for (int row = 0; row < 4; ++row)
        palette[static_cast<std::size_t>(kBandIndex + row)] = BandColour(row);
    for (int y = 0; y < kBackgroundSize; ++y)
        palette[static_cast<std::size_t>(kRampIndex + y)] = BackgroundColour(y, kBackgroundSize);
    for (int row = 0; row < 4; ++row) {
        auto& card = cards[row];
        card.assign(kCardWidth * kCardHeight, kWhiteIndex);
        for (int y = 0; y < kCardHeight; ++y) {
            for (int x = 0; x < kCardWidth; ++x) {
                bool edge = x == 0 || y == 0 || x == kCardWidth - 1 || y == kCardHeight - 1;
                bool corner = (x == 0 || x == kCardWidth - 1) && (y == 0 || y == kCardHeight - 1);
                // The corner test has to come first, because a corner pixel is an edge pixel too
                // and would otherwise turn black.
                std::uint8_t index = corner ? kKey : edge ? kBlackIndex : kWhiteIndex;
                // Rows 6 to 10 are the middle five of 17, with six rows above and six below.
                // Leaving out the edge keeps the black outline unbroken beside the band.
                if (!edge && y >= 6 && y <= 10)
                    index = static_cast<std::uint8_t>(kBandIndex + row);
                card[static_cast<std::size_t>(y * kCardWidth + x)] = index;
            }
        }
    }
    background.resize(kBackgroundSize * kBackgroundSize);
    for (int y = 0; y < kBackgroundSize; ++y)
        std::fill_n(background.begin() + y * kBackgroundSize, kBackgroundSize,
                    static_cast<std::uint8_t>(kRampIndex + y));
}

// The row is not checked, so callers must pass 0 to 3.
Rgb SamplePictures::BandColour(int row) {
    static constexpr Rgb kBands[4] = {{20, 40, 160}, {230, 60, 20}, {40, 140, 200}, {20, 140, 60}};
    return kBands[row];
}

Rgb SamplePictures::BackgroundColour(int y, int height) {
    // t runs from 0 at the top to 60 at the bottom; max keeps a height of 1 from dividing by zero.
    // With height 32, y = 15 gives 900 / 31 = 29 and the colour {34, 99, 54}, while y = 31 gives
    // {50, 130, 70}.
    auto t = static_cast<std::uint8_t>(y * 60 / std::max(height - 1, 1));
    return {static_cast<std::uint8_t>(20 + t / 2), static_cast<std::uint8_t>(70 + t),
            static_cast<std::uint8_t>(40 + t / 2)};
}

// The result points into this object's pixels and palette, so it must not outlive the object.
DialogPicture SamplePictures::Card(int row) const {
    return {{cards[row].data(), kCardWidth, kCardHeight, kCardWidth, false}, &palette, kKey};
}

// Passes -1 where Card passes its key. No palette index is negative, so no pixel matches it.
DialogPicture SamplePictures::Background() const {
    return {{background.data(), kBackgroundSize, kBackgroundSize, kBackgroundSize, false},
            &palette,
            -1};
}

DialogTemplate SampleDialog::Template() {
    DialogTemplate t;
    t.resourceId = 107;
    t.title = "DEPOSIT";
    t.width = 360;
    t.height = 279;
    t.controls = {{kNameFrame, ControlKind::Frame, "", 7, 20, 97, 18, 0},
                  {kTabs, ControlKind::TabControl, "", 112, 30, 241, 225},
                  {IDOK, ControlKind::DefPushButton, "Ok", 112, 259, 52, 13},
                  {kHelpButton, ControlKind::PushButton, "Help", 206, 259, 52, 13},
                  {IDCANCEL, ControlKind::PushButton, "Cancel", 301, 259, 52, 13}};
    return t;
}

// The procedure captures this, so the SampleDialog must stay alive and in place for as long as the
// dialog can call it.
DialogProc SampleDialog::Proc() {
    return [this](HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
        return Handle(dialog, msg, wParam, lParam);
    };
}

// Takes the control by value and shifts that copy from page to dialog coordinates. The page
// rectangle must already be filled in, or the control lands relative to the dialog's corner.
void SampleDialog::Add(HWND dialog, DialogControl control) {
    control.x += page.left;
    control.y += page.top;
    platform_.CreateDlgItem(dialog, control);
}

// Both pages create a kAmount control with the text "20", so the old page has to be destroyed
// first to keep the id unique, and an amount typed earlier does not survive a tab change.
void SampleDialog::CreatePage(HWND dialog, int which) {
    const int width = page.Width();
    Add(dialog, {kAmount, ControlKind::Edit, "20", 150, 30, 64, 20, WS_TABSTOP, 19});
    if (which == 1) {
        // WS_GROUP here and on the bank code field marks where the radio group starts and ends, so
        // the arrow keys stay among these three buttons.
        Add(dialog,
            {kSwift, ControlKind::RadioButton, "SWIFT", 20, 62, 80, 18, WS_GROUP | WS_TABSTOP});
        Add(dialog, {kRouting, ControlKind::RadioButton, "ROUTING#", 110, 62, 100, 18, 0});
        Add(dialog, {kAba, ControlKind::RadioButton, "ABA#", 220, 62, 80, 18, 0});
        Add(dialog,
            {kBankCode, ControlKind::Edit, "", 150, 92, 120, 20, WS_GROUP | WS_TABSTOP, 25});
        platform_.CheckDlgButton(dialog, kSwift, BST_CHECKED);
        return;
    }
    ++page0Created;
    Add(dialog, {kCardType, ControlKind::ComboBox, "", 150, 56, 190, 22, WS_TABSTOP, 0, 150});
    for (int row = 0; row < 4; ++row) {
        DialogPicture card = pictures_.Card(row);
        platform_.ComboBoxAddString(dialog, kCardType, kCardNames[row], &card);
    }
    platform_.ComboBoxSetCurSel(dialog, kCardType, 0);
    Add(dialog, {kCardNumber, ControlKind::Edit, "", 150, 84, 190, 20, WS_TABSTOP, 30});
    Add(dialog, {kMode, ControlKind::Edit, "PLAY FOR FUN MODE", 150, 110, 190, 20, ES_READONLY});
    Add(dialog, {kRequest, ControlKind::CheckBox, "Yes, send me a Security Code", 8, 136, 330, 18});
    Add(dialog, {kBanks, ControlKind::Edit, kBanksText, 8, 160, width - 16, 58,
                 ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_TABSTOP});
    platform_.SetDlgItemFont(dialog, kBanks, kNormal);
    // Starting at 226 and taking 234 off the page height leaves a margin of 8 below, the same as
    // at the sides: a page 300 high gives a list 66 high.
    Add(dialog, {kLog, ControlKind::ListView, "", 8, 226, width - 16, page.Height() - 234});
    const struct {
        const char* header;
        int width;
    } columns[] = {{"Date", 105}, {"Id#", 35}, {"Amount", 60}, {"Comment", 120}};
    int column = 0;
    for (const auto& c : columns)
        platform_.ListViewInsertColumn(dialog, kLog, column++, c.header, c.width);
    const char* records[][4] = {{"2026-12-01 10:12", "1", "$20.00", "first deposit"},
                                {"2026-12-02 18:40", "2", "-$5.00", "withdrawal"},
                                {"2026-12-03 09:05", "3", "$100.00", ""}};
    for (const auto& record : records) {
        // Each record goes in at row 0 and pushes the earlier ones down, so the newest date ends
        // up on top. The texts are then set on row 0, which is the record just added.
        platform_.ListViewInsertItem(dialog, kLog, 0, "");
        for (int c = 0; c < 4; ++c) platform_.ListViewSetItemText(dialog, kLog, 0, c, record[c]);
    }
}

// These lists have to match what CreatePage makes for the same page. An id left out would remain
// on screen and clash or overlap when a page is created again.
void SampleDialog::DestroyPage(HWND dialog, int which) {
    std::vector<int> ids = which == 1 ? std::vector<int>{kAmount, kSwift, kRouting, kAba, kBankCode}
                                      : std::vector<int>{kAmount,  kCardType, kCardNumber, kMode,
                                                         kRequest, kBanks,    kLog};
    for (int id : ids) platform_.DestroyDlgItem(dialog, id);
}

// Cuts the amount at the first point or comma: "12.50" becomes "12", "1,000" becomes "1", and ".5"
// leaves nothing and so becomes "0". The text is set just when it changed.
void SampleDialog::NormaliseAmount(HWND dialog) {
    std::string amount = platform_.GetDlgItemText(dialog, kAmount);
    std::string cut = amount.substr(0, std::min(amount.find_first_of(".,"), amount.size()));
    if (cut.empty())
        cut = "0";
    if (cut != amount)
        platform_.SetDlgItemText(dialog, kAmount, cut);
}

// The wParam selects the surface: kTabs means drawing on the tab page, and any other value means
// the dialog's own client area. It is recorded before anything is drawn.
void SampleDialog::Paint(HWND dialog, WPARAM over) {
    paints.push_back(over);
    if (over == kTabs) {
        int tab = platform_.TabCtrlGetCurSel(dialog, kTabs);
        RECT title{page.left, page.top + 6, page.right, page.top + 22};
        platform_.DrawText(dialog, tab == 1 ? "Wire Transfer" : "CreditCard", &title,
                           DT_CENTER | DT_SINGLELINE, kBold, kInk);
        const char* labels[] = {"1. Amount $", "2. Card type", "Card number", "Mode"};
        int count = tab == 1 ? 1 : 4;
        for (int i = 0; i < count; ++i) {
            // Labels sit 26 apart from 33 down, giving 33, 59, 85 and 111, a few units below the
            // tops of their controls at 30, 56, 84 and 110.
            RECT at{page.left + 8, page.top + 33 + 26 * i, page.left + 148, page.top + 49 + 26 * i};
            platform_.DrawText(dialog, labels[i], &at, DT_LEFT | DT_SINGLELINE, kNormal, kInk);
        }
        if (tab == 1) {
            RECT at{page.left + 8, page.top + 95, page.left + 148, page.top + 111};
            platform_.DrawText(dialog, "Bank code", &at, DT_LEFT | DT_SINGLELINE, kNormal, kInk);
        }
        return;
    }
    RECT client{};
    platform_.GetClientRect(dialog, &client);
    // The background covers the whole client area, so it has to be drawn before the texts.
    platform_.DrawPicture(dialog, pictures_.Background(), client);
    RECT frame{};
    platform_.GetDlgItemRect(dialog, kNameFrame, &frame);
    RECT label{frame.left + 10, frame.top + 8, frame.right, frame.bottom};
    platform_.DrawText(dialog, "User: ", &label, DT_LEFT | DT_SINGLELINE, kBold, kWhite);
    label.left += 45;
    platform_.DrawText(dialog, "Player One", &label, DT_LEFT | DT_SINGLELINE, kNormal, kWhite);
    RECT heading{kPanelLeft, kPanelTop, kPanelLeft + kPanelWidth, kPanelTop + 200};
    int headingHeight =
        platform_.DrawText(dialog, "Amount:", &heading, DT_LEFT | DT_WORDBREAK, kBold, kWhite);
    // The text starts right below the heading, using the height DrawText returned for it.
    RECT text{kPanelLeft, kPanelTop + headingHeight, kPanelLeft + kPanelWidth, 400};
    // DT_CALCRECT changes the rectangle it is given, so measuring works on a copy and the real
    // drawing keeps its full area.
    RECT measured = text;
    panelMeasured = platform_.DrawText(dialog, kPanelText, &measured,
                                       DT_LEFT | DT_WORDBREAK | DT_CALCRECT, kNormal, kWhite);
    panelTextHeight =
        platform_.DrawText(dialog, kPanelText, &text, DT_LEFT | DT_WORDBREAK, kNormal, kWhite);
}

LRESULT SampleDialog::Handle(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            platform_.SetDlgItemFont(dialog, kTabs, {"Arial", 13, 0, false});
            platform_.TabCtrlInsertItem(dialog, kTabs, 0, "CreditCard");
            platform_.TabCtrlInsertItem(dialog, kTabs, 1, "Wire Transfer");
            // This must come before CreatePage, because Add and the page's sizes depend on the
            // rectangle.
            platform_.TabCtrlGetPageRect(dialog, kTabs, &page);
            CreatePage(dialog, 0);
            return 1;
        case WM_PAINT:
            Paint(dialog, wParam);
            return 1;
        case WM_NOTIFY: {
            const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
            // While TCN_SELCHANGING is handled the selection is still the old tab, and by
            // TCN_SELCHANGE it is the new one. That is why the same variable names the page to
            // destroy in one case and the page to create in the other.
            int tab = platform_.TabCtrlGetCurSel(dialog, kTabs);
            notices.push_back({msg, notice->idFrom, static_cast<int>(notice->code), tab});
            if (notice->idFrom == kTabs && notice->code == TCN_SELCHANGING)
                DestroyPage(dialog, tab);
            if (notice->idFrom == kTabs && notice->code == TCN_SELCHANGE) {
                CreatePage(dialog, tab);
                // The title and labels are painted, not controls, so they change just through a
                // repaint.
                InvalidateRect(dialog);
            }
            return 1;
        }
        case WM_COMMAND: {
            // The low word holds the control id and the high word the notification code:
            // 0x0200044C is EN_KILLFOCUS (0x0200) from kAmount (0x44C = 1100).
            int id = LoWord(static_cast<LPARAM>(wParam));
            int code = HiWord(static_cast<LPARAM>(wParam));
            notices.push_back({msg, id, code, platform_.TabCtrlGetCurSel(dialog, kTabs)});
            if (id == kAmount && code == EN_KILLFOCUS)
                NormaliseAmount(dialog);
            // A plain check box does not change by itself on a click, so the procedure flips it
            // here.
            if (id == kRequest && code == BN_CLICKED)
                platform_.CheckDlgButton(
                    dialog, kRequest,
                    platform_.IsDlgButtonChecked(dialog, kRequest) == BST_CHECKED ? BST_UNCHECKED
                                                                                  : BST_CHECKED);
            if ((id == IDOK || id == IDCANCEL) && code == BN_CLICKED)
                platform_.EndDialog(dialog, id);
            return 1;
        }
        default:
            return 0;
    }
}

void SampleDialog::InvalidateRect(HWND dialog) {
    platform_.InvalidateRect(dialog, nullptr);
}

}  // namespace plat::testing
