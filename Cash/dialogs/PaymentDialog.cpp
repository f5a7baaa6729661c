/*
 * Runs the modal payment dialog: it shows one tab per payment page, paints the panel and the page
 * texts by hand, and writes what was typed into the caller's order form. Run prepares the panel
 * texts and the tab list, then Handle receives every message until End closes the dialog. The
 * controls of a page exist only while its tab is chosen, so CreatePage and DestroyPage work as a
 * pair, and SavePage must run while the page is still up. Ok saves, checks and, for deposits,
 * confirms before End records the result that Run returns.
 */
#include "Cash/dialogs/PaymentDialog.h"

#include <algorithm>
#include <cctype>

#include "Cash/dialogs/DialogIds.h"
#include "Cash/dialogs/DialogTexts.h"
#include "Cash/dialogs/PaymentPageContent.h"
#include "Cash/dialogs/Validation.h"
#include "Cash/protocol/Texts.h"
#include "gamekit/common/FormatV.h"

namespace cash::dlg {

using namespace plat;

namespace {

const CellFont kNormal{"Arial", 14, 5, false};
const CellFont kBold{"Arial", 14, 5, true};
const CellFont kTabFont{"Arial", 13, 0, false};
const CellFont kBanksFont{"Arial", 14, 0, false};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kInk{0, 0, 0};

// The information panel, in pixels of the client area.
constexpr POINT kUserName{64, 77};
constexpr POINT kBalance{88, 92};
constexpr POINT kPanelText{22, 131};
// Panel texts wrap between x 22 and 22 + 128 = 150.
constexpr int kPanelWidth = 128;
constexpr int kPanelGap = 4;

// The inner part of the page area: 7 in from each side, 8 from the top, 5 from the bottom.
constexpr int kInnerX = 7, kInnerTop = 8, kInnerBottom = 5;
// The card type list uses this height too, so it lines up with the edit fields.
constexpr int kFieldHeight = 20;
constexpr int kLineHeight = 14;
constexpr int kCardListHeight = 150;
constexpr double kOfflineSecurityLimit = 500;
// The security code is a secret: typed, it shows only marks.
constexpr UINT kCodeStyle = WS_TABSTOP | ES_PASSWORD;

// How much of each field a save reads.
constexpr std::size_t kAmountSaved = 19;
// Equals the limit given to the code field on the credit card page. The withdrawal pages pass 0
// there, so for them this cut is what bounds the saved code.
constexpr std::size_t kCodeSaved = 7;
// One field takes all three kinds of bank code, so the cut depends on the chosen button: 25
// characters for SWIFT, 10 for the other two.
constexpr std::size_t kSwiftSaved = 25;
constexpr std::size_t kBankCodeSaved = 10;

// The confirmation's painted line: the dialog's width, this high, this far below the
// caption's height.
constexpr int kConfirmLineGap = 29;
constexpr int kConfirmLineHeight = 20;

// The cast matters: std::isdigit is undefined for negative values, which a plain char above 127
// can be. Empty text counts as not starting with a digit.
bool StartsWithDigit(std::string_view text) {
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front())) != 0;
}

}  // namespace

// Masks by position, whatever the characters are: 16 digits give 12 stars and the last four. Empty
// input gives an empty string.
std::string MaskedCardNumber(std::string_view number) {
    constexpr std::size_t kShown = 4;
    // A number of four characters or fewer would otherwise be shown whole, so it becomes stars
    // only.
    if (number.size() <= kShown)
        return std::string(number.size(), '*');
    return std::string(number.size() - kShown, '*') +
           std::string(number.substr(number.size() - kShown));
}

// The position in this list is the tab's index, and the first page is both the one shown at
// opening and the fallback of CurrentPage. Neither list may therefore be empty.
std::vector<int> PagesOf(DialogMode mode) {
    if (mode == DialogMode::kDeposit)
        return {kPageCreditCard, kPageBankDraftCheck,  kPageWireTransferDeposit,
                kPageWuQuickPay, kPageWuMoneyTransfer, kPageSecurityCode};
    return {kPageSecurityCode, kPageBankDraft, kPageWireTransferWithdraw};
}

// Holds only what stays for the dialog's whole life; the page controls are added later by
// CreatePage. The tab control ends at 112 + 241 = 353 and the button row at 259 + 13 = 272, which
// leaves a margin of 7 at the right and at the bottom.
DialogTemplate PaymentDialogTemplate(DialogMode mode, bool offline) {
    DialogTemplate t;
    t.resourceId = kPaymentDialog;
    t.title = std::string(mode == DialogMode::kDeposit ? txt::kDepositTitle : txt::kWithdrawTitle);
    if (offline)
        t.title += txt::kLocalModeSuffix;
    t.width = 360;
    t.height = 279;
    t.controls = {
        {kTabs, ControlKind::TabControl, "", 112, 30, 241, 225},
        {IDOK, ControlKind::DefPushButton, std::string(txt::kOk), 112, 259, 52, 13},
        {kHelpButton, ControlKind::PushButton, std::string(txt::kHelp), 206, 259, 52, 13},
        {IDCANCEL, ControlKind::PushButton, std::string(txt::kCancel), 301, 259, 52, 13},
    };
    return t;
}

// The space between the heading, which ends at 14 + 8 = 22, and the notice heading at 53 is left
// free for the amount, which Confirmed paints there itself. The static texts share the id -1
// because no code addresses them.
DialogTemplate ConfirmDialogTemplate() {
    DialogTemplate t;
    t.resourceId = kConfirmDialog;
    t.title = std::string(txt::kConfirmTitle);
    t.width = 253;
    t.height = 122;
    t.controls = {
        {-1, ControlKind::Static, std::string(txt::kConfirmHeading), 7, 14, 239, 8, SS_CENTER},
        {-1, ControlKind::Static, std::string(txt::kNoticeHeading), 7, 53, 239, 8, SS_CENTER},
        {-1, ControlKind::Static, std::string(txt::kNotice), 7, 63, 239, 27, SS_CENTER},
        {IDOK, ControlKind::DefPushButton, std::string(txt::kOk), 78, 101, 41, 14},
        {IDCANCEL, ControlKind::PushButton, std::string(txt::kCancel), 131, 101, 41, 14},
    };
    return t;
}

// Keeps references to all four arguments, so they must outlive the dialog. The form is changed in
// place.
PaymentDialog::PaymentDialog(Platform& platform, const DialogArt& art,
                             const PaymentDialogRequest& request, OrderForm& form)
    : platform_(platform), art_(art), request_(request), form_(form) {}

DialogResult PaymentDialog::Run(HWND owner) {
    bool tooLong = false;
    // Must come before DialogBox, since PaintPanel reads these texts while the dialog runs. A text
    // that is too long only brings a message; the dialog opens all the same.
    panel_ = BuildPanelTexts(request_.limits, &tooLong);
    if (tooLong)
        platform_.MessageBox(owner, txt::kStringTooBig, txt::kErrorCaption, MB_OK);
    tabs_ = PagesOf(request_.mode);
    // Stays the answer unless End sets another, so a dialog closed without End counts as not
    // accepted.
    result_ = DialogResult::kNotAccepted;
    const LRESULT ended = platform_.DialogBox(
        owner, PaymentDialogTemplate(request_.mode, request_.offline),
        [this](HWND h, UINT m, WPARAM w, LPARAM l) { return Handle(h, m, w, l); });
    // -1 means the dialog could not be shown. Any other return value is ignored, because result_
    // says more than the button id does.
    if (ended == -1)
        return DialogResult::kNotShown;
    return result_;
}

// Returns 1 for messages it has dealt with and 0 for the rest.
LRESULT PaymentDialog::Handle(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Set on each message, because InitDialog already needs the handle while DialogBox has not yet
    // returned.
    dialog_ = dialog;
    switch (msg) {
        case WM_INITDIALOG:
            InitDialog();
            return 1;
        case WM_PAINT:
            // Here wParam tells what is being painted: 0 is the dialog itself, which gets the
            // panel, and the tab control's id is the page area.
            if (wParam == 0)
                PaintPanel();
            else if (static_cast<int>(wParam) == kTabs)
                PaintPage();
            return 1;
        case WM_NOTIFY: {
            // lParam carries a pointer for this message, so it is checked before use; notices from
            // other controls are left unhandled.
            const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
            if (notice == nullptr || notice->idFrom != kTabs)
                return 0;
            // The old page goes once the new one is chosen; what was typed on it is lost.
            if (notice->code == TCN_SELCHANGE) {
                // The old controls must go first, because pages reuse ids such as kAmount,
                // kSecurityCode and kBankName; with two pages up, a read by id could reach the
                // wrong field. The tab selection has already moved, so CurrentPage gives the new
                // page. The whole dialog is then repainted, since both the panel and the labels
                // depend on the page.
                DestroyPage();
                CreatePage(CurrentPage());
                platform_.InvalidateRect(dialog_, nullptr);
            }
            return 1;
        }
        case WM_COMMAND:
            // The low word is the control's id, the high word its notification code.
            Command(LoWord(static_cast<LPARAM>(wParam)), HiWord(static_cast<LPARAM>(wParam)));
            return 1;
        default:
            return 0;
    }
}

void PaymentDialog::Command(int id, int code) {
    // Tidies the amount when the field loses focus. The withdrawal pages have a field with the
    // same id, so the shown page is tested as well.
    if (id == kAmount && code == EN_KILLFOCUS && shownPage_ == kPageCreditCard) {
        const std::string typed = platform_.GetDlgItemText(dialog_, kAmount);
        const std::string kept = NormaliseAmount(typed);
        // Writes back only a changed text, which leaves an already tidy field alone.
        if (kept != typed)
            platform_.SetDlgItemText(dialog_, kAmount, kept);
        return;
    }
    if (code != BN_CLICKED)
        return;
    switch (id) {
        case IDOK:
            return Ok();
        case IDCANCEL:
            return End(DialogResult::kNotAccepted);
        case kHelpButton:
            // If help cannot be opened, the user is told and the dialog stays open.
            if (!platform_.WinHelp(dialog_, txt::kHelpFile, HELP_FINDER))
                platform_.MessageBox(dialog_, txt::kNoHelp, cash::txt::kCashierCaption,
                                     MB_OK | MB_ICONERROR);
            return;
        case kRequestCode:
            return ToggleRequest();
        default:
            return;
    }
}

void PaymentDialog::InitDialog() {
    platform_.SetDlgItemFont(dialog_, kTabs, kTabFont);
    // Tab i stands for tabs_[i]; CurrentPage relies on this when it turns the selection back into
    // a page.
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        platform_.TabCtrlInsertItem(dialog_, kTabs, static_cast<int>(i),
                                    kPaymentPages[static_cast<std::size_t>(tabs_[i])].tabText);
    platform_.TabCtrlSetCurSel(dialog_, kTabs, 0);
    // Asked only after the font is set and the tabs are inserted, since the room left for the page
    // depends on the tab row. Both rectangles must be known before CreatePage, because every page
    // control is placed from one of them. A frame starting at (100, 50) gives an inner corner at
    // (107, 58).
    platform_.TabCtrlGetPageRect(dialog_, kTabs, &frame_);
    inner_ = {frame_.left + kInnerX, frame_.top + kInnerTop, frame_.right - kInnerX,
              frame_.bottom - kInnerBottom};
    CreatePage(CurrentPage());
    platform_.SetForegroundWindow(dialog_);
}

// Turns the selected tab into its page number. With no selection (a negative index) or an index
// past the list it falls back to the first page, so callers can index the page tables with the
// result.
int PaymentDialog::CurrentPage() const {
    const int tab = platform_.TabCtrlGetCurSel(dialog_, kTabs);
    if (tab < 0 || static_cast<std::size_t>(tab) >= tabs_.size())
        return tabs_.front();
    return tabs_[static_cast<std::size_t>(tab)];
}

// --- the pages' controls ------------------------------------------------------------------------

POINT PaymentDialog::InPage(int x, int y) const {
    return {inner_.left + x, inner_.top + y};
}

POINT PaymentDialog::InFrame(int x, int y) const {
    return {frame_.left + x, frame_.top + y};
}

// Remembers only controls that were really created, so DestroyPage removes exactly those.
void PaymentDialog::AddControl(DialogControl control) {
    if (platform_.CreateDlgItem(dialog_, control))
        pageControls_.push_back(control.id);
}

void PaymentDialog::Field(int id, POINT at, int width, int limit, bool readOnly,
                          std::string_view text, UINT style) {
    // WS_GROUP makes each field start a group of its own, and ES_AUTOHSCROLL lets text run past
    // the visible width. A read-only field also loses WS_TABSTOP, so the Tab key passes over it.
    style |= ES_AUTOHSCROLL | WS_GROUP;
    if (readOnly)
        style = (style & ~WS_TABSTOP) | ES_READONLY;
    AddControl(
        {id, ControlKind::Edit, std::string(text), at.x, at.y, width, kFieldHeight, style, limit});
}

std::string PaymentDialog::Read(int id, std::size_t most) const {
    std::string text = platform_.GetDlgItemText(dialog_, id);
    // Cuts the text to at most this many characters whatever the field allowed; shorter text is
    // left as it is.
    text.resize(std::min(text.size(), most));
    return text;
}

// Expects the previous page to be gone already. Pages without a case of their own are the
// instruction pages, which differ only in where the PIN goes and in the list of banks.
void PaymentDialog::CreatePage(int page) {
    shownPage_ = page;
    switch (page) {
        case kPageCreditCard:
            CreateCreditCard();
            break;
        case kPageBankDraft:
            CreateBankDraft();
            break;
        case kPageWireTransferWithdraw:
            CreateWireTransfer();
            break;
        case kPageSecurityCode:
            CreateSecurityCode();
            break;
        default:
            CreateInstructions(page);
            break;
    }
}

void PaymentDialog::DestroyPage() {
    for (int id : pageControls_) platform_.DestroyDlgItem(dialog_, id);
    pageControls_.clear();
    // Belongs to the card type list that has just gone; if it were kept, a new list would add its
    // rows after the old ones and the positions would no longer match.
    listedCards_.clear();
    shownPage_ = -1;
}

void PaymentDialog::CreateCreditCard() {
    Field(kAmount, InPage(264, 48), 64, 0, false, kInitialAmount);
    const bool offline = request_.offline;
    // With a card on file (and offline) only the amount and the code can be typed.
    const bool fixedCard = offline || form_.cardOnFile;
    // Offline the card fields stay empty even if the form holds a card, so its details are not
    // shown in play-for-fun mode.
    const auto shown = [&](std::string_view onFile) {
        return offline ? std::string() : std::string(onFile);
    };
    if (fixedCard) {
        // Takes the place and the id of the list below, but is an edit field. SaveCreditCard
        // returns before asking for a list selection in this case.
        Field(kCardType, InPage(138, 77), 190, 0, true,
              offline ? kCardFieldOffline : form_.cardType.view());
    } else {
        AddControl({kCardType, ControlKind::ComboBox, "", InPage(138, 77).x, InPage(138, 77).y, 190,
                    kFieldHeight, WS_TABSTOP | WS_GROUP, 0, kCardListHeight});
        for (std::size_t row = 0; row < kCardTypeCount; ++row) {
            if (!request_.acceptedCards[row])
                continue;
            const DialogPicture picture = art_.Card(row);
            platform_.ComboBoxAddString(dialog_, kCardType, kCardTypes[row].listText,
                                        art_.Loaded() ? &picture : nullptr);
            // Records which table row each list item came from, because rows of cards not accepted
            // are skipped. If only rows 0 and 2 are accepted, item 1 stands for row 2.
            listedCards_.push_back(row);
        }
        // Selects the first card, or nothing when no card is accepted.
        platform_.ComboBoxSetCurSel(dialog_, kCardType, listedCards_.empty() ? -1 : 0);
    }
    const std::string number = fixedCard ? MaskedCardNumber(shown(form_.cardNumber.view())) : "";
    Field(kCardNumber, InPage(138, 105), 190, 30, fixedCard, number);
    Field(kStartDate, InPage(138, 128), 48, 8, fixedCard,
          fixedCard ? shown(form_.startDate.view()) : "");
    Field(kExpiryDate, InPage(280, 128), 48, 8, fixedCard,
          fixedCard ? shown(form_.expiryDate.view()) : "");
    Field(kCardholder, InPage(138, 151), 190, 30, fixedCard,
          fixedCard ? shown(form_.cardholderName.view()) : "");
    Field(kIssueNumber, InPage(138, 174), 48, 2, fixedCard,
          fixedCard ? shown(form_.issueNumber.view()) : "");
    Field(kBankName, InPage(138, 219), 190, 30, fixedCard,
          fixedCard ? shown(form_.bankName.view()) : "");
    Field(kBankPhone, InPage(138, 242), 190, 24, fixedCard,
          fixedCard ? shown(form_.bankPhone.view()) : "");
    Field(kSecurityCode, InPage(178, 287), 64, 7, offline, {}, kCodeStyle);
}

void PaymentDialog::CreateInstructions(int page) {
    // Indexed by page number. The first entry only fills the place of the credit card page, which
    // has its own creator. A new page past the last entry needs its own case in CreatePage or a
    // further entry here, or the read goes past the end.
    static constexpr POINT kPinAt[] = {{}, {100, 227}, {130, 290}, {100, 248}, {100, 265}};
    const POINT at = kPinAt[page];
    // These places count from the frame, while the labels count from the inner corner, 7 right and
    // 8 down. On the bank draft and check page the label at y 220 is at 228 in the frame, level
    // with this field at 227.
    Field(kPin, InFrame(at.x, at.y), 120, 0, true,
          request_.offline ? kPinOffline : request_.user.pin.view());
    if (page != kPageWireTransferDeposit)
        return;
    const POINT banks = InPage(0, 129);
    // An edit field rather than painted text, so the list can scroll and be copied from. It spans
    // y 129 to 235, between the labels at 100 and 248.
    AddControl({kBanks, ControlKind::Edit, std::string(op::kReceivingBanks), banks.x, banks.y,
                inner_.right - inner_.left, 106,
                ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP});
    platform_.SetDlgItemFont(dialog_, kBanks, kBanksFont);
}

void PaymentDialog::CreateBankDraft() {
    Field(kAmount, InFrame(245, 70), 64, 0, false, {}, 0);
    Field(kSecurityCode, InPage(178, 125), 64, 0, request_.offline, {}, kCodeStyle);
}

void PaymentDialog::CreateWireTransfer() {
    Field(kAmount, InFrame(250, 57), 64, 0, false);
    const auto radio = [&](int id, int x, UINT style) {
        const POINT at = InFrame(x, 112);
        AddControl({id, ControlKind::RadioButton, "", at.x, at.y, 13, 13, style});
    };
    // WS_GROUP on the first button only joins the three into one group; the bank code field
    // created next carries WS_GROUP and ends it. Adding a control in between would put it in the
    // group too.
    radio(kSwift, 33, WS_TABSTOP | WS_GROUP);
    radio(kRouting, 100, 0);
    radio(kAba, 183, 0);
    // One button is checked from the start, so the bank code always has a kind.
    platform_.CheckDlgButton(dialog_, kSwift, BST_CHECKED);
    Field(kBankCode, InFrame(250, 110), 80, 0, false);
    Field(kAccountNumber, InFrame(76, 157), 100, 20, false);
    Field(kAccountName, InFrame(230, 157), 100, 30, false);
    Field(kBankName, InFrame(76, 205), 100, 30, false);
    Field(kBankAddress1, InFrame(76, 225), 100, 30, false);
    Field(kBankAddress2, InFrame(76, 245), 100, 30, false);
    Field(kBankAddress3, InFrame(76, 265), 100, 30, false);
    Field(kBankZipCode, InFrame(230, 205), 100, 10, false);
    Field(kBankTown, InFrame(230, 225), 100, 20, false);
    Field(kBankState, InFrame(230, 245), 40, 2, false);
    Field(kBankCountry, InFrame(230, 265), 100, 20, false);
    Field(kSecurityCode, InPage(178, 304), 64, 0, request_.offline, {}, kCodeStyle);
}

void PaymentDialog::CreateSecurityCode() {
    const POINT at = InPage(20, 163);
    AddControl({kRequestCode, ControlKind::CheckBox, "", at.x, at.y, 12, 12,
                WS_TABSTOP | WS_GROUP | (request_.offline ? WS_DISABLED : 0u)});
}

// Sets the mark itself on both paths. Taking a request back needs no question; making one shows
// the warning first, and any answer but OK leaves the box unchecked.
void PaymentDialog::ToggleRequest() {
    if (platform_.IsDlgButtonChecked(dialog_, kRequestCode) == BST_CHECKED) {
        platform_.CheckDlgButton(dialog_, kRequestCode, BST_UNCHECKED);
        return;
    }
    const int answer =
        platform_.MessageBox(dialog_, txt::kRequestWarning, txt::kRequestCaption, MB_OKCANCEL);
    if (answer == IDOK)
        platform_.CheckDlgButton(dialog_, kRequestCode, BST_CHECKED);
}

// --- saving
// -----------------------------------------------------------------------------------------

void PaymentDialog::SavePage(int page) {
    switch (page) {
        case kPageCreditCard:
            return SaveCreditCard();
        case kPageBankDraft:
            form_.amount = Read(kAmount, kAmountSaved);
            form_.securityCode = Read(kSecurityCode, kCodeSaved);
            return;
        case kPageWireTransferWithdraw:
            return SaveWireTransfer();
        case kPageSecurityCode:
            form_.securityCodeRequest =
                platform_.IsDlgButtonChecked(dialog_, kRequestCode) == BST_CHECKED;
            return;
        default:
            return;  // the instruction pages keep nothing
    }
}

void PaymentDialog::SaveCreditCard() {
    form_.amount = Read(kAmount, kAmountSaved);
    // Read before the early return below, because the amount and, when online, the code can be
    // typed even with a card on file.
    form_.securityCode = Read(kSecurityCode, kCodeSaved);
    // A card on file (or none offline) shows what the form already holds.
    if (request_.offline || form_.cardOnFile)
        return;
    const int chosen = platform_.ComboBoxGetCurSel(dialog_, kCardType);
    // With no valid selection the form keeps the card type it had.
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < listedCards_.size())
        form_.cardType = kCardTypes[listedCards_[static_cast<std::size_t>(chosen)]].tagText;
    // These lengths repeat the limits set in CreateCreditCard; change them together.
    form_.cardNumber = Read(kCardNumber, 30);
    form_.startDate = Read(kStartDate, 8);
    form_.expiryDate = Read(kExpiryDate, 8);
    form_.cardholderName = Read(kCardholder, 30);
    form_.issueNumber = Read(kIssueNumber, 2);
    form_.bankName = Read(kBankName, 30);
    form_.bankPhone = Read(kBankPhone, 24);
}

void PaymentDialog::SaveWireTransfer() {
    form_.amount = Read(kAmount, kAmountSaved);
    // All three are emptied first so that only the chosen kind is filled, even if an earlier Ok
    // saved another one. SWIFT is the fallback when neither of the other buttons is checked.
    form_.swift.Clear();
    form_.routing.Clear();
    form_.aba.Clear();
    if (platform_.IsDlgButtonChecked(dialog_, kAba) == BST_CHECKED)
        form_.aba = Read(kBankCode, kBankCodeSaved);
    else if (platform_.IsDlgButtonChecked(dialog_, kRouting) == BST_CHECKED)
        form_.routing = Read(kBankCode, kBankCodeSaved);
    else
        form_.swift = Read(kBankCode, kSwiftSaved);
    form_.accountNumber = Read(kAccountNumber, 20);
    form_.accountName = Read(kAccountName, 30);
    form_.bankName = Read(kBankName, 30);
    form_.bankAddress1 = Read(kBankAddress1, 30);
    form_.bankAddress2 = Read(kBankAddress2, 30);
    form_.bankAddress3 = Read(kBankAddress3, 30);
    form_.bankZipCode = Read(kBankZipCode, 10);
    form_.bankTown = Read(kBankTown, 20);
    form_.bankState = Read(kBankState, 2);
    form_.bankCountry = Read(kBankCountry, 20);
    form_.securityCode = Read(kSecurityCode, kCodeSaved);
}

// --- painting
// ---------------------------------------------------------------------------------------

int PaymentDialog::Text(std::string_view text, POINT at, bool bold, Rgb colour, int right,
                        UINT format) {
    // A negative right edge means the inner edge of the page. The bottom lies 100 below the page,
    // so wrapped text is not cut short by the rectangle. The result is the height drawn, which
    // PaintPanel uses to stack its texts.
    RECT r{at.x, at.y, right < 0 ? inner_.right : right, inner_.bottom + 100};
    return platform_.DrawText(dialog_, text, &r, format, bold ? kBold : kNormal, colour);
}

void PaymentDialog::PaintPanel() {
    RECT client{};
    platform_.GetClientRect(dialog_, &client);
    // The background goes first, or it would cover the texts. Without pictures the texts are
    // painted alone.
    if (art_.Loaded())
        platform_.DrawPicture(dialog_, art_.Background(), client);
    const UINT line = DT_LEFT | DT_SINGLELINE | DT_NOCLIP;
    Text(request_.userName, kUserName, false, kWhite, client.right, line);
    Text(gk::Format(txt::kPanelBalance, request_.figures.balance), kBalance, false, kWhite,
         client.right, line);
    const int page = CurrentPage();
    const PanelTexts& texts = panel_[static_cast<std::size_t>(page)];
    int y = kPanelText.y;
    const int right = kPanelText.x + kPanelWidth;
    // Draws a bold label with its text below and moves y on by the heights drawn. From y 131, a
    // label 14 high and a text 28 high put the text at 145 and the next label at 145 + 28 + 4 =
    // 177.
    const auto entry = [&](std::string_view label, std::string_view text) {
        y += Text(label, {kPanelText.x, y}, true, kWhite, right);
        y += Text(text, {kPanelText.x, y}, false, kWhite, right) + kPanelGap;
    };
    entry(txt::kAmountLabel, texts.limits);
    entry(txt::kTimeLabel, texts.time);
    entry(txt::kServiceLabel, texts.service);
    // These two figures appear only for online card deposits; the second follows under the same
    // label.
    if (Online() && page == kPageCreditCard) {
        entry(txt::kImportantLabel,
              gk::Format(txt::kMaxTransactions, request_.figures.max24HourCardDepositCount));
        y += Text(gk::Format(txt::kMaxCardDeposit, request_.figures.max24HourCardDeposit),
                  {kPanelText.x, y}, false, kWhite, right);
    }
}

void PaymentDialog::PaintAddress(POINT from) {
    const UserInfo& u = request_.user;
    const struct {
        std::string_view text;
        bool always;
    } lines[] = {{u.name.view(), true},      {u.address1.view(), true}, {u.address2.view(), false},
                 {u.address3.view(), false}, {u.zipCode.view(), true},  {u.town.view(), true},
                 {u.state.view(), true},     {u.country.view(), true}};
    int y = from.y;
    for (const auto& line : lines) {
        // Only the second and third address lines may drop out; other empty lines keep their
        // place. From y 175 the zip code is at 203 when both are empty and at 231 when both are
        // filled.
        if (!line.always && line.text.empty())
            continue;
        Text(line.text, {from.x, y}, true, kInk, -1, DT_LEFT | DT_SINGLELINE);
        y += kLineHeight;
    }
}

void PaymentDialog::PaintPage() {
    const int page = CurrentPage();
    const PageContent& content = kPageContents[static_cast<std::size_t>(page)];
    RECT title{inner_.left, inner_.top, inner_.right, inner_.top + kLineHeight + 2};
    platform_.DrawText(dialog_, kPaymentPages[static_cast<std::size_t>(page)].tabText, &title,
                       DT_CENTER | DT_SINGLELINE, kBold, kInk);
    for (const LabelItem& item : content.labels) {
        // An empty text ends the list early; labels after it would not be painted.
        if (item.text.empty())
            break;
        Text(item.text, InPage(item.x, item.y), item.style == LabelStyle::kBold, kInk);
    }
    const double codeLimit = request_.figures.currentSecurityLimit;
    switch (page) {
        case kPageCreditCard:
            // A limit other than zero is shown as the sum left without a code; at zero the line
            // asks for the code.
            Text(codeLimit != 0 ? gk::Format(kCodeLeft, codeLimit) : std::string(kEnterCode),
                 InPage(0, 268), false, kInk);
            return;
        case kPageBankDraftCheck:
            Text(op::kPostalAddress, InPage(120, 98), true, kInk);
            return;
        case kPageWuQuickPay:
            Text(op::kQuickPayPayee, InPage(100, 130), true, kInk);
            return;
        case kPageWuMoneyTransfer:
            Text(op::kPostalAddress, InPage(120, 148), true, kInk);
            return;
        case kPageBankDraft:
            if (Online())
                return PaintAddress(InPage(100, 175));
            Text(kOfflineLine1, InPage(110, 180), true, kInk);
            // One line is left blank: the three texts are at y 180, 208 and 222.
            Text(kOfflineLine2, InPage(60, 180 + 2 * kLineHeight), true, kInk);
            Text(kOfflineLine3, InPage(105, 180 + 3 * kLineHeight), true, kInk);
            return;
        case kPageSecurityCode: {
            // Offline the page names the play-for-fun limit.
            const double limit = Online() ? request_.figures.securityLimit : kOfflineSecurityLimit;
            // The limit is passed twice because the text names it in two places.
            Text(gk::Format(kSecurityCodeIntro, limit, limit), InPage(0, 16), false, kInk);
            if (Online())
                PaintAddress(InPage(100, 191));
            return;
        }
        default:
            return;
    }
}

// --- Ok and the confirmation
// ------------------------------------------------------------------------

void PaymentDialog::End(DialogResult result) {
    // Stored before closing, since Run returns this value and not the button id.
    result_ = result;
    platform_.EndDialog(dialog_, result == DialogResult::kAccepted ? IDOK : IDCANCEL);
}

void PaymentDialog::Ok() {
    const int page = CurrentPage();
    form_.page = page;
    // Saved before any check, so the form holds the typed values even when the order is then
    // refused.
    SavePage(page);
    // A zero amount closes the dialog as if cancelled, without a message.
    if (AmountOf(form_) == 0)
        return End(DialogResult::kNotAccepted);
    // Offline orders skip ValidateOrder; the amount only has to begin with a digit, so "20" is
    // accepted and "$20" is not.
    if (request_.offline)
        return End(StartsWithDigit(form_.amount.view()) ? DialogResult::kAccepted
                                                        : DialogResult::kNotAccepted);
    const Validation checked = ValidateOrder(form_, request_.figures, request_.limits);
    switch (checked.verdict) {
        case Verdict::kNothingToSend:
            return End(DialogResult::kNotAccepted);
        case Verdict::kRefused:
            // The dialog stays open after a refusal, so the user can correct the fields.
            platform_.MessageBox(dialog_, checked.text, checked.caption, MB_OK | MB_SETFOREGROUND);
            return;
        case Verdict::kValid:
            // Asked for any valid order in deposit mode. Declining returns to the open dialog with
            // its fields untouched.
            if (request_.mode == DialogMode::kDeposit && !Confirmed())
                return;
            return End(DialogResult::kAccepted);
    }
}

bool PaymentDialog::Confirmed() {
    const double amount = AmountOf(form_);
    // Has its own handler instead of Handle, so dialog_ keeps naming the payment dialog, which is
    // the owner here.
    const LRESULT answer = platform_.DialogBox(
        dialog_, ConfirmDialogTemplate(), [this, amount](HWND h, UINT msg, WPARAM wParam, LPARAM) {
            switch (msg) {
                case WM_INITDIALOG:
                    if (amount == 0)
                        platform_.EndDialog(h, IDOK);
                    return LRESULT{1};
                case WM_PAINT: {
                    // Only the paint of the dialog itself draws the amount; paints of its controls
                    // are just answered.
                    if (wParam != 0)
                        return LRESULT{1};
                    RECT client{};
                    platform_.GetClientRect(h, &client);
                    // Placed below the caption whatever its height: a caption of 19 puts the line
                    // from y 48 to 68.
                    const int top = platform_.GetSystemInfo().captionHeight + kConfirmLineGap;
                    RECT line{0, top, client.right, top + kConfirmLineHeight};
                    platform_.DrawText(h, gk::Format(txt::kConfirmAmount, amount), &line,
                                       DT_CENTER | DT_SINGLELINE | DT_VCENTER, kNormal, kInk);
                    return LRESULT{1};
                }
                case WM_COMMAND: {
                    const int id = LoWord(static_cast<LPARAM>(wParam));
                    if (id == IDOK || id == IDCANCEL)
                        platform_.EndDialog(h, id);
                    return LRESULT{1};
                }
                default:
                    return LRESULT{0};
            }
        });
    // Anything but OK counts as no, including a confirmation that could not be shown.
    return answer == IDOK;
}

DialogResult RunPaymentDialog(Platform& platform, HWND owner, const PaymentDialogRequest& request,
                              OrderForm& form, const DialogArt& art) {
    // The dialog object lives only for this call; the outcome is left in the form and the return
    // value.
    PaymentDialog dialog(platform, art, request, form);
    return dialog.Run(owner);
}

DialogResult RunPaymentDialog(Platform& platform, HWND owner, const PaymentDialogRequest& request,
                              OrderForm& form) {
    // Must live until the dialog has closed, because the dialog keeps only a reference to it.
    DialogArt art;
    art.Load(platform.files());  // without its pictures the dialog still works
    return RunPaymentDialog(platform, owner, request, form, art);
}

}  // namespace cash::dlg
