// The Video Poker server through its messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "VP/protocol/RoundDriver.h"
#include "VP/protocol/Texts.h"
#include "VP/rules/PayTable.h"
#include "VP/server/Server.h"
#include "gamekit/server/FrameTexts.h"
#include "gamekit/server/SaveStore.h"
#include "tests/support/MemoryFiles.h"
#include "tests/support/RecordCheckingServer.h"
#include "tests/vp/VpRig.h"

namespace vp {
namespace {

using test::Pairs;
using test::ParseHand;
using test::Rig;
using test::ValueOf;

// Plays visits, refused requests, money failures and restored records against the Video Poker
// server, and checks answers, state numbers, the saved record and the balance. The tests work
// through a Rig that joins a client endpoint to the server: Request, Deal and Draw send a message
// and return the answer's tags as ordered pairs, while Step runs the server once. A visit is
// CLIENTINIT, then rounds of BEGINPLAY, FIRSTDEAL, FINALDEAL and ENDPLAY, so Open and Begin must
// come before Deal, and Deal before Draw. In a hold mask the lowest bit is the first card, so 0x1F
// holds all five.
constexpr unsigned kHoldAll = 0x1F;

// Keeps order and repeats, so an answer's layout can be compared without knowing which cards were
// dealt.
std::vector<std::string> Names(const Pairs& pairs) {
    std::vector<std::string> names;
    for (const auto& [n, v] : pairs) names.push_back(n);
    return names;
}

// The five cards of an answer, read in order from its CARD1 .. CARD5 groups.
Hand CardsOf(const Pairs& answer) {
    // A slot whose CARD group is not found keeps this initial content; a short answer is not
    // reported here, so callers check the answer by other means.
    Hand hand{};
    int next = 0;
    // The bound is written as i + 2 because size() is unsigned: size() - 2 would wrap to a huge
    // number for an empty answer.
    for (std::size_t i = 0; i + 2 < answer.size() && next < kHandSize; ++i) {
        // Only the next card in turn is accepted: while next is 0 just CARD1 matches, and a CARD2
        // seen before it is passed over.
        if (answer[i].first != "CARD" + std::to_string(next + 1))
            continue;
        const std::string& type = answer[i + 1].second;
        // Any text other than the three named suits becomes 3, so a misspelt suit would not be
        // noticed here.
        const int suit = type == "DIAMOND" ? 0 : type == "HEART" ? 1 : type == "CLUB" ? 2 : 3;
        // The group is CARDn, TYPE, VALUE, hence the offsets 1 and 2. std::stoi throws when VALUE
        // does not begin with a number, which fails the test.
        hand[next++] = gk::Card{suit, std::stoi(answer[i + 2].second)};
    }
    return hand;
}

bool SameCard(const gk::Card& a, const gk::Card& b) {
    return a.suit == b.suit && a.value == b.value;
}

// The deck's cards in the order they will be dealt.
std::vector<gk::Card> DealOrder(gk::CardPile deck) {
    // The pile was passed by value, so emptying it here leaves the server's own deck as it was.
    // TakeCard returns 0 once no card is left, which ends the loop.
    std::vector<gk::Card> order;
    int suit = 0;
    int value = 0;
    while (deck.TakeCard(&suit, &value) != 0) order.push_back(gk::Card{suit, value});
    return order;
}

// Every later step reports the failure and sends nothing.
void ExpectFailedForGood(Rig& rig) {
    // Several steps in a row show that the failed state is not left again. The failing answer must
    // already be off the client, or the HasMessage check below would see it.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rig.Step(), gk::kStepFailed);
    EXPECT_EQ(rig.server.State(), static_cast<int>(ServerStateNo::kFailed));
    EXPECT_EQ(rig.client.HasMessage(), 0);
}

TEST(ServerInitTest, ANewRecordIsZeroInStateZeroWithItsName) {
    Rig rig;
    std::unique_ptr<gk::GameServer> server = ServerInit("VP", rig.env);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->GameId(), "VP");
    EXPECT_EQ(server->DataKey(), "VPDATA");
    EXPECT_EQ(server->State(), 0);
    std::span<std::uint8_t> image = server->RecordImage();
    // An assertion, because the reads below rely on this length. The size also matters to saved
    // games: a record of another length is refused on load, so a changed layout makes old saves
    // unreadable.
    ASSERT_EQ(image.size(), 552u);
    // Three bytes are compared so that the terminator after VP counts too; the loop then starts at
    // byte 3 and finds all the rest zero.
    EXPECT_EQ(std::memcmp(image.data(), "VP", 3), 0);
    for (std::size_t i = 3; i < image.size(); ++i) ASSERT_EQ(image[i], 0) << "byte " << i;
}

TEST(ServerInitTest, ANameTooLongIsReportedAndLeftEmpty) {
    Rig rig;
    Server server("VIDEOPOKERSERVER", rig.env);  // 16 characters: no room for the terminator
    // The constructor reports the error and carries on, with the name left empty rather than cut
    // to fit.
    EXPECT_EQ(server.GameId(), "");
    EXPECT_EQ(rig.playbackErrors,
              std::vector<std::string>{"ServerInit: gameName inputstring to long"});
}

TEST(ServerRoundTest, ACompleteRoundByMessages) {
    Rig rig;
    EXPECT_EQ(
        rig.Request("CLIENTINIT"),
        (Pairs{{"command", "CLIENTINITANSWER"}, {"answer", "ok"}, {"MONEYAMOUNT", "3000.000000"}}));
    // State 2 waits for BEGINPLAY.
    EXPECT_EQ(rig.server.State(), 2);
    EXPECT_EQ(rig.Request("BEGINPLAY"), (Pairs{{"command", "BEGINPLAYANSWER"}, {"answer", "ok"}}));
    EXPECT_EQ(rig.logResets, 1);
    // Read after BEGINPLAY and before the first deal, while the deck is still whole; index 0 is
    // therefore the first card the player gets.
    const std::vector<gk::Card> deck = DealOrder(rig.server.record().deck);
    ASSERT_EQ(deck.size(), 52u);

    // Two coins of 0.25 make the stake of 0.5 checked below.
    const Pairs first = rig.Deal("2.000000", "0.250000");
    // WONNR stands before the cards in this answer but after them in the final one, so the two
    // layouts are checked separately.
    EXPECT_EQ(Names(first),
              (std::vector<std::string>{"command", "answer", "WONNR", "CARD1", "TYPE", "VALUE",
                                        "CARD2", "TYPE", "VALUE", "CARD3", "TYPE", "VALUE", "CARD4",
                                        "TYPE", "VALUE", "CARD5", "TYPE", "VALUE"}));
    EXPECT_EQ(ValueOf(first, "command"), "FIRSTDEALANSWER");
    EXPECT_EQ(ValueOf(first, "answer"), "ok");
    const Hand dealt = CardsOf(first);
    for (int i = 0; i < kHandSize; ++i) EXPECT_TRUE(SameCard(dealt[i], deck[i])) << "card " << i;
    // The first answer already rates the five dealt cards, before any draw.
    EXPECT_EQ(ValueOf(first, "WONNR"), std::to_string(EvaluateHand(dealt)));
    EXPECT_EQ(rig.balance, 3000.0);  // no money moves at the first deal
    EXPECT_EQ(rig.server.record().stake, 0.5);
    EXPECT_EQ(rig.server.State(), 7);

    // Cards 1 and 3 held: 2, 4 and 5 come from the same deck, in slot order.
    const Pairs final = rig.Draw(0b00101);
    EXPECT_EQ(Names(final),
              (std::vector<std::string>{"command", "answer", "CARD1", "TYPE",     "VALUE",
                                        "CARD2",   "TYPE",   "VALUE", "CARD3",    "TYPE",
                                        "VALUE",   "CARD4",  "TYPE",  "VALUE",    "CARD5",
                                        "TYPE",    "VALUE",  "WONNR", "MONEYWON", "MONEYLEFT"}));
    EXPECT_EQ(ValueOf(final, "command"), "FINALDEALANSWER");
    const Hand drawn = CardsOf(final);
    EXPECT_TRUE(SameCard(drawn[0], dealt[0]));
    // The first deal used deck[0] to deck[4], so the draw starts at index 5. Held slots take no
    // card, which is why slot 4 gets deck[6] and not deck[8].
    EXPECT_TRUE(SameCard(drawn[1], deck[5]));
    EXPECT_TRUE(SameCard(drawn[2], dealt[2]));
    EXPECT_TRUE(SameCard(drawn[3], deck[6]));
    EXPECT_TRUE(SameCard(drawn[4], deck[7]));
    const int code = EvaluateHand(drawn);
    // The table entry is the whole payout in coins for a two-coin bet, not a rate per coin, so it
    // is multiplied by the coin value alone.
    const double won = 0.25 * PayTableEntry(2, code);
    EXPECT_EQ(ValueOf(final, "WONNR"), std::to_string(code));
    char text[64];
    // The messages carry money with six decimals, so 0.5 is expected as 0.500000 and the texts can
    // be compared directly.
    std::snprintf(text, sizeof text, "%lf", won);
    EXPECT_EQ(ValueOf(final, "MONEYWON"), text);
    std::snprintf(text, sizeof text, "%lf", 3000.0 - 0.5 + won);
    EXPECT_EQ(ValueOf(final, "MONEYLEFT"), text);
    // Exact comparison works because quarters and their multiples have exact binary values.
    EXPECT_EQ(rig.balance, 3000.0 - 0.5 + won);
    EXPECT_EQ(rig.server.record().stake, 0);
    // 52 cards less 5 dealt and 3 drawn.
    EXPECT_EQ(rig.server.record().deck.count, 44);

    EXPECT_EQ(rig.Request("ENDPLAY"), (Pairs{{"command", "ENDPLAYANSWER"}, {"answer", "ok"}}));
    // After a settled round ENDPLAY leads back to waiting for BEGINPLAY, not out of the visit.
    EXPECT_EQ(rig.server.State(), 2);
}

// ENDPLAY has two effects depending on when it comes: after a final deal it closes the round, and
// straight after BEGINPLAY it ends the playing, so that the server then waits for CLIENTEXIT.
TEST(ServerRoundTest, AVisitOpensPlaysRoundsAndLeavesBetweenRounds) {
    Rig rig;
    rig.Open();
    for (int round = 0; round < 2; ++round) {
        rig.Begin();
        Rig::ExpectOk(rig.Deal());
        Rig::ExpectOk(rig.Draw(0));
        Rig::ExpectOk(rig.Request("ENDPLAY"));
    }
    rig.Begin();
    EXPECT_EQ(rig.Request("ENDPLAY"), (Pairs{{"command", "ENDPLAYANSWER"}, {"answer", "ok"}}));
    // State 19 waits for CLIENTEXIT; the same command after a settled round gives state 2.
    EXPECT_EQ(rig.server.State(), 19);
    EXPECT_EQ(rig.Request("CLIENTEXIT"),
              (Pairs{{"command", "CLIENTEXITANSWER"}, {"answer", "ok"}}));
    // Gone: whatever arrives is never answered.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.Step(), gk::kStepClientLeft);
    EXPECT_EQ(rig.Request("CLIENTINIT"), Pairs{});
    EXPECT_EQ(rig.Step(), gk::kStepClientLeft);
    // One reset for each BEGINPLAY: two full rounds and the one that was left at once.
    EXPECT_EQ(rig.logResets, 3);
}

TEST(ServerRoundTest, EveryStepOfAVisitServes) {
    Rig rig;
    std::vector<int> results;
    // Sends by hand instead of through rig.Request so that the result of each step up to the
    // answer is kept, including steps that produce no message yet.
    auto request = [&](std::string_view command, const Pairs& tags = {}) {
        rig.client.BeginMessage();
        rig.client.SetCommand(command);
        for (const auto& [n, v] : tags) {
            rig.client.AddTag(n);
            rig.client.SetTagValue(v);
        }
        rig.client.Send();
        while (rig.client.HasMessage() == 0) results.push_back(rig.Step());
        rig.client.ReleaseMessage();
    };
    request("CLIENTINIT");
    request("BEGINPLAY");
    request("ENDPLAY");
    request("CLIENTEXIT");
    // The expected list takes its length from the results, so the test demands that all of them
    // are serving but does not fix how many steps a request takes.
    EXPECT_EQ(results, std::vector<int>(results.size(), gk::kStepServing));
    // The departure is reported only by the step after the CLIENTEXIT answer has gone out.
    EXPECT_EQ(rig.Step(), gk::kStepClientLeft);
}

// One settled round. The coin value is text because it goes into the message as written; the test
// parses it again to work out the stake.
struct Payout {
    const char* hand;
    int coins;
    const char* coinValue;
    double won;  // dollars
};

class PayoutTest : public ::testing::TestWithParam<Payout> {};

// The hand is put in place after the first deal and all five held.
TEST_P(PayoutTest, PaysTheTableAndBooksWonMinusStake) {
    const Payout& p = GetParam();
    Rig rig;
    rig.Open();
    rig.Begin();
    Rig::ExpectOk(rig.Deal(std::to_string(p.coins), p.coinValue));
    // Must follow the first deal, whose cards would otherwise overwrite it. Holding all five then
    // keeps the draw from changing it.
    rig.SetHand(p.hand);
    const Pairs final = rig.Draw(kHoldAll);
    Rig::ExpectOk(final);
    // Confirms that the planted hand, not the dealt one, was settled.
    EXPECT_EQ(CardsOf(final)[0].value, ParseHand(p.hand)[0].value);
    char text[64];
    std::snprintf(text, sizeof text, "%lf", p.won);
    EXPECT_EQ(ValueOf(final, "MONEYWON"), text);
    // For three coins of 0.25 the stake is 0.75, so a win of 37.5 leaves 3000 - 0.75 + 37.5 =
    // 3036.75.
    const double stake = p.coins * std::stod(p.coinValue);
    EXPECT_EQ(rig.balance, 3000.0 - stake + p.won);
    std::snprintf(text, sizeof text, "%lf", rig.balance);
    EXPECT_EQ(ValueOf(final, "MONEYLEFT"), text);
    // The record keeps its own copy of the balance, which must agree with the account after
    // settlement.
    EXPECT_EQ(rig.server.record().balance, rig.balance);
}

// The win is the table's coins times the coin value: the full house on five coins pays 35 coins,
// and 35 x 0.25 = 8.75. The royal flush on five coins pays 5000 coins, not the 1250 that 250 a
// coin would give. The full house is given unsorted, so its rating cannot depend on card order.
INSTANTIATE_TEST_SUITE_P(
    Hands, PayoutTest,
    ::testing::Values(Payout{"AS KS QS JS TS", 5, "5", 25000},  // 5000 coins
                      Payout{"AS KS QS JS TS", 4, "5", 5000},   // 4 x 250 coins
                      Payout{"AH KH QH JH TH", 1, "1", 250},
                      Payout{"9C TC JC QC KC", 3, "0.25", 37.5},
                      Payout{"JD JH 3C 7S 9D", 1, "1", 1},  // the stake back: no change
                      Payout{"2D 7H 9C JS KD", 3, "0.25", 0}, Payout{"2D 2H 3C 3S 9D", 2, "1", 4},
                      Payout{"4D 8H 8C 4S 8D", 5, "0.25", 8.75},
                      Payout{"9D 9H 9C 9S KD", 2, "5", 200}));

// A new server is built for each pair, as a round takes one bet. The 2.5 shows that the bet need
// not be a whole number of coins; at 0.25 it gives a stake of 0.625.
TEST(ServerBetTest, EveryCoinValueAndCoinCountIsTaken) {
    for (const char* coinValue : {"0.25", "1", "5"}) {
        for (const char* coins : {"1", "2", "3", "4", "5", "2.5"}) {
            Rig rig;
            rig.Open();
            rig.Begin();
            Rig::ExpectOk(rig.Deal(coins, coinValue));
            EXPECT_EQ(rig.server.record().stake, std::stod(coins) * std::stod(coinValue));
            EXPECT_EQ(rig.server.record().coinValue, std::stod(coinValue));
        }
    }
}

// Two pair on 2.5 coins is paid from the two-coin row, 4, not 2.5 x 2 = 5. The full 2.5 is still
// debited, so the balance ends at 3001.50.
TEST(ServerBetTest, AFractionalBetPaysTheRowOfItsWholeCoins) {
    Rig rig;
    rig.Open();
    rig.Begin();
    Rig::ExpectOk(rig.Deal("2.5", "1"));
    rig.SetHand("2D 2H 3C 3S 9D");
    const Pairs final = rig.Draw(kHoldAll);
    EXPECT_EQ(ValueOf(final, "MONEYWON"), "4.000000");
    EXPECT_EQ(rig.balance, 3000.0 - 2.5 + 4);
}

struct Refusal {
    // Becomes part of the gtest name, so it must be unique and free of spaces and punctuation.
    const char* name;
    // Sent in this order, which matters: the first deal expects COINVALUE after BET.
    Pairs tags;
    const char* error;
};

class FirstDealRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(FirstDealRefusalTest, FailsWithItsTextAndStopsWithoutTakingMoney) {
    // A balance of 20 lets the row with five coins of 5 fail, since its stake is 25; the other
    // rows fail before the balance matters.
    Rig rig(20.0);
    rig.Open();
    rig.Begin();
    const Pairs answer = rig.Request("FIRSTDEAL", GetParam().tags);
    EXPECT_EQ(answer, (Pairs{{"command", "FIRSTDEALANSWER"},
                             {"answer", "fail"},
                             {"errormsg", GetParam().error}}));
    ExpectFailedForGood(rig);
    // Read after the extra steps, so it also shows that no later step debits anything for the
    // refused bet.
    EXPECT_EQ(rig.balance, 20.0);
}

// The rows also fix the order of the checks. A bet of 9 without a coin value reports the bet, so
// the bet is judged first. The nan row matters because comparisons with NaN are false: a test for
// "below 1 or above 5" alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Checks, FirstDealRefusalTest,
    ::testing::Values(
        Refusal{"NoBet", {{"COINVALUE", "1"}}, "Can't find bet tag"},
        Refusal{"BetNotANumber", {{"BET", "five"}, {"COINVALUE", "1"}}, "Can't get bet data"},
        Refusal{"HalfACoin", {{"BET", "0.5"}, {"COINVALUE", "1"}}, "Invalid bet amount"},
        Refusal{"SixCoins", {{"BET", "6"}, {"COINVALUE", "1"}}, "Invalid bet amount"},
        Refusal{"BetNaN", {{"BET", "nan"}, {"COINVALUE", "1"}}, "Invalid bet amount"},
        Refusal{"BadBetBeforeMissingCoinValue", {{"BET", "9"}}, "Invalid bet amount"},
        Refusal{"NoCoinValue", {{"BET", "1"}}, "Can't get coin value"},
        Refusal{"CoinValueBeforeBet", {{"COINVALUE", "1"}, {"BET", "1"}}, "Can't get coin value"},
        Refusal{"CoinValueNotANumber",
                {{"BET", "1"}, {"COINVALUE", "one"}},
                "Can't get coin value data"},
        Refusal{"FiftyCents", {{"BET", "1"}, {"COINVALUE", "0.50"}}, "Invalid coin value"},
        Refusal{"StakeAboveBalance", {{"BET", "5"}, {"COINVALUE", "5"}}, "Invalid bet amount"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ServerDrawTest, HoldingAllFiveDrawsNothing) {
    Rig rig;
    rig.Open();
    rig.Begin();
    const Hand dealt = CardsOf(rig.Deal());
    const Hand drawn = CardsOf(rig.Draw(kHoldAll));
    for (int i = 0; i < kHandSize; ++i) EXPECT_TRUE(SameCard(drawn[i], dealt[i]));
    // 52 less the 5 dealt; a full hold takes no further card.
    EXPECT_EQ(rig.server.record().deck.count, 47);
}

TEST(ServerDrawTest, HoldingNoneReplacesAllFiveWithTheNextCards) {
    Rig rig;
    rig.Open();
    rig.Begin();
    // Taken before the deal, so indices 0 to 4 are the first hand and 5 to 9 the replacements.
    const std::vector<gk::Card> deck = DealOrder(rig.server.record().deck);
    rig.Deal();
    const Hand drawn = CardsOf(rig.Draw(0));
    for (int i = 0; i < kHandSize; ++i) EXPECT_TRUE(SameCard(drawn[i], deck[5 + i])) << i;
    // 52 - 5 - 5.
    EXPECT_EQ(rig.server.record().deck.count, 42);
}

// Unlike the tags of the first deal, the hold tags are found in any order.
TEST(ServerDrawTest, HoldValuesAreYesInAnyCaseAnywhereInTheMessage) {
    Rig rig;
    rig.Open();
    rig.Begin();
    const Hand dealt = CardsOf(rig.Deal());
    const Pairs final = rig.Request("FINALDEAL", {{"HOLD5", "no"},
                                                  {"HOLD2", "YES"},
                                                  {"HOLD4", "yes please"},
                                                  {"HOLD1", "Yes"},
                                                  {"HOLD3", ""}});
    const Hand drawn = CardsOf(final);
    EXPECT_TRUE(SameCard(drawn[0], dealt[0]));
    EXPECT_TRUE(SameCard(drawn[1], dealt[1]));
    EXPECT_EQ(rig.server.record().hand[3].hold, 0);  // "yes please" is not "yes"
    // 52 - 5 - 3: just two cards were held. The empty value, "no" and "yes please" each led to a
    // draw.
    EXPECT_EQ(rig.server.record().deck.count, 44);
}

TEST(ServerFailureTest, AMissingHoldTagFailsAndForfeitsTheStake) {
    Rig rig;
    rig.Open();
    rig.Begin();
    rig.Deal("5", "1");
    const Pairs answer = rig.Request(
        "FINALDEAL", {{"HOLD1", "no"}, {"HOLD2", "no"}, {"HOLD4", "no"}, {"HOLD5", "no"}});
    EXPECT_EQ(answer, (Pairs{{"command", "FINALDEALANSWER"},
                             {"answer", "fail"},
                             {"errormsg", "Can't find tag HOLD3"}}));
    ExpectFailedForGood(rig);
    // Five coins of 1 are lost although no final cards were dealt. Since this is read after
    // further steps, it also shows that the stake was taken once.
    EXPECT_EQ(rig.balance, 2995.0);
    EXPECT_EQ(rig.server.record().stake, 0);
}

TEST(ServerFailureTest, NotEnoughMoneyAtSettlementAnswersOnlyTheFailure) {
    Rig rig;
    rig.Open();
    rig.Begin();
    Rig::ExpectOk(rig.Deal("5", "5"));
    rig.balance = 10.0;  // the balance changed between the deals
    // A losing hand, so no win can make up for the balance of 10 against a stake of 25.
    rig.SetHand("2D 7H 9C JS KD");
    const Pairs answer = rig.Draw(kHoldAll);
    // The whole answer is compared: it holds no card, WONNR or money tag beside the failure.
    EXPECT_EQ(answer, (Pairs{{"command", "FINALDEALANSWER"},
                             {"answer", "fail"},
                             {"errormsg", "DB_NOT_ENOUGH_MONEY_ERR"}}));
    ExpectFailedForGood(rig);
    EXPECT_EQ(rig.balance, 10.0);  // the forfeit cannot overdraw either
}

TEST(ServerFailureTest, AFailedBalanceReadAfterSettlementDebitsNothingFurther) {
    Rig rig;
    rig.Open();
    rig.Begin();
    rig.Deal("4", "1");
    rig.SetHand("2D 7H 9C JS KD");
    // Set only now, because the balance is also read at CLIENTINIT and the visit would fail there.
    rig.money.getFails = gk::DB_CUSTOMER_NOT_FOUND_ERR;
    const Pairs answer = rig.Draw(kHoldAll);
    EXPECT_EQ(answer, (Pairs{{"command", "FINALDEALANSWER"},
                             {"answer", "fail"},
                             {"errormsg", "DB_CUSTOMER_NOT_FOUND_ERR"}}));
    ExpectFailedForGood(rig);
    // 3000 - 4: the settlement itself went through even though the answer says fail, so the stake
    // must not be forfeited on top of it.
    EXPECT_EQ(rig.balance, 2996.0);
    EXPECT_EQ(rig.money.subtractCalls, 1);  // the settlement only
}

TEST(ServerFailureTest, AFailedBalanceReadAtClientInitIsAnswered) {
    Rig rig;
    // Set before the first request, whose answer would otherwise carry the balance in MONEYAMOUNT.
    rig.money.getFails = gk::DB_INVALID_DATA_ERR;
    EXPECT_EQ(rig.Request("CLIENTINIT"), (Pairs{{"command", "CLIENTINITANSWER"},
                                                {"answer", "fail"},
                                                {"errormsg", "DB_INVALID_DATA_ERR"}}));
    ExpectFailedForGood(rig);
}

// Brings a fresh server to a state by a prefix of a visit.
using Setup = std::function<void(Rig&)>;

struct WrongCommand {
    const char* name;
    Setup setup;
    // The command is a tag like the others here, so a row can leave it out.
    Pairs request;  // the tags sent
    // Some rows expect two command tags: in the waits for CLIENTINIT and BEGINPLAY the usual
    // answer name comes first, followed by the name made from the received command.
    Pairs answer;
    // Read after the failed server has been stepped further, so it includes any forfeited stake.
    double balanceAfter;
};

class WrongCommandTest : public ::testing::TestWithParam<WrongCommand> {};

TEST_P(WrongCommandTest, AnswersFailInItsShapeAndStops) {
    Rig rig;
    GetParam().setup(rig);
    // The full list of pairs is compared, since looking up one tag would not show a repeated
    // command.
    EXPECT_EQ(rig.RequestTags(GetParam().request), GetParam().answer);
    ExpectFailedForGood(rig);
    EXPECT_EQ(rig.balance, GetParam().balanceAfter);
}

// For the rows where the wait of a new server is itself the case under test.
void Nothing(Rig&) {}
void Opened(Rig& rig) {
    rig.Open();
}
void Begun(Rig& rig) {
    rig.Open();
    rig.Begin();
}
// Leaves a stake of 3 open, the amount at risk if the round is broken off here.
void Dealt(Rig& rig) {
    Begun(rig);
    rig.Deal("3", "1");
}
// Leaves a settled round waiting for ENDPLAY. The hand pays nothing, so the balance is 2997 before
// the wrong command arrives.
void Drawn(Rig& rig) {
    Dealt(rig);
    rig.SetHand("2D 7H 9C JS KD");
    rig.Draw(kHoldAll);  // 3 lost
}
// ENDPLAY without a deal, so the server waits for CLIENTEXIT rather than for another round.
void Leaving(Rig& rig) {
    Begun(rig);
    rig.Request("ENDPLAY");
}

// The answer name is the received command, in its own spelling, plus a lower-case "answer":
// clientinit gives clientinitanswer. A message without a command is treated as unknowncommand. The
// waits for the two deals word their error as what was expected, the others as what they got and
// wanted.
INSTANTIATE_TEST_SUITE_P(
    States, WrongCommandTest,
    ::testing::Values(
        WrongCommand{"WaitClientInit",
                     Nothing,
                     {{"command", "BEGINPLAY"}},
                     {{"command", "CLIENTINITANSWER"},
                      {"command", "BEGINPLAYanswer"},
                      {"answer", "fail"},
                      {"errormsg", "Got BEGINPLAY wanted CLIENTINIT"}},
                     3000},
        WrongCommand{"WaitClientInitNoCommand",
                     Nothing,
                     {{"BET", "1"}},
                     {{"command", "CLIENTINITANSWER"},
                      {"command", "unknowncommand"},
                      {"answer", "fail"},
                      {"errormsg", "Got unknowncommand wanted CLIENTINIT"}},
                     3000},
        WrongCommand{"WaitBeginPlay",
                     Opened,
                     {{"command", "FIRSTDEAL"}, {"BET", "1"}, {"COINVALUE", "1"}},
                     {{"command", "BEGINPLAYANSWER"},
                      {"command", "FIRSTDEALanswer"},
                      {"answer", "fail"},
                      {"errormsg", "Got FIRSTDEAL wanted BEGINPLAY"}},
                     3000},
        WrongCommand{"WaitFirstDeal",
                     Begun,
                     {{"command", "FINALDEAL"}},
                     {{"command", "FINALDEALanswer"},
                      {"answer", "fail"},
                      {"errormsg", "Expected FIRSTDEAL/ENDPLAY command at this point"}},
                     3000},
        WrongCommand{"WaitFirstDealNoCommand",
                     Begun,
                     {},
                     {{"command", "unknowncommand"},
                      {"answer", "fail"},
                      {"errormsg", "Expected FIRSTDEAL/ENDPLAY command at this point"}},
                     3000},
        // A round broken off between the deals loses its stake.
        WrongCommand{"WaitFinalDeal",
                     Dealt,
                     {{"command", "ENDPLAY"}},
                     {{"command", "ENDPLAYanswer"},
                      {"answer", "fail"},
                      {"errormsg", "Expected FINALDEAL at this point"}},
                     2997},
        // After settlement nothing further is debited.
        WrongCommand{"WaitEndPlay",
                     Drawn,
                     {{"command", "BEGINPLAY"}},
                     {{"command", "BEGINPLAYanswer"},
                      {"answer", "fail"},
                      {"errormsg", "Got BEGINPLAY wanted ENDPLAY"}},
                     2997},
        WrongCommand{"WaitClientExit",
                     Leaving,
                     {{"command", "clientinit"}},
                     {{"command", "clientinitanswer"},
                      {"answer", "fail"},
                      {"errormsg", "Got clientinit wanted CLIENTEXIT"}},
                     3000}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ServerCommandTest, CommandsMatchRegardlessOfCase) {
    Rig rig;
    Rig::ExpectOk(rig.Request("ClientInit"));
    Rig::ExpectOk(rig.Request("beginplay"));
}

// Puts a request on its way without stepping the server or taking an answer. A failed ASSERT
// leaves only this function, not the calling test.
void SendOnly(Rig& rig, std::string_view command) {
    ASSERT_EQ(rig.client.BeginMessage(), 1);
    rig.client.SetCommand(command);
    ASSERT_EQ(rig.client.Send(), 1);
}

// The client holds an answer back, so the server's next answer is refused; the request that
// arrives meanwhile is read only once that answer has gone.
TEST(ServerSendTest, ARequestWaitsUntilThePreviousAnswerHasGone) {
    Rig rig;
    rig.Open();
    SendOnly(rig, "BEGINPLAY");
    // One step reads the request and the next sends the answer.
    rig.Step();
    rig.Step();
    ASSERT_EQ(rig.client.HasMessage(), 1);  // BEGINPLAYANSWER, not released
    SendOnly(rig, "ENDPLAY");
    rig.Step();
    // State 18 means that ENDPLAY has been read but its answer has not gone.
    EXPECT_EQ(rig.server.State(), 18);
    SendOnly(rig, "CLIENTEXIT");
    // The client still holds BEGINPLAYANSWER, so ENDPLAYANSWER is refused at each of these steps
    // and the server does not move on.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.Step(), 0);
    EXPECT_EQ(rig.server.State(), 18);
    // CLIENTEXIT has arrived and waits unread in the server's endpoint.
    EXPECT_EQ(rig.serverEp.recvAllocated(), gk::Endpoint::kRecvHolding);
    // Frees the client's receive side; the next step can then deliver ENDPLAYANSWER.
    rig.client.ReleaseMessage();
    rig.Step();
    EXPECT_EQ(ValueOf(test::ToPairs(rig.client.recvList()), "command"), "ENDPLAYANSWER");
    rig.client.ReleaseMessage();
    // The first step reads the waiting CLIENTEXIT, the second answers it.
    rig.Step();
    rig.Step();
    EXPECT_EQ(ValueOf(test::ToPairs(rig.client.recvList()), "command"), "CLIENTEXITANSWER");
}

TEST(ServerSendTest, AnAnswerRefusedByTheLinkIsOfferedAgainUntilTaken) {
    Rig rig;
    rig.client.BeginMessage();
    rig.client.SetCommand("CLIENTINIT");
    rig.client.Send();
    // Cut after the request has been delivered, so the server can read it but not reply.
    rig.serverEp.SetLink(nullptr);  // nothing takes the answer
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rig.Step(), 0);
    // State 1 is CLIENTINIT read with its answer still to be sent.
    EXPECT_EQ(rig.server.State(), 1);
    // A request that arrives meanwhile is held, not read.
    rig.client.BeginMessage();
    rig.client.SetCommand("BEGINPLAY");
    ASSERT_EQ(rig.client.Send(), 1);
    EXPECT_EQ(rig.Step(), 0);
    EXPECT_EQ(rig.server.State(), 1);
    gk::ConnectLoopback(rig.client, rig.serverEp);
    // One step is enough once the link is back, and it sends the old answer before the waiting
    // BEGINPLAY is looked at.
    EXPECT_EQ(rig.Step(), 0);
    EXPECT_EQ(ValueOf(test::ToPairs(rig.client.recvList()), "command"), "CLIENTINITANSWER");
    rig.client.ReleaseMessage();
    EXPECT_EQ(rig.Step(), 0);
    // State 3 shows that BEGINPLAY has now been read, with its answer due at the next step.
    EXPECT_EQ(rig.server.State(), 3);
}

using testing_support::MemoryFiles;

TEST(ServerRestoreTest, ASavedRoundLoadsAndFinishesOrIsForfeited) {
    MemoryFiles files;
    gk::SaveStore store(files);
    Hand dealt{};
    {
        Rig rig;
        rig.Open();
        rig.Begin();
        dealt = CardsOf(rig.Deal("5", "1"));
        std::span<std::uint8_t> image = rig.server.RecordImage();
        // Saved between the deals, while the stake of 5 is open. The first server is gone at the
        // end of this block, so the round survives only in the store.
        ASSERT_TRUE(store.Append(1, "VP", "VPDATA", 0, image.data(), image.size()));
    }
    Rig resumed(3000.0, 99);
    ASSERT_EQ(gk::GameServerLoad(resumed.server, store, 1, "VP", resumed.env), 0);
    // State 7 waits for FINALDEAL, so play resumes in the middle of the round.
    EXPECT_EQ(resumed.server.State(), 7);
    const Pairs final = resumed.Draw(0b11);
    Rig::ExpectOk(final);
    EXPECT_TRUE(SameCard(CardsOf(final)[0], dealt[0]));
    EXPECT_TRUE(SameCard(CardsOf(final)[1], dealt[1]));
    // The stake was not debited before the save, so it is taken here, at the settlement.
    EXPECT_EQ(resumed.balance, 3000.0 - 5 + std::stod(ValueOf(final, "MONEYWON")));

    Rig abandoned;
    // The same saved record is loaded a second time; finishing the round on another server did not
    // use it up.
    ASSERT_EQ(gk::GameServerLoad(abandoned.server, store, 1, "VP", abandoned.env), 0);
    abandoned.server.ForfeitStake(1);
    EXPECT_EQ(abandoned.balance, 2995.0);
    EXPECT_EQ(abandoned.server.record().stake, 0);
}

// A saved record forged or damaged in one place is refused before any of it is used.
TEST(ServerRestoreTest, ForgedRecordsAreAPlaybackErrorNeverMoney) {
    VPServerState sound{};
    {
        Rig rig;
        rig.Open();
        rig.Begin();
        Rig::ExpectOk(rig.Deal("5", "1"));
        // A copy of a real record between the deals: stake 5, coin value 1, state 7.
        sound = rig.server.record();
    }
    // One damaged record. A plain function pointer is enough for the change, as the lambdas
    // capture nothing.
    struct Case {
        const char* what;
        void (*forge)(VPServerState&);
        std::string_view fault;
    };
    // The rows start from a record that real play produced, so the reported fault can come only
    // from the change. With the coin value at 1, a stake of 6 means six coins. Copying a deck card
    // into the hand puts one card in two places.
    for (const Case& c : {
             Case{"stake of 1e12", [](VPServerState& r) { r.stake = 1e12; },
                  gk::frame::kRecordStake},
             Case{"stake not a number",
                  [](VPServerState& r) { r.stake = std::numeric_limits<double>::quiet_NaN(); },
                  gk::frame::kRecordStake},
             Case{"negative stake", [](VPServerState& r) { r.stake = -5; },
                  gk::frame::kRecordStake},
             Case{"six coins", [](VPServerState& r) { r.stake = 6; }, gk::frame::kRecordStake},
             Case{"a part of a coin",
                  [](VPServerState& r) {
                      r.coinValue = 5;
                      r.stake = 7.3;
                  },
                  gk::frame::kRecordStake},
             Case{"a coin value not the game's", [](VPServerState& r) { r.coinValue = 3; },
                  gk::frame::kRecordStake},
             Case{"balance not a number",
                  [](VPServerState& r) { r.balance = std::numeric_limits<double>::quiet_NaN(); },
                  gk::frame::kRecordBalance},
             Case{"a hold of 2", [](VPServerState& r) { r.hand[1].hold = 2; },
                  gk::frame::kRecordMarks},
             Case{"state 8", [](VPServerState& r) { r.state = 8; }, gk::frame::kRecordState},
             Case{"a hand card that is none", [](VPServerState& r) { r.hand[0].card.value = 14; },
                  gk::frame::kRecordCards},
             Case{"a hand card still in the deck",
                  [](VPServerState& r) { r.hand[4].card = r.deck.cards[0]; },
                  gk::frame::kRecordCards},
             Case{"a deck of 53", [](VPServerState& r) { r.deck.count = 53; },
                  gk::frame::kRecordCards},
         }) {
        SCOPED_TRACE(c.what);
        // A new copy for each row, so that changes do not add up.
        VPServerState forged = sound;
        c.forge(forged);
        MemoryFiles files;
        gk::SaveStore store(files);
        ASSERT_TRUE(store.Append(1, "VP", "VPDATA", 0, &forged, sizeof forged));
        Rig resumed;
        EXPECT_EQ(gk::GameServerLoad(resumed.server, store, 1, "VP", resumed.env), -1);
        EXPECT_EQ(resumed.playbackErrors,
                  std::vector<std::string>{"GameServerLoad: " + std::string(c.fault) +
                                           " (trying to load game data)"});
        // The refused record leaves nothing behind: the state is still that of a new server, and
        // the forfeit below finds no stake to debit.
        EXPECT_EQ(resumed.server.State(), 0);
        resumed.server.ForfeitStake(1);
        EXPECT_EQ(resumed.balance, 3000.0);
    }
}

// Whatever state real play leaves the record in, the record loads.
TEST(ServerRestoreTest, EveryRecordOfRealPlayLoads) {
    // The balance cannot run out: 400 rounds at no more than 25 each stake at most 10000.
    Rig rig(1e6, 2026);
    // The driver plays through this wrapper, which counts the steps and gathers the faults checked
    // at the end.
    testing_support::RecordCheckingServer checked(rig.server);
    RoundDriver driver(checked, rig.client, rig.serverEp);
    ASSERT_TRUE(driver.Open());
    // A fixed seed makes the holds repeat from run to run.
    std::mt19937 holds(3);
    class RandomHolds final : public Strategy {
      public:
        explicit RandomHolds(std::mt19937& gen) : gen_(gen) {}
        // Ignores the cards. The mask keeps five bits, so the result is 0 to 31 and any
        // combination of holds can occur.
        unsigned Hold(const std::array<gk::Card, 5>&) override { return gen_() & 0x1FU; }

      private:
        // A reference, so the generator must outlive the player.
        std::mt19937& gen_;
    } player(holds);
    // Coins cycle through 1 to 5 and coin values through these three. As 5 and 3 share no factor,
    // 15 rounds cover all the pairs, and 400 rounds repeat each at least 26 times.
    const double coinValues[] = {0.25, 1.0, 5.0};
    for (int round = 0; round < 400; ++round)
        ASSERT_TRUE(driver.PlayRound(1 + round % 5, coinValues[round % 3], player))
            << driver.lastError();
    ASSERT_TRUE(driver.Close());
    // Guards the check below: an empty fault list would prove nothing if few steps had been
    // examined.
    EXPECT_GT(checked.steps, 2000);
    EXPECT_EQ(checked.faults, std::vector<std::string>{});
}

TEST(ServerRestoreTest, ASavedRecordOfAnotherSizeIsRefused) {
    MemoryFiles files;
    gk::SaveStore store(files);
    // One byte short of the 552 that a record takes. Filled with 0xFF so that a partial copy would
    // show in the state or the name.
    const std::vector<std::uint8_t> bytes(551, 0xFF);
    ASSERT_TRUE(store.Append(1, "VP", "VPDATA", 0, bytes.data(), bytes.size()));
    Rig rig;
    EXPECT_EQ(gk::GameServerLoad(rig.server, store, 1, "VP", rig.env), -1);
    EXPECT_EQ(rig.playbackErrors, std::vector<std::string>{"GameServerLoad: size of data read is "
                                                           "invalid (trying to load game data)"});
    EXPECT_EQ(rig.server.State(), 0);
    EXPECT_EQ(rig.server.GameId(), "VP");
}

TEST(ServerRestoreTest, AnUnknownStateFailsWithoutAnswering) {
    // Written straight into the record, because loading would refuse such a state.
    for (int state : {8, 14, 17, 27, -1, 1 << 30}) {
        Rig rig;
        rig.server.record().state = state;
        rig.server.record().stake = 10;
        EXPECT_EQ(rig.Request("CLIENTINIT"), Pairs{}) << state;
        ExpectFailedForGood(rig);
        // The stake of 10 set above stays undebited: a failure from an unknown state takes no
        // money.
        EXPECT_EQ(rig.balance, 3000.0);
    }
}

TEST(ServerRestoreTest, ForfeitDebitsOnlyAPositiveStakeOnce) {
    Rig rig;
    // No round is played; the stake in the record is all that the forfeit goes by here.
    rig.server.record().stake = 10;
    rig.server.ForfeitStake(1);
    // The first call cleared the stake, so this one takes nothing and the balance stays at 3000 -
    // 10.
    rig.server.ForfeitStake(1);
    EXPECT_EQ(rig.balance, 2990.0);
    // Debiting -100 would add money, and NaN would spoil the balance; both are cleared to zero
    // without touching it.
    for (double stake : {-100.0, std::numeric_limits<double>::quiet_NaN()}) {
        rig.server.record().stake = stake;
        rig.server.ForfeitStake(1);
        EXPECT_EQ(rig.balance, 2990.0);
        EXPECT_EQ(rig.server.record().stake, 0);
    }
}

TEST(ServerRestoreTest, AFinalDealOnAZeroCoinValueFailsInsteadOfReadingOutsideTheTable) {
    Rig rig;
    rig.Open();
    rig.Begin();
    rig.Deal();
    // Changed after the deal, so that the server is waiting for FINALDEAL. A coin count taken as
    // stake over coin value would be 0 / 0, which is not a number and names no table row.
    rig.server.record().coinValue = 0;
    rig.server.record().stake = 0;
    EXPECT_EQ(ValueOf(rig.Draw(kHoldAll), "errormsg"), "Money amount is invalid at final deal");
    ExpectFailedForGood(rig);
}

// Damaged records: any bytes, in any state, with any request, step safely.
TEST(ServerRestoreTest, DamagedRecordsNeverMisbehave) {
    std::mt19937 gen(7);
    const char* commands[] = {"CLIENTINIT", "BEGINPLAY",  "FIRSTDEAL", "FINALDEAL",
                              "ENDPLAY",    "CLIENTEXIT", "NOPE"};
    for (int round = 0; round < 300; ++round) {
        Rig rig;
        // Overwrites the whole record, the name, state and stake included.
        for (std::uint8_t& b : rig.server.RecordImage()) b = static_cast<std::uint8_t>(gen());
        VPServerState& record = rig.server.record();
        // Random bytes would hardly ever give a state in use, so every second round picks one from
        // 0 to 26, a range that also contains unused numbers such as 8.
        if (round % 2 == 0)
            record.state = static_cast<std::int32_t>(gen() % 27);
        // Gives -4 to 55, so negative counts and counts above 52 occur as well as valid ones.
        if (round % 3 == 0)
            record.deck.count = static_cast<std::int32_t>(gen() % 60) - 4;
        for (int r = 0; r < 6; ++r) {
            // Handed directly to the server's endpoint. The text carries the tags of both deals,
            // with BET before COINVALUE, so that those commands are not refused merely for a
            // missing tag.
            rig.serverEp.Receive(
                std::string("command=") + commands[gen() % 7] +
                "&BET=1&COINVALUE=1&HOLD1=yes&HOLD2=no&HOLD3=yes&HOLD4=no&HOLD5=no");
            // One step can read and another send; the third goes on from whatever state that
            // leaves.
            for (int s = 0; s < 3; ++s) {
                const int result = rig.Step();
                EXPECT_TRUE(result == 0 || result == -1 || result == -2) << result;
                if (rig.client.HasMessage() == 0)
                    continue;
                const Pairs answer = test::ToPairs(rig.client.recvList());
                const std::string verdict = ValueOf(answer, "answer");
                EXPECT_TRUE(verdict == "ok" || verdict == "fail") << verdict;
                if (verdict == "fail") {
                    EXPECT_NE(ValueOf(answer, "errormsg"), "<none>");
                }
                // An answer left on the client would block the next one.
                rig.client.ReleaseMessage();
            }
        }
    }
}

}  // namespace
}  // namespace vp
