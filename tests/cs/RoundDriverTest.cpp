// The round driver: whole rounds through real messages, its checks of every answer, and a
// property run of thousands of random rounds that must keep the money conserved.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cs/protocol/RoundDriver.h"
#include "cs/rules/Payout.h"
#include "cs/server/Server.h"
#include "tests/cs/CsTestSupport.h"

namespace cs {
namespace {

using test::Num;
using test::Pairs;

// Runs the round driver against two kinds of server. The real one, joined by a loopback pair,
// shows that whole rounds, balances and refusals come through correctly; a canned one sends single
// wrong answers to show which check catches them. The last part plays random rounds and compares
// results and money with a separate poker ranking. Strategies stand in for the player: the driver
// asks them whether to raise once the first six cards are known, and this one gives a fixed answer
// and records what it was shown.
class FixedStrategy final : public Strategy {
  public:
    explicit FixedStrategy(bool raise) : raise_(raise) {}
    bool Raise(const std::array<int, 5>& player, int dealerOpen) override {
        seen.push_back(player);
        open.push_back(dealerOpen);
        return raise_;
    }
    // One entry is added for each decision asked for, so an empty list proves that the round ended
    // before the player's choice.
    std::vector<std::array<int, 5>> seen;
    std::vector<int> open;

  private:
    bool raise_;
};

// The real server on a loopback pair, with a play-money balance.
class DriverRig : public ::testing::Test {
  protected:
    // The order of these members matters: money is built on balance, env refers to money and
    // random, the server is made from env, and the driver takes the server and both endpoints. The
    // tests read balance directly to see what was really booked.
    double balance = 3000;
    gk::LocalPlayMoney money{balance};
    gk::CardRandom random{77};
    gk::ServerEnv env{money, random, {}, {}};
    std::unique_ptr<gk::GameServer> server = ServerInit("CS", env);
    gk::Endpoint client;
    gk::Endpoint serverEp;
    RoundDriver driver{*server, client, serverEp};

    // The endpoints are joined after all members exist and before a test body can send anything.
    DriverRig() { gk::ConnectLoopback(client, serverEp); }
};

TEST_F(DriverRig, OpensPlaysAndCloses) {
    EXPECT_EQ(driver.Open(), 3000.0);
    EXPECT_EQ(driver.minAnte(), 5);
    EXPECT_EQ(driver.maxAnte(), 500);

    FixedStrategy raise(true);
    const std::optional<RoundOutcome> won = driver.PlayRound(10, raise);
    ASSERT_TRUE(won) << driver.lastError();
    // A raise doubles the ante as an extra bet: 10 + 20 = 30.
    EXPECT_EQ(won->staked, 30);
    EXPECT_EQ(won->balance, balance);
    // The stake has already left the balance, so the new balance is the old one less the stake
    // plus whatever came back.
    EXPECT_EQ(won->balance, 3000 + won->returned - won->staked);
    EXPECT_GE(won->result, 0);
    const auto& cards = driver.lastCards();
    // The server's own record is the reference for the cards the driver collected from two
    // separate messages.
    const auto& rec = static_cast<Server&>(*server).record();
    EXPECT_TRUE(std::equal(cards.begin(), cards.end(), rec.cards));
    EXPECT_EQ(won->result, rec.result);
    ASSERT_EQ(raise.seen.size(), 1u);
    EXPECT_TRUE(std::equal(raise.seen[0].begin(), raise.seen[0].end(), rec.cards));
    // Cards 0 to 4 are the player's, 5 is the dealer's open card and 6 to 9 are the rest of the
    // dealer's hand.
    EXPECT_EQ(raise.open[0], rec.cards[5]);

    const double before = balance;
    FixedStrategy fold(false);
    const std::optional<RoundOutcome> folded = driver.PlayRound(25, fold);
    ASSERT_TRUE(folded) << driver.lastError();
    EXPECT_EQ(folded->result, kResultSurrendered);
    // Folding costs the ante alone, since the bet of twice the ante was never placed.
    EXPECT_EQ(folded->staked, 25);
    EXPECT_EQ(folded->returned, 0);
    EXPECT_EQ(folded->balance, before - 25);
    EXPECT_EQ(balance, before - 25);
    EXPECT_EQ(driver.lastCards()[5], fold.open[0]);
    // After a fold the dealer's other cards are not known to the driver, and -1 marks the place of
    // the first of them.
    EXPECT_EQ(driver.lastCards()[6], -1);

    EXPECT_TRUE(driver.Close()) << driver.lastError();
    EXPECT_EQ(server->State(), Num(ServerStateNo::kFinished));
    // Once finished, a further step must report that the client has left.
    EXPECT_EQ(server->ServerStep(serverEp, 1), gk::kStepClientLeft);
}

TEST_F(DriverRig, CloseRightAfterOpen) {
    ASSERT_TRUE(driver.Open());
    EXPECT_TRUE(driver.Close()) << driver.lastError();
}

TEST_F(DriverRig, ReportsTheServersRefusalAndThenItsSilence) {
    ASSERT_TRUE(driver.Open());
    FixedStrategy raise(true);
    // An ante of 4 is below the minimum of 5. The server's own message becomes the error, and no
    // money moves.
    EXPECT_FALSE(driver.PlayRound(4, raise));
    EXPECT_EQ(driver.lastError(), "Invalid ante amount");
    EXPECT_EQ(balance, 3000);
    // After its refusal the server answers nothing more, so even a valid ante now fails.
    EXPECT_FALSE(driver.PlayRound(10, raise));
    EXPECT_EQ(driver.lastError(), "BEGINPLAYANSWER: no answer from the server");
    EXPECT_TRUE(raise.seen.empty());
}

TEST_F(DriverRig, CallsOutOfOrderGetTheServersAnswer) {
    FixedStrategy raise(true);
    EXPECT_FALSE(driver.PlayRound(10, raise));
    // Without Open the server is still waiting for CLIENTINIT, and its complaint is passed on
    // unchanged.
    EXPECT_EQ(driver.lastError(), "Got BEGINPLAY wanted CLIENTINIT");
}

TEST_F(DriverRig, OpeningTwiceFails) {
    ASSERT_TRUE(driver.Open());
    EXPECT_FALSE(driver.Open());
    // The first Open moved the server on to BEGINPLAY, so a second CLIENTINIT is out of turn.
    EXPECT_EQ(driver.lastError(), "Got CLIENTINIT wanted BEGINPLAY");
}

// A server that answers each request with a canned message, to show what the driver checks.
class CannedServer final : public gk::GameServer {
  public:
    // Keyed by the request's command. The defaults are good answers, so a test that replaces one
    // entry knows which step must fail. The tags are kept as an ordered list because their order
    // in the message matters to the driver.
    std::map<std::string, Pairs> answers{
        {"CLIENTINIT",
         {{"command", "CLIENTINITANSWER"},
          {"answer", "ok"},
          {"MONEYAMOUNT", "3000.000000"},
          {"MINBET", "5.000000"},
          {"MAXBET", "500.000000"}}},
        {"BEGINPLAY",
         {{"command", "BEGINPLAYANSWER"}, {"answer", "ok"}, {"MONEYAMOUNT", "3000.000000"}}},
        {"FIRSTDEAL",
         {{"command", "FIRSTDEALANSWER"},
          {"answer", "ok"},
          {"FIRSTCARDS", "0,1,2,3,4,5"},
          {"MONEYLEFT", "2990.000000"}}},
        {"PLAYERBET",
         {{"command", "PLAYERBETANSWER"},
          {"answer", "ok"},
          {"SECONDCARDS", "6,7,8,9,1,2970.000000"}}},
        {"PLAYERSUR", {{"command", "PLAYERSURANSWER"}, {"answer", "ok"}}},
        {"ENDPLAY", {{"command", "ENDPLAYANSWER"}, {"answer", "ok"}}},
        {"CLIENTEXIT", {{"command", "CLIENTEXITANSWER"}, {"answer", "ok"}}}};
    bool keepRequests = false;  // never release a request: later ones are refused

    std::string_view GameId() const override { return "CS"; }
    int ServerStep(gk::Endpoint& ep, int) override {
        // A message that is still waiting has to go out before a new answer can be built.
        if (ep.CanSend() == 0) {
            ep.Send();
            return 0;
        }
        if (ep.HasMessage() == 0 || answered_)
            return 0;
        const std::string* command = ep.recvList().ValueOf("command");
        // The lookup is finished before the message is released, because command points to text
        // from the received list.
        const auto it = answers.find(command != nullptr ? *command : "");
        if (keepRequests)
            answered_ = true;
        else
            ep.ReleaseMessage();
        // An unknown command and an empty list of tags both leave the client without an answer.
        if (it == answers.end() || it->second.empty())
            return 0;  // silence
        ep.BeginMessage();
        for (const auto& [name, value] : it->second) {
            ep.AddTag(name);
            ep.SetTagValue(value);
        }
        ep.Send();
        return 0;
    }
    void ForfeitStake(int) override {}
    int State() const override { return 0; }
    std::span<std::uint8_t> RecordImage() override { return {}; }
    std::string_view DataKey() const override { return "CSDATA"; }

  private:
    bool answered_ = false;
};

enum class Call { kOpen, kRound, kClose };

// One bad answer and the exact error it must cause. An empty answer stands for silence.
struct CannedCase {
    Call call;
    std::string request;
    Pairs answer;
    std::string error;
};

class DriverChecksTest : public ::testing::TestWithParam<CannedCase> {};

TEST_P(DriverChecksTest, RejectsTheAnswer) {
    const CannedCase& c = GetParam();
    CannedServer server;
    // Replaces the answer to one request and keeps the others, so the driver gets as far as that
    // request.
    server.answers[c.request] = c.answer;
    gk::Endpoint client;
    gk::Endpoint serverEp;
    gk::ConnectLoopback(client, serverEp);
    RoundDriver driver(server, client, serverEp);
    FixedStrategy raise(true);
    bool ok = false;
    switch (c.call) {
        case Call::kOpen:
            ok = driver.Open().has_value();
            break;
        case Call::kRound:
            // No Open is needed first, because the canned server answers requests in whatever
            // order they come.
            ok = driver.PlayRound(10, raise).has_value();
            break;
        case Call::kClose:
            ok = driver.Close();
            break;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(driver.lastError(), c.error);
    // A rejected answer must still be taken off the endpoint, or the next call would find it
    // there.
    EXPECT_EQ(client.HasMessage(), 0) << "the bad answer was left on the endpoint";
}

// The cases follow the order of a session. They cover a wrong command, an answer other than ok
// with and without an errormsg, missing or misplaced tags, and values out of range, such as card
// 52 when the highest is 51, or result 4. If an errormsg is present, it replaces the driver's own
// text.
INSTANTIATE_TEST_SUITE_P(
    EveryAnswer, DriverChecksTest,
    ::testing::Values(
        CannedCase{Call::kOpen,
                   "CLIENTINIT",
                   {{"command", "BEGINPLAYANSWER"}, {"answer", "ok"}},
                   "CLIENTINITANSWER: Invalid answerstring"},
        CannedCase{Call::kOpen,
                   "CLIENTINIT",
                   {{"command", "CLIENTINITANSWER"}, {"answer", "fail"}},
                   "CLIENTINITANSWER: Answer != ok"},
        CannedCase{Call::kOpen,
                   "CLIENTINIT",
                   {{"command", "CLIENTINITANSWER"},
                    {"answer", "fail"},
                    {"errormsg", "DB_INVALID_DATA_ERR"}},
                   "DB_INVALID_DATA_ERR"},
        CannedCase{Call::kOpen,
                   "CLIENTINIT",
                   {{"command", "CLIENTINITANSWER"}, {"answer", "ok"}, {"MONEYAMOUNT", "lots"}},
                   "CLIENTINITANSWER: Can't get MONEYAMOUNT"},
        CannedCase{Call::kOpen,
                   "CLIENTINIT",
                   {{"command", "CLIENTINITANSWER"},
                    {"answer", "ok"},
                    {"MONEYAMOUNT", "1"},
                    {"MAXBET", "1"}},
                   "CLIENTINITANSWER: Can't find tag MINBET"},
        // Tags are searched forward from the answer tag.
        CannedCase{Call::kRound,
                   "BEGINPLAY",
                   {{"command", "BEGINPLAYANSWER"}, {"MONEYAMOUNT", "1"}, {"answer", "ok"}},
                   "BEGINPLAYANSWER: Can't find tag MONEYAMOUNT"},
        CannedCase{Call::kRound, "BEGINPLAY", {}, "BEGINPLAYANSWER: no answer from the server"},
        CannedCase{Call::kRound,
                   "FIRSTDEAL",
                   {{"command", "FIRSTDEALANSWER"},
                    {"answer", "ok"},
                    {"FIRSTCARDS", "0,1,2,3,4"},
                    {"MONEYLEFT", "1"}},
                   "FIRSTDEALANSWER: FIRSTCARDS are not six card numbers"},
        CannedCase{Call::kRound,
                   "FIRSTDEAL",
                   {{"command", "FIRSTDEALANSWER"},
                    {"answer", "ok"},
                    {"FIRSTCARDS", "0,1,2,3,4,52"},
                    {"MONEYLEFT", "1"}},
                   "FIRSTDEALANSWER: FIRSTCARDS are not six card numbers"},
        CannedCase{
            Call::kRound,
            "FIRSTDEAL",
            {{"command", "FIRSTDEALANSWER"}, {"answer", "ok"}, {"FIRSTCARDS", "0,1,2,3,4,5"}},
            "FIRSTDEALANSWER: Can't find tag MONEYLEFT"},
        CannedCase{Call::kRound,
                   "PLAYERBET",
                   {{"command", "PLAYERBETANSWER"}, {"answer", "ok"}},
                   "PLAYERBETANSWER: Can't find tag SECONDCARDS"},
        CannedCase{Call::kRound,
                   "PLAYERBET",
                   {{"command", "PLAYERBETANSWER"}, {"answer", "ok"}, {"SECONDCARDS", "6,7,8,9,1"}},
                   "PLAYERBETANSWER: SECONDCARDS are not four card numbers, result, balance"},
        CannedCase{
            Call::kRound,
            "PLAYERBET",
            {{"command", "PLAYERBETANSWER"}, {"answer", "ok"}, {"SECONDCARDS", "6,7,8,9,4,1.0"}},
            "PLAYERBETANSWER: SECONDCARDS carry an unknown result"},
        CannedCase{Call::kRound,
                   "ENDPLAY",
                   {{"command", "ENDPLAYanswer"},
                    {"answer", "fail"},
                    {"errormsg", "Got ENDPLAY wanted X"}},
                   "Got ENDPLAY wanted X"},
        CannedCase{Call::kClose,
                   "CLIENTEXIT",
                   {{"command", "CLIENTEXITANSWER"}, {"answer", "no"}},
                   "CLIENTEXITANSWER: Answer != ok"},
        // The canned server never ends: the driver sees that the client was not let go.
        CannedCase{Call::kClose, "", {}, "CLIENTEXITANSWER: the server did not end"}));

TEST(DriverChecks, ARequestTheServerNeverTakesIsReported) {
    CannedServer server;
    server.keepRequests = true;
    gk::Endpoint client;
    gk::Endpoint serverEp;
    gk::ConnectLoopback(client, serverEp);
    RoundDriver driver(server, client, serverEp);
    // The first request is answered but never released, so Open succeeds while the server's side
    // stays occupied.
    ASSERT_TRUE(driver.Open());
    FixedStrategy raise(true);
    EXPECT_FALSE(driver.PlayRound(10, raise));
    EXPECT_EQ(driver.lastError(), "BEGINPLAYANSWER: the server does not take the request");
    EXPECT_FALSE(driver.PlayRound(10, raise));
    // The request of the failed round is still waiting in the client endpoint, so the next round
    // is stopped before it can send.
    EXPECT_EQ(driver.lastError(), "BEGINPLAY: the client endpoint still holds an unsent request");
}

// --- The property run ---

// A plain poker ranking, written apart from the game's rules: category 0 high card .. 9
// royal flush, then the values that break ties.
struct Ranking {
    int category = 0;
    // Values sorted by how often they occur and then by height: kings and threes with a five give
    // 13, 3, 5. Straights and straight flushes keep just their top.
    std::vector<int> keys;
    // Needed to decide whether the dealer qualifies; it takes no part in comparing hands.
    bool aceKing = false;
    // The category decides first, and the keys are compared from left to right when it is equal.
    bool operator<(const Ranking& o) const {
        return std::tie(category, keys) < std::tie(o.category, o.keys);
    }
    bool operator==(const Ranking& o) const { return category == o.category && keys == o.keys; }
};

// Counts how often each value occurs and derives the whole ranking from those groups. It expects
// five different cards numbered 0 to 51.
Ranking Rank(const int* cards) {
    std::map<int, int> counts;
    std::set<int> suits;
    for (int i = 0; i < 5; ++i) {
        ++counts[cards[i] % 13 + 2];
        suits.insert(cards[i] / 13);
    }
    std::vector<std::pair<int, int>> groups;  // (count, value), largest first
    for (const auto& [value, count] : counts) groups.emplace_back(count, value);
    // Sorting through reverse iterators puts the largest count first and, among equal counts, the
    // highest value.
    std::sort(groups.rbegin(), groups.rend());
    Ranking r;
    for (const auto& g : groups) r.keys.push_back(g.second);
    r.aceKing = counts.count(14) && counts.count(13);
    const bool flush = suits.size() == 1;
    int top = 0;
    if (groups.size() == 5) {
        // With five different values a spread of 4 can only be a run, as in 9 - 5. A-5-4-3-2 has a
        // spread of 12 and needs its own test.
        if (r.keys.front() - r.keys.back() == 4)
            top = r.keys.front();
        else if (r.keys == std::vector<int>{14, 5, 4, 3, 2})
            top = 5;
    }
    // The tests run from the strongest hand down, and the first match wins. The keys shrink to the
    // top card, so that a five-high straight compares as 5 and not by its ace.
    if (top && flush)
        r = {top == 14 ? 9 : 8, {top}, r.aceKing};
    else if (groups[0].first == 4)
        r.category = 7;
    else if (groups[0].first == 3 && groups[1].first == 2)
        r.category = 6;
    else if (flush)
        r.category = 5;
    else if (top)
        r = {4, {top}, r.aceKing};
    else if (groups[0].first == 3)
        r.category = 3;
    else if (groups[0].first == 2 && groups[1].first == 2)
        r.category = 2;
    else if (groups[0].first == 2)
        r.category = 1;
    return r;
}

// What a raised round must give back, by the plain ranking: (result, returned).
std::pair<int, double> Expected(const std::array<int, 10>& cards, double ante) {
    // Indexed by Ranking::category, so a flush, category 5, pays 5 to 1. High card and pair both
    // pay even money.
    static constexpr int kOdds[] = {1, 1, 2, 3, 4, 5, 7, 20, 50, 200};
    const Ranking player = Rank(cards.data());
    const Ranking dealer = Rank(cards.data() + 5);
    // This comes before any comparison: the player gets the same 4 * ante even with the worse
    // hand. For an ante of 10 that is the stake of 30 plus 10.
    if (dealer.category == 0 && !dealer.aceKing)
        return {kResultDealerNotQualified, 4 * ante};
    if (dealer < player)
        return {kResultPlayerWins, 4 * ante + 2 * ante * kOdds[player.category]};
    if (player == dealer)
        return {kResultPush, 3 * ante};
    return {kResultDealerWins, 0};
}

class RandomStrategy final : public Strategy {
  public:
    explicit RandomStrategy(std::mt19937& rng) : rng_(rng) {}
    // Raises about three times in four, so that folded rounds occur as well.
    bool Raise(const std::array<int, 5>&, int) override { return rng_() % 4 != 0; }

  private:
    // Shared with the choice of antes, so one seed fixes the whole course of a run.
    std::mt19937& rng_;
};

// Returns void because the ASSERT macros need that; the number of completed rounds goes out
// through played, even when a check stops the run early.
void PlayRandomRounds(double start, int rounds, unsigned seed, int* played) {
    double balance = start;
    gk::LocalPlayMoney money(balance);
    gk::CardRandom random(seed);
    gk::ServerEnv env{money, random, {}, {}};
    auto server = ServerInit("CS", env);
    gk::Endpoint client;
    gk::Endpoint serverEp;
    gk::ConnectLoopback(client, serverEp);
    RoundDriver driver(*server, client, serverEp);
    ASSERT_EQ(driver.Open(), start) << driver.lastError();
    std::mt19937 rng(seed);
    RandomStrategy strategy(rng);
    double net = 0;
    std::set<int> results;
    for (*played = 0; *played < rounds; ++*played) {
        // Quarter-dollar antes keep every sum exact; the largest the balance allows is tried
        // often, to meet the one-third rule at its edge.
        const double most = std::min(500.0, std::floor(balance / 3 * 4) / 4);
        // Below 15 the balance cannot cover a raise on the minimum ante of 5, so the run ends
        // normally.
        if (most < 5)
            break;
        // Number of quarter steps above the minimum: for a largest ante of 20 it is 60, and the
        // draw from 0 to 60 gives 5 to 20. The + 1 also keeps the modulus above zero when the
        // largest ante is 5.
        const int quarters = static_cast<int>((most - 5) * 4);
        const double ante =
            rng() % 5 == 0 ? most : 5 + static_cast<int>(rng() % (quarters + 1)) / 4.0;
        const std::optional<RoundOutcome> out = driver.PlayRound(ante, strategy);
        ASSERT_TRUE(out) << "round " << *played << ": " << driver.lastError();
        net += out->returned - out->staked;
        // Both sides must match exactly after each round, which the quarter steps make possible.
        ASSERT_EQ(out->balance, balance) << "reported and real balance differ";
        ASSERT_GE(balance, 0);
        results.insert(out->result);
        if (out->result == kResultSurrendered) {
            ASSERT_EQ(out->staked, ante);
            ASSERT_EQ(out->returned, 0);
            // A folded round leaves the dealer's hand incomplete, so there is nothing to rank.
            continue;
        }
        ASSERT_EQ(out->staked, 3 * ante);
        const auto [result, returned] = Expected(driver.lastCards(), ante);
        ASSERT_EQ(out->result, result) << "round " << *played;
        ASSERT_EQ(out->returned, returned) << "round " << *played;
    }
    // Adding up the driver's reports must lead to the same balance as the real bookings.
    EXPECT_EQ(balance, start + net);
    EXPECT_TRUE(driver.Close()) << driver.lastError();
    // A push needs two equal hands and is too rare to count on here (the showdown tests
    // cover it).
    if (rounds > 1000) {
        results.erase(kResultPush);
        // A long run must have met the four other outcomes, or their checks above would prove
        // nothing.
        EXPECT_EQ(results, (std::set<int>{-1, 0, 1, 2}));
    }
}

TEST(RoundDriverProperty, RandomRoundsKeepTheMoneyConserved) {
    int played = 0;
    PlayRandomRounds(1e7, 20000, 2024, &played);
    // Reaching the full count shows that the balance never fell too low to go on.
    EXPECT_EQ(played, 20000);
}

// A start of 60 allows a first ante of up to 20, so a few lost raises bring the balance down to
// its limit. Twenty seeds give different ways there.
TEST(RoundDriverProperty, ASmallBalanceIsPlayedDownToTheLastAnte) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        int played = 0;
        PlayRandomRounds(60, 1000, seed, &played);
        EXPECT_GT(played, 0);
    }
}

}  // namespace
}  // namespace cs
