// Simulator runs for the tools' tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "tools/sim/Simulator.h"

namespace sim_test {

inline sim::SimOptions Options(const char* game, long long rounds, int threads,
                               std::uint32_t seed) {
    sim::SimOptions o;
    o.game = game;
    o.rounds = rounds;
    o.threads = threads;
    o.seed = seed;
    return o;
}

// Plays the rounds in four threads and expects their return within four standard errors of
// `exact`: the seed is fixed, so this never flickers.
inline sim::SimReport ExpectReturnNear(const char* game, long long rounds, std::uint32_t seed,
                                       double exact) {
    const sim::SimReport r = sim::RunSimulation(Options(game, rounds, 4, seed));
    EXPECT_TRUE(r.ok());
    EXPECT_NEAR(r.total.ReturnToPlayer(), exact, 2 * r.total.HalfWidth95());
    return r;
}

}  // namespace sim_test
