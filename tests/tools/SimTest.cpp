// The simulator: deterministic for a seed and thread count, money conserved in every
// thread, and a plausible return for each game.
#include <gtest/gtest.h>

#include <cstdint>

#include "gamekit/server/CardRandom.h"
#include "tests/tools/SimRuns.h"
#include "tools/sim/Simulator.h"

namespace {

using sim_test::Options;

TEST(Simulator, SharesAndSeedsOfThreads) {
    long long sum = 0;
    for (int i = 0; i < 7; ++i) {
        const long long share = sim::RoundsOfThread(100, 7, i);
        EXPECT_EQ(share, i < 2 ? 15 : 14);
        sum += share;
    }
    EXPECT_EQ(sum, 100);
    EXPECT_EQ(sim::ThreadSeed(12345, 1, 0), 12345U);
    // With 2^20 threads they start 4096 draws apart along the one sequence.
    gk::CardRandom random(99);
    for (int i = 0; i < 3 * 4096; ++i) {
        random.Next();
    }
    EXPECT_EQ(sim::ThreadSeed(99, 1 << 20, 3), random.state());
}

TEST(Simulator, DrawsBetweenTwoStatesOfTheSequence) {
    gk::CardRandom random(0xDEADBEEF);
    for (std::uint32_t n = 0; n < 300; ++n) {
        ASSERT_EQ(sim::DrawsBetween(0xDEADBEEF, random.state()), n);
        random.Next();
    }
    // Thread seeds lie a known number of draws apart, up to the whole length less one.
    for (const std::uint32_t seed : {0U, 1U, 0x80000000U, 0xFFFFFFFFU, 2531011U}) {
        EXPECT_EQ(sim::DrawsBetween(seed, sim::ThreadSeed(seed, 4, 1)), 1U << 30U);
        EXPECT_EQ(sim::DrawsBetween(seed, sim::ThreadSeed(seed, 4, 3)), 3U << 30U);
        EXPECT_EQ(sim::DrawsBetween(seed, sim::ThreadSeed(seed, 1 << 20, 3)), 3U * 4096U);
        EXPECT_EQ(sim::DrawsBetween(sim::ThreadSeed(seed, 1 << 20, 1), seed), 0xFFFFF000U);
    }
}

TEST(Simulator, CountsDrawsAndTellsWhenRoundsWereDealtTwice) {
    // A Black Jack round shuffles one deck: 52 draws (more than 2048 rounds, so the count
    // is taken at several looks).
    const sim::SimReport r = sim::RunSimulation(Options("BJ", 5000, 2, 4));
    ASSERT_TRUE(r.ok());
    for (const sim::ThreadReport& t : r.threads) {
        EXPECT_EQ(t.draws, 2500U * 52U);
    }
    EXPECT_FALSE(r.RepeatedRounds());

    sim::SimReport made;
    made.threads.resize(4);
    made.threads[2].draws = std::uint64_t{1} << 30U;  // exactly its share: nothing dealt twice
    EXPECT_FALSE(made.RepeatedRounds());
    made.threads[2].draws += 1;
    EXPECT_TRUE(made.RepeatedRounds());
    made.threads.resize(1);
    made.threads[0].draws = std::uint64_t{1} << 32U;
    EXPECT_FALSE(made.RepeatedRounds());
    made.threads[0].draws = (std::uint64_t{1} << 32U) + 1;
    EXPECT_TRUE(made.RepeatedRounds());
}

class EveryGame : public testing::TestWithParam<const char*> {};

TEST_P(EveryGame, SameSeedSameFiguresAndMoneyConservedPerThread) {
    const sim::SimOptions o = Options(GetParam(), 1501, 3, 7);
    const sim::SimReport a = sim::RunSimulation(o);
    const sim::SimReport b = sim::RunSimulation(o);
    ASSERT_TRUE(a.ok());
    ASSERT_EQ(a.threads.size(), 3U);
    EXPECT_EQ(a.total.rounds, 1501);
    for (std::size_t i = 0; i < a.threads.size(); ++i) {
        const sim::ThreadReport& t = a.threads[i];
        EXPECT_EQ(t.error, "");
        EXPECT_EQ(t.sums.rounds, sim::RoundsOfThread(1501, 3, static_cast<int>(i)));
        EXPECT_NEAR(t.endBalance - t.startBalance, t.sums.returned - t.sums.staked, 1e-6);
        EXPECT_EQ(t.seed, b.threads[i].seed);
        EXPECT_EQ(t.sums.staked, b.threads[i].sums.staked);
        EXPECT_EQ(t.sums.returned, b.threads[i].sums.returned);
        EXPECT_EQ(t.sums.netSquared, b.threads[i].sums.netSquared);
        EXPECT_EQ(t.endBalance, b.threads[i].endBalance);
    }
    // Another seed, other cards.
    const sim::SimReport c = sim::RunSimulation(Options(GetParam(), 1501, 3, 8));
    EXPECT_NE(c.total.netSquared, a.total.netSquared);
}

INSTANTIATE_TEST_SUITE_P(Games, EveryGame, testing::Values("BJ", "CS", "VP"));

TEST(Simulator, PlausibleReturnForEachGame) {
    struct Case {
        const char* game;
        double low, high;
    };
    for (const Case c : {Case{"BJ", 0.95, 1.04}, Case{"CS", 0.93, 1.01}, Case{"VP", 0.85, 1.10}}) {
        const sim::SimReport r = sim::RunSimulation(Options(c.game, 20000, 4, 1));
        ASSERT_TRUE(r.ok()) << c.game;
        const double rtp = r.total.ReturnToPlayer();
        EXPECT_GT(rtp, c.low) << c.game;
        EXPECT_LT(rtp, c.high) << c.game;
        // The interval is a few percent wide at this length (Video Poker's, with its rare
        // large pays, the widest), never zero.
        EXPECT_GT(r.total.HalfWidth95(), 0.001) << c.game;
        EXPECT_LT(r.total.HalfWidth95(), 0.15) << c.game;
    }
}

TEST(Simulator, RefusedBetStopsTheThreadWithTheServersReason) {
    sim::SimOptions o = Options("BJ", 10, 2, 1);
    o.bet = 4;  // below the table minimum
    const sim::SimReport r = sim::RunSimulation(o);
    EXPECT_FALSE(r.ok());
    for (const sim::ThreadReport& t : r.threads) {
        EXPECT_NE(t.error.find("round 1"), std::string::npos) << t.error;
        EXPECT_EQ(t.sums.rounds, 0);
    }
    std::string error;
    EXPECT_FALSE(sim::CheckSimOptions(Options("XX", 1, 1, 0), &error));
    EXPECT_FALSE(sim::CheckSimOptions(Options("BJ", 1, 0, 0), &error));
    EXPECT_TRUE(sim::CheckSimOptions(Options("VP", 0, 1, 0), &error));
}

}  // namespace
