/*
 * Plays the rounds in threads, each with its own table, share of the rounds and starting point in
 * the random sequence, spaced so that the threads draw from different stretches. A round is
 * checked against the balance before it is summed. Meanwhile the calling thread waits on a
 * condition variable and passes progress on; then it joins the workers and adds up their reports.
 * Each thread's draws are recovered from its random state, which shows whether it ran past its
 * stretch.
 */
#include "tools/sim/Simulator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "gamekit/module/ModuleInfo.h"
#include "tools/sim/GameTable.h"

namespace sim {

namespace {

constexpr int kMaxThreads = 1024;
constexpr long long kProgressEvery = 1024;  // rounds between updates of a thread's counter
// Balances travel with six decimals.
constexpr double kMoneyTolerance = 1e-4;

// Each thread's own counter on its own cache line.
struct alignas(64) Counter {
    // Feeds the progress display only, hence the relaxed order; the results reach the caller
    // through join.
    std::atomic<long long> done{0};
};

// The server's draws since the last look, counted from its random state.
void CountDraws(const GameTable& table, std::uint32_t* seen, ThreadReport& report) {
    const std::uint32_t now = table.random.state();
    report.draws += DrawsBetween(*seen, now);
    *seen = now;
}

// Opens the table, plays the thread's share with the game's robot, checking after every
// round that the balance moved by exactly what the round returned less what it staked, and
// leaves.
void PlayShare(GameTable& table, gk::RoundRobot& robot, long long rounds, Counter& counter,
               ThreadReport& report) {
    // Looked at every kProgressEvery rounds, far fewer than 2^32 draws apart.
    std::uint32_t seen = table.random.state();
    const std::optional<double> opened = robot.Open();
    if (!opened) {
        report.error = "CLIENTINIT: " + robot.LastError();
        return;
    }
    report.startBalance = *opened;
    report.endBalance = *opened;
    for (long long r = 1; r <= rounds; ++r) {
        const auto outcome = robot.PlayRound();
        if (!outcome) {
            report.error = "round " + std::to_string(r) + ": " + robot.LastError();
            return;
        }
        // A stake of 10 that returns 25 has to move the balance by 15 from where the last round
        // left it. A round that fails this is not added to the sums.
        const double moved = outcome->balance - report.endBalance;
        if (std::fabs(moved - (outcome->returned - outcome->staked)) > kMoneyTolerance) {
            report.error = "round " + std::to_string(r) + ": the balance moved by " +
                           std::to_string(moved) + ", the round returned " +
                           std::to_string(outcome->returned) + " of " +
                           std::to_string(outcome->staked) + " staked";
            return;
        }
        report.endBalance = outcome->balance;
        report.sums.Add(outcome->staked, outcome->returned);
        if (r % kProgressEvery == 0) {
            counter.done.store(r, std::memory_order_relaxed);
            CountDraws(table, &seen, report);
        }
    }
    // Takes in the last rounds, short of a full 1024, and their draws.
    counter.done.store(rounds, std::memory_order_relaxed);
    CountDraws(table, &seen, report);
    if (!robot.Close()) {
        report.error = "leaving: " + robot.LastError();
    }
}

gk::RobotSettings RobotSettingsOf(const SimOptions& options) {
    return {.bet = options.bet, .coins = options.coins, .coinValue = options.coinValue};
}

void PlayThread(const SimOptions& options, int index, Counter& counter, ThreadReport& report) {
    report.seed = ThreadSeed(options.seed, options.threads, index);
    const long long rounds = RoundsOfThread(options.rounds, options.threads, index);
    GameTable table(options.game, options.balance, report.seed);
    const gk::ModuleInfo* game = gk::FindGame(options.game);
    if (table.server == nullptr || game == nullptr || game->robot == nullptr) {
        report.error = "no server for " + options.game;
        return;
    }
    const auto robot =
        game->robot(*table.server, table.client, table.serverEndpoint, RobotSettingsOf(options));
    PlayShare(table, *robot, rounds, counter, report);
}

// The report is filled on the thread's own stack and stored once: the reports lie side by
// side, and writing a neighbour's cache line every round held the threads up.
void RunThread(const SimOptions& options, int index, Counter& counter, ThreadReport& out) {
    ThreadReport report;
    PlayThread(options, index, counter, report);
    out = std::move(report);
}

// The random sequence as an affine map x -> a x + c (mod 2^32), applied `steps` times.
std::uint32_t Advance(std::uint32_t state, std::uint64_t steps) {
    // Works by repeated squaring: (a, c) is the map for 1, 2, 4, ... steps, and (accA, accC) joins
    // those whose bit is set in steps. Five steps are one and four. Unsigned overflow does the mod
    // 2^32.
    std::uint32_t a = 214013U, c = 2531011U;  // one step
    std::uint32_t accA = 1U, accC = 0U;       // none yet
    for (; steps != 0; steps >>= 1U) {
        if ((steps & 1U) != 0) {
            accA = a * accA;
            accC = a * accC + c;
        }
        // c has to change before a: the map done twice is a * (a * x + c) + c = a * a * x + (a * c
        // + c), with the old a.
        c = a * c + c;
        a = a * a;
    }
    return accA * state + accC;
}

}  // namespace

// Keeps sums alone, so that threads can be joined by adding and the spread found later without the
// single rounds.
void RoundSums::Add(double roundStaked, double roundReturned) {
    const double n = roundReturned - roundStaked;
    ++rounds;
    staked += roundStaked;
    returned += roundReturned;
    net += n;
    netSquared += n * n;
}

void RoundSums::Add(const RoundSums& other) {
    rounds += other.rounds;
    staked += other.staked;
    returned += other.returned;
    net += other.net;
    netSquared += other.netSquared;
}

double RoundSums::ReturnToPlayer() const {
    return staked > 0 ? returned / staked : 0;
}

double RoundSums::HalfWidth95() const {
    if (rounds < 2 || staked <= 0) {
        return 0;
    }
    const double n = static_cast<double>(rounds);
    // Rounding can bring the difference just below zero, where sqrt would give NaN.
    const double variance = std::max(0.0, (netSquared - net * net / n) / (n - 1));
    // The standard error of the mean net result over the mean stake, times 1.96 for 95% of a
    // normal distribution. With 100 rounds of 10 staked and a variance of 100 it is 1.96 * 1 / 10
    // = 0.196.
    return 1.96 * std::sqrt(variance / n) / (staked / n);
}

bool SimReport::RepeatedRounds() const {
    // The threads start this many draws apart, so one that draws more runs into the start of the
    // next. Four threads have 2^30 draws each.
    const std::uint64_t share =
        (std::uint64_t{1} << 32U) / std::max<std::uint64_t>(threads.size(), 1);
    for (const ThreadReport& t : threads) {
        if (t.draws > share) {
            return true;
        }
    }
    return false;
}

bool SimReport::ok() const {
    for (const ThreadReport& t : threads) {
        if (!t.error.empty()) {
            return false;
        }
    }
    return true;
}

// The first threads take the remainder, one round each: 10 rounds in 4 threads are 3, 3, 2 and 2.
long long RoundsOfThread(long long rounds, int threads, int index) {
    return rounds / threads + (index < rounds % threads ? 1 : 0);
}

// Bit by bit from the lowest: the low k bits of the state repeat every 2^k draws, so the
// count's low k bits are those that bring the low k bits of `from` to those of `to`.
std::uint32_t DrawsBetween(std::uint32_t from, std::uint32_t to) {
    std::uint32_t draws = 0;
    for (unsigned bit = 0; bit < 32; ++bit) {
        const std::uint32_t mask = bit == 31 ? ~0U : (2U << bit) - 1U;
        // The lower bits match already, so a difference under the mask is in this bit; 2^bit more
        // draws flip it and leave those below alone.
        if (((Advance(from, draws) ^ to) & mask) != 0) {
            draws |= 1U << bit;
        }
    }
    // Equal states give 0, so the answer is the count modulo 2^32.
    return draws;
}

// Thread 0 starts at the seed itself; of 4 threads, thread 2 starts 2^31 draws further on.
std::uint32_t ThreadSeed(std::uint32_t seed, int threads, int index) {
    const std::uint64_t spacing = (std::uint64_t{1} << 32U) / static_cast<std::uint64_t>(threads);
    return Advance(seed, spacing * static_cast<std::uint64_t>(index));
}

bool CheckSimOptions(const SimOptions& options, std::string* error) {
    const gk::ModuleInfo* game = gk::FindGame(options.game);
    if (game == nullptr || game->robot == nullptr) {
        *error = "--game takes " + gk::RobotGameIds() + ", not \"" + options.game + "\"";
        return false;
    }
    if (options.rounds < 0) {
        *error = "--rounds takes 0 or more";
        return false;
    }
    // Has to hold before RunSimulation, whose threads divide by this count.
    if (options.threads < 1 || options.threads > kMaxThreads) {
        *error = "--threads takes 1 to " + std::to_string(kMaxThreads);
        return false;
    }
    // Written as a negation so that NaN, which compares false, is refused too.
    if (!(options.balance > 0) || !std::isfinite(options.balance)) {
        *error = "--balance takes an amount above 0";
        return false;
    }
    return true;
}

SimReport RunSimulation(const SimOptions& options, const std::function<void(long long)>& progress) {
    SimReport report;
    if (const gk::ModuleInfo* game = gk::FindGame(options.game);
        game != nullptr && game->prepareRobots != nullptr) {
        // Done before the clock and the workers start, so the preparation does not count in the
        // seconds reported.
        game->prepareRobots(RobotSettingsOf(options), options.rounds, options.threads);
    }
    const auto start = std::chrono::steady_clock::now();
    // Sized before the workers start and not resized afterwards, since they hold references to the
    // elements.
    report.threads.resize(static_cast<std::size_t>(options.threads));
    std::vector<Counter> counters(static_cast<std::size_t>(options.threads));
    std::mutex mutex;
    std::condition_variable finishedChanged;
    int finished = 0;
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(options.threads));
    for (int i = 0; i < options.threads; ++i) {
        // i is captured by value, because the loop changes it while the thread runs.
        workers.emplace_back([&, i] {
            const auto k = static_cast<std::size_t>(i);
            RunThread(options, i, counters[k], report.threads[k]);
            const std::lock_guard lock(mutex);
            ++finished;
            finishedChanged.notify_one();
        });
    }
    {
        std::unique_lock lock(mutex);
        while (finished < options.threads) {
            // Wakes for a finished thread or after 250 ms. The loop tests the count again, so a
            // wake-up without cause does not end the wait.
            finishedChanged.wait_for(lock, std::chrono::milliseconds(250));
            if (progress && finished < options.threads) {
                long long done = 0;
                for (const Counter& c : counters) {
                    done += c.done.load(std::memory_order_relaxed);
                }
                // Let go during the callback, so that a slow one does not keep threads from
                // finishing.
                lock.unlock();
                progress(done);
                lock.lock();
            }
        }
    }
    for (std::thread& w : workers) {
        w.join();
    }
    // Added in thread order, not in the order of finishing, so the floating-point totals do not
    // depend on timing.
    for (const ThreadReport& t : report.threads) {
        report.total.Add(t.sums);
    }
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report;
}

}  // namespace sim
