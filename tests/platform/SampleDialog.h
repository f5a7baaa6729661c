// A payment-like dialog that uses every kind of dialog control and paints its client area,
// written once against Platform so the same procedure runs on both backends. Two pages on a
// tab control: "CreditCard" (amount, card list with pictures, card number, a read-only mode
// field, a plain check box the procedure toggles, a read-only list of banks, a log) and
// "Wire Transfer" (amount, a radio group, the bank code).
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace plat::testing {

enum SampleId {
    kHelpButton = 9,
    kTabs = 1024,
    kAmount = 1100,
    kCardType,
    kCardNumber,
    kMode,
    kRequest,
    kBanks,
    kLog,
    kSwift,
    kRouting,
    kAba,
    kBankCode,
    kNameFrame,
};

struct Notice {
    UINT msg = 0;
    int id = 0;
    int code = 0;
    int tabAtNotice = -1;  // what TabCtrlGetCurSel said while it was handled
    bool operator==(const Notice&) const = default;
};

// The card pictures: 28 by 17, the corners transparent (index 0), a band of the card's own
// colour across the middle.
struct SamplePictures {
    SamplePictures();
    DialogPicture Card(int row) const;
    DialogPicture Background() const;
    static Rgb BandColour(int row);
    static Rgb BackgroundColour(int y, int height);  // a vertical ramp, top to bottom

    PaletteEntries palette{};
    std::vector<std::uint8_t> cards[4];
    std::vector<std::uint8_t> background;
    static constexpr int kCardWidth = 28, kCardHeight = 17;
    static constexpr int kBackgroundSize = 32;
};

class SampleDialog {
  public:
    explicit SampleDialog(Platform& platform) : platform_(platform) {}

    static DialogTemplate Template();
    DialogProc Proc();

    // Where the texts go: the player panel on the left, the page's title over the tabs.
    static constexpr Rgb kWhite{255, 255, 255};
    static constexpr Rgb kInk{0, 0, 0};
    static constexpr int kPanelLeft = 22, kPanelTop = 64, kPanelWidth = 128;
    static const char* const kPanelText;

    std::vector<Notice> notices;  // WM_COMMAND and WM_NOTIFY, in order
    // The notices of one kind from one control.
    std::vector<Notice> Heard(UINT msg, int id) const {
        std::vector<Notice> found;
        for (const Notice& n : notices)
            if (n.msg == msg && n.id == id)
                found.push_back(n);
        return found;
    }
    std::vector<WPARAM> paints;   // wParam of each WM_PAINT
    int panelTextHeight = 0;      // as DrawText laid it out
    int panelMeasured = 0;        // as DT_CALCRECT measured it
    RECT page{};                  // the tab control's page area
    int page0Created = 0;         // how often the first page was made

  private:
    LRESULT Handle(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
    void CreatePage(HWND dialog, int page);
    void DestroyPage(HWND dialog, int page);
    void Paint(HWND dialog, WPARAM over);
    void NormaliseAmount(HWND dialog);
    void InvalidateRect(HWND dialog);
    void Add(HWND dialog, DialogControl control);  // control placed from the page's corner

    Platform& platform_;
    SamplePictures pictures_;
};

}  // namespace plat::testing
