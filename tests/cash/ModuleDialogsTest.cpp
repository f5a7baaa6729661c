// The cashier program's own module, offline on the rig with the generated art: deposits and
// withdrawals typed into its real payment dialog (through the headless dialog script), the
// amount checked, the answer on the panel and the account following.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Cash/client/SessionState.h"
#include "Cash/dialogs/DialogIds.h"
#include "Cash/module/CashierGame.h"
#include "gamekit/module/ModuleInfo.h"
#include "gamekit/shell/ModuleShell.h"
#include "tests/cash/CashierHarness.h"
#include "tools/rig/ModuleRig.h"

namespace cashtest {
namespace {

using plat::HeadlessDialog;
namespace dlg = cash::dlg;

// Runs the module as the program registers it, with its own dialogs and its own account server.
// Tests ask the session for a transfer and hand over a function that acts in the payment dialog.
class CashierProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        rig::RigOptions options = CashierRig::Options(Account("Ann", "OFFLINE", 1000));
        options.dataDir = CASINO_DATA_DIR;
        // Made through the module table by name, not by constructing the game, so the registered
        // maker is tested as well.
        rig_ = std::make_unique<rig::ModuleRig>(
            options, [](plat::Platform& p) { return gk::FindModule("Cash")->info->makeGame(p); });
        // Installed before Start, but payment_ is looked up when a dialog opens, so each transfer
        // can bring its own actions. The confirmation is answered with OK each time; the payment
        // dialog is left alone while payment_ is empty.
        rig_->platform->SetDialogScript([this](HeadlessDialog& d) {
            if (d.dialog().resourceId == dlg::kPaymentDialog && payment_)
                payment_(d);
            else if (d.dialog().resourceId == dlg::kConfirmDialog)
                d.Press(plat::IDOK);
        });
        ASSERT_TRUE(rig_->Start());
        ASSERT_TRUE(WaitState(cash::SessionState::kIdle));
    }
    cash::CashierSession& Session() {
        return static_cast<cash::CashierGame&>(rig_->Game()).session();
    }
    // Looks at the state before running a frame, so a state already reached costs no time. Gives
    // up after 500 frames or when the module has ended.
    bool WaitState(cash::SessionState want) {
        for (int i = 0; i < 500 && !rig_->ended; ++i) {
            if (Session().state() == want)
                return true;
            rig_->Frames(1);
        }
        return false;
    }
    // The dialog opened for a transfer, acted in, then the panel's OK.
    void Transfer(bool deposit, std::function<void(HeadlessDialog&)> act) {
        // The function stays set until the next transfer replaces it. When the transfer ends on
        // the panel, it is the test that goes on with RequestContinue.
        payment_ = std::move(act);
        deposit ? Session().RequestDeposit() : Session().RequestWithdrawal();
        rig_->Frames(20);
    }
    // Later messages overwrite earlier ones, so the newest sum remains, or an empty text if none
    // came. The value is read without a check, which relies on a GETACCOUNTINFO of kind 2 carrying
    // ACCOUNTSUM.
    std::string LastAccountSum() const {
        std::string sum;
        for (const rig::Relayed& r : rig_->events.relayed) {
            gk::TagList message;
            message.Decode(r.text);
            if (r.kind == 2 && rig::CommandOf(r.text) == "GETACCOUNTINFO")
                sum = *message.ValueOf("ACCOUNTSUM");
        }
        return sum;
    }
    // Finds the tab by its caption, so the test does not depend on the order of the tabs; -1 means
    // there is none.
    static int TabOf(HeadlessDialog& d, std::string_view text) {
        const auto& tabs = d.Control(dlg::kTabs)->items;
        for (std::size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i].text == text)
                return static_cast<int>(i);
        return -1;
    }

    std::unique_ptr<rig::ModuleRig> rig_;
    std::function<void(HeadlessDialog&)> payment_;
};

TEST_F(CashierProgram, ADepositAndAWithdrawalTypedIntoTheDialogMoveTheAccount) {
    Transfer(true, [](HeadlessDialog& d) {
        EXPECT_TRUE(d.ReadOnly(dlg::kCardNumber));  // offline: no card
        EXPECT_TRUE(d.Type(dlg::kAmount, "150"));
        d.Press(plat::IDOK);
    });
    ASSERT_TRUE(WaitState(cash::SessionState::kWaitForOk));
    EXPECT_EQ(LastAccountSum(), "1150.000000");
    // The session waits on the panel after a transfer and must be idle again before the next one
    // is requested.
    Session().RequestContinue();
    ASSERT_TRUE(WaitState(cash::SessionState::kIdle));

    Transfer(false, [](HeadlessDialog& d) {
        ASSERT_TRUE(d.SelectTab(dlg::kTabs, TabOf(d, "Bank Draft")));
        EXPECT_TRUE(d.Type(dlg::kAmount, "400"));
        d.Press(plat::IDOK);
    });
    ASSERT_TRUE(WaitState(cash::SessionState::kWaitForOk));
    // 1000 + 150 = 1150 after the deposit, and 1150 - 400 = 750 after the withdrawal, each as the
    // account server reports it.
    EXPECT_EQ(LastAccountSum(), "750.000000");
}

TEST_F(CashierProgram, AnAmountThatIsNoNumberEndsTheDialogAndNothingIsSent) {
    // Numbers to scanf but no amount: sent, they would fail the account server for good.
    for (const char* typed : {"abc", "nan", "inf", "-inf", "1e400"}) {
        // The texts differ in kind: abc is no number, nan and the infinities are words a number
        // parser accepts, and 1e400 is beyond the range of a double.
        Transfer(true, [typed](HeadlessDialog& d) {
            d.Type(dlg::kAmount, typed);
            d.Press(plat::IDOK);
        });
        EXPECT_TRUE(WaitState(cash::SessionState::kIdle)) << typed;
        // The relayed messages pile up over the rounds, so a DEPOSIT from an earlier text would be
        // caught here too.
        for (const rig::Relayed& r : rig_->events.relayed)
            EXPECT_NE(rig::CommandOf(r.text), "DEPOSIT") << typed;
    }
    // The account still serves.
    Transfer(true, [](HeadlessDialog& d) {
        d.Type(dlg::kAmount, "25");
        d.Press(plat::IDOK);
    });
    ASSERT_TRUE(WaitState(cash::SessionState::kWaitForOk));
    // 1000 + 25, so none of the refused texts left a trace in the balance.
    EXPECT_EQ(LastAccountSum(), "1025.000000");
}

}  // namespace
}  // namespace cashtest
