// idle_cpu: the CPU share of one idle module process. Starts the relay daemon and the test
// module, lets the module settle, then reads its user and system time over 10 seconds.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "benchmarks/support/Relayd.h"

namespace {

// utime + stime of a process, in clock ticks.
long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The process name stands in parentheses and may itself contain spaces or a closing one, so
    // the search runs from the end. An unreadable file leaves the line empty and gives -1.
    auto close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    // The text after the name begins with field 3, hence the start value; fields 14 and 15 are
    // utime and stime.
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    bench_support::Relayd relayd;
    if (!relayd.ok()) {
        std::fprintf(stderr, "idle_cpu: relay daemon did not start\n");
        return 1;
    }
    std::string dir = relayd.runtimeDir() + "/casino/game";
    std::filesystem::create_directories(dir);
    // The module inherits this working directory when it is spawned.
    std::filesystem::current_path(dir);
    // The module must outlive the second reading: 1 second to settle plus the measured span leaves
    // 2 of the 3 extra seconds spare.
    pid_t module = bench_support::SpawnQuiet(
        TESTMODULE_PATH, {"--rounds", "1", "--idle-seconds", std::to_string(seconds + 3)});
    if (module <= 0)
        return 1;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    long before = CpuTicks(module);
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    long after = CpuTicks(module);
    // Measured rather than taken from the argument, because a sleep can last longer than asked.
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // At 100 ticks a second, 5 ticks are 0.05 s, which over 10 s is 0.5%.
    double cpu = static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::printf("idle module: %.3f s CPU in %.1f s = %.2f%% of one core (target under 1%%)\n", cpu,
                wall, 100.0 * cpu / wall);
    kill(module, SIGTERM);
    waitpid(module, nullptr, 0);
    // Fails only when a reading failed; a share above the target does not change the exit status.
    return before < 0 || after < 0 ? 1 : 0;
}
