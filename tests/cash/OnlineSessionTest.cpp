// The cashier online, against a scripted casino server: the start-up list and its checks,
// limits and figures reaching the dialog, the security-code request, transfers with their
// results and refusals, the account log and leaving.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/cash/CashierHarness.h"

namespace cashtest {
namespace {

using cash::DialogResult;
using cash::ScreenButton;
using cash::SessionState;

// The standard account answer with another balance. The ten characters of 750.250000 are replaced
// by text of whatever length, so "abc" works too. kAccount must contain that number: if find
// failed, replace would throw.
std::string AccountWithSum(const std::string& sum) {
    std::string text = kAccount;
    text.replace(text.find("750.250000"), 10, sum);
    return text;
}

// Answers are kept per command, with one good answer for each start-up request. A test replaces an
// answer before StartUp to change the start, or adds one with Answer for a request made later.
class Online : public ::testing::Test {
  protected:
    // The account handed to the rig holds 0, so the 750.25 seen in the tests can only have come
    // from the server's answer.
    Online() : t(Account("Carol", "ONLINE", 0), &casino) {
        casino.answers = {{"GETUSER", {kUser}},
                          {"GETVALIDCARDS", {kCards}},
                          {"GETACCOUNTINFO", {kAccount}},
                          {"GETORDERTYPEINFO", {kLimits}},
                          {"GETCREDITCARDINFO", {kNoCard}}};
    }
    // Goes behind the answers already listed for the command. It has to be called before the step
    // that sends the request.
    void Answer(const std::string& command, const std::string& text) {
        casino.answers[command].push_back(text);
    }
    void StartUp() {
        ASSERT_TRUE(t.Start());
        ASSERT_TRUE(t.ToMainScreen());
    }
    // A request from the main screen whose dialog the script answers; the card on file
    // (none) is asked again first.
    void Dialog(bool deposit, FakeDialogs::DialogScript dialog) {
        // The start-up has used the first GETCREDITCARDINFO answer, so the query made before the
        // dialog needs one of its own.
        Answer("GETCREDITCARDINFO", kNoCard);
        t.view().scripts.push_back(std::move(dialog));
        deposit ? t.session().RequestDeposit() : t.session().RequestWithdrawal();
        // A fixed number of frames and no wait for a state, because the scripts lead to different
        // places: the main screen, a transfer or the end of the module. The caller waits for the
        // one it expects.
        t.rig.Frames(8);
    }
    // The requests expected once the start-up is over: the start-up list followed by the given
    // ones. Comparing the full list also catches requests that should not have been sent.
    std::vector<std::string> After(std::vector<std::string> more) const {
        std::vector<std::string> all = kStartUp;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }
    // Returns a copy of the first box with this caption, or nothing when there is none, so callers
    // check the result before they read it.
    std::optional<plat::MessageBoxRecord> Box(const std::string& caption) {
        const auto& boxes = t.Boxes();
        auto it = std::find_if(boxes.begin(), boxes.end(),
                               [&](const auto& box) { return box.caption == caption; });
        if (it == boxes.end())
            return std::nullopt;
        return *it;
    }

    // Declared before the rig, which is given its address: members are built in this order and
    // destroyed in reverse, so the casino outlives the rig.
    ScriptedCasino casino;
    CashierRig t;
};

TEST_F(Online, StartUpAsksTheListInOrderAndKeepsWhatItWasTold) {
    StartUp();
    EXPECT_EQ(t.Requests(), kStartUp);
    const cash::AccountFigures& f = t.session().figures();
    EXPECT_DOUBLE_EQ(f.balance, 750.25);
    EXPECT_DOUBLE_EQ(f.securityLimit, 100);
    EXPECT_DOUBLE_EQ(f.currentSecurityLimit, 60);
    EXPECT_DOUBLE_EQ(f.maxDepositPer30Days, 5000);
    EXPECT_DOUBLE_EQ(f.maxWithdrawPer30Days, 4000);
    EXPECT_DOUBLE_EQ(f.maxDeposit, 1000);
    EXPECT_DOUBLE_EQ(f.maxWithdraw, 900);
    EXPECT_DOUBLE_EQ(f.max24HourCardDeposit, 300);
    EXPECT_EQ(f.max24HourCardDepositCount, 3);
    const cash::UserInfo& u = t.session().userInfo();
    // Nine characters are what is left of the pin in the answer; the dialog test sees the same
    // shortened text.
    EXPECT_EQ(u.pin, "PIN987654");  // cut to its field
    EXPECT_EQ(u.name, "Carol Smith");
    // An address line without a letter or digit is kept as empty and does not count as missing,
    // while a tag that is absent ends the module (see UserWithoutCountry).
    EXPECT_EQ(u.address2, "");  // no letter or digit
    EXPECT_EQ(u.address3, "Flat 2");
    EXPECT_EQ(u.state, "");
    EXPECT_EQ(u.country, "Freedonia");
    // Compared as one value; the same four flags have to turn up in the payment dialog.
    EXPECT_EQ(t.session().acceptedCards(), (cash::AcceptedCards{true, false, false, true}));
    ASSERT_FALSE(t.view().mainScreens.empty());
    EXPECT_EQ(t.view().mainScreens.back().balanceText, "$750.25");
    EXPECT_FALSE(t.view().mainScreens.back().offline);
    EXPECT_TRUE(t.view().buttons.Has(ScreenButton::kViewLog));
}

TEST_F(Online, LimitsFiguresAndCardsReachThePaymentDialog) {
    StartUp();
    // The dialog is not accepted: the test is after what it was given, and no order may follow.
    Dialog(true, Order(DialogResult::kNotAccepted, cash::kPageCreditCard, "20"));
    ASSERT_EQ(t.view().dialogs.size(), 1u);
    const FakeView::DialogSeen& d = t.view().dialogs[0];
    EXPECT_FALSE(d.offline);
    EXPECT_EQ(d.userName, "Carol");
    // The values are positional and follow the field order of OrderTypeLimits. The whole entry is
    // compared, so a number that lands in the wrong field shows.
    const cash::OrderTypeLimits creditCard{2.5, 20, 0, 0, 0, 0};
    const cash::OrderTypeLimits bankDraft{0, 0, 0, 5, 50, 2000};
    const cash::OrderTypeLimits wire{0, 100, 0, 0, 0, 0};
    EXPECT_EQ(d.limits[cash::kPageCreditCard], creditCard);
    EXPECT_EQ(d.limits[cash::kPageBankDraftCheck], bankDraft);
    EXPECT_EQ(d.limits[cash::kPageBankDraft], bankDraft);  // shared by the type text
    EXPECT_EQ(d.limits[cash::kPageWireTransferDeposit], wire);
    // One wire transfer entry serves both the deposit page and the withdrawal page.
    EXPECT_EQ(d.limits[cash::kPageWireTransferWithdraw], wire);
    // Pages that no entry applies to keep a value-initialised one.
    EXPECT_EQ(d.limits[cash::kPageWuQuickPay], cash::OrderTypeLimits{});
    EXPECT_EQ(d.limits[cash::kPageSecurityCode], cash::OrderTypeLimits{});
    EXPECT_DOUBLE_EQ(d.figures.securityLimit, 100);  // online the account's own
    EXPECT_EQ(d.figures.max24HourCardDepositCount, 3);
    EXPECT_EQ(d.accepted, (cash::AcceptedCards{true, false, false, true}));
    EXPECT_EQ(d.pin, "PIN987654");
    EXPECT_FALSE(d.cardOnFile);
    // The query for the card is the only request after the start-up, as the dialog led to no
    // order.
    EXPECT_EQ(t.Requests(), After({"GETCREDITCARDINFO"}));
}

TEST_F(Online, ACardOnFileFillsTheFormAndLeavesTheCardBlockOut) {
    // Assigned, not added, so that the start-up itself gets this answer in place of the one
    // without a card.
    casino.answers["GETCREDITCARDINFO"] = {
        "command=GETCREDITCARDINFO&answer=ok&CARDTYPE=VISA&NUMBER=4111111111111111&"
        "EXPDATE=0128&NAME=Carol+Smith&startdate=0124&bankname=First+Bank"};
    StartUp();
    const cash::OrderForm& form = t.session().orderForm();
    // The first four card tags are enough for a card on file. The ones from startdate on may be
    // missing, whereas leaving out NAME ends the module (see CardInfoWithoutName).
    EXPECT_TRUE(form.cardOnFile);
    EXPECT_EQ(form.cardType, "VISA");
    EXPECT_EQ(form.expiryDate, "0128");
    // A plus sign in an answer stands for a space, so Carol+Smith arrives as two words.
    EXPECT_EQ(form.cardholderName, "Carol Smith");
    EXPECT_EQ(form.startDate, "0124");
    // issueno is missing: the tags after it are not read.
    EXPECT_EQ(form.bankName, "");

    // The session asks for the card again before the dialog. Dialog() would queue the answer
    // without a card, so this test queues its own and makes the request itself.
    Answer("GETCREDITCARDINFO",
           "command=GETCREDITCARDINFO&answer=ok&CARDTYPE=VISA&NUMBER="
           "4111111111111111&EXPDATE=0128&NAME=Carol+Smith");
    Answer("DEPOSIT", "command=DEPOSIT&answer=ok&MESSAGE=Thanks&ORDERID=7");
    Answer("GETACCOUNTINFO", kAccount);
    t.view().scripts.push_back(Order(DialogResult::kAccepted, cash::kPageCreditCard, "25"));
    t.session().RequestDeposit();
    ASSERT_TRUE(t.WaitState(SessionState::kWaitForOk));
    const gk::TagList deposit = t.Sent("DEPOSIT");
    EXPECT_EQ(deposit.Size(), 4u);  // command, type, amount, securitycode
    // With a card on file none of the card tags go out. Without one they are sent, even when
    // empty, as the offline deposit shows.
    EXPECT_EQ(deposit.ValueOf("number"), nullptr);
}

TEST_F(Online, AnEmptyCardFieldMeansNoCardOnFile) {
    // NUMBER is present but empty. Reading stops there without an error, so the type before it is
    // kept and the 0128 after it never reaches the form.
    casino.answers["GETCREDITCARDINFO"] = {
        "command=GETCREDITCARDINFO&answer=ok&CARDTYPE=JCB&NUMBER=&EXPDATE=0128&NAME=C"};
    StartUp();
    EXPECT_FALSE(t.session().orderForm().cardOnFile);
    EXPECT_EQ(t.session().orderForm().cardType, "JCB");  // copied before the empty one
    EXPECT_EQ(t.session().orderForm().expiryDate, "");
}

// One broken start-up answer: it replaces the good answer to command, and report is the complete
// text expected in the box. The requests before that command are answered as usual.
struct StartUpCase {
    const char* name;
    const char* command;
    std::string answer;
    std::string report;
};

// Online gives the casino and the rig, WithParamInterface the case. Both are needed, as Online is
// a plain fixture that takes no parameter.
class MalformedStartUp : public Online, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(MalformedStartUp, EndsTheModuleInItsBox) {
    const StartUpCase& c = GetParam();
    // Replaces the good answer before the module starts, so the bad one is the first and only
    // answer to this command.
    casino.answers[c.command] = {c.answer};
    // StartUp would not do here, because it insists on reaching the main screen.
    ASSERT_TRUE(t.Start());
    t.rig.Frames(100);
    EXPECT_TRUE(t.rig.ended);
    // The exit code stays 0 even after a fatal error; the box is what tells the failure.
    EXPECT_EQ(t.rig.exitCode, 0);
    ASSERT_EQ(t.Boxes().size(), 1u);
    EXPECT_EQ(t.Boxes()[0].caption, "FATAL ERROR");
    EXPECT_EQ(t.Boxes()[0].text, c.report);
    EXPECT_TRUE(t.Boxes()[0].Foreground());
    // Nothing goes out after the answer that failed.
    const auto requests = t.Requests();
    // back() below needs at least one request.
    ASSERT_FALSE(requests.empty());
    // The start-up stops at the step that failed: the last request is the one whose answer was
    // bad.
    EXPECT_EQ(requests.back(), c.command);
    EXPECT_TRUE(t.view().mainScreens.empty());
}

// The cases follow the start-up step by step: a wrong command, an answer other than ok, a tag
// missing, a value that is no number. The report names the step that failed. A SERVER line follows
// only when the answer has an errormsg, as in UserRefused but not in AccountRefused.
// AccountWithoutCount cuts the good answer off just before its max24hourcarddepositcount tag.
INSTANTIATE_TEST_SUITE_P(
    Session, MalformedStartUp,
    ::testing::Values(
        StartUpCase{"UserWithoutCountry", "GETUSER",
                    "command=GETUSER&answer=ok&pin=1&name=a&address1=b&address2=c&address3=d&"
                    "zipcode=e&town=f&state=g",
                    "CLIENT: WAITGETUSERINFO: Unable to get the address info"},
        StartUpCase{"UserRefused", "GETUSER", "command=GETUSER&answer=fail&errormsg=No+such+user",
                    "CLIENT: WAITGETUSERINFO: Answer != ok\nSERVER: No such user"},
        StartUpCase{"UserWrongCommand", "GETUSER", "command=GETACCOUNTINFO&answer=ok",
                    "CLIENT: WAITGETUSERINFO: Invalid answerstring: wanted GETUSER"},
        StartUpCase{"CardsNotOk", "GETVALIDCARDS", "command=GETVALIDCARDS&answer=busy",
                    "CLIENT: WAITGETVALIDCARDS: Answer != ok"},
        StartUpCase{"CardsWrongCommand", "GETVALIDCARDS", "command=GETUSER&answer=ok",
                    "CLIENT: WAITGETVALIDCARDS: Invalid answerstring: wanted GETVALIDCARDS"},
        StartUpCase{"AccountSumNotANumber", "GETACCOUNTINFO", AccountWithSum("abc"),
                    "CLIENT: WAITGETACCOUNTINFO: Unable to get the account info"},
        StartUpCase{"AccountWithoutCount", "GETACCOUNTINFO",
                    kAccount.substr(0, kAccount.find("&max24hourcarddepositcount")),
                    "CLIENT: WAITGETACCOUNTINFO: Unable to get the account info"},
        StartUpCase{"AccountRefused", "GETACCOUNTINFO", "command=GETACCOUNTINFO&answer=fail",
                    "CLIENT: WAITGETACCOUNTINFO: Answer != ok"},
        StartUpCase{"LimitNotANumber", "GETORDERTYPEINFO",
                    "command=GETORDERTYPEINFO&answer=ok&type=creditcard&mindeposit=lots",
                    "CLIENT: WAITGETLIMITS: Unable to get the order type info"},
        StartUpCase{"LimitsWrongCommand", "GETORDERTYPEINFO", "command=GETLIMITS&answer=ok",
                    "CLIENT: WAITGETLIMITS: Invalid answerstring: wanted GETORDERTYPEINFO"},
        StartUpCase{"CardInfoWithoutName", "GETCREDITCARDINFO",
                    "command=GETCREDITCARDINFO&answer=ok&CARDTYPE=VISA&NUMBER=4111111111111111&"
                    "EXPDATE=0128",
                    "CLIENT: WAITGETCCINFO: Unable to get the credit card info"},
        StartUpCase{"CardInfoWrongCommand", "GETCREDITCARDINFO", "command=GETCARD&answer=ok",
                    "CLIENT: WAITGETCCINFO: Invalid answerstring: wanted GETCREDITCARDINFO"}),
    CaseName<StartUpCase>);

TEST_F(Online, ADepositShowsItsResultWithTheTransactionIdAndRefreshesTheFigures) {
    StartUp();
    Answer("DEPOSIT", "command=DEPOSIT&answer=ok&MESSAGE=Deposit+accepted&ORDERID=1017");
    // The answer to the refresh after the deposit: 750.25 + 50 = 800.25. The session takes its
    // balance from here.
    Answer("GETACCOUNTINFO", AccountWithSum("800.250000"));
    // No card is on file, so the card typed into the form has to travel with the order.
    Dialog(true, Order(DialogResult::kAccepted, cash::kPageCreditCard, "50", [](auto& f) {
               f.cardType = "VISA";
               f.cardNumber = "4111111111111111";
               f.expiryDate = "0128";
               f.cardholderName = "Carol Smith";
               f.securityCode = "ABCDEFG";
           }));
    ASSERT_TRUE(t.WaitState(SessionState::kWaitForOk));
    EXPECT_EQ(t.Requests(), After({"GETCREDITCARDINFO", "DEPOSIT", "GETACCOUNTINFO"}));
    const gk::TagList deposit = t.Sent("DEPOSIT");
    EXPECT_EQ(*deposit.ValueOf("amount"), "50");
    EXPECT_EQ(*deposit.ValueOf("securitycode"), "ABCDEFG");
    EXPECT_EQ(*deposit.ValueOf("number"), "4111111111111111");
    EXPECT_EQ(*deposit.ValueOf("cardtype"), "VISA");

    const auto& panels = t.view().panels;
    // One panel while the request is under way and one for the result. Offline there is only the
    // second.
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0].title, "\n\n\n\n   PLEASE WAIT");
    EXPECT_EQ(panels[0].text, "\n\n\n\n   SENDING DEPOSIT REQUEST TO SERVER");
    EXPECT_EQ(panels[1].title, "TRANSFER INFORMATION");
    EXPECT_EQ(panels[1].text, "Deposit accepted");
    // The ORDERID of the answer, 1017, appears in this line as the transaction number, apart from
    // the MESSAGE in the panel.
    ASSERT_EQ(t.view().transactionLines.size(), 1u);
    EXPECT_EQ(t.view().transactionLines[0],
              "TransactionID# = 1017.\nPlease refer to this number if you contact\nthe casino "
              "about this transaction.");
    // Already refreshed while the result is still on show, before the player presses OK.
    EXPECT_DOUBLE_EQ(t.session().figures().balance, 800.25);
    EXPECT_EQ(t.view().buttons, cash::ButtonSet{ScreenButton::kOk});
    t.session().RequestContinue();
    ASSERT_TRUE(t.ToMainScreen());
    // The main screen after OK is built from the refreshed figures.
    EXPECT_EQ(t.view().mainScreens.back().balanceText, "$800.25");
}

TEST_F(Online, AWithdrawalSendsTheWholeFormAndWaitsForThePanelCountdown) {
    StartUp();
    Answer("WITHDRAW", "command=WITHDRAW&answer=ok&MESSAGE=On+its+way&ORDERID=2001");
    Answer("GETACCOUNTINFO", kAccount);
    Dialog(false,
           Order(DialogResult::kAccepted, cash::kPageWireTransferWithdraw, "100", [](auto& f) {
               f.swift = "BANKGB22";
               f.accountNumber = "12345678";
               f.bankName = "First Bank";
               f.securityCode = "ABCDEFG";
           }));
    // An accepted withdrawal passes through this state before the wait for OK.
    ASSERT_TRUE(t.WaitState(SessionState::kWithdrawCountdown));
    int frames = 0;
    // The limit of 200 frames ends the loop if the countdown never does; the wait for kWaitForOk
    // then reports it.
    while (t.state() == SessionState::kWithdrawCountdown && frames < 200) {
        t.rig.Frames(1);
        ++frames;
    }
    // A lower bound and not an exact number, since part of the countdown may have passed during
    // the frames run by Dialog and WaitState.
    EXPECT_GE(frames, 45);
    ASSERT_TRUE(t.WaitState(SessionState::kWaitForOk));
    std::vector<std::string> names;
    const gk::TagList withdraw = t.Sent("WITHDRAW");
    // Walks the tags in the order they were sent, so the comparison covers their order as well as
    // their names.
    for (const gk::Tag* tag = withdraw.First(); tag != nullptr; tag = withdraw.Next(tag))
        names.push_back(tag->name());
    // All twenty tags go out although the script filled in only a few fields.
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "command",      "type",        "amount",   "securitycode", "cardtype",
                  "cardno",       "expdate",     "swift",    "routing",      "aba",
                  "accountno",    "accountname", "bankname", "bankaddress1", "bankaddress2",
                  "bankaddress3", "bankzipcode", "banktown", "bankstate",    "bankcountry"}));
    EXPECT_EQ(*withdraw.ValueOf("type"), "wiretransfer");
    EXPECT_EQ(*withdraw.ValueOf("swift"), "BANKGB22");
    // A field left blank is sent as an empty tag and not dropped.
    EXPECT_EQ(*withdraw.ValueOf("routing"), "");
    const auto& panels = t.view().panels;
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0].text, "\n\n\n\n  SENDING WITHDRAW REQUEST TO SERVER");
    EXPECT_EQ(panels[1].title, "TRANSACTION INFORMATION");
    EXPECT_EQ(panels[1].text, "On its way");
}

TEST_F(Online, ARefusalShowsTheServersTextAndTheCashierGoesOn) {
    StartUp();
    // A transfer answered with something other than ok is not fatal, unlike a start-up answer: its
    // errormsg goes into a panel and the session stays usable.
    Answer("DEPOSIT", "command=DEPOSIT&answer=fail&errormsg=Card+declined");
    Dialog(true, Order(DialogResult::kAccepted, cash::kPageCreditCard, "50"));
    ASSERT_TRUE(t.WaitState(SessionState::kWaitForOk));
    EXPECT_EQ(t.view().panels.back().title, "INFO");
    EXPECT_EQ(t.view().panels.back().text, "Card declined");
    EXPECT_EQ(t.view().buttons, cash::ButtonSet{ScreenButton::kOk});
    // Whatever was moving while the request was under way has stopped by the time the refusal is
    // shown.
    EXPECT_FALSE(t.view().animated);
    t.session().RequestContinue();
    ASSERT_TRUE(t.ToMainScreen());

    // No errormsg this time, so the panel falls back on the client's own text. The second request
    // also shows that the refusal before it left the session working.
    Answer("WITHDRAW", "command=WITHDRAW&answer=fail");
    Dialog(false, Order(DialogResult::kAccepted, cash::kPageBankDraft, "50"));
    // 200 leaves room for a countdown like the one that follows an accepted withdrawal.
    ASSERT_TRUE(t.WaitState(SessionState::kWaitForOk, 200));
    EXPECT_EQ(t.view().panels.back().text, "Unknow error");
    EXPECT_TRUE(t.Boxes().empty());
    // No refresh after a refusal.
    EXPECT_EQ(t.Requests(),
              After({"GETCREDITCARDINFO", "DEPOSIT", "GETCREDITCARDINFO", "WITHDRAW"}));
}

// One broken transfer answer. The deposit flag chooses the command that gets the answer, the
// button pressed and the page ordered from; report is the complete text of the box.
struct TransferCheck {
    const char* name;
    bool deposit;
    std::string answer;
    std::string report;
};

class MalformedTransfer : public Online, public ::testing::WithParamInterface<TransferCheck> {};

TEST_P(MalformedTransfer, EndsTheModuleInItsBox) {
    const TransferCheck& c = GetParam();
    // Here the start-up has to succeed: the bad answer is meant for the transfer after it.
    StartUp();
    Answer(c.deposit ? "DEPOSIT" : "WITHDRAW", c.answer);
    Dialog(c.deposit, Order(DialogResult::kAccepted,
                            c.deposit ? cash::kPageCreditCard : cash::kPageBankDraft, "20"));
    // Comes on top of the frames run by Dialog, with room for a withdrawal's countdown before the
    // end.
    t.rig.Frames(150);
    EXPECT_TRUE(t.rig.ended);
    // Looked up by caption, so this test does not depend on how many boxes were shown.
    const auto box = Box("FATAL ERROR");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, c.report);
}

// The texts are compared letter by letter, and the step named in them changes with the check that
// failed, so they keep the client's spelling. MESSAGE is looked for first and ORDERID only after
// it: in WithdrawOrderIdBeforeMessage both are there, yet ORDERID counts as missing because it
// stands in front.
INSTANTIATE_TEST_SUITE_P(
    Session, MalformedTransfer,
    ::testing::Values(
        TransferCheck{"DepositWrongCommand", true, "command=GETUSER&answer=ok",
                      "CLIENT: WAITCCARDANSWERT: Invalid answerstring: wanted DEPOSIT/WITHDRAW"},
        TransferCheck{"DepositWithoutMessage", true, "command=DEPOSIT&answer=ok&ORDERID=1",
                      "CLIENT: WAITDEPOSITWANSWER: Can't find tag MESSAGE"},
        TransferCheck{"DepositEmptyMessage", true, "command=DEPOSIT&answer=ok&MESSAGE=&ORDERID=1",
                      "CLIENT: WAITDEPOSITWANSWER: Couldn't get the MESSAGE!"},
        TransferCheck{"DepositWithoutOrderId", true, "command=DEPOSIT&answer=ok&MESSAGE=x",
                      "CLIENT: WAITDEPOSITWANSWER: Can't find tag ORDERID"},
        TransferCheck{"DepositOrderIdNotANumber", true,
                      "command=DEPOSIT&answer=ok&MESSAGE=x&ORDERID=abc",
                      "CLIENT: WAITDEPOSITANSWER: Couldn't get the ORDERID!"},
        TransferCheck{"WithdrawWrongCommand", false, "command=DEPOSIT&answer=ok",
                      "CLIENT: WAITWITHDRAWANSWER: Invalid answerstring: wanted WITHDRAW"},
        TransferCheck{"WithdrawOrderIdBeforeMessage", false,
                      "command=WITHDRAW&answer=ok&ORDERID=5&MESSAGE=x",
                      "CLIENT: WAITWITHDRAWANSWER: Can't find tag ORDERID"}),
    CaseName<TransferCheck>);

TEST_F(Online, ASecurityCodeRequestIsSentAfterTheDialogAndItsMessageShown) {
    StartUp();
    // The ORDERID plays no part here: the second answer below goes without one and is accepted as
    // well.
    Answer("REQUESTSECURITYCODE",
           "command=REQUESTSECURITYCODE&answer=ok&MESSAGE=A+new+code+is+on+its+way&ORDERID=3");
    // The request is a flag in the form, separate from the dialog's result, so it is sent even
    // though no order was accepted.
    Dialog(true, Order(DialogResult::kNotAccepted, cash::kPageSecurityCode, "",
                       [](auto& f) { f.securityCodeRequest = true; }));
    ASSERT_TRUE(t.ToMainScreen());
    EXPECT_EQ(t.Requests(), After({"GETCREDITCARDINFO", "REQUESTSECURITYCODE"}));
    const auto box = Box("Message");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "A new code is on its way");
    EXPECT_TRUE(box->Foreground());
    // An icon value of 0 means a plain box without an icon, unlike the boxes that report errors.
    EXPECT_TRUE(box->HasIcon(0));

    // With an order accepted as well, the order follows the request.
    Answer("REQUESTSECURITYCODE", "command=REQUESTSECURITYCODE&answer=ok&MESSAGE=Sent");
    Answer("DEPOSIT", "command=DEPOSIT&answer=ok&MESSAGE=Done&ORDERID=8");
    Answer("GETACCOUNTINFO", kAccount);
    Dialog(true, Order(DialogResult::kAccepted, cash::kPageCreditCard, "20",
                       [](auto& f) { f.securityCodeRequest = true; }));
    ASSERT_TRUE(t.WaitState(SessionState::kWaitForOk));
    // The lists add up over the test: the first dialog gave a card query and a code request, the
    // second gave both again and then the order with its refresh.
    EXPECT_EQ(t.Requests(), After({"GETCREDITCARDINFO", "REQUESTSECURITYCODE", "GETCREDITCARDINFO",
                                   "REQUESTSECURITYCODE", "DEPOSIT", "GETACCOUNTINFO"}));

    // Each dialog starts without a request: one the player does not make is not sent.
    t.session().RequestContinue();
    ASSERT_TRUE(t.ToMainScreen());
    // A script written out here, because it has to look at the form as the session hands it over,
    // before anything is changed.
    Dialog(true, [](const cash::PaymentDialogRequest&, cash::OrderForm& f) {
        // The dialog before this one left the flag set to true, so it is false here only if the
        // session cleared it in between.
        EXPECT_FALSE(f.securityCodeRequest);
        f.page = cash::kPageSecurityCode;
        return DialogResult::kNotAccepted;
    });
    ASSERT_TRUE(t.ToMainScreen());
    // The card query before the dialog is the last request, so no code request came after it.
    EXPECT_EQ(t.Requests().back(), "GETCREDITCARDINFO");
}

TEST_F(Online, ASecurityCodeAnswerWithoutMessageEndsTheModule) {
    StartUp();
    // An ok without MESSAGE is malformed, as there would be nothing to show the player. It ends
    // the module as a bad transfer answer does.
    Answer("REQUESTSECURITYCODE", "command=REQUESTSECURITYCODE&answer=ok");
    // Opened as a withdrawal this time: the code can be requested from either dialog.
    Dialog(false, Order(DialogResult::kNotAccepted, cash::kPageSecurityCode, "",
                        [](auto& f) { f.securityCodeRequest = true; }));
    t.rig.Frames(30);
    EXPECT_TRUE(t.rig.ended);
    ASSERT_TRUE(Box("FATAL ERROR"));
    EXPECT_EQ(Box("FATAL ERROR")->text, "CLIENT: WAITREQSECODE: Can't find tag MESSAGE");
}

TEST_F(Online, TheAccountLogIsListedNewestFirst) {
    StartUp();
    // Each orderid opens a new row and the tags after it fill that row. The date before the first
    // orderid belongs to no row and is dropped, and so is the unknown tag extra. Rows 2 and 3 have
    // only some of their tags.
    Answer("GETORDERLOG",
           "command=GETORDERLOG&answer=ok&date=early&orderid=1&date=2026-01-01&type=deposit&"
           "state=done&amount=100.00&service=0&comment=first&orderid=2&amount=-25.00&extra=x&"
           "orderid=3&date=2026-03-03");
    // The log needs no card query, so Dialog() and its extra answer are not used.
    t.session().RequestViewLog();
    ASSERT_TRUE(t.WaitState(SessionState::kMainScreen));
    ASSERT_EQ(t.view().logs.size(), 1u);
    const cash::AccountLogView& log = t.view().logs[0];
    EXPECT_EQ(log.userName, "Carol");
    EXPECT_EQ(log.balanceText, "$750.25");
    ASSERT_EQ(log.rows.size(), 3u);
    // The last entry in the answer comes first in the list, and fields that were not sent stay
    // empty.
    EXPECT_EQ(log.rows[0], (cash::LogRow{"2026-03-03", "3", "", "", "", "", ""}));
    // The minus sign goes in front of the dollar sign: -25.00 becomes -$25.00.
    EXPECT_EQ(log.rows[1], (cash::LogRow{"", "2", "", "", "-$25.00", "", ""}));
    EXPECT_EQ(log.rows[2],
              (cash::LogRow{"2026-01-01", "1", "deposit", "done", "$100.00", "$0", "first"}));
    ASSERT_TRUE(t.ToMainScreen());
    EXPECT_EQ(t.Requests(), After({"GETORDERLOG"}));
}

TEST_F(Online, ALogAnswerThatIsNotOkEndsTheModule) {
    StartUp();
    // A refused log is fatal, unlike a refused transfer. The server's text becomes the second line
    // of the box.
    Answer("GETORDERLOG", "command=GETORDERLOG&answer=fail&errormsg=Log+unavailable");
    t.session().RequestViewLog();
    t.rig.Frames(30);
    EXPECT_TRUE(t.rig.ended);
    ASSERT_TRUE(Box("FATAL ERROR"));
    EXPECT_EQ(Box("FATAL ERROR")->text,
              "CLIENT: WAITVIEWLOG: Answer != ok\nSERVER: Log unavailable");
}

TEST_F(Online, LeavingNeedsEndModuleOk) {
    StartUp();
    // Online the session waits for this answer before it ends; ok lets it leave without a box.
    Answer("ENDMODULE", "command=ENDMODULE&answer=ok");
    t.session().RequestEnd();
    t.rig.Frames(30);
    EXPECT_TRUE(t.rig.ended);
    EXPECT_TRUE(t.Boxes().empty());
    // The hand-back happens once, the same as when leaving offline.
    EXPECT_EQ(t.rig.events.handedBack, 1);
}

TEST_F(Online, AnEndModuleRefusedEndsInTheBox) {
    StartUp();
    // The module ends all the same. The refusal only adds the box, which has no SERVER line
    // because the answer has no errormsg.
    Answer("ENDMODULE", "command=ENDMODULE&answer=fail");
    t.session().RequestEnd();
    t.rig.Frames(30);
    EXPECT_TRUE(t.rig.ended);
    ASSERT_TRUE(Box("FATAL ERROR"));
    EXPECT_EQ(Box("FATAL ERROR")->text, "CLIENT: WAITENDMODULEANSWER: Answer != ok");
}

}  // namespace
}  // namespace cashtest
