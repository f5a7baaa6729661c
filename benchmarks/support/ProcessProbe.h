// What a benchmark reads of another process: its processor time (whole or per thread),
// its resident memory, and a line appearing on its output. Linux /proc.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace bench_support {

// User and system time of the process, in clock ticks; -1 when it is gone.
long long CpuTicks(pid_t pid);

struct ThreadTicks {
    pid_t tid = 0;
    std::string name;
    long long ticks = 0;
};
// The same per thread, for the threads alive now.
std::vector<ThreadTicks> CpuTicksByThread(pid_t pid);

// Resident memory in kB; -1 when it is gone.
long ResidentKb(pid_t pid);

// Percent of one core that ticks over seconds amount to.
double CorePercent(long long ticks, double seconds);

// Reads fd until text has appeared in it; false at the timeout or the end of the output.
bool WaitForLine(int fd, const std::string& text, std::chrono::milliseconds timeout);

struct Spawned {
    pid_t pid = -1;
    int output = -1;  // the read end of its standard output or error, as asked
};
// Starts path with args in directory dir (empty: this one); one of its standard output or
// error (errorToPipe) comes back through a pipe, the other is discarded.
Spawned SpawnWithPipe(const std::string& path, const std::vector<std::string>& args,
                      const std::string& dir, bool errorToPipe);

// SIGTERM, then waits for it.
void Stop(Spawned& child);

}  // namespace bench_support
