// bench_<module>_desktop: starts the relay daemon and then a module's program (MODULE_PATH,
// its directory games/MODULE_CODE) on the desktop backend
// (Qt's offscreen display, or the X display in DISPLAY when QT_QPA_PLATFORM is not set)
// with SDL's dummy audio driver unless another is chosen, in a copy of the generated data
// with a cache of its own. It reports the time from the start of the process to its
// first picture on screen, its resident memory and its processor time at rest on the
// betting screen with the music playing: once with an empty music cache (the piece is
// rendered meanwhile) and then as every later start finds it.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/support/ProcessProbe.h"
#include "benchmarks/support/Relayd.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
    double firstPictureMs = -1;
    long rssKb = -1;
    double idlePercent = -1;                 // the whole process
    std::map<std::string, double> byThread;  // threads alive at the end, by name
};

void MeasureIdle(pid_t pid, int seconds, Run& run) {
    const long long before = bench_support::CpuTicks(pid);
    std::map<pid_t, long long> threadsBefore;
    for (const auto& t : bench_support::CpuTicksByThread(pid)) threadsBefore[t.tid] = t.ticks;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    run.idlePercent = bench_support::CorePercent(bench_support::CpuTicks(pid) - before, seconds);
    for (const auto& t : bench_support::CpuTicksByThread(pid)) {
        const long long ticks = t.ticks - threadsBefore[t.tid];
        if (ticks > 0)
            run.byThread[t.name] += bench_support::CorePercent(ticks, seconds);
    }
    run.rssKb = bench_support::ResidentKb(pid);
}

Run StartOnce(const fs::path& moduleDir, int idleSeconds) {
    const auto start = Clock::now();
    bench_support::Spawned game =
        bench_support::SpawnWithPipe(MODULE_PATH, {}, moduleDir.string(), true);
    Run run;
    if (game.pid > 0 &&
        bench_support::WaitForLine(game.output, "first picture shown", std::chrono::seconds(20))) {
        run.firstPictureMs =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (idleSeconds > 0) {
            std::this_thread::sleep_for(std::chrono::seconds(2));  // voice and deal settled
            MeasureIdle(game.pid, idleSeconds, run);
        }
    }
    bench_support::Stop(game);
    return run;
}

void Report(const char* what, const Run& run, int seconds) {
    std::printf("%s: %.2f%% of one core over %d s, resident %ld kB\n", what, run.idlePercent,
                seconds, run.rssKb);
    for (const auto& [name, percent] : run.byThread)
        std::printf("    thread %-16s %.2f%%\n", name.c_str(), percent);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 7;
    const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("CASINO_TRACE_START", "1", 1);
    const fs::path scratch =
        fs::temp_directory_path() / ("bench-" MODULE_CODE "-desktop-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    fs::copy(CASINO_DATA_DIR, scratch / "casino", fs::copy_options::recursive);
    setenv("XDG_CACHE_HOME", (scratch / "cache").c_str(), 1);
    const fs::path moduleDir = scratch / "casino" / "games" / MODULE_CODE;

    bench_support::Relayd relayd;
    if (!relayd.ok()) {
        std::fprintf(stderr, "bench " MODULE_CODE " desktop: the relay daemon did not start\n");
        return 1;
    }
    std::printf("display: %s, audio driver: %s\n",
                std::getenv("QT_QPA_PLATFORM") != nullptr ? std::getenv("QT_QPA_PLATFORM")
                                                          : std::getenv("DISPLAY"),
                std::getenv("SDL_AUDIODRIVER"));
    std::vector<double> starts;
    Run cold, warm;
    for (int i = 0; i < runs; ++i) {
        const bool measured = i == 0 || i == runs - 1;
        Run run = StartOnce(moduleDir, measured ? idleSeconds : 0);
        if (run.firstPictureMs < 0) {
            std::fprintf(stderr, "bench " MODULE_CODE " desktop: the module showed no picture\n");
            fs::remove_all(scratch);
            return 1;
        }
        if (i > 0)  // the first start also made the casino's option files
            starts.push_back(run.firstPictureMs);
        if (i == 0)
            cold = run;
        else if (i == runs - 1)
            warm = run;
    }
    fs::remove_all(scratch);
    std::sort(starts.begin(), starts.end());
    std::printf(
        "start to first picture: median %.1f ms, min %.1f, max %.1f over %zu runs "
        "(target < 150 ms)\n",
        starts[starts.size() / 2], starts.front(), starts.back(), starts.size());
    Report("at rest, music cache empty (the piece is rendered meanwhile)", cold, idleSeconds);
    Report("at rest, music cached (every later start)", warm, idleSeconds);
    std::printf("(target at rest: < 1%% of one core)\n");
    return 0;
}
