// casino-sim --game GAME --rounds N [--seed S] [--threads T] [--bet X]
//            [--coins C --coin-value V] [--balance B] [--quiet] [--strategy]
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "VP/protocol/HoldTable.h"
#include "bj/protocol/BasicStrategy.h"
#include "cs/protocol/PairStrategy.h"
#include "gamekit/module/ModuleInfo.h"
#include "tools/sim/BjExactRound.h"
#include "tools/sim/BjStrategyDerivation.h"
#include "tools/sim/CsExactRound.h"
#include "tools/sim/Simulator.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitRoundsFailed = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: casino-sim --game GAME --rounds N [--seed S] [--threads T] [--bet X]\n"
    "                  [--coins C --coin-value V] [--balance B] [--quiet] [--strategy]\n"
    "Plays N rounds through the game's full message protocol, in T threads (default: one\n"
    "per core), each with its own server, balance and random state started from S\n"
    "(default 0), and prints the totals and the return to player.\n"
    "  --bet X         Black Jack bet or Caribbean Stud ante (default 10)\n"
    "  --coins C       Video Poker coins bet, 1..5 (default 5)\n"
    "  --coin-value V  Video Poker coin value: 0.25, 1 or 5 (default 1)\n"
    "  --balance B     each thread's starting balance (default 1000000000)\n"
    "  --quiet         no progress line on standard error\n"
    "  --strategy      print the strategy played with its exact return to player and exit\n"
    "                  (the Black Jack table also checked against its derivation)\n"
    "Strategies: Black Jack basic strategy for these rules; Video Poker the hold of highest\n"
    "expectation; Caribbean Stud raises with a pair or better and surrenders otherwise.\n"
    "Exit status: 0 all rounds played, 1 a round failed, 2 bad command line.\n";

// The whole text has to be a number: "10x", " 10" and an empty text fail, and so does a number too
// large for the type. The value may have been overwritten even on failure.
template <typename T>
bool ParseNumber(std::string_view text, T* value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end && !text.empty();
}

struct Args {
    sim::SimOptions options;
    // Tells a missing --rounds from one of 0, which is allowed.
    bool haveRounds = false;
    bool quiet = false;
    bool strategy = false;
    bool help = false;
};

bool Parse(const std::vector<std::string_view>& args, Args* out, std::string* error) {
    // hardware_concurrency() may answer 0 when the number of cores is unknown.
    out->options.threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Returns at once, so nothing after it is read and neither --rounds nor the options
            // are checked.
            out->help = true;
            return true;
        }
        if (arg == "--quiet") {
            out->quiet = true;
            continue;
        }
        if (arg == "--strategy") {
            out->strategy = true;
            continue;
        }
        std::string_view value;
        // Both --bet=10 and --bet 10 are taken. The first form is cut at its first equals sign;
        // the second uses up the next argument as the value, even if that starts with dashes.
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != arg.npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            *error = std::string(arg) + " needs a value";
            return false;
        }
        bool good = true;
        sim::SimOptions& o = out->options;
        if (arg == "--game") {
            o.game = std::string(value);
        } else if (arg == "--rounds") {
            // With 0 rounds the tables are only opened and left again.
            good = ParseNumber(value, &o.rounds) && o.rounds >= 0;
            out->haveRounds = true;
        } else if (arg == "--seed") {
            good = ParseNumber(value, &o.seed);
        } else if (arg == "--threads") {
            good = ParseNumber(value, &o.threads);
        } else if (arg == "--bet") {
            // from_chars reads "inf" and "nan" as numbers, so finiteness is tested apart. For
            // --balance this is left to CheckSimOptions.
            good = ParseNumber(value, &o.bet) && std::isfinite(o.bet);
        } else if (arg == "--coins") {
            good = ParseNumber(value, &o.coins);
        } else if (arg == "--coin-value") {
            good = ParseNumber(value, &o.coinValue) && std::isfinite(o.coinValue);
        } else if (arg == "--balance") {
            good = ParseNumber(value, &o.balance);
        } else {
            *error = "unknown argument \"" + std::string(args[i]) + "\"";
            return false;
        }
        if (!good) {
            *error = "bad value \"" + std::string(value) + "\" for " + std::string(arg);
            return false;
        }
    }
    // --strategy plays no rounds, so it can do without --rounds; the other options are still
    // checked.
    if (!out->strategy && !out->haveRounds) {
        *error = "--rounds is required";
        return false;
    }
    return sim::CheckSimOptions(out->options, error);
}

// Returns the exit status for main. Each game has its own branch, and a game without one counts as
// a usage error, although it may be playable with --rounds.
int PrintStrategy(const sim::SimOptions& o) {
    if (o.game == "BJ") {
        std::fputs(bj::FormatBjStrategy(bj::BjBasicStrategy()).c_str(), stdout);
        // Compares the table that is played with one derived anew. On a mismatch the figures of
        // the played table are still printed, but the exit status is then 1.
        const bool same = sim::DeriveBjStrategy() == bj::BjBasicStrategy();
        std::printf("derivation by exact expectation: %s\n", same ? "agrees" : "DIFFERS");
        bj::BjBasicPlayer player;
        const sim::BjRoundExpectation round = sim::BjExactRound(player);
        std::printf(
            "exact expectation of a round, one deck: staked %.6f, returned %.6f bets: "
            "return to player %.4f%%\n",
            round.staked, round.returned, 100 * round.ReturnToPlayer());
        return same ? kExitOk : kExitRoundsFailed;
    }
    if (o.game == "VP") {
        // CheckSimOptions does not look at the coins, so the range is tested here, before they
        // choose the pays and divide the expected pay.
        if (o.coins < 1 || o.coins > 5) {
            std::fprintf(stderr, "casino-sim: --coins takes 1 to 5\n");
            return kExitUsage;
        }
        const vp::VpHoldTable table(vp::VpPaysFor(o.coins));
        const double pay = table.ExpectedPay();
        std::printf("best hold of every deal by exact expectation, %d coin(s)\n", o.coins);
        // Pay for each coin staked: an expected 4.9 coins for 5 coins would be 98%.
        std::printf("expected pay %.6f coins a round: return to player %.4f%%\n", pay,
                    100 * pay / o.coins);
        return kExitOk;
    }
    if (o.game != "CS") {
        std::fprintf(stderr, "casino-sim: --strategy: no worked-out strategy for %s\n",
                     o.game.c_str());
        return kExitUsage;
    }
    std::printf("raise with a pair or better, else surrender\n");
    cs::CsPairPlayer player;
    const sim::CsRoundExpectation round =
        sim::CsExactRound([&](const std::array<int, 5>& hand) { return player.Raise(hand, -1); },
                          static_cast<int>(std::max(1U, std::thread::hardware_concurrency())));
    std::printf(
        "exact expectation of a round: staked %.6f, returned %.6f antes: "
        "return to player %.4f%%\n",
        round.staked, round.returned, 100 * round.ReturnToPlayer());
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> argList(argv + 1, argv + argc);
    Args args;
    std::string error;
    // After a bad command line the reason and the usage go to standard error; help that was asked
    // for goes to standard output with status 0.
    if (!Parse(argList, &args, &error)) {
        std::fprintf(stderr, "casino-sim: %s\n%s", error.c_str(), kUsage);
        std::fprintf(stderr, "Games: %s\n", gk::RobotGameIds().c_str());
        return kExitUsage;
    }
    if (args.help) {
        std::fputs(kUsage, stdout);
        std::printf("Games: %s\n", gk::RobotGameIds().c_str());
        return kExitOk;
    }
    const sim::SimOptions& o = args.options;
    if (args.strategy) {
        return PrintStrategy(o);
    }
    // A progress line on long runs, at most twice a second, after the first second.
    const auto start = std::chrono::steady_clock::now();
    auto lastShown = start;
    bool shown = false;
    // RunSimulation calls this on the main thread, so the captured variables need no lock.
    auto progress = [&](long long done) {
        const auto now = std::chrono::steady_clock::now();
        if (now - start < std::chrono::seconds(1) ||
            now - lastShown < std::chrono::milliseconds(500)) {
            return;
        }
        lastShown = now;
        shown = true;
        const double seconds = std::chrono::duration<double>(now - start).count();
        // The carriage return writes each line over the last, and the spaces at its end cover what
        // a shorter line would leave. A run of 0 rounds counts as 100%, which avoids dividing by
        // zero.
        std::fprintf(stderr, "\r%lld of %lld rounds (%.0f%%), %.0f rounds/s   ", done, o.rounds,
                     o.rounds > 0
                         ? 100.0 * static_cast<double>(done) / static_cast<double>(o.rounds)
                         : 100.0,
                     static_cast<double>(done) / seconds);
    };
    const sim::SimReport report =
        args.quiet ? sim::RunSimulation(o) : sim::RunSimulation(o, progress);
    // Ends the progress line, which has no newline of its own, before anything else is printed.
    if (shown) {
        std::fputc('\n', stderr);
    }
    // A failed thread does not stop the report: the rounds it finished before the failure are in
    // the totals below.
    for (std::size_t i = 0; i < report.threads.size(); ++i) {
        if (!report.threads[i].error.empty()) {
            std::fprintf(stderr, "casino-sim: thread %zu: %s\n", i,
                         report.threads[i].error.c_str());
        }
    }
    if (report.RepeatedRounds()) {
        std::fprintf(stderr,
                     "casino-sim: note: the servers drew more numbers than the random sequence "
                     "holds (2^32) before it repeats: rounds were dealt twice, and the interval "
                     "below is narrower than it should be\n");
    }
    const sim::RoundSums& t = report.total;
    const double rtp = t.ReturnToPlayer();
    // A fraction of the stake, like the return itself: a return of 0.95 with a half width of 0.01
    // prints as 95% with 94% to 96%.
    const double half = t.HalfWidth95();
    std::printf("game               %s\n", o.game.c_str());
    // The rounds finished, fewer than were asked for if a thread stopped early.
    std::printf("rounds played      %lld\n", t.rounds);
    std::printf("threads            %d\n", o.threads);
    std::printf("seed               %u\n", o.seed);
    std::printf("total staked       %.2f\n", t.staked);
    std::printf("total returned     %.2f\n", t.returned);
    std::printf("return to player   %.4f%% (95%% CI %.4f%% to %.4f%%)\n", 100 * rtp,
                100 * (rtp - half), 100 * (rtp + half));
    std::printf("rounds per second  %.0f\n",
                report.seconds > 0 ? static_cast<double>(t.rounds) / report.seconds : 0.0);
    // The figures have been printed in either case; the threads' errors alone decide the status.
    return report.ok() ? kExitOk : kExitRoundsFailed;
}
