// The server by messages: the opening, a whole round, the ante checks, the showdown's
// settlement, surrender, the failure paths and the answers to unexpected commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cs/protocol/PairStrategy.h"
#include "cs/protocol/RoundDriver.h"
#include "cs/protocol/Texts.h"
#include "cs/rules/Payout.h"
#include "cs/server/NumberList.h"
#include "cs/server/Round.h"
#include "gamekit/server/DbCodes.h"
#include "gamekit/server/FrameTexts.h"
#include "gamekit/server/SaveStore.h"
#include "tests/cs/CsTestSupport.h"
#include "tests/support/MemoryFiles.h"
#include "tests/support/RecordCheckingServer.h"

namespace cs {
namespace {

using test::Num;
using test::Pairs;

// The rig supplies the server, the money, the random numbers and both endpoints. Command sends a
// bare command and returns the answer as ordered pairs, so comparing them checks the order of the
// tags too.
class CSServerTest : public test::ServerRig {};

TEST_F(CSServerTest, StartsEmptyInStateZero) {
    EXPECT_EQ(server.State(), Num(ServerStateNo::kWaitClientInit));
    EXPECT_EQ(server.GameId(), "CS");
    EXPECT_EQ(server.DataKey(), "CSDATA");
    ASSERT_EQ(server.RecordImage().size(), 408u);
    // The image is the record's own memory, not a copy. Writing through either one changes the
    // running server, which the tests with rigged cards and damaged records depend on.
    EXPECT_EQ(static_cast<void*>(server.RecordImage().data()), static_cast<void*>(&record()));
    std::vector<std::uint8_t> expected(408, 0);
    // Apart from the two letters of the game's name at the front, a new record is zero throughout,
    // so state 0 is the first wait.
    expected[0] = 'C';
    expected[1] = 'S';
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), server.RecordImage().begin()));
}

TEST_F(CSServerTest, ServerInitWithTooLongANameReportsItAndKeepsNoName) {
    auto made = ServerInit("CARIBBEANSTUDPOKER", env);
    // A name that does not fit still gives a server object, but one with an empty name; the error
    // goes out through the environment's playback report.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GameId(), "");
    EXPECT_EQ(playbackErrors, std::vector<std::string>{"ServerInit: gameName inputstring to long"});
}

TEST_F(CSServerTest, PlaysAWholeRoundByMessages) {
    EXPECT_EQ(Command("clientinit"),  // commands compare without case
              (Pairs{{"command", "CLIENTINITANSWER"},
                     {"answer", "ok"},
                     {"MONEYAMOUNT", "3000.000000"},
                     {"MINBET", "5.000000"},
                     {"MAXBET", "500.000000"}}));
    // The limits are copied into the record at the opening, and the ante checks of later rounds
    // use them from there.
    EXPECT_EQ(record().minAnte, 5);
    EXPECT_EQ(record().maxAnte, 500);

    EXPECT_EQ(
        Command("BEGINPLAY"),
        (Pairs{{"command", "BEGINPLAYANSWER"}, {"answer", "ok"}, {"MONEYAMOUNT", "3000.000000"}}));
    // BEGINPLAY starts a new log, so the count shows one reset for the one round begun so far.
    EXPECT_EQ(logResets, 1);
    EXPECT_EQ(server.State(), Num(ServerStateNo::kWaitFirstDeal));
    // All ten cards are already drawn here, before any ante is known. The set would hold fewer
    // than ten if a card had been dealt twice.
    const std::set<int> dealt(record().cards, record().cards + 10);
    EXPECT_EQ(dealt.size(), 10u);

    // The answer to the first deal gives out six of the ten cards: the player's five and the
    // dealer's open one. The other four stay in the record until the bet.
    const Pairs first = FirstDeal("10.000000");
    std::string expectedCards;
    for (int i = 0; i < 6; ++i)
        expectedCards += std::to_string(record().cards[i]) + (i < 5 ? "," : "");
    EXPECT_EQ(first, (Pairs{{"command", "FIRSTDEALANSWER"},
                            {"answer", "ok"},
                            {"FIRSTCARDS", expectedCards},
                            {"MONEYLEFT", "2990.000000"}}));
    // The ante leaves the balance at the first deal, not at the showdown: 3000 - 10.
    EXPECT_EQ(money.balance, 2990);
    EXPECT_EQ(record().ante, 10);

    const Pairs second = Command("PLAYERBET");
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0], (std::pair<std::string, std::string>{"command", "PLAYERBETANSWER"}));
    EXPECT_EQ(second[1].second, "ok");
    EXPECT_EQ(second[2].first, "SECONDCARDS");
    // The cards are random here, so the payout table itself says what the round must pay. The
    // fixed amounts are checked by the showdown cases further down.
    const Settlement s = Settle(record().comparison, 10);
    // For example, a win with a high card gives 2990 + 40 = 3030, and a win of the dealer takes
    // the bet of 20 for 2970.
    const double after = 2990 + s.won - s.lost;
    char expectedSecond[128];
    std::snprintf(expectedSecond, sizeof expectedSecond, "%d,%d,%d,%d,%d,%f", record().cards[6],
                  record().cards[7], record().cards[8], record().cards[9], s.result, after);
    EXPECT_EQ(second[2].second, expectedSecond);
    EXPECT_EQ(money.balance, after);
    // The record's balance must follow the money store; the two are changed in separate places.
    EXPECT_EQ(record().balance, after);
    // The bet is fixed at twice the ante, so PLAYERBET carries no amount.
    EXPECT_EQ(record().bet, 20);

    EXPECT_EQ(Command("ENDPLAY"), (Pairs{{"command", "ENDPLAYANSWER"}, {"answer", "ok"}}));
    EXPECT_EQ(server.State(), Num(ServerStateNo::kWaitBeginPlay));

    // The next round starts from the new balance; the client leaves from its ante phase.
    EXPECT_EQ(Value(Command("BEGINPLAY"), "MONEYAMOUNT"), NumberList().Money(after).view());
    EXPECT_EQ(record().minAnte, 5);  // kept across the reset
    // The ante is cleared for the new round while the limits survive, as they are read only at the
    // opening.
    EXPECT_EQ(record().ante, 0);
    // The same command means something else here: before a first deal ENDPLAY leads to the wait
    // for CLIENTEXIT, after a finished hand to the wait for BEGINPLAY.
    EXPECT_EQ(Command("ENDPLAY"), (Pairs{{"command", "ENDPLAYANSWER"}, {"answer", "ok"}}));
    EXPECT_EQ(server.State(), Num(ServerStateNo::kWaitClientExit));
    EXPECT_EQ(Command("CLIENTEXIT"), (Pairs{{"command", "CLIENTEXITANSWER"}, {"answer", "ok"}}));
    // Up to this answer each step has returned 0. The step that reports the client's departure
    // comes only after the last answer is out.
    EXPECT_TRUE(std::all_of(stepResults.begin(), stepResults.end(), [](int r) { return r == 0; }));
    ExpectStepsReturn(gk::kStepClientLeft);
    // Whatever arrives now is never answered.
    EXPECT_EQ(Command("CLIENTINIT"), Pairs{});
    EXPECT_EQ(money.balance, after);
}

TEST_F(CSServerTest, DealsTenDistinctCardsByTheDrawRule) {
    OpenRound();
    // A second generator with the same start runs beside the server's and must reach the same
    // cards by the same rule.
    gk::CardRandom replay(12345);
    std::vector<int> expected;
    while (expected.size() < 10) {
        // A number is taken modulo 52 and thrown away if that card is already out, so a deal uses
        // ten numbers or more.
        const int n = replay.Next() % 52;
        if (std::find(expected.begin(), expected.end(), n) == expected.end())
            expected.push_back(n);
    }
    EXPECT_EQ(std::vector<int>(record().cards, record().cards + 10), expected);
    // The scratch field keeps the last number drawn. The loop stops on an accepted card, so it
    // equals the tenth one.
    EXPECT_EQ(record().drawScratch, expected.back());
    EXPECT_EQ(random.state(), replay.state());  // redraws consumed numbers too

    // Every card number turns up over enough rounds.
    std::set<int> seen;
    // Goes on from where the generator stands. A hundred deals make a thousand cards, enough for
    // each number from 0 to 51 to turn up.
    for (int round = 0; round < 100; ++round) {
        DealCards(record(), random);
        seen.insert(record().cards, record().cards + 10);
        EXPECT_EQ(std::set<int>(record().cards, record().cards + 10).size(), 10u);
    }
    EXPECT_EQ(seen.size(), 52u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 51);
}

// --- The ante checks ---

struct AnteCase {
    double balance;
    // Given as pairs and not as a bare amount, so that a row can leave out the tag, misname it or
    // put it in front of the command.
    Pairs request;
    const char* error;  // nullptr: accepted
    // The balance after the ante is taken; refused rows leave it empty and it is not looked at.
    const char* moneyLeft;
};

// The rig is already a test fixture, so the parameters come in through the interface class instead
// of a second fixture base.
class AnteCheckTest : public test::ServerRig, public ::testing::WithParamInterface<AnteCase> {};

TEST_P(AnteCheckTest, AcceptsOrRefusesWithItsText) {
    const AnteCase& c = GetParam();
    // The balance has to be set before the round is opened, because BEGINPLAY is where the server
    // reads it.
    money.balance = c.balance;
    OpenRound();
    const Pairs answer = Request(c.request);
    EXPECT_EQ(Value(answer, "command"), "FIRSTDEALANSWER");
    if (c.error == nullptr) {
        EXPECT_EQ(Value(answer, "answer"), "ok");
        EXPECT_EQ(Value(answer, "MONEYLEFT"), c.moneyLeft);
        EXPECT_EQ(server.State(), Num(ServerStateNo::kWaitBetOrSurrender));
        return;
    }
    EXPECT_EQ(answer,
              (Pairs{{"command", "FIRSTDEALANSWER"}, {"answer", "fail"}, {"errormsg", c.error}}));
    EXPECT_EQ(money.balance, c.balance);  // nothing taken
    // The refusal is answered first; the step after it reports the failure. The balance is checked
    // again afterwards, as that step must not move money either.
    ExpectStepsReturn(gk::kStepFailed);
    EXPECT_EQ(money.balance, c.balance);
}

// The third is inclusive: $300 allows an ante of $100, $299 does not. At $3000 the ante of $501
// breaks only the table's limit. Of a text the leading number counts, so " 10abc" is 10 while
// "ten" has none; nan and inf are read as numbers and then refused as amounts.
INSTANTIATE_TEST_SUITE_P(
    FirstDeal, AnteCheckTest,
    ::testing::Values(
        AnteCase{
            299, {{"command", "FIRSTDEAL"}, {"ANTE", "100"}}, "Ante is less than 1/3 of total", ""},
        AnteCase{300, {{"command", "FIRSTDEAL"}, {"ANTE", "100"}}, nullptr, "200.000000"},
        AnteCase{1000, {{"command", "FIRSTDEAL"}, {"ANTE", "4"}}, "Invalid ante amount", ""},
        AnteCase{1000, {{"command", "FIRSTDEAL"}, {"ANTE", "4.99"}}, "Invalid ante amount", ""},
        AnteCase{3000, {{"command", "FIRSTDEAL"}, {"ANTE", "501"}}, "Invalid ante amount", ""},
        AnteCase{1000, {{"command", "FIRSTDEAL"}, {"ANTE", "5"}}, nullptr, "995.000000"},
        AnteCase{1500, {{"command", "FIRSTDEAL"}, {"ANTE", "500.000000"}}, nullptr, "1000.000000"},
        AnteCase{1000, {{"command", "FIRSTDEAL"}, {"ANTE", "-10"}}, "Invalid ante amount", ""},
        AnteCase{1000, {{"command", "FIRSTDEAL"}, {"ANTE", "nan"}}, "Invalid ante amount", ""},
        AnteCase{1000, {{"command", "FIRSTDEAL"}, {"ANTE", "inf"}}, "Invalid ante amount", ""},
        AnteCase{1000, {{"command", "FIRSTDEAL"}, {"ANTE", "ten"}}, "Can't get bet data", ""},
        AnteCase{1000, {{"command", "FIRSTDEAL"}, {"ANTE", ""}}, "Can't get bet data", ""},
        AnteCase{1000, {{"command", "FIRSTDEAL"}}, "Can't find bet tag", ""},
        AnteCase{1000, {{"command", "FIRSTDEAL"}, {"BET", "10"}}, "Can't find bet tag", ""},
        // The ante must follow the command.
        AnteCase{1000, {{"ANTE", "10"}, {"command", "FIRSTDEAL"}}, "Can't find bet tag", ""},
        AnteCase{1000, {{"command", "FIRSTDEAL"}, {"ante", " 10abc"}}, nullptr, "990.000000"}));

TEST_F(CSServerTest, AnteTheMoneyStoreRefusesIsTooBig) {
    OpenRound();
    money.balance = 50;  // changed behind the server's back since BEGINPLAY read 3000
    // An ante of 100 passes the check against the 3000 read earlier, so the store is the last to
    // refuse. It has its own text, different from the one-third rule's.
    EXPECT_EQ(Value(FirstDeal("100"), "errormsg"), "Ante too big");
    EXPECT_EQ(money.balance, 50);
    ExpectStepsReturn(gk::kStepFailed);
}

// --- The showdown ---

struct ShowdownCase {
    // Hands are written as rank and suit. The dealer's first card is the open one.
    const char* player;
    const char* dealer;
    // Positive values from 1 up tell which hand the player won with, negative ones the dealer's
    // winning hand on the same scale. 2 is kept for a dealer who does not qualify and 0 for a
    // push.
    std::int32_t comparison;
    std::int32_t result;
    double change;  // of the balance over the round, ante 10 (bet 20)
};

class ShowdownTest : public test::ServerRig, public ::testing::WithParamInterface<ShowdownCase> {};

TEST_P(ShowdownTest, SettlesTheRound) {
    const ShowdownCase& c = GetParam();
    OpenRound();
    // The cards are replaced between BEGINPLAY, which would deal over them, and the first deal,
    // which already sends six of them.
    RigCards(c.player, c.dealer);
    ASSERT_EQ(Value(FirstDeal("10"), "MONEYLEFT"), "2990.000000");
    const Pairs answer = Command("PLAYERBET");
    // The server's own error text is added to the message, so a failed settlement shows its cause.
    ASSERT_EQ(Value(answer, "answer"), "ok") << Value(answer, "errormsg");
    EXPECT_EQ(record().comparison, c.comparison);
    EXPECT_EQ(record().result, c.result);
    // The change covers the whole round, so it is counted from the 3000 before the ante was taken.
    EXPECT_EQ(money.balance, 3000 + c.change);
    char expected[128];
    std::snprintf(expected, sizeof expected, "%d,%d,%d,%d,%d,%f", record().cards[6],
                  record().cards[7], record().cards[8], record().cards[9], c.result,
                  3000 + c.change);
    EXPECT_EQ(Value(answer, "SECONDCARDS"), expected);
    // The ante has left the balance before the showdown, so what is paid back is 10 more than the
    // change: 40 for a high-card win, 20 for an unqualified dealer and 10 for a push. When the
    // dealer wins, nothing is paid.
    EXPECT_EQ(record().won, c.result == kResultDealerWins ? 0 : c.change + 10);
    EXPECT_EQ(server.State(), Num(ServerStateNo::kWaitEndPlay));
}

// The ante wins even money and the bet of 20 by the player's hand: a flush at 5 to 1 gives 100, a
// full house at 7 to 1 gives 140, a royal flush at 200 to 1 gives 4000. The dealer needs at least
// ace and king, so even a royal flush wins only 10 against ace and queen.
INSTANTIATE_TEST_SUITE_P(
    EveryPayout, ShowdownTest,
    ::testing::Values(
        ShowdownCase{"As Kd Qc Jh 9d", "Ac Kh 5h 3c 2d", 1, 0, 10 + 20},
        ShowdownCase{"9h 9s Ad Kc 2h", "9d 9c Ah Qs Jc", 3, 0, 10 + 20},
        ShowdownCase{"Kh Ks 2d 2c 3h", "Qd Qc Jh Js Ac", 4, 0, 10 + 40},
        ShowdownCase{"7h 7s 7d 2c 3h", "6d 6c 6h As Kc", 5, 0, 10 + 60},
        ShowdownCase{"5h 6d 7c 8s 9d", "Ad Kc 2h 3s 4c", 6, 0, 10 + 80},
        ShowdownCase{"2c 9c Jc 4c 7c", "Ad Kh 2h 3s 4h", 7, 0, 10 + 100},
        ShowdownCase{"Kh Ks Kd 2c 2h", "Qd Qc Qh As Ac", 8, 0, 10 + 140},
        ShowdownCase{"9h 9s 9d 9c 2h", "Ad Kc 2d 3s 4c", 9, 0, 10 + 400},
        ShowdownCase{"5h 6h 7h 8h 9h", "Ad Kc 2d 3s 4c", 10, 0, 10 + 1000},
        ShowdownCase{"Th Jh Qh Kh Ah", "Ad Kc 2d 3s 4c", 11, 0, 10 + 4000},
        // The dealer wins: ante and bet are lost.
        ShowdownCase{"Ah Qd 9c 7s 4d", "As Kc 5h 3c 2d", -1, 1, -30},
        ShowdownCase{"Ah 2d 3c 4s 5d", "2h 3s 4h 5s 6c", -6, 1, -30},
        // Not qualified: the ante is paid even money and the bet returned, whatever the hands.
        ShowdownCase{"2h 3d 7c 8s 9d", "Ad Qs Jc 7s 4c", 2, 2, 10},
        ShowdownCase{"Th Jh Qh Kh Ah", "Kd Qs Jc 7s 4c", 2, 2, 10},
        // A push returns the ante alone.
        ShowdownCase{"Ac Kc 9d 7h 4s", "Ah Kh 9s 7d 4c", 0, 3, 0}));

TEST_F(CSServerTest, SurrenderLosesTheAnteOnly) {
    OpenRound();
    // Taken after the cards are dealt and before the ante, to compare the showdown's part of the
    // record later.
    const std::vector<std::uint8_t> before(server.RecordImage().begin(),
                                           server.RecordImage().end());
    ASSERT_EQ(Value(FirstDeal("25"), "MONEYLEFT"), "2975.000000");
    EXPECT_EQ(Command("PLAYERSUR"), (Pairs{{"command", "PLAYERSURANSWER"}, {"answer", "ok"}}));
    EXPECT_EQ(money.balance, 2975);
    // A surrender places no bet, so the ante of 25 is all that is lost.
    EXPECT_EQ(record().bet, 0);
    EXPECT_EQ(record().won, 0);
    // Compares the bytes from the field result to the end of the 408-byte record. A showdown would
    // have written its outcome there.
    EXPECT_EQ(std::memcmp(before.data() + offsetof(CSServerState, result), &record().result,
                          408 - offsetof(CSServerState, result)),
              0);  // no showdown was run
    EXPECT_EQ(Command("ENDPLAY"), (Pairs{{"command", "ENDPLAYANSWER"}, {"answer", "ok"}}));
    // The loss is final: the next round opens with the balance less the ante.
    EXPECT_EQ(Value(Command("BEGINPLAY"), "MONEYAMOUNT"), "2975.000000");
}

TEST_F(CSServerTest, ASettlementTheMoneyStoreRefusesFailsInsteadOfReportingIt) {
    // The dealer wins but the bet can no longer be taken.
    OpenRound();
    RigCards("Ah Qd 9c 7s 4d", "As Kc 5h 3c 2d");
    // An ante of 100 makes a bet of 200, which the 150 set next cannot cover.
    FirstDeal("100");
    money.balance = 150;
    EXPECT_EQ(Command("PLAYERBET"), (Pairs{{"command", "PLAYERBETANSWER"},
                                           {"answer", "fail"},
                                           {"errormsg", "DB_NOT_ENOUGH_MONEY_ERR"}}));
    // The bet is taken whole or not at all, so the 150 stays although part of the bet could have
    // been paid.
    EXPECT_EQ(money.balance, 150);
    ExpectStepsReturn(gk::kStepFailed);
}

TEST_F(CSServerTest, AWinTheMoneyStoreDoesNotCreditFails) {
    OpenRound();
    RigCards("Th Jh Qh Kh Ah", "Ad Kc 2d 3s 4c");
    FirstDeal("10");
    // Set only after the ante has been taken, so the fault hits the payment of the win and nothing
    // earlier.
    money.addError = gk::DB_CUSTOMER_NOT_FOUND_ERR;
    EXPECT_EQ(Value(Command("PLAYERBET"), "errormsg"), "DB_CUSTOMER_NOT_FOUND_ERR");
    // The unpaid win is not counted anywhere: the balance is still the one left by the ante, 3000
    // - 10.
    EXPECT_EQ(money.balance, 2990);
    ExpectStepsReturn(gk::kStepFailed);
}

TEST_F(CSServerTest, ForfeitStakeDoesNothingInThisGame) {
    OpenRound();
    FirstDeal("10");
    const std::vector<std::uint8_t> before(server.RecordImage().begin(),
                                           server.RecordImage().end());
    // The record and the balance are compared around the call, since a change in either would mean
    // that the call did something.
    server.ForfeitStake(1);
    EXPECT_EQ(money.balance, 2990);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), server.RecordImage().begin()));
    // Nor after a failure: the ante taken at the first deal is all that left the balance.
    EXPECT_EQ(Value(Command("ENDPLAY"), "answer"), "fail");
    ExpectStepsReturn(gk::kStepFailed);
    EXPECT_EQ(money.balance, 2990);
}

// --- Money and limit errors of the opening ---

TEST_F(CSServerTest, OpeningMoneyAndLimitErrorsFailWithTheirText) {
    // The fault is in place before the first command, so reading the balance fails and the answer
    // carries the name of the error code instead of the amounts.
    money.getError = gk::DB_CUSTOMER_NOT_FOUND_ERR;
    EXPECT_EQ(Command("CLIENTINIT"), (Pairs{{"command", "CLIENTINITANSWER"},
                                            {"answer", "fail"},
                                            {"errormsg", "DB_CUSTOMER_NOT_FOUND_ERR"}}));
    ExpectStepsReturn(gk::kStepFailed);
}

TEST_F(CSServerTest, ALimitErrorFailsTheOpening) {
    money.limitError = gk::DB_UNKNOWN_LIMIT;
    // This code has no name of its own in the answers and goes out under the general text.
    EXPECT_EQ(Value(Command("CLIENTINIT"), "errormsg"), "UNKNOWN DB ERROR");
    ExpectStepsReturn(gk::kStepFailed);
}

TEST_F(CSServerTest, BeginPlayMoneyErrorFails) {
    ASSERT_EQ(Value(Command("CLIENTINIT"), "answer"), "ok");
    // Set after a good opening, so the fault meets only the second reading of the balance, at
    // BEGINPLAY.
    money.getError = gk::DB_INVALID_DATA_ERR;
    EXPECT_EQ(Command("BEGINPLAY"), (Pairs{{"command", "BEGINPLAYANSWER"},
                                           {"answer", "fail"},
                                           {"errormsg", "DB_INVALID_DATA_ERR"}}));
    // The log is not restarted for a round that did not begin.
    EXPECT_EQ(logResets, 0);
    ExpectStepsReturn(gk::kStepFailed);
}

// --- Unexpected commands ---

enum class Phase { kOpening, kBeforeRound, kFirstDeal, kBetOrSurrender, kRoundEnd, kLeaving };

struct WrongCase {
    Phase phase;
    Pairs request;
    // The whole answer in order. A list of pairs and not a map, because some of these answers hold
    // the command tag twice.
    Pairs answer;
};

class WrongCommandTest : public test::ServerRig, public ::testing::WithParamInterface<WrongCase> {
  protected:
    // Plays regular commands up to the wait asked for and stops there. A failed assertion leaves
    // only this function, not the test that called it.
    void Reach(Phase phase) {
        if (phase == Phase::kOpening)
            return;
        ASSERT_EQ(Value(Command("CLIENTINIT"), "answer"), "ok");
        if (phase == Phase::kBeforeRound)
            return;
        ASSERT_EQ(Value(Command("BEGINPLAY"), "answer"), "ok");
        if (phase == Phase::kFirstDeal)
            return;
        // The leaving wait is reached by ENDPLAY in place of an ante, so it branches off before
        // the first deal.
        if (phase == Phase::kLeaving) {
            ASSERT_EQ(Value(Command("ENDPLAY"), "answer"), "ok");
            return;
        }
        ASSERT_EQ(Value(FirstDeal("10"), "answer"), "ok");
        if (phase == Phase::kBetOrSurrender)
            return;
        // A surrender ends the hand without a showdown, so the way to the round's end does not
        // depend on the random cards.
        ASSERT_EQ(Value(Command("PLAYERSUR"), "answer"), "ok");
    }
};

TEST_P(WrongCommandTest, AnswersFailAndTheServerStops) {
    const WrongCase& c = GetParam();
    Reach(c.phase);
    // Read after the phase is reached, as by then an ante may have been taken; only the wrong
    // command itself must cost nothing.
    const double balance = money.balance;
    EXPECT_EQ(Request(c.request), c.answer);
    // The client gets its answer before the server stops, so the failure shows in the steps that
    // follow.
    ExpectStepsReturn(gk::kStepFailed);
    EXPECT_EQ(money.balance, balance);
    EXPECT_EQ(server.State(), Num(ServerStateNo::kFailed));
    // A later request is taken off the endpoint but never answered.
    EXPECT_EQ(Command("CLIENTEXIT"), Pairs{});
}

// The waits differ in their answers. Those for one command name both what came and what was
// wanted, the first-deal wait lists the two it accepts, and the wait for a bet or surrender
// replies under PLAYERBETANSWER whatever came. A request without a command counts as
// unknowncommand.
INSTANTIATE_TEST_SUITE_P(
    EveryWait, WrongCommandTest,
    ::testing::Values(
        // The opening waits write their reply command first: two command tags.
        WrongCase{Phase::kOpening,
                  {{"command", "BEGINPLAY"}},
                  {{"command", "CLIENTINITANSWER"},
                   {"command", "BEGINPLAYanswer"},
                   {"answer", "fail"},
                   {"errormsg", "Got BEGINPLAY wanted CLIENTINIT"}}},
        WrongCase{Phase::kOpening,
                  {{"ANTE", "10"}},
                  {{"command", "CLIENTINITANSWER"},
                   {"command", "unknowncommand"},
                   {"answer", "fail"},
                   {"errormsg", "Got unknowncommand wanted CLIENTINIT"}}},
        WrongCase{Phase::kBeforeRound,
                  {{"command", "FIRSTDEAL"}, {"ANTE", "10"}},
                  {{"command", "BEGINPLAYANSWER"},
                   {"command", "FIRSTDEALanswer"},
                   {"answer", "fail"},
                   {"errormsg", "Got FIRSTDEAL wanted BEGINPLAY"}}},
        WrongCase{Phase::kBeforeRound,
                  {{"command", "CLIENTINIT"}},
                  {{"command", "BEGINPLAYANSWER"},
                   {"command", "CLIENTINITanswer"},
                   {"answer", "fail"},
                   {"errormsg", "Got CLIENTINIT wanted BEGINPLAY"}}},
        WrongCase{Phase::kFirstDeal,
                  {{"command", "PLAYERBET"}},
                  {{"command", "PLAYERBETanswer"},
                   {"answer", "fail"},
                   {"errormsg", "Expected FIRSTDEAL/ENDPLAY command at this point"}}},
        WrongCase{Phase::kFirstDeal,
                  {{"answer", "ok"}},
                  {{"command", "unknowncommand"},
                   {"answer", "fail"},
                   {"errormsg", "Expected FIRSTDEAL/ENDPLAY command at this point"}}},
        WrongCase{Phase::kBetOrSurrender,
                  {{"command", "ENDPLAY"}},
                  {{"command", "PLAYERBETANSWER"},
                   {"answer", "fail"},
                   {"errormsg", "UNKNOWN LAME-O-RIBBEAN ERROR!"}}},
        WrongCase{Phase::kBetOrSurrender,
                  {{"command", "FIRSTDEAL"}, {"ANTE", "10"}},
                  {{"command", "PLAYERBETANSWER"},
                   {"answer", "fail"},
                   {"errormsg", "UNKNOWN LAME-O-RIBBEAN ERROR!"}}},
        WrongCase{Phase::kRoundEnd,
                  {{"command", "BEGINPLAY"}},
                  {{"command", "BEGINPLAYanswer"},
                   {"answer", "fail"},
                   {"errormsg", "Got BEGINPLAY wanted ENDPLAY"}}},
        WrongCase{Phase::kLeaving,
                  {{"command", "BEGINPLAY"}},
                  {{"command", "BEGINPLAYanswer"},
                   {"answer", "fail"},
                   {"errormsg", "Got BEGINPLAY wanted CLIENTEXIT"}}}));

TEST_F(CSServerTest, AnOverlongCommandIsCutInsideItsAnswer) {
    const std::string huge(400, 'X');
    const Pairs answer = Command(huge);
    // Four pairs, because the opening wait writes its own reply command before the one made from
    // the received name.
    ASSERT_EQ(answer.size(), 4u);
    // 153 letters and the 6 of "answer" make 159, so the long name is cut and not the ending.
    EXPECT_EQ(answer[1].second, huge.substr(0, 153) + "answer");
    EXPECT_LE(answer[3].second.size(), 159u);
    // The last 18 characters are the whole of " wanted CLIENTINIT". The cut falls in the middle of
    // the message, and the part that helps the reader survives.
    EXPECT_EQ(answer[3].second.substr(answer[3].second.size() - 18), " wanted CLIENTINIT");
}

// --- Saved records ---

TEST_F(CSServerTest, ARoundContinuesFromItsRecordImage) {
    OpenRound();
    // Kings and twos against queens and jacks: both hold two pairs, so the result depends on
    // comparing them after the record has moved.
    RigCards("Kh Ks 2d 2c 3h", "Qd Qc Jh Js Ac");
    FirstDeal("10");
    // Another server takes the saved image mid-round and settles it.
    Server restored("CS", env);
    // Copying the bytes is all it takes to hand over a round: state, cards, ante and limits are in
    // the record.
    const auto image = server.RecordImage();
    std::copy(image.begin(), image.end(), restored.RecordImage().begin());
    // The message is sent by hand because the steps must be made by the restored server; the rig's
    // helper works with its own.
    client.BeginMessage();
    client.SetCommand("PLAYERBET");
    ASSERT_EQ(client.Send(), 1);
    // The limit keeps a server that never answers from hanging the test; the check after the loop
    // then fails.
    for (int i = 0; i < 4 && client.HasMessage() == 0; ++i) restored.ServerStep(serverEp, 1);
    ASSERT_EQ(client.HasMessage(), 1);
    // The open queen of diamonds was sent at the first deal, so the four others follow. 2990 plus
    // the ante back, 10 on the ante and 2 x 20 on the bet makes 3050.
    EXPECT_EQ(*client.recvList().ValueOf("SECONDCARDS"),
              std::to_string(test::Card("Qc")) + "," + std::to_string(test::Card("Jh")) + "," +
                  std::to_string(test::Card("Js")) + "," + std::to_string(test::Card("Ac")) +
                  ",0,3050.000000");
    EXPECT_EQ(restored.record().comparison, kCompareTwoPair);
    EXPECT_EQ(money.balance, 3050);
}

// A saved record forged or damaged in one place is refused before any of it is used. The
// first three are the antes that paid 4.02e14, made the balance not a number and drove it
// to -401,000 on a royal flush.
TEST_F(CSServerTest, ForgedRecordsAreAPlaybackErrorNeverMoney) {
    OpenRound();
    // A royal flush against a qualified dealer, the hand with the highest payout, so a forged ante
    // would do the most harm here.
    RigCards("Ah Kh Qh Jh Th", "Ad Kd 3s 5c 7c");
    ASSERT_EQ(Value(FirstDeal("10"), "answer"), "ok");
    // The record as it stands with an ante of 10 taken and the bet awaited. Each forgery starts
    // from this copy.
    const CSServerState sound = record();
    struct Case {
        const char* what;
        // A plain function pointer is enough, as none of the lambdas captures anything.
        void (*forge)(CSServerState&);
        // The text the load must report, which shows that the record was refused for this field
        // and not by another check.
        std::string_view fault;
    };
    for (const Case& c : {
             Case{"ante of 1e12", [](CSServerState& r) { r.ante = 1e12; }, gk::frame::kRecordStake},
             Case{"ante not a number",
                  [](CSServerState& r) { r.ante = std::numeric_limits<double>::quiet_NaN(); },
                  gk::frame::kRecordStake},
             Case{"negative ante", [](CSServerState& r) { r.ante = -1000; },
                  gk::frame::kRecordStake},
             Case{"ante below the table", [](CSServerState& r) { r.ante = 4.99; },
                  gk::frame::kRecordStake},
             Case{"bet of no ante", [](CSServerState& r) { r.bet = 7; }, gk::frame::kRecordStake},
             Case{"win not a number",
                  [](CSServerState& r) { r.won = std::numeric_limits<double>::infinity(); },
                  gk::frame::kRecordStake},
             Case{"the record's limits raised", [](CSServerState& r) { r.maxAnte = 1e12; },
                  gk::frame::kRecordLimits},
             Case{"negative balance", [](CSServerState& r) { r.balance = -5; },
                  gk::frame::kRecordBalance},
             Case{"state 21", [](CSServerState& r) { r.state = 21; }, gk::frame::kRecordState},
             Case{"a card number 52", [](CSServerState& r) { r.cards[3] = 52; },
                  gk::frame::kRecordCards},
             Case{"a card dealt twice", [](CSServerState& r) { r.cards[9] = r.cards[0]; },
                  gk::frame::kRecordCards},
         }) {
        SCOPED_TRACE(c.what);
        // A new copy for each case keeps the damage to one field.
        CSServerState forged = sound;
        c.forge(forged);
        testing_support::MemoryFiles files;
        gk::SaveStore store(files);
        // The store takes the forged record without complaint, so the refusal has to come from the
        // load.
        ASSERT_TRUE(store.Append(1, "CS", "CSDATA", 0, &forged, sizeof forged));
        // The errors gather in the rig over the cases, so the list is emptied to see this case's
        // report alone.
        playbackErrors.clear();
        Server resumed("CS", env);
        EXPECT_EQ(gk::GameServerLoad(resumed, store, 1, "CS", env), -1);
        EXPECT_EQ(playbackErrors,
                  std::vector<std::string>{"GameServerLoad: " + std::string(c.fault) +
                                           " (trying to load game data)"});
        // State and ante are still zero: the record is checked before it is taken over, so nothing
        // of the forged one reaches the server.
        EXPECT_EQ(resumed.State(), 0);
        EXPECT_EQ(resumed.record().ante, 0);
        EXPECT_EQ(money.balance, 2990);
    }
    // The record as it was saved loads.
    testing_support::MemoryFiles files;
    gk::SaveStore store(files);
    ASSERT_TRUE(store.Append(1, "CS", "CSDATA", 0, &sound, sizeof sound));
    Server resumed("CS", env);
    // The counterpart to the cases above: the same record without a change loads, so the refusals
    // are due to the forged fields.
    EXPECT_EQ(gk::GameServerLoad(resumed, store, 1, "CS", env), 0);
    // The resumed server waits for the bet or the surrender, just where the saved round stood.
    EXPECT_EQ(resumed.State(), Num(ServerStateNo::kWaitBetOrSurrender));
}

// Behind the load's check the money operations hold too: a record damaged in memory to an
// ante that is no money settles nothing, win or lose, and the failure says why.
TEST_F(CSServerTest, AShowdownOfAnAnteThatIsNoMoneyMovesNothing) {
    struct Deal {
        const char* player;
        const char* dealer;
    };
    // Both outcomes are needed, because a win adds money and a loss takes the bet, and each of
    // these operations must refuse the amount itself.
    for (const Deal& deal : {Deal{"Ah Kh Qh Jh Th", "Ad Kd 3s 5c 7c"},     // the player wins
                             Deal{"2c 3d 5h 7s 9d", "Ac Ad As Kc Kd"}}) {  // the dealer wins
        for (double ante : {-1000.0, std::numeric_limits<double>::quiet_NaN()}) {
            SCOPED_TRACE(std::string(deal.player) + " " + std::to_string(ante));
            // The balance is put back for each pass, so the same 2990 is expected every time.
            money.balance = 3000;
            Server fresh("CS", env);
            std::span<std::uint8_t> image = server.RecordImage();
            // The rig's helpers work with its own server, so that one is brought back to its
            // beginning by copying the record of a new one over it.
            std::copy(fresh.RecordImage().begin(), fresh.RecordImage().end(), image.begin());
            OpenRound();
            RigCards(deal.player, deal.dealer);
            ASSERT_EQ(Value(FirstDeal("10"), "answer"), "ok");
            // Damaged only after an ante of 10 was accepted; sent as an ante, neither value would
            // get past the checks of the first deal.
            record().ante = ante;
            const Pairs answer = Command("PLAYERBET");
            EXPECT_EQ(Value(answer, "answer"), "fail");
            EXPECT_EQ(Value(answer, "errormsg"), "DB_INVALID_DATA_ERR");
            // Only the 10 taken at the first deal is gone; the failed settlement neither pays nor
            // charges.
            EXPECT_EQ(money.balance, 2990);
        }
    }
}

// Whatever state real play leaves the record in, the record loads.
TEST(CSServerRecord, EveryRecordOfRealPlayLoads) {
    // The antes run from 5 to 404 and add up to 81,800. Even if each round lost its ante and the
    // double bet, that would be 245,400, so the million cannot run out and no ante is refused for
    // lack of money.
    double balance = 1e6;
    gk::LocalPlayMoney money{balance};
    gk::CardRandom random{2026};
    gk::ServerEnv env{money, random, {}, {}};
    Server server("CS", env);
    // Stands between the driver and the server and counts the steps and the faults found in the
    // record, so the round needs no checks of its own here.
    testing_support::RecordCheckingServer checked(server);
    gk::Endpoint client;
    gk::Endpoint serverEp;
    gk::ConnectLoopback(client, serverEp);
    RoundDriver driver(checked, client, serverEp);
    ASSERT_TRUE(driver.Open());
    CsPairPlayer player;
    // Gives a different ante in each of the 400 rounds. The modulus 496 would keep it within 5 to
    // 500 for longer runs as well.
    for (int round = 0; round < 400; ++round)
        ASSERT_TRUE(driver.PlayRound(5 + round % 496, player)) << driver.lastError();
    ASSERT_TRUE(driver.Close());
    // More than five steps a round, so an empty list of faults cannot come from a checker that was
    // hardly called.
    EXPECT_GT(checked.steps, 2000);
    EXPECT_EQ(checked.faults, std::vector<std::string>{});
}

TEST_F(CSServerTest, TheNeverEnteredStateThirteenStillWaitsForEndPlay) {
    OpenRound();
    // Set by hand, since regular commands do not lead here. The wait still behaves like leaving
    // from the ante phase: ENDPLAY is answered and CLIENTEXIT comes next.
    record().state = Num(ServerStateNo::kWaitEndPlayBeforeExit);
    EXPECT_EQ(Command("ENDPLAY"), (Pairs{{"command", "ENDPLAYANSWER"}, {"answer", "ok"}}));
    EXPECT_EQ(server.State(), Num(ServerStateNo::kWaitClientExit));
}

TEST_F(CSServerTest, AnUnknownStateFailsCleanly) {
    // One past the known states, a negative number, a large one and the smallest 32-bit value, so
    // a state used as an index or negated would show.
    for (std::int32_t state : {21, -1, 1000000, INT32_MIN}) {
        Server damaged("CS", env);
        damaged.record().state = state;
        client.BeginMessage();
        client.SetCommand("BEGINPLAY");
        ASSERT_EQ(client.Send(), 1);
        // While the refusal is still on its way the steps report normal service; the failure is
        // returned by the step after the answer has been taken.
        for (int i = 0; i < 3 && client.HasMessage() == 0; ++i)
            EXPECT_EQ(damaged.ServerStep(serverEp, 1), gk::kStepServing);
        ASSERT_EQ(client.HasMessage(), 1) << state;
        EXPECT_EQ(test::ToPairs(client.recvList()),
                  (Pairs{{"command", "BEGINPLAYanswer"},
                         {"answer", "fail"},
                         {"errormsg", "CSServerStep: Unknown server state"}}));
        // The answer is released before the next step, so that step finds nothing left to deliver
        // and can report the failure.
        client.ReleaseMessage();
        EXPECT_EQ(damaged.ServerStep(serverEp, 1), gk::kStepFailed);
        EXPECT_EQ(damaged.State(), Num(ServerStateNo::kFailed));
    }
}

TEST_F(CSServerTest, GarbageRecordsNeverCrashTheServer) {
    // Any bytes as a loaded record, then requests of every kind: the server answers or
    // fails, and never reads outside its record (the sanitizer build checks that).
    std::mt19937 rng(7);
    const char* commands[] = {"CLIENTINIT", "BEGINPLAY", "FIRSTDEAL", "PLAYERBET",
                              "PLAYERSUR",  "ENDPLAY",   "CLIENTEXIT"};
    for (int trial = 0; trial < 2000; ++trial) {
        Server damaged("CS", env);
        for (auto& byte : damaged.RecordImage()) byte = static_cast<std::uint8_t>(rng());
        // Four random bytes hardly ever form a known state, so every other trial picks one from 0
        // to 21. That reaches the real waits with garbage in all other fields, and 21 keeps an
        // unknown state among them.
        if (trial % 2 == 0)
            damaged.record().state = static_cast<std::int32_t>(rng() % 22);
        // Each trial has its own pair of endpoints, so a message left over by one damaged server
        // cannot reach the next.
        gk::Endpoint c;
        gk::Endpoint s;
        gk::ConnectLoopback(c, s);
        for (int request = 0; request < 4; ++request) {
            if (c.BeginMessage() == 1) {
                c.SetCommand(commands[rng() % 7]);
                // The ante goes with each command, as the command is picked at random and
                // FIRSTDEAL needs it; this lets the garbage limits and balance be used in the ante
                // checks.
                c.AddTag("ANTE");
                c.SetTagValue("10");
                c.Send();
            }
            for (int step = 0; step < 3; ++step) {
                const int r = damaged.ServerStep(s, 1);
                // Serving, failed and client left are all allowed, because the garbage decides
                // which comes. Any other value would not be a step result.
                EXPECT_TRUE(r == 0 || r == -1 || r == -2);
            }
            // No answer is fine too, since a server that has failed or been left stays silent. An
            // answer that does come must have its answer tag, and a refusal its errormsg.
            if (c.HasMessage() != 0) {
                const std::string* answer = c.recvList().ValueOf("answer");
                ASSERT_NE(answer, nullptr);
                if (*answer == "fail") {
                    EXPECT_NE(c.recvList().ValueOf("errormsg"), nullptr);
                }
                // Frees the endpoint for the next request's answer; the four requests of a trial
                // go to the same damaged record.
                c.ReleaseMessage();
            }
        }
    }
}

}  // namespace
}  // namespace cs
