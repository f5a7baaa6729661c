// The cashier offline, end to end: its client and its own account server in a module on
// the rig, deposits and withdrawals through the payment dialog, and leaving.
#include <gtest/gtest.h>

#include "Cash/protocol/Texts.h"
#include "tests/cash/CashierHarness.h"

namespace cashtest {
namespace {

using cash::DialogResult;
using cash::ScreenButton;
using cash::SessionState;

// Compared as a whole set, so a button added to the offline main screen fails the tests that use
// it just as a missing one does.
const cash::ButtonSet kOfflineMain{ScreenButton::kDepositIcon, ScreenButton::kWithdrawIcon,
                                   ScreenButton::kContinue, ScreenButton::kExit,
                                   ScreenButton::kHelp};

// Each test begins on the main screen with 1234.5 in the account. The ASSERTs in SetUp keep the
// test body from running when the module does not get that far.
class Offline : public ::testing::Test {
  protected:
    Offline() : t(Account("Alice", "OFFLINE", 1234.5)) {}
    void SetUp() override {
        ASSERT_TRUE(t.Start());
        ASSERT_TRUE(t.ToMainScreen());
    }
    // A transfer through the dialog, up to the wait for OK.
    void Transfer(bool deposit, FakeDialogs::DialogScript dialog) {
        // The script goes into the queue before the request, so that it is there when the session
        // opens the dialog in a later frame.
        t.view().scripts.push_back(std::move(dialog));
        deposit ? t.session().RequestDeposit() : t.session().RequestWithdrawal();
        // ASSERT_TRUE returns from this helper only: a calling test carries on after a wait that
        // failed.
        ASSERT_TRUE(t.WaitState(SessionState::kWaitForOk));
        t.rig.Frames(1);
    }
    // Leaves the result panel. The main screen is shown again on the way back, so its newest entry
    // in mainScreens carries the balance after the transfer.
    void Continue() {
        t.session().RequestContinue();
        ASSERT_TRUE(t.ToMainScreen());
    }

    CashierRig t;
};

TEST_F(Offline, StartsOnTheMainScreenWithoutAskingAnything) {
    EXPECT_EQ(t.session().offline(), true);
    EXPECT_TRUE(t.Requests().empty());
    ASSERT_EQ(t.view().mainScreens.size(), 1u);
    EXPECT_EQ(t.view().mainScreens[0].userName, "Alice");
    EXPECT_EQ(t.view().mainScreens[0].balanceText, "$1234.50");
    EXPECT_TRUE(t.view().mainScreens[0].offline);
    EXPECT_EQ(t.view().buttons, kOfflineMain);  // no View log offline
    // No request went out, so no limits came in: the table still equals a value-initialised one.
    EXPECT_EQ(t.session().limits(), cash::PageLimits{});
}

TEST_F(Offline, ADepositOf20GoesThroughAndTheBalanceFollows) {
    // The card is asked for before the dialog opens, then the deposit is sent, and the account is
    // asked again so that the session learns the new balance.
    Transfer(true, Order(DialogResult::kAccepted, cash::kPageCreditCard, "20"));
    EXPECT_EQ(t.Requests(),
              (std::vector<std::string>{"GETCREDITCARDINFO", "DEPOSIT", "GETACCOUNTINFO"}));
    const gk::TagList deposit = t.Sent("DEPOSIT");
    EXPECT_EQ(*deposit.ValueOf("type"), "creditcard");
    EXPECT_EQ(*deposit.ValueOf("amount"), "20");
    // No card on file: the card block goes too, empty.
    for (const char* tag :
         {"cardtype", "number", "expdate", "name", "startdate", "issueno", "bankname", "bankphone"})
        EXPECT_NE(deposit.ValueOf(tag), nullptr) << tag;

    const FakeView& v = t.view();
    ASSERT_EQ(v.dialogs.size(), 1u);
    EXPECT_EQ(v.dialogs[0].mode, cash::DialogMode::kDeposit);
    EXPECT_TRUE(v.dialogs[0].offline);
    EXPECT_EQ(v.dialogs[0].figures.securityLimit, 500);  // offline the code page names 500
    ASSERT_EQ(v.panels.size(), 1u);                      // no "please wait" offline
    EXPECT_EQ(v.panels[0].title, "\n\nTRANSFER INFORMATION");
    EXPECT_EQ(v.panels[0].text, "\n\n" + std::string(cash::txt::kDeposited));
    // A transaction line belongs to an online deposit, whose answer brings an ORDERID to show.
    EXPECT_TRUE(v.transactionLines.empty());
    EXPECT_EQ(v.buttons, cash::ButtonSet{ScreenButton::kOk});
    EXPECT_FALSE(v.animated);

    // 1234.5 + 20 = 1254.5, read by three routes that have to agree: Balance(), the session's own
    // figures and BalanceReported().
    EXPECT_DOUBLE_EQ(t.Balance(), 1254.5);
    EXPECT_DOUBLE_EQ(t.session().figures().balance, 1254.5);
    EXPECT_EQ(t.BalanceReported(), 1254.5);
    Continue();
    EXPECT_EQ(t.view().mainScreens.back().balanceText, "$1254.50");
    EXPECT_EQ(t.view().buttons, kOfflineMain);
}

TEST_F(Offline, AWithdrawalSendsTheAmountAloneAndTheBalanceFollows) {
    Transfer(false, Order(DialogResult::kAccepted, cash::kPageBankDraft, "234.5"));
    const gk::TagList withdraw = t.Sent("WITHDRAW");
    // The command counts as a tag, so the second one, AMOUNT, is all that goes with it. The type,
    // card and bank tags of an online withdrawal are absent.
    EXPECT_EQ(withdraw.Size(), 2u);
    EXPECT_EQ(*withdraw.ValueOf("AMOUNT"), "234.5");
    ASSERT_FALSE(t.view().panels.empty());
    EXPECT_EQ(t.view().panels.back().text, "\n\n" + std::string(cash::txt::kWithdrawn));
    // 1234.5 - 234.5 = 1000, so the fraction in the amount is taken into account and not cut off.
    EXPECT_DOUBLE_EQ(t.Balance(), 1000);
    EXPECT_EQ(t.BalanceReported(), 1000);
    Continue();
    EXPECT_EQ(t.view().mainScreens.back().balanceText, "$1000.00");
}

TEST_F(Offline, ATransferTheAccountCannotTakeIsShownAsARefusalAndMovesNothing) {
    struct Case {
        bool deposit;
        FakeDialogs::DialogScript dialog;
        std::string_view told;
    };
    // Both cases run in one session, one after the other. The first asks for more than the account
    // holds, the second for more than it may hold.
    const std::vector<Case> cases{
        {false, Order(DialogResult::kAccepted, cash::kPageWireTransferWithdraw, "5000"),
         "You don't have enough money to take out that much"},
        // 1234.5 + 4672000 is above the play-for-fun cap.
        {true, Order(DialogResult::kAccepted, cash::kPageCreditCard, "4672000"),
         cash::txt::kOverTheCap},
    };
    // The balance expected as the loop goes on: a refusal leaves it alone and the deposit of 10
    // after it counts, so 1234.5 becomes 1244.5 and then 1254.5.
    double balance = 1234.5;
    for (const Case& c : cases) {
        Transfer(c.deposit, c.dialog);
        ASSERT_FALSE(t.view().panels.empty());
        // The title tells a refusal from a success, which has TRANSFER INFORMATION here. Both wait
        // for OK in the same state, which is why Transfer serves for either.
        EXPECT_EQ(t.view().panels.back().title, "INFO");
        EXPECT_EQ(t.view().panels.back().text, c.told);
        EXPECT_EQ(t.view().buttons, cash::ButtonSet{ScreenButton::kOk});
        // Checked before the next deposit, which would otherwise hide a balance that the refusal
        // had moved.
        EXPECT_DOUBLE_EQ(t.Balance(), balance);
        Continue();
        // Nothing failed: no box, and the next deposit is answered.
        Transfer(true, Order(DialogResult::kAccepted, cash::kPageCreditCard, "10"));
        balance += 10;
        EXPECT_DOUBLE_EQ(t.Balance(), balance);
        EXPECT_TRUE(t.Boxes().empty());
        Continue();
    }
}

TEST_F(Offline, DialogsThatLeadToNothingSendNothing) {
    struct Case {
        bool deposit;
        FakeDialogs::DialogScript dialog;
    };
    // Two ways to nothing: accepting on a page that no offline transfer follows from, and closing
    // the dialog without accepting, with or without a security-code request.
    const std::vector<Case> cases{
        {true, Order(DialogResult::kAccepted, cash::kPageWireTransferDeposit, "20")},
        {true, Order(DialogResult::kNotAccepted, cash::kPageCreditCard, "20")},
        {false, Order(DialogResult::kAccepted, cash::kPageSecurityCode, "")},
        // Offline a security-code request is not sent.
        {true, Order(DialogResult::kNotAccepted, cash::kPageSecurityCode, "",
                     [](cash::OrderForm& f) { f.securityCodeRequest = true; })},
    };
    for (const Case& c : cases) {
        // Transfer is no use here, as it waits for kWaitForOk and these dialogs lead straight back
        // to the main screen.
        t.view().scripts.push_back(c.dialog);
        c.deposit ? t.session().RequestDeposit() : t.session().RequestWithdrawal();
        // These frames let the session take up the request before the wait for the main screen
        // begins.
        t.rig.Frames(2);
        ASSERT_TRUE(t.ToMainScreen());
    }
    // The card is asked for ahead of each dialog, whatever comes of it, so four cases leave four
    // such requests and nothing else.
    std::vector<std::string> expected(cases.size(), "GETCREDITCARDINFO");
    EXPECT_EQ(t.Requests(), expected);
    EXPECT_DOUBLE_EQ(t.Balance(), 1234.5);
}

TEST_F(Offline, ADialogThatCannotOpenSaysSoAndReturnsToTheMainScreen) {
    // The script returns kNotShown without touching the form, as for a dialog that never came up.
    t.view().scripts.push_back([](const cash::PaymentDialogRequest&, cash::OrderForm&) {
        return DialogResult::kNotShown;
    });
    t.session().RequestWithdrawal();
    t.rig.Frames(5);
    ASSERT_TRUE(t.ToMainScreen());
    // Exactly one box: the failure is neither swallowed nor told again in the following frames.
    ASSERT_EQ(t.Boxes().size(), 1u);
    EXPECT_EQ(t.Boxes()[0].text, "Unable to show the withdraw dialog");
    EXPECT_EQ(t.Boxes()[0].caption, "Cashier");
    EXPECT_TRUE(t.Boxes()[0].HasIcon(plat::MB_ICONERROR));
}

TEST_F(Offline, LeavingSendsEndModuleAndEndsTheModule) {
    t.session().RequestEnd();
    // A fixed number of frames, since the module ends and there is no later session state to wait
    // for.
    t.rig.Frames(30);
    EXPECT_TRUE(t.rig.ended);
    EXPECT_EQ(t.Requests(), std::vector<std::string>{"ENDMODULE"});
    // A count and not a flag, so a second hand-back on the way out would fail the test.
    EXPECT_EQ(t.rig.events.handedBack, 1);
    EXPECT_TRUE(t.Boxes().empty());
}

TEST_F(Offline, ClosingDuringAFlowWaitsForTheMainScreenAndOverridesARequestOfTheSameStep) {
    // The script runs while the session is inside its deposit flow, so the end request arrives in
    // the middle of it. It fills in the form by hand and accepts, to show that the order still
    // goes through.
    t.view().scripts.push_back([this](const cash::PaymentDialogRequest&, cash::OrderForm& f) {
        t.session().RequestEnd();  // the window's close box while the dialog is up
        f.page = cash::kPageCreditCard;
        f.amount = "20";
        return DialogResult::kAccepted;
    });
    t.session().RequestDeposit();
    ASSERT_TRUE(t.WaitState(SessionState::kWaitForOk));
    // The end request is held back, not lost: the deposit has finished and the player can still
    // read its result.
    EXPECT_FALSE(t.rig.ended);
    // OK takes the session back to the main screen, where the waiting end request is acted on.
    t.session().RequestContinue();
    t.rig.Frames(40);
    EXPECT_TRUE(t.rig.ended);
    // ENDMODULE comes after the complete deposit, including the refresh of the account.
    EXPECT_EQ(t.Requests(), (std::vector<std::string>{"GETCREDITCARDINFO", "DEPOSIT",
                                                      "GETACCOUNTINFO", "ENDMODULE"}));
    EXPECT_DOUBLE_EQ(t.Balance(), 1254.5);
}

TEST_F(Offline, TheEndRequestOverridesADepositAskedInTheSameStepAndTheLogIsNeverAsked) {
    // The log has no button offline. Asking for it anyway sends nothing, as the list of requests
    // at the end shows.
    t.session().RequestViewLog();
    t.rig.Frames(5);
    ASSERT_TRUE(t.ToMainScreen());
    // No frame runs between the two requests, so the session finds both in one step. The end wins:
    // no dialog opens and not even the card is asked for.
    t.session().RequestDeposit();
    t.session().RequestEnd();
    t.rig.Frames(30);
    EXPECT_TRUE(t.rig.ended);
    EXPECT_EQ(t.Requests(), std::vector<std::string>{"ENDMODULE"});
    EXPECT_TRUE(t.view().dialogs.empty());
}

TEST_F(Offline, AFailedLocalServerShowsItsBoxOnce) {
    // An amount the dialog would never let through reaches the server.
    Transfer(true, Order(DialogResult::kAccepted, cash::kPageCreditCard, "abc"));
    // Many frames after the failure, so that a box shown again on a later frame would be counted.
    t.rig.Frames(50);
    // The client shows the refusal; the server's failure is told once.
    EXPECT_EQ(t.view().panels.back().text, "Can't get amount data");
    // Only boxes with this text and caption are counted; each match adds 1. Other boxes do not
    // affect the result.
    int serverBoxes = 0;
    for (const auto& box : t.Boxes())
        serverBoxes += box.text == "SERVER FATAL ERROR" && box.caption == "INFO";
    EXPECT_EQ(serverBoxes, 1);
}

TEST(OfflineFlag, OnlyTheExactModeTextMeansOffline) {
    // The mode differs from OFFLINE in its case alone, and that is enough to make the session an
    // online one.
    CashierRig t(Account("Bob", "offline", 50));
    ASSERT_TRUE(t.Start());
    // The rig gets no scripted casino here, so the session is still at its first request after
    // these frames.
    t.rig.Frames(20);
    EXPECT_EQ(t.session().offline(), false);
    // Online: the start-up list begins.
    EXPECT_EQ(t.Requests(), std::vector<std::string>{"GETUSER"});
}

}  // namespace
}  // namespace cashtest
