// Whole rounds through the round driver: what it reports, what it refuses, and thousands
// of random legal rounds that must keep the money right.
#include "bj/protocol/RoundDriver.h"

#include <gtest/gtest.h>

#include <random>

#include "bj/rules/HandRules.h"
#include "tests/bj/BjTable.h"

namespace {

using bjtest::C;
using bjtest::Table;

class Fixed final : public bj::Strategy {
  public:
    explicit Fixed(bj::Action action, bool insure = false) : action_(action), insure_(insure) {}
    bj::Action Decide(const bj::HandView& hand, const gk::Card&) override {
        seen.push_back(hand);
        return action_;
    }
    bool WantInsurance(const bj::HandView&, const gk::Card&) override {
        ++insuranceAsked;
        return insure_;
    }
    std::vector<bj::HandView> seen;
    int insuranceAsked = 0;

  private:
    bj::Action action_;
    bool insure_;
};

// Any action, insurance at random: every choice the driver lets through must be legal.
class RandomPlayer final : public bj::Strategy {
  public:
    explicit RandomPlayer(std::uint32_t seed) : rng_(seed) {}
    bj::Action Decide(const bj::HandView& hand, const gk::Card&) override {
        EXPECT_GE(hand.total, 2);
        EXPECT_LE(hand.total, 20);
        EXPECT_EQ(hand.total, bj::BestTotal(Pile(hand)));
        return static_cast<bj::Action>(rng_() % 4);
    }
    bool WantInsurance(const bj::HandView&, const gk::Card& up) override {
        EXPECT_EQ(up.value, 1);
        return rng_() % 2 == 0;
    }

  private:
    static gk::CardPile Pile(const bj::HandView& hand) {
        gk::CardPile pile{};
        for (const gk::Card& c : hand.cards) pile.AddCard(c.suit, c.value);
        return pile;
    }
    std::mt19937 rng_;
};

struct Session : Table {
    explicit Session(double start = 3000, std::uint32_t seed = 0) : Table(start, seed) {}
    bj::RoundDriver driver{server, client, serverEp};
};

TEST(BjRoundDriver, OpenPlayClose) {
    Session s;
    ASSERT_EQ(s.driver.Open(), 3000.0);
    EXPECT_EQ(s.driver.minBet(), 5);
    EXPECT_EQ(s.driver.maxBet(), 500);
    // Seed 0 deals king and six against a two: standing on 16, the dealer draws to 17+.
    Fixed stand(bj::Action::kStand);
    const std::optional<bj::RoundOutcome> round = s.driver.PlayRound(10, stand);
    ASSERT_TRUE(round) << s.driver.lastError();
    ASSERT_EQ(stand.seen.size(), 1u);
    const bj::HandView& first = stand.seen[0];
    ASSERT_EQ(first.cards.size(), 2u);
    EXPECT_EQ(first.cards[0].value, 13);
    EXPECT_EQ(first.cards[1].value, 6);
    EXPECT_EQ(first.total, 16);
    EXPECT_FALSE(first.soft);
    EXPECT_TRUE(first.canDouble);
    EXPECT_FALSE(first.canSplit);
    EXPECT_FALSE(first.splitHand);
    EXPECT_EQ(round->staked, 10);
    EXPECT_EQ(round->balance, s.balance);
    EXPECT_EQ(round->balance, 3000 + round->returned - round->staked);
    EXPECT_TRUE(s.driver.Close()) << s.driver.lastError();
    EXPECT_EQ(s.Step(), -1);
}

TEST(BjRoundDriver, SplitDoubleAndInsuranceAreAccounted) {
    Session s;
    ASSERT_TRUE(s.driver.Open());
    // Rig the next shuffle: BEGINPLAY reshuffles, so the deck is stacked once it is dealt
    // from by hand instead: play the round's messages ourselves up to the deal.
    class Script final : public bj::Strategy {
      public:
        bj::Action Decide(const bj::HandView& hand, const gk::Card&) override {
            if (hand.canSplit)
                return bj::Action::kSplit;
            return hand.canDouble ? bj::Action::kDouble : bj::Action::kStand;
        }
        bool WantInsurance(const bj::HandView&, const gk::Card&) override { return true; }
    } script;
    // Find a seed whose first deal is a pair against a dealer ace.
    for (std::uint32_t seed = 1;; ++seed) {
        gk::CardRandom probe(seed);
        gk::CardPile deck{};
        deck.FillShuffled(probe);
        const gk::Card p1 = deck.cards[51], p2 = deck.cards[50], up = deck.cards[49];
        if (bj::CardPoints(p1.value) == bj::CardPoints(p2.value) && up.value == 1) {
            s.random.Seed(seed);
            break;
        }
    }
    const std::optional<bj::RoundOutcome> round = s.driver.PlayRound(10, script);
    ASSERT_TRUE(round) << s.driver.lastError();
    // Two hands, each doubled unless split aces, each insured for half its stake.
    EXPECT_GE(round->staked, 30);
    EXPECT_EQ(round->balance, s.balance);
    EXPECT_EQ(round->balance, 3000 + round->returned - round->staked);
}

TEST(BjRoundDriver, RefusesBadBetsWithoutSending) {
    Session s(100);
    ASSERT_TRUE(s.driver.Open());
    Fixed stand(bj::Action::kStand);
    EXPECT_FALSE(s.driver.PlayRound(4, stand));
    EXPECT_EQ(s.driver.lastError(), "RoundDriver: bet outside the table limits");
    EXPECT_FALSE(s.driver.PlayRound(501, stand));
    EXPECT_EQ(s.driver.lastError(), "RoundDriver: bet outside the table limits");
    EXPECT_EQ(s.server.State(), 2);
    EXPECT_TRUE(s.driver.PlayRound(100, stand)) << s.driver.lastError();
}

TEST(BjRoundDriver, ServerRefusalEndsTheSession) {
    Session s;
    ASSERT_TRUE(s.driver.Open());
    s.balance = 3;  // changed behind the driver's back
    Fixed stand(bj::Action::kStand);
    EXPECT_FALSE(s.driver.PlayRound(10, stand));
    EXPECT_EQ(s.driver.lastError(), "DB_NOT_ENOUGH_MONEY_ERR");
    EXPECT_FALSE(s.driver.PlayRound(10, stand));
    EXPECT_EQ(s.driver.lastError(),
              "RoundDriver: an earlier exchange failed; the session cannot go on");
    EXPECT_FALSE(s.driver.Close());
    EXPECT_EQ(s.Step(), -2);
    EXPECT_EQ(s.balance, 3);
}

// Double and split asked for where they are not allowed are played as hits.
TEST(BjRoundDriver, InapplicableChoicesAreHits) {
    Session s;
    ASSERT_TRUE(s.driver.Open());
    Fixed splitter(bj::Action::kSplit);
    for (int i = 0; i < 50; ++i) {
        const std::optional<bj::RoundOutcome> round = s.driver.PlayRound(10, splitter);
        ASSERT_TRUE(round) << s.driver.lastError();
    }
    EXPECT_TRUE(s.driver.Close());
}

TEST(BjRoundDriver, RandomRoundsKeepTheMoneyRight) {
    constexpr int kRounds = 5000;
    Session s(3000, 20240601);
    int answers = 0;
    s.client.SetAfterReceive([&answers](gk::Endpoint& ep) {
        ++answers;
        const gk::TagList& m = ep.recvList();
        const gk::Tag* first = m.First();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->name(), "command");
        EXPECT_TRUE(first->value().ends_with("ANSWER")) << first->value();
        const std::string* answer = m.ValueOf("answer");
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(*answer, "ok") << (m.ValueOf("errormsg") ? *m.ValueOf("errormsg") : "");
    });
    ASSERT_TRUE(s.driver.Open());
    RandomPlayer player(7);
    std::mt19937 bets(11);
    const double start = s.balance;
    double net = 0, toppedUp = 0;
    for (int i = 0; i < kRounds; ++i) {
        if (s.balance < 5) {
            // Between rounds, as a deposit would; the server reads it at "BEGINPLAY".
            s.balance += 1000;
            toppedUp += 1000;
        }
        const double cap = std::min(500.0, s.balance);
        const double bet = 5 + static_cast<double>(bets() % static_cast<unsigned>(cap - 4));
        const double before = s.balance;
        const std::optional<bj::RoundOutcome> round = s.driver.PlayRound(bet, player);
        ASSERT_TRUE(round) << "round " << i << ": " << s.driver.lastError();
        EXPECT_GE(round->staked, bet);
        EXPECT_GE(round->returned, 0);
        EXPECT_EQ(round->balance, s.balance);
        EXPECT_EQ(round->balance, before + round->returned - round->staked) << "round " << i;
        EXPECT_GE(s.balance, 0);
        net += round->returned - round->staked;
        ASSERT_EQ(s.server.State(), 2);
    }
    EXPECT_EQ(s.balance, start + toppedUp + net);
    EXPECT_GE(answers, 6 * kRounds);
    EXPECT_TRUE(s.driver.Close());
}

}  // namespace
