// The play-for-fun account server by its messages: what it answers, what it does to the
// balance of the account record, and how it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cash/server/LocalAccountServer.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/LoopbackLink.h"
#include "gamekit/messaging/TagList.h"

namespace {

using cash::LocalAccountServer;
using cash::LocalServerState;

// A client endpoint joined to the server's.
class ServerFixture : public ::testing::Test {
  protected:
    // Joins the two endpoints before any request, so what one sends arrives at the other. The log
    // names are just labels for each side. Tests that need another balance than 1000 set it
    // themselves before asking.
    ServerFixture() {
        client.Init("clientout.log", "clientin.log");
        serverEp.Init("serverout.log", "serverin.log");
        gk::ConnectLoopback(client, serverEp);
        account.balance = 1000.0;
    }

    // Sends the request and steps the server until the answer is back (none: it never came).
    std::optional<gk::TagList> Ask(const std::string& request, int maxSteps = 10) {
        // EXPECT rather than ASSERT, because gtest's fatal checks need a function returning void
        // and this one returns the answer. A 1 here also shows that the server took the request
        // before: one left lying would keep the next from going out.
        EXPECT_EQ(client.BeginMessage(), 1);
        client.ReplaceSendList(request);
        EXPECT_EQ(client.Send(), 1);
        // Stops at the first step that brings the answer, so lastResult is the report of the step
        // that sent it. Without an answer it is the report of the last of maxSteps steps.
        for (int i = 0; i < maxSteps; ++i) {
            lastResult = server.Step(serverEp);
            if (client.recvAllocated() == gk::Endpoint::kRecvHolding) {
                // The list is copied before ReleaseMessage gives the receive side free. Without
                // the release the server could not deliver its next answer, as the last test below
                // shows.
                gk::TagList answer = client.recvList();
                client.ReleaseMessage();
                return answer;
            }
        }
        return std::nullopt;
    }
    // The record's balance, by value (the record is packed).
    double Balance() const { return account.balance; }
    // The answer's tags as "name=value" texts, in order.
    static std::vector<std::string> Tags(const gk::TagList& answer) {
        // Walks the list from First to Next, so order, spelling, repeated tags and empty values
        // all count in a comparison. A tag without a value comes out as "NUMBER=".
        std::vector<std::string> out;
        for (const gk::Tag* t = answer.First(); t != nullptr; t = answer.Next(t))
            out.push_back(t->name() + "=" + t->value());
        return out;
    }

    gk::Endpoint client;
    gk::Endpoint serverEp;
    gk::AccountRecord account;
    // Declared after account, since members are built in this order and the server is given the
    // record. It works on that same record: tests change account.balance later and the answers
    // follow.
    LocalAccountServer server{account};
    int lastResult = 0;
};

TEST_F(ServerFixture, AccountInfoReportsTheRecordsBalanceAndFixedLimits) {
    // Set after the server was built, which shows that the balance is read when the request is
    // answered and not kept from the start.
    account.balance = 1234.5;
    auto answer = Ask("command=GETACCOUNTINFO");
    ASSERT_TRUE(answer);
    // The sum is written with six decimals, 1234.5 becoming 1234.500000, while the limits are
    // fixed texts: "0.0" for amounts and "0" for the two 24 hour values.
    EXPECT_EQ(Tags(*answer),
              (std::vector<std::string>{
                  "command=GETACCOUNTINFO", "answer=ok", "ACCOUNTSUM=1234.500000",
                  "securitylimit=0.0", "currentsecuritylimit=0.0", "maxdepositper30days=0.0",
                  "maxwithdrawper30days=0.0", "maxdeposit=0.0", "maxwithdraw=0.0",
                  "max24hourcarddeposit=0", "max24hourcarddepositcount=0"}));
    EXPECT_EQ(lastResult, cash::kServerRunning);
}

TEST_F(ServerFixture, CreditCardInfoHasNoCardOnFile) {
    auto answer = Ask("command=GETCREDITCARDINFO");
    ASSERT_TRUE(answer);
    EXPECT_EQ(Tags(*answer),
              (std::vector<std::string>{"command=GETCREDITCARDINFO", "answer=ok",
                                        "CARDTYPE=", "NUMBER=", "EXPDATE=", "NAME="}));
}

// One row of the table below: the balance before, the request as sent, and what must hold
// afterwards. The rows are filled by position, so a new field has to keep this order or change the
// rows too.
struct TransferCase {
    const char* name;
    double balance;
    std::string request;
    double balanceAfter;
    std::vector<std::string> answer;
    int result;  // the step's report once the answer is sent
};

// The full answer to an accepted deposit, spaces and line feed of the message included, as the
// tags are compared exactly. The order number is the fixed 0 here and the fixed 42 for a
// withdrawal.
const std::vector<std::string> kDeposited{
    "command=DEPOSIT", "answer=ok",
    "MESSAGE=   The money was successfully deposited\n      to your local play-for-fun account",
    "ORDERID=0"};
const std::vector<std::string> kWithdrawn{
    "command=WITHDRAW", "answer=ok",
    "MESSAGE=   The money was successfully withdrawn\n    from your local play-for-fun account",
    "ORDERID=42"};

// Each row gets a fresh fixture, with its own server and record, so a row that ends in
// kServerFailed cannot spoil the next one.
class Transfers : public ServerFixture, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(Transfers, MoveTheBalanceAsTheRulesSay) {
    const TransferCase& c = GetParam();
    account.balance = c.balance;
    auto answer = Ask(c.request);
    ASSERT_TRUE(answer);
    // The answer, the balance and the step's report are checked apart, because a refusal can be
    // worded correctly and still have touched the balance or stopped the server.
    EXPECT_EQ(Tags(*answer), c.answer);
    EXPECT_DOUBLE_EQ(Balance(), c.balanceAfter);
    EXPECT_EQ(lastResult, c.result);
}

// Two kinds of refusal are told apart. A well-formed amount that breaks a limit leaves the server
// running: 4673089.42 + 20 is exactly the cap 4673109.42 and passes, 20.01 is a cent too much. A
// missing or unreadable amount, or an unexpected command, ends in kServerFailed. The amount tag is
// found in either case, but just after the command tag. Texts such as nan and -inf parse as
// floating point numbers, so they have rows of their own. Row names become test names, so they may
// hold letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Server, Transfers,
    ::testing::Values(
        TransferCase{"Deposit", 1000, "command=DEPOSIT&type=creditcard&amount=20", 1020, kDeposited,
                     cash::kServerRunning},
        TransferCase{"DepositUpperCaseTag", 1000, "command=DEPOSIT&AMOUNT=20.5", 1020.5, kDeposited,
                     cash::kServerRunning},
        TransferCase{"DepositToExactlyTheCap", 4673089.42, "command=DEPOSIT&amount=20", 4673109.42,
                     kDeposited, cash::kServerRunning},
        TransferCase{"DepositOverTheCapIsRefusedAndKeepsTheBalance",
                     4673089.42,
                     "command=DEPOSIT&amount=20.01",
                     4673089.42,
                     {"command=DEPOSIT", "answer=fail",
                      "errormsg=Your play-for-fun balance cannot go above $4673109.42, so nothing "
                      "was deposited"},
                     cash::kServerRunning},
        TransferCase{"DepositNoAmount",
                     1000,
                     "command=DEPOSIT&type=creditcard",
                     1000,
                     {"command=DEPOSIT", "answer=fail", "errormsg=Can't find amount tag"},
                     cash::kServerFailed},
        TransferCase{"DepositAmountNotANumber",
                     1000,
                     "command=DEPOSIT&AMOUNT=abc",
                     1000,
                     {"command=DEPOSIT", "answer=fail", "errormsg=Can't get amount data"},
                     cash::kServerFailed},
        TransferCase{"DepositNaNLeavesTheBalanceAMoneyAmount",
                     1000,
                     "command=DEPOSIT&amount=nan",
                     1000,
                     {"command=DEPOSIT", "answer=fail", "errormsg=Can't get amount data"},
                     cash::kServerFailed},
        TransferCase{"AmountBeforeTheCommandIsNotLookedAt",
                     1000,
                     "AMOUNT=5&command=DEPOSIT",
                     1000,
                     {"command=DEPOSIT", "answer=fail", "errormsg=Can't find amount tag"},
                     cash::kServerFailed},
        TransferCase{"Withdraw", 1000, "command=WITHDRAW&AMOUNT=250", 750, kWithdrawn,
                     cash::kServerRunning},
        TransferCase{"WithdrawExactlyTheBalance", 1234.56, "command=WITHDRAW&AMOUNT=1234.56", 0,
                     kWithdrawn, cash::kServerRunning},
        TransferCase{"WithdrawInfinityRefused",
                     1000,
                     "command=WITHDRAW&AMOUNT=-inf",
                     1000,
                     {"command=WITHDRAW", "answer=fail", "errormsg=Can't get amount data"},
                     cash::kServerFailed},
        TransferCase{"WithdrawMoreThanTheBalanceIsRefusedAndTheServerGoesOn",
                     100,
                     "command=WITHDRAW&AMOUNT=100.01",
                     100,
                     {"command=WITHDRAW", "answer=fail",
                      "errormsg=You don't have enough money to take out that much"},
                     cash::kServerRunning},
        TransferCase{"GetUserIsNotAnsweredHere",
                     1000,
                     "command=GETUSER",
                     1000,
                     {"command=GETUSERanswer", "answer=fail",
                      "errormsg=Expected DEPOSIT/WITHDRAW/ENDMODULE command at this point"},
                     cash::kServerFailed},
        TransferCase{"NoCommand",
                     1000,
                     "AMOUNT=5",
                     1000,
                     {"command=unknowncommand", "answer=fail",
                      "errormsg=Expected DEPOSIT/WITHDRAW/ENDMODULE command at this point"},
                     cash::kServerFailed}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ServerFixture, ARefusedWithdrawalLeavesTheServerAnsweringTheNextRequest) {
    // 11 is asked of 10 and refused, then 5 is deposited on the untouched 10, giving 15. A refusal
    // that had taken the money first would show here.
    account.balance = 10;
    ASSERT_TRUE(Ask("command=WITHDRAW&AMOUNT=11"));
    auto answer = Ask("command=DEPOSIT&amount=5");
    ASSERT_TRUE(answer);
    EXPECT_EQ(Tags(*answer), kDeposited);
    EXPECT_DOUBLE_EQ(Balance(), 15);
}

TEST_F(ServerFixture, AFailedServerAnswersNothingMoreAndKeepsReportingFailed) {
    // The unreadable amount is answered once with a failure, and that answer leaves the server in
    // kFailed for good.
    ASSERT_TRUE(Ask("command=DEPOSIT&AMOUNT=abc"));
    EXPECT_EQ(server.state(), LocalServerState::kFailed);
    // Ask uses up its ten steps here. Its own checks still pass, since the failed request had been
    // taken and the new one can be sent; it is just never picked up.
    EXPECT_FALSE(Ask("command=GETACCOUNTINFO"));
    EXPECT_EQ(lastResult, cash::kServerFailed);
    // The request stays where it arrived.
    EXPECT_EQ(serverEp.recvAllocated(), gk::Endpoint::kRecvHolding);
}

// Closing takes two ENDMODULE requests. The first is answered and moves the server to kClosing
// while it still reports running; the second is answered and reports finished.
TEST_F(ServerFixture, AfterEndModuleOnlyEndModuleIsAnsweredAndItFinishes) {
    auto first = Ask("command=ENDMODULE");
    ASSERT_TRUE(first);
    EXPECT_EQ(Tags(*first), (std::vector<std::string>{"command=ENDMODULE", "answer=ok"}));
    EXPECT_EQ(server.state(), LocalServerState::kClosing);
    EXPECT_EQ(lastResult, cash::kServerRunning);

    // Written in lower case on purpose: the command is matched without regard to case, and the
    // answer carries the upper-case name.
    auto second = Ask("command=endmodule");
    ASSERT_TRUE(second);
    EXPECT_EQ(Tags(*second), (std::vector<std::string>{"command=ENDMODULE", "answer=ok"}));
    EXPECT_EQ(lastResult, cash::kServerFinished);
    // A third request gets no answer, and further steps keep reporting finished.
    EXPECT_FALSE(Ask("command=ENDMODULE"));
    EXPECT_EQ(lastResult, cash::kServerFinished);
}

TEST_F(ServerFixture, AnythingButEndModuleWhileClosingIsRefused) {
    ASSERT_TRUE(Ask("command=ENDMODULE"));
    // A request that is served while waiting is refused once the server is closing, and the end is
    // kServerFailed instead of kServerFinished. The refusal's command is the request's name with
    // "answer" attached.
    auto answer = Ask("command=GETACCOUNTINFO");
    ASSERT_TRUE(answer);
    EXPECT_EQ(Tags(*answer),
              (std::vector<std::string>{"command=GETACCOUNTINFOanswer", "answer=fail",
                                        "errormsg=Got GETACCOUNTINFO wanted CLIENTEXIT"}));
    EXPECT_EQ(lastResult, cash::kServerFailed);
}

TEST_F(ServerFixture, AnAnswerTheClientCannotTakeYetIsOfferedAgain) {
    // The client still holds an earlier message: the answer waits in the server.
    serverEp.BeginMessage();
    serverEp.SetCommand("earlier");
    ASSERT_EQ(serverEp.Send(), 1);
    ASSERT_EQ(client.BeginMessage(), 1);
    client.ReplaceSendList("command=DEPOSIT&amount=20");
    ASSERT_EQ(client.Send(), 1);
    // Within these steps the request is taken and the answer composed, but it cannot go out
    // because the client's receive side is full. Waiting like this is no failure, so each step
    // reports running.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(server.Step(serverEp), cash::kServerRunning);
    EXPECT_EQ(server.state(), LocalServerState::kAnswerComposed);
    EXPECT_DOUBLE_EQ(Balance(), 1020);  // applied once, when it was composed
    // Frees the client's receive side, so that the next single step can deliver the waiting
    // answer.
    client.ReleaseMessage();
    server.Step(serverEp);
    ASSERT_EQ(client.recvAllocated(), gk::Endpoint::kRecvHolding);
    EXPECT_EQ(*client.recvList().ValueOf("command"), "DEPOSIT");
    EXPECT_EQ(server.state(), LocalServerState::kWaiting);
    // Still 1020: had the retries handled the request again, the 20 would have been added more
    // than once.
    EXPECT_DOUBLE_EQ(Balance(), 1020);
}

}  // namespace
