// bench_lobby_start: starts casino-lobby on Qt's offscreen display, each time with a
// fresh wallet and casino directory, and reports the time from the start of the process
// to its window being shown, its resident memory then, and the processor time it takes
// at rest with its window shown.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/support/ProcessProbe.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Figures of one start. A value of -1 means not measured, and main takes a negative shownMs as a
// failed start.
struct Run {
    double shownMs = -1;
    long rssKb = -1;
    double idleCpuPercent = -1;
};

// Clears the scratch directory first, so every start meets the cost of creating a wallet and
// casino directory. The variables are set before the spawn because the child takes its environment
// at that moment.
Run StartOnce(const std::string& program, const fs::path& scratch, int idleSeconds) {
    fs::remove_all(scratch);
    fs::create_directories(scratch / "run");
    fs::permissions(scratch / "run", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    setenv("CASINO_RUNTIME_DIR", (scratch / "run").c_str(), 1);
    const auto start = Clock::now();
    bench_support::Spawned lobby = bench_support::SpawnWithPipe(program, {}, "", false);
    Run run;
    // Waits for the words the lobby prints once its window is shown; rewording that line in the
    // lobby's main would make every run time out after 20 seconds.
    if (lobby.pid > 0 &&
        bench_support::WaitForLine(lobby.output, "window shown", std::chrono::seconds(20))) {
        run.shownMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // The time to the window is already taken, so this pause does not count in it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // settled
        run.rssKb = bench_support::ResidentKb(lobby.pid);
        if (idleSeconds > 0) {
            const long long before = bench_support::CpuTicks(lobby.pid);
            std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
            run.idleCpuPercent = bench_support::CorePercent(
                bench_support::CpuTicks(lobby.pid) - before, idleSeconds);
        }
    }
    bench_support::Stop(lobby);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_lobby_start CASINO-LOBBY [RUNS] [IDLE-SECONDS]\n");
        return 2;
    }
    const std::string program = argv[1];
    // atoi gives 0 for text that is no number; raising it to 1 keeps the list of times from being
    // empty, which the median and maximum rely on.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const int idleSeconds = argc > 3 ? std::max(0, std::atoi(argv[3])) : 10;
    // The final 0 keeps a platform already chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path scratch =
        fs::temp_directory_path() / ("bench-lobby-" + std::to_string(getpid()));

    std::vector<double> shown;
    long rss = -1;
    double idle = -1;
    for (int i = 0; i < runs; ++i) {
        // Only the first run measures the idle load: with the defaults that costs one wait of 10
        // seconds instead of ten.
        Run run = StartOnce(program, scratch, i == 0 ? idleSeconds : 0);
        if (run.shownMs < 0) {
            std::fprintf(stderr, "bench_lobby_start: the lobby did not show its window\n");
            fs::remove_all(scratch);
            return 1;
        }
        shown.push_back(run.shownMs);
        // The largest figure of the runs is reported, not an average.
        rss = std::max(rss, run.rssKb);
        if (run.idleCpuPercent >= 0)
            idle = run.idleCpuPercent;
    }
    fs::remove_all(scratch);
    // Sorting puts the median in the middle and the maximum last. With 10 runs the median is index
    // 5, the upper of the two middle values.
    std::sort(shown.begin(), shown.end());
    std::printf(
        "lobby start to window shown: median %.1f ms, max %.1f ms over %d runs "
        "(target < 300 ms)\n",
        shown[shown.size() / 2], shown.back(), runs);
    std::printf("lobby resident memory with its window shown: %ld kB\n", rss);
    if (idle >= 0)
        std::printf("lobby at rest with its window shown: %.2f%% of one core over %d s\n", idle,
                    idleSeconds);
    return 0;
}
