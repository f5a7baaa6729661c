// The round driver against the real server, and against a server that answers wrongly.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>

#include "VP/protocol/RoundDriver.h"
#include "VP/protocol/Texts.h"
#include "VP/rules/PayTable.h"
#include "tests/vp/VpRig.h"

namespace vp {
namespace {

using test::Rig;

// Gives the same holds for whatever hand is dealt. Bit i of the mask keeps the card at place i,
// counted from 0, so 0x1F keeps all five and 0 draws five new ones.
class FixedHolds final : public Strategy {
  public:
    explicit FixedHolds(unsigned holds) : holds_(holds) {}
    unsigned Hold(const std::array<gk::Card, 5>&) override { return holds_; }

  private:
    unsigned holds_;
};

// Draws a mask per hand and keeps it in last, so the test can tell afterwards which places had to
// stay. The generator is held by reference and shared with the test's own stake draws, so it must
// outlive this object, and an added draw anywhere changes the rest of the sequence.
class RandomHolds final : public Strategy {
  public:
    explicit RandomHolds(std::mt19937& gen) : gen_(gen) {}
    unsigned Hold(const std::array<gk::Card, 5>&) override {
        // The low five bits give a mask from 0 to 31, one bit for each place.
        last = gen_() & 0x1FU;
        return last;
    }
    unsigned last = 0;

  private:
    std::mt19937& gen_;
};

bool SameCard(const gk::Card& a, const gk::Card& b) {
    return a.suit == b.suit && a.value == b.value;
}

TEST(RoundDriverTest, OpensPlaysAndCloses) {
    Rig rig;
    RoundDriver driver(rig.server, rig.client, rig.serverEp);
    EXPECT_EQ(driver.Open(), 3000.0);
    // Keeping every card makes the final hand equal to the dealt one, which is why the outcome can
    // be checked below by rating dealtHand().
    FixedHolds keepAll(0x1F);
    const std::optional<RoundOutcome> outcome = driver.PlayRound(5, 1, keepAll);
    ASSERT_TRUE(outcome) << driver.lastError();
    EXPECT_EQ(outcome->staked, 5);
    EXPECT_EQ(outcome->handCode, EvaluateHand(driver.dealtHand()));
    EXPECT_EQ(outcome->returned, PayTableEntry(5, outcome->handCode));
    EXPECT_EQ(outcome->balance, 3000 - 5 + outcome->returned);
    EXPECT_EQ(rig.balance, outcome->balance);
    EXPECT_TRUE(driver.Close()) << driver.lastError();
    // After Close the server's next step has to report that the client left, so the closing
    // request really reached it.
    EXPECT_EQ(rig.Step(), gk::kStepClientLeft);
}

TEST(RoundDriverTest, TheFinalDealRequestNamesEveryHoldInOrder) {
    for (unsigned holds = 0; holds < 32; ++holds) {
        Rig rig;
        std::string request;
        // The hook sees each message the server endpoint receives, so it filters on the command
        // and stores the text of the final deal request only. It writes to the local request,
        // which is declared before the driver runs and is new for each mask.
        rig.serverEp.SetAfterReceive([&](gk::Endpoint& e) {
            const gk::TagList& received = std::as_const(e).recvList();
            const std::string* command = received.ValueOf("command");
            if (command != nullptr && *command == "FINALDEAL")
                request = *received.Encode();
        });
        RoundDriver driver(rig.server, rig.client, rig.serverEp);
        // This tests only that the optional holds a balance, not which amount it is.
        ASSERT_TRUE(driver.Open());
        FixedHolds fixed(holds);
        ASSERT_TRUE(driver.PlayRound(5, 1, fixed)) << driver.lastError();
        // The expected text lists the holds from place 1 to 5. A mask of 5, binary 00101, gives
        // HOLD1=yes, HOLD2=no, HOLD3=yes, HOLD4=no and HOLD5=no.
        std::string expected = "command=FINALDEAL";
        for (unsigned i = 0; i < 5; ++i)
            expected += "&HOLD" + std::to_string(i + 1) + ((holds >> i) & 1U ? "=yes" : "=no");
        EXPECT_EQ(request, expected) << holds;
    }
}

// A coin value of 0.5 is refused with the server's own wording, which the driver passes on through
// lastError(). The second call asks for a legal stake and still fails, this time with the driver's
// own text, and so does Close. The balance stays at 3000 because the refused round took no stake.
TEST(RoundDriverTest, AFailAnswerGivesTheServersTextAndTheServerTakesNothingMore) {
    Rig rig;
    RoundDriver driver(rig.server, rig.client, rig.serverEp);
    ASSERT_TRUE(driver.Open());
    FixedHolds none(0);
    EXPECT_FALSE(driver.PlayRound(1, 0.5, none));
    EXPECT_EQ(driver.lastError(), "Invalid coin value");
    EXPECT_FALSE(driver.PlayRound(1, 1, none));
    EXPECT_EQ(driver.lastError(), txt::kDriverCantSend);
    EXPECT_FALSE(driver.Close());
    EXPECT_EQ(rig.balance, 3000.0);
}

// Without Open the first request is BEGINPLAY, and the server, which expects CLIENTINIT first,
// names both commands in its refusal.
TEST(RoundDriverTest, ARoundBeforeOpeningIsRefused) {
    Rig rig;
    RoundDriver driver(rig.server, rig.client, rig.serverEp);
    FixedHolds none(0);
    EXPECT_FALSE(driver.PlayRound(1, 1, none));
    EXPECT_EQ(driver.lastError(), "Got BEGINPLAY wanted CLIENTINIT");
}

// The legal stake nearest to the one drawn: fewer coins, then smaller coins; 0 when even
// one quarter is too much.
int FitCoins(double balance, double* coinValue, int coins) {
    // The drawn value is tried first, and larger ones are skipped so that a stake is never raised.
    // With a balance of 2.5 and 4 coins of $5 drawn, $5 fits no coin and $1 fits two, so the
    // result is 2 and *coinValue becomes 1. A value that appears twice in the list gives the same
    // result again.
    for (double value : {*coinValue, 1.0, 0.25}) {
        if (value > *coinValue)
            continue;
        // The cast drops the fraction, so only whole coins that the balance covers are counted.
        const int fit = std::min(coins, static_cast<int>(balance / value));
        if (fit >= 1) {
            *coinValue = value;
            return fit;
        }
    }
    // *coinValue keeps the drawn value here, so the caller must look at the result before using
    // it.
    return 0;
}

class RoundDriverPropertyTest : public ::testing::TestWithParam<double> {};

// Random legal rounds: the money is conserved, never negative, and every answer agrees with
// the rules (the driver checks each answer's form).
TEST_P(RoundDriverPropertyTest, RandomRoundsConserveTheMoney) {
    const double start = GetParam();
    Rig rig(start, 20240601);
    RoundDriver driver(rig.server, rig.client, rig.serverEp);
    ASSERT_EQ(driver.Open(), start);
    // The fixed seed makes the stakes and the holds repeat from run to run, so the round number in
    // a failure message can be reached again.
    std::mt19937 gen(42);
    RandomHolds strategy(gen);
    const double coinValues[] = {0.25, 1, 5};
    double expected = start;
    int rounds = 0;
    for (; rounds < 5000; ++rounds) {
        double coinValue = coinValues[gen() % 3];
        // The stake is fitted to the test's own running balance, not to the one the server
        // reports. FitCoins may also lower coinValue, so the call below has to use the changed
        // value.
        const int coins = FitCoins(expected, &coinValue, 1 + static_cast<int>(gen() % 5));
        if (coins == 0)
            break;
        const std::optional<RoundOutcome> out = driver.PlayRound(coins, coinValue, strategy);
        ASSERT_TRUE(out) << driver.lastError() << " in round " << rounds;
        // Exact comparison works because the stakes are multiples of a quarter, which a double
        // holds without rounding.
        EXPECT_EQ(out->staked, coins * coinValue);
        EXPECT_EQ(out->returned, coinValue * PayTableEntry(coins, out->handCode));
        ASSERT_EQ(out->handCode, EvaluateHand(driver.finalHand()));
        for (int i = 0; i < 5; ++i) {
            const gk::Card& card = driver.finalHand()[i];
            // A held place must show the same card as before. A drawn place must show none of the
            // five dealt cards, not even one that was just thrown away, so the draw has to come
            // from the rest of the deck.
            if ((strategy.last >> i) & 1U) {
                ASSERT_TRUE(SameCard(card, driver.dealtHand()[i])) << "held card " << i;
                continue;
            }
            for (const gk::Card& dealt : driver.dealtHand())
                ASSERT_FALSE(SameCard(card, dealt)) << "a dealt card drawn again at " << i;
        }
        // The test keeps its own account of the money. Checking it in each round stops the run at
        // the first wrong booking rather than at the end.
        expected += out->returned - out->staked;
        ASSERT_EQ(out->balance, expected);
        ASSERT_GE(out->balance, 0);
    }
    EXPECT_EQ(rig.balance, expected);
    EXPECT_TRUE(driver.Close()) << driver.lastError();
    EXPECT_EQ(rig.Step(), gk::kStepClientLeft);
    // The large balance has to last for all 5000 rounds. The small one may run out and leave the
    // loop early, so its number of rounds is not checked.
    if (start > 10000) {
        EXPECT_EQ(rounds, 5000);
    }
}

INSTANTIATE_TEST_SUITE_P(Balances, RoundDriverPropertyTest, ::testing::Values(100000.0, 400.0));

// Answers each request with a canned text (decoded into the answer), a good one unless the
// test replaced it; an empty text is never answered.
class CannedServer final : public gk::GameServer {
  public:
    // The key is the command of the request. A test overwrites one entry and leaves the others
    // good, so the exchange runs normally up to the answer under test.
    std::map<std::string, std::string> answers = {
        {"CLIENTINIT", "command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=50.000000"},
        {"BEGINPLAY", "command=BEGINPLAYANSWER&answer=ok"},
        {"FIRSTDEAL", "command=FIRSTDEALANSWER&answer=ok&WONNR=0&" + kCards},
        {"FINALDEAL", "command=FINALDEALANSWER&answer=ok&" + kCards +
                          "&WONNR=0&MONEYWON=0.000000&MONEYLEFT=49.000000"},
        {"ENDPLAY", "command=ENDPLAYANSWER&answer=ok"},
        {"CLIENTEXIT", "command=CLIENTEXITANSWER&answer=ok"},
    };

    std::string_view GameId() const override { return "VP"; }
    // A request takes two steps: one decodes the canned text and composes the answer, and the next
    // finds the endpoint composing and sends it. A request whose command has no entry gets an
    // empty string from the map and so stays unanswered.
    int ServerStep(gk::Endpoint& ep, int) override {
        if (ep.sendAllocated() == gk::Endpoint::kSendComposing) {
            ep.Send();
            return 0;
        }
        if (ep.HasMessage() == 0)
            return 0;
        const std::string* command = ep.recvList().ValueOf("command");
        // The text is copied out before ReleaseMessage, because command points into the message
        // being released.
        const std::string text = command != nullptr ? answers[*command] : "";
        ep.ReleaseMessage();
        if (text.empty())
            return 0;
        // Decoding first turns an escaped text such as Out+of+cards into plain words before the
        // tags are set. The tags are copied in their order, which matters because TYPE and VALUE
        // repeat for each card.
        gk::TagList answer;
        answer.Decode(text);
        ep.BeginMessage();
        for (const gk::Tag* t = answer.First(); t != nullptr; t = answer.Next(t)) {
            ep.AddTag(t->name());
            ep.SetTagValue(t->value());
        }
        return 0;
    }
    void ForfeitStake(int) override {}
    int State() const override { return 0; }
    std::span<std::uint8_t> RecordImage() override { return {}; }
    std::string_view DataKey() const override { return "VPDATA"; }

    // Each empty CARDn tag announces the TYPE and VALUE that follow it. The five cards hold no
    // pair, straight or flush, which agrees with the WONNR=0 in the answers above.
    static inline const std::string kCards =
        "CARD1=&TYPE=SPADE&VALUE=1&CARD2=&TYPE=HEART&VALUE=13&CARD3=&TYPE=CLUB&VALUE=7&"
        "CARD4=&TYPE=DIAMOND&VALUE=2&CARD5=&TYPE=SPADE&VALUE=10";
};

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The request picks which canned answer is replaced. The error is a view, so it has to refer to
// text that lasts as long as the program, as a literal does.
struct BadAnswer {
    const char* name;
    const char* request;
    std::string answer;
    std::string_view error;
};

class RoundDriverAnswerTest : public ::testing::TestWithParam<BadAnswer> {};

TEST_P(RoundDriverAnswerTest, AnUnexpectedAnswerEndsTheCallWithItsText) {
    CannedServer server;
    server.answers[GetParam().request] = GetParam().answer;
    gk::Endpoint client;
    gk::Endpoint serverEp;
    gk::ConnectLoopback(client, serverEp);
    RoundDriver driver(server, client, serverEp);
    FixedHolds none(0);
    // Only the opening rows go through Open. The others start with PlayRound at once, which works
    // here because this server, unlike the real one, checks no order of requests.
    const bool ok = std::string_view(GetParam().request) == "CLIENTINIT"
                        ? driver.Open().has_value()
                        : driver.PlayRound(1, 1, none).has_value();
    EXPECT_FALSE(ok);
    EXPECT_EQ(driver.lastError(), GetParam().error);
}

// The rows follow the order of a round. HandCodeAfterTheCards has every tag, but WONNR stands
// last: the search for it goes past the cards, and CARD1 is then missing. The two bad card rows
// show that a suit in lower case and the value 14 are both refused, with the card named. An empty
// answer in the last row means silence, which the driver reports as a server that is gone.
INSTANTIATE_TEST_SUITE_P(
    Answers, RoundDriverAnswerTest,
    ::testing::Values(
        BadAnswer{"MoneyNotANumber", "CLIENTINIT",
                  "command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=lots",
                  gk::frame::kClientInitNoMoney},
        BadAnswer{"WrongName", "BEGINPLAY", "command=FIRSTDEALANSWER&answer=ok",
                  gk::frame::kBeginPlayInvalid},
        BadAnswer{"FailWithoutText", "BEGINPLAY", "command=BEGINPLAYANSWER&answer=fail",
                  gk::frame::kBeginPlayNotOk},
        BadAnswer{"FailWithText", "BEGINPLAY",
                  "command=BEGINPLAYANSWER&answer=fail&errormsg=Out+of+cards", "Out of cards"},
        BadAnswer{"NoHandCode", "FIRSTDEAL",
                  "command=FIRSTDEALANSWER&answer=ok&" + CannedServer::kCards,
                  txt::kFirstDealNoWonNr},
        BadAnswer{"HandCodeAfterTheCards", "FIRSTDEAL",
                  "command=FIRSTDEALANSWER&answer=ok&" + CannedServer::kCards + "&WONNR=0",
                  "Can't find tag CARD1"},
        BadAnswer{"HandCodeOutOfRange", "FIRSTDEAL",
                  "command=FIRSTDEALANSWER&answer=ok&WONNR=10&" + CannedServer::kCards,
                  txt::kDriverBadHandCode},
        BadAnswer{"SuitInLowerCase", "FIRSTDEAL",
                  "command=FIRSTDEALANSWER&answer=ok&WONNR=0&CARD1=&TYPE=SPADE&VALUE=1&"
                  "CARD2=&TYPE=HEART&VALUE=13&CARD3=&TYPE=club&VALUE=7",
                  "Can't get CARD3 data"},
        BadAnswer{"CardValueOutOfRange", "FIRSTDEAL",
                  "command=FIRSTDEALANSWER&answer=ok&WONNR=0&CARD1=&TYPE=SPADE&VALUE=14",
                  "Can't get CARD1 data"},
        BadAnswer{"NoMoneyLeft", "FINALDEAL",
                  "command=FINALDEALANSWER&answer=ok&" + CannedServer::kCards +
                      "&WONNR=0&MONEYWON=0.000000",
                  txt::kFinalDealNoMoneyLeft},
        BadAnswer{"MoneyWonNotANumber", "FINALDEAL",
                  "command=FINALDEALANSWER&answer=ok&" + CannedServer::kCards +
                      "&WONNR=0&MONEYWON=x&MONEYLEFT=49",
                  txt::kFinalDealBadMoneyWon},
        BadAnswer{"EndPlayNotAnswered", "ENDPLAY", "", gk::frame::kDriverServerGone}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vp
