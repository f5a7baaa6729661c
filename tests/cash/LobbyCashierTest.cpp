// The lobby and the cashier in this process: each deposit or withdrawal the cashier's own
// server answered is in the wallet at once, and stays there when the module dies before
// the next one or before it hands back.
// The cashier first: Qt's keyword macros would change names in the module's headers.
#include "tests/cash/CashierHarness.h"

#include <gtest/gtest.h>

#include "lobby/app/GameCatalog.h"
#include "lobby/layout/CasinoLayout.h"
#include "lobby/wallet/Wallet.h"
#include "tests/lobby/LobbyOnRig.h"
#include "tests/lobby/LobbyQtApp.h"

namespace cashtest {
namespace {

namespace fs = std::filesystem;
using lobby::Wallet;

class LobbyCashier : public ::testing::Test {
  protected:
    LobbyCashier() {
        // The cashier's program: a stand-in that waits, so the lobby has a game running.
        lobby_fixtures::WriteStandIn(dir_.path() / "cashier");
        std::string error;
        wallet_ = Wallet::Open((dir_.path() / "wallet.sqlite3").string(), "Ann", &error);
        EXPECT_NE(wallet_, nullptr) << error;
        lobby_ = std::make_unique<lobby_fixtures::LobbyOnRig>(cashier_.rig, *wallet_, layout_,
                                                              dir_.path());
        EXPECT_TRUE(lobby_->opened);
        lobby_->core->Start(Cashier());
    }
    ~LobbyCashier() override {
        cashier_.rig.Kill();
        lobby_.reset();
    }
    static const lobby::GameEntry& Cashier() { return *lobby::FindGame("Cash"); }
    void Transfer(bool deposit, const char* amount, const char* securityCode = "") {
        cashier_.view().scripts.push_back(Order(
            cash::DialogResult::kAccepted, deposit ? cash::kPageCreditCard : cash::kPageBankDraft,
            amount, [securityCode](cash::OrderForm& form) { form.securityCode = securityCode; }));
        deposit ? cashier_.session().RequestDeposit() : cashier_.session().RequestWithdrawal();
        ASSERT_TRUE(cashier_.WaitState(cash::SessionState::kWaitForOk));
        cashier_.rig.Frames(1);
        cashier_.session().RequestContinue();
        ASSERT_TRUE(cashier_.ToMainScreen());
    }

    lobby_fixtures::ScratchDir dir_;
    std::unique_ptr<Wallet> wallet_;
    lobby::CasinoLayout layout_{dir_.path() / "root", dir_.path() / "data"};
    // The record the cashier gets is the lobby's, whatever the rig would hand over.
    CashierRig cashier_{Account("unused", "OFFLINE", 0), nullptr, false};
    std::unique_ptr<lobby_fixtures::LobbyOnRig> lobby_;
};

TEST_F(LobbyCashier, EachTransferIsInTheWalletAtOnceAndAKillKeepsIt) {
    ASSERT_TRUE(cashier_.Start());
    ASSERT_TRUE(cashier_.ToMainScreen());
    EXPECT_EQ(cashier_.view().mainScreens.back().balanceText, "$1000.00");
    Transfer(true, "250");
    EXPECT_EQ(wallet_->balance(), 1250.0);
    EXPECT_EQ(wallet_->settled(), 1250.0);
    EXPECT_EQ(wallet_->Recent(1, nullptr)[0].reason, Wallet::kReasonCashier);
    Transfer(false, "100");
    EXPECT_EQ(wallet_->balance(), 1150.0);

    // Gone without handing back: what was answered stays, nothing is refunded or redone.
    cashier_.rig.Kill();
    lobby_->EndProgram(Cashier());
    EXPECT_EQ(wallet_->balance(), 1150.0);
    EXPECT_EQ(wallet_->settled(), 1150.0);
    EXPECT_FALSE(lobby_->core->Interrupted(Cashier()));
}

// The lobby's verbose output relays the deposit, its security code hidden.
TEST_F(LobbyCashier, TheVerboseLogShowsNoSecret) {
    lobby_->core->SetVerbose(true);
    ASSERT_TRUE(cashier_.Start());
    ASSERT_TRUE(cashier_.ToMainScreen());
    ::testing::internal::CaptureStdout();
    Transfer(true, "40", "7319");
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("request command=DEPOSIT"), std::string::npos) << printed;
    EXPECT_NE(printed.find("securitycode=****"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("7319"), std::string::npos) << printed;
    EXPECT_EQ(wallet_->balance(), 1040.0);
}

}  // namespace
}  // namespace cashtest
