// Starts the relay daemon ($BENCH_RELAYD, else this build's) in a private runtime directory
// for a benchmark, and stops it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench_support {

class Relayd {
  public:
    Relayd();
    ~Relayd();
    Relayd(const Relayd&) = delete;
    Relayd& operator=(const Relayd&) = delete;
    bool ok() const { return pid_ > 0 && ready_; }
    const std::string& runtimeDir() const { return runtimeDir_; }
    pid_t pid() const { return pid_; }

  private:
    std::string root_;
    std::string runtimeDir_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// Spawns a program with its output discarded; -1 on failure.
pid_t SpawnQuiet(const std::string& path, const std::vector<std::string>& args);

}  // namespace bench_support
