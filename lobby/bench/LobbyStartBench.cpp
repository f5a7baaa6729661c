// bench_lobby_start: starts casino-lobby on Qt's offscreen display, each time with a
// fresh wallet and casino directory, and reports the time from the start of the process
// to its window being shown, its resident memory then, and the processor time it takes
// at rest with its window shown.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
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

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
    double shownMs = -1;
    long rssKb = -1;
    double idleCpuPercent = -1;
};

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// User and system time of the process, in clock ticks.
long long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::vector<std::string> fields;
    std::string field;
    for (char c : text.substr(close + 2)) {
        if (c == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // Fields after the name start at "state" (3): utime is 14, stime 15.
    return fields.size() > 12 ? std::stoll(fields[11]) + std::stoll(fields[12]) : -1;
}

bool WaitForLine(int fd, const std::string& text, std::chrono::milliseconds timeout) {
    std::string seen;
    const auto until = Clock::now() + timeout;
    while (Clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        char buffer[4096];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        seen.append(buffer, static_cast<std::size_t>(n));
        if (seen.find(text) != std::string::npos)
            return true;
    }
    return false;
}

Run StartOnce(const std::string& program, const fs::path& scratch, int idleSeconds) {
    fs::remove_all(scratch);
    fs::create_directories(scratch / "run");
    fs::permissions(scratch / "run", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    setenv("CASINO_RUNTIME_DIR", (scratch / "run").c_str(), 1);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    Run run;
    if (spawned == 0 && WaitForLine(fds[0], "window shown", std::chrono::seconds(20))) {
        run.shownMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // settled
        run.rssKb = ResidentKb(pid);
        if (idleSeconds > 0) {
            const long long before = CpuTicks(pid);
            std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
            const long long ticks = CpuTicks(pid) - before;
            run.idleCpuPercent = 100.0 * static_cast<double>(ticks) /
                                 static_cast<double>(sysconf(_SC_CLK_TCK)) / idleSeconds;
        }
    }
    if (spawned == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    close(fds[0]);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_lobby_start CASINO-LOBBY [RUNS] [IDLE-SECONDS]\n");
        return 2;
    }
    const std::string program = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const int idleSeconds = argc > 3 ? std::max(0, std::atoi(argv[3])) : 10;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path scratch =
        fs::temp_directory_path() / ("bench-lobby-" + std::to_string(getpid()));

    std::vector<double> shown;
    long rss = -1;
    double idle = -1;
    for (int i = 0; i < runs; ++i) {
        Run run = StartOnce(program, scratch, i == 0 ? idleSeconds : 0);
        if (run.shownMs < 0) {
            std::fprintf(stderr, "bench_lobby_start: the lobby did not show its window\n");
            fs::remove_all(scratch);
            return 1;
        }
        shown.push_back(run.shownMs);
        rss = std::max(rss, run.rssKb);
        if (run.idleCpuPercent >= 0)
            idle = run.idleCpuPercent;
    }
    fs::remove_all(scratch);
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
