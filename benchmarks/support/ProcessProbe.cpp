/*
 * Measures processes from outside through Linux /proc and runs child programs with one output
 * stream on a pipe. A spawned child's pid feeds the CPU and memory readers, and its pipe feeds the
 * wait for a line of text. CPU figures are running totals in clock ticks, so a load needs two
 * readings, whose difference is turned into a percentage of one core. Stopping the child comes
 * last, as it reaps the process and closes the pipe.
 */
#include "benchmarks/support/ProcessProbe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

extern char** environ;

namespace bench_support {

namespace {

// utime + stime of a /proc stat line, whose name field may hold spaces and parentheses.
long long TicksOfStat(const std::string& path) {
    std::ifstream stat(path);
    std::string text;
    if (!std::getline(stat, text))
        return -1;
    // The last parenthesis ends the name, even for a name such as "a) b".
    std::size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 > text.size())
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

}  // namespace

long long CpuTicks(pid_t pid) {
    return TicksOfStat("/proc/" + std::to_string(pid) + "/stat");
}

// A thread that ends between the listing and the read of its stat yields -1 and is left out.
std::vector<ThreadTicks> CpuTicksByThread(pid_t pid) {
    std::vector<ThreadTicks> threads;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(tasks, error)) {
        ThreadTicks t;
        t.tid = static_cast<pid_t>(std::stol(entry.path().filename().string()));
        std::ifstream(entry.path() / "comm") >> t.name;
        t.ticks = TicksOfStat((entry.path() / "stat").string());
        if (t.ticks >= 0)
            threads.push_back(t);
    }
    return threads;
}

long ResidentKb(pid_t pid) {
    // stol skips the blanks after the label and stops at the unit; -1 means no such line could be
    // read.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// With 100 ticks per second, 50 ticks over 2 seconds give 25; several busy threads can exceed 100.
double CorePercent(long long ticks, double seconds) {
    return 100.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
}

bool WaitForLine(int fd, const std::string& text, std::chrono::milliseconds timeout) {
    // Kept across reads, so a text split between two of them is still found. Whatever was read
    // past the text is lost to later calls.
    std::string seen;
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        // Short waits let the deadline be checked about every 50 ms.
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

Spawned SpawnWithPipe(const std::string& path, const std::vector<std::string>& args,
                      const std::string& dir, bool errorToPipe) {
    int fds[2];
    // Close-on-exec keeps both original ends out of the child; the dup2 copy stays open there.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], errorToPipe ? 2 : 1);
    posix_spawn_file_actions_addopen(&actions, errorToPipe ? 1 : 2, "/dev/null", O_WRONLY, 0);
    if (!dir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<std::string> all{path};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    Spawned child;
    if (posix_spawn(&child.pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, reading would never report end of file after the child
    // exits.
    close(fds[1]);
    if (child.pid > 0)
        child.output = fds[0];
    else
        close(fds[0]);
    return child;
}

void Stop(Spawned& child) {
    if (child.pid > 0) {
        kill(child.pid, SIGTERM);
        // Blocks until the child has ended, and leaves no zombie.
        waitpid(child.pid, nullptr, 0);
    }
    if (child.output >= 0)
        close(child.output);
    child = {};
}

}  // namespace bench_support
