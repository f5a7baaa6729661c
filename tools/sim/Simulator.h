// Plays many rounds of one game through the full message protocol, in parallel: each thread
// has its own server, endpoints, round driver, balance and random state, and its own share of
// the rounds; the sums are combined when all have finished, in thread order, so a run is the
// same for the same seed and thread count.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

struct SimOptions {
    std::string game;  // a game id a robot plays ("BJ")
    long long rounds = 0;
    std::uint32_t seed = 0;
    int threads = 1;
    double bet = 10;  // Black Jack bet, Caribbean Stud ante
    int coins = 5;    // Video Poker
    double coinValue = 1;
    double balance = 1e9;  // each thread's starting balance
};

// Sums over rounds; net = returned - staked of one round.
struct RoundSums {
    long long rounds = 0;
    double staked = 0;
    double returned = 0;
    double net = 0;
    double netSquared = 0;
    void Add(double roundStaked, double roundReturned);
    void Add(const RoundSums& other);
    // returned / staked.
    double ReturnToPlayer() const;
    // Half the width of the 95% interval of the return to player: 1.96 standard errors of
    // the mean net per round, over the mean stake.
    double HalfWidth95() const;
};

struct ThreadReport {
    std::uint32_t seed = 0;  // the thread's starting random state
    RoundSums sums;
    double startBalance = 0;  // as "CLIENTINIT" reported it
    double endBalance = 0;    // as the last round reported it
    std::uint64_t draws = 0;  // numbers the thread's server drew from its random sequence
    std::string error;        // why the thread stopped early; empty when it played its share
};

struct SimReport {
    std::vector<ThreadReport> threads;
    RoundSums total;
    double seconds = 0;
    bool ok() const;
    // Some thread drew past the start of the next thread's share of the random sequence
    // (or, alone, past its whole length): rounds were dealt twice, so the interval of the
    // return is narrower than it should be.
    bool RepeatedRounds() const;
};

// Rounds per thread: the first rounds % threads threads play one more.
long long RoundsOfThread(long long rounds, int threads, int index);
// Thread i starts i * (2^32 / threads) draws along the random sequence from `seed`, so the
// threads' cards do not overlap until each has used that many.
std::uint32_t ThreadSeed(std::uint32_t seed, int threads, int index);
// How many draws take the random sequence from state `from` to state `to` (the sequence
// passes every 32-bit state once in 2^32 draws, so there is exactly one such count).
std::uint32_t DrawsBetween(std::uint32_t from, std::uint32_t to);

// `progress`, when set, is called on the calling thread a few times a second with the rounds
// played so far.
SimReport RunSimulation(const SimOptions& options,
                        const std::function<void(long long)>& progress = {});

// Whether the game can be simulated, and why not in `error`.
bool CheckSimOptions(const SimOptions& options, std::string* error);

}  // namespace sim
