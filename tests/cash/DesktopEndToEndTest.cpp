// The lobby and the cashier as real processes on a real X server, offline: a person clicks
// the cashier's screen, types amounts into its payment dialog and presses Return, and the
// wallet holds each transfer as soon as the cashier's server has answered it. The cashier
// is killed between a deposit and a withdrawal: the deposit stays.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Cash/screen/ScreenLayout.h"
#include "tests/lobby/LobbyFixtures.h"
#include "tests/support/LobbyProcesses.h"
#include "tests/support/XDesktop.h"

namespace {

namespace fs = std::filesystem;
namespace layout = cash::layout;
using namespace std::chrono_literals;
using lobby_processes::Program;
using lobby_processes::XDesktop;

struct Point {
    int x, y;
};

constexpr Point Middle(int button) {
    const layout::ButtonPlace& b = layout::ButtonOf(button);
    return {b.place.x + b.size.width / 2, b.place.y + b.size.height / 2};
}

// Points of the payment dialog as the desktop lays it out (its client area is the
// background's 540 x 453; the pages' fields sit below the tab row).
constexpr Point kCardAmount = {473, 138};
constexpr Point kBankDraftTab = {298, 61};
constexpr Point kBankDraftAmount = {446, 152};
// OK under a result, where it does not overlap Continue (which the main screen shows there).
constexpr Point kResultOk = {346, 190};

const std::regex kStarted(R"(started Cashier in .* \(pid ([0-9]+)\))");
const std::regex kBound("Cashier bound");
const std::regex kStored(R"(stored balance ([0-9.]+) from Cash \(cashier\))");
const std::regex kClosed(R"(Cashier closed\. Your balance is \$([0-9,.]+)\.)");

double Amount(const std::string& text) {
    return std::stod(std::regex_replace(text, std::regex(","), ""));
}

class CashierOnTheDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!XDesktop::Available())
            GTEST_SKIP() << "needs Xvfb and xdotool, which the test command installs";
        lobby_processes::PrepareCasino(home_, runtime_, root_ / "games/Cash");
        desktop_ = std::make_unique<XDesktop>();
        ASSERT_FALSE(desktop_->Display().empty()) << desktop_->ServerOutput();
        desktop_->Use();
    }
    void TearDown() override {
        if (cashier_ > 0)
            kill(cashier_, SIGKILL);
    }

    std::unique_ptr<Program> StartLobby() {
        auto lobby = std::make_unique<Program>(std::vector<std::string>{
            LOBBY_PROGRAM, "--data", CASINO_DATA, "--start", "Cash", "--verbose"});
        auto started = lobby->WaitFor(kStarted, 20s);
        EXPECT_TRUE(started) << lobby->Output();
        cashier_ = started ? std::stoi(*started) : -1;
        EXPECT_TRUE(lobby->WaitFor(kBound, 20s)) << lobby->Output();
        screen_ = desktop_->WaitForWindow("^Cashier", 20s).value_or("");
        EXPECT_FALSE(screen_.empty()) << lobby->Output();
        return lobby;
    }
    // Clicks the screen until the payment dialog of that kind ("DEPOSIT", "WITHDRAW") is up;
    // its window. A click the cashier took before its screen was ready may have opened the
    // other kind: that one is cancelled.
    std::string OpenDialog(std::vector<Point> clicks, const std::string& kind) {
        for (int i = 0; i < 20; ++i) {
            for (Point at : clicks) desktop_->Click(screen_, at.x, at.y);
            auto dialog = desktop_->WaitForWindow("^(DEPOSIT|WITHDRAW) \\(", 1s);
            if (!dialog)
                continue;
            if (desktop_->Title(*dialog).value_or("").starts_with(kind + " ("))
                return *dialog;
            desktop_->Key("Escape");
            desktop_->Gone(*dialog, 5s);
        }
        return {};
    }
    // Into the field, over the amount it shows; Return is the dialog's Ok.
    void TypeAmount(const std::string& dialog, Point field, const std::string& amount) {
        ASSERT_TRUE(desktop_->Click(dialog, field.x, field.y));
        ASSERT_TRUE(desktop_->Key("ctrl+a"));
        ASSERT_TRUE(desktop_->Type(amount));
        ASSERT_TRUE(desktop_->Key("Return"));
        EXPECT_TRUE(desktop_->Gone(dialog, 10s));
    }
    double WalletBalance() {
        return lobby_fixtures::StoredBalance(home_ / "casino/wallet.sqlite3");
    }

    lobby_fixtures::ScratchDir dir_;
    fs::path home_ = dir_.path() / "data";
    fs::path runtime_ = dir_.path() / "run";
    fs::path root_ = home_ / "casino/root";
    std::unique_ptr<XDesktop> desktop_;
    pid_t cashier_ = -1;
    std::string screen_;
};

TEST_F(CashierOnTheDesktop, ADepositAndAWithdrawalTypedIntoTheDialogAreInTheWalletAtOnce) {
    {
        auto lobby = StartLobby();
        // Deposit is selected as the cashier starts: Continue opens its dialog.
        const std::string dialog = OpenDialog({Middle(layout::kContinue)}, "DEPOSIT");
        ASSERT_FALSE(dialog.empty()) << lobby->Output() << desktop_->Windows();
        TypeAmount(dialog, kCardAmount, "150");
        auto stored = lobby->WaitFor(kStored, 10s);
        ASSERT_TRUE(stored) << lobby->Output() << desktop_->Windows();
        EXPECT_EQ(Amount(*stored), 1150.0);
        EXPECT_EQ(WalletBalance(), 1150.0);
        // Killed before anything else happens: what its server answered stays.
        kill(cashier_, SIGKILL);
        ASSERT_TRUE(lobby->WaitFor(std::regex("Cashier ended unexpectedly"), 10s))
            << lobby->Output();
        EXPECT_EQ(WalletBalance(), 1150.0);
        lobby->Signal(SIGTERM);
        lobby->Reap(5s);
    }
    auto lobby = StartLobby();
    // The withdraw icon, then Continue; the dialog opens on its first page.
    const std::string dialog =
        OpenDialog({Middle(layout::kWithdrawIcon), Middle(layout::kContinue)}, "WITHDRAW");
    ASSERT_FALSE(dialog.empty()) << lobby->Output() << desktop_->Windows();
    ASSERT_TRUE(desktop_->Click(dialog, kBankDraftTab.x, kBankDraftTab.y));
    TypeAmount(dialog, kBankDraftAmount, "400");
    auto stored = lobby->WaitFor(kStored, 10s);
    ASSERT_TRUE(stored) << lobby->Output() << desktop_->Windows();
    EXPECT_EQ(Amount(*stored), 750.0);
    EXPECT_EQ(WalletBalance(), 750.0);
    // OK under the result, then Exit: the cashier hands back what the wallet holds.
    std::optional<std::string> closed;
    for (int i = 0; i < 20 && !closed; ++i) {
        desktop_->Click(screen_, kResultOk.x, kResultOk.y);
        desktop_->Click(screen_, Middle(layout::kExit).x, Middle(layout::kExit).y);
        closed = lobby->WaitFor(kClosed, 500ms);
    }
    ASSERT_TRUE(closed) << lobby->Output() << desktop_->Windows();
    EXPECT_EQ(Amount(*closed), 750.0);
    EXPECT_EQ(WalletBalance(), 750.0);
    lobby->Signal(SIGTERM);
    lobby->Reap(5s);
}

}  // namespace
