/*
 * Runs a daemon as a silent child process for as long as a Relayd object lives. The constructor
 * makes a new temporary directory, exports the runtime directory below it, spawns the daemon and
 * polls for its socket; the destructor ends and reaps the child before it deletes the directory. A
 * stage that fails leaves pid_ at -1 or ready_ false, which is what ok() tests.
 */
#include "benchmarks/support/Relayd.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "gamekit/messaging/MainClientLink.h"
#include "platform/core/WindowSystem.h"
#include "platform/posix/RuntimeDir.h"

extern char** environ;

namespace bench_support {

pid_t SpawnQuiet(const std::string& path, const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> all{path};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken after the last insertion, since a growing vector could move its
    // strings.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

Relayd::Relayd() {
    char pattern[] = "/tmp/casino-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return;
    root_ = pattern;
    runtimeDir_ = root_ + "/run";
    // Must precede the spawn, which hands the child the environment as it is then.
    setenv("CASINO_RUNTIME_DIR", runtimeDir_.c_str(), 1);
    // Another build's daemon, to compare against.
    const char* other = std::getenv("BENCH_RELAYD");
    pid_ = SpawnQuiet(other != nullptr && *other != '\0' ? other : RELAYD_PATH, {});
    std::string socket =
        plat::SocketPathFor(runtimeDir_, plat::PublishedClassName(gk::kMainClientClass)).path;
    // Gives up after 500 waits of 10 ms, about 5 seconds.
    for (int i = 0; i < 500 && pid_ > 0; ++i) {
        if (std::filesystem::exists(socket)) {
            ready_ = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

Relayd::~Relayd() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    if (!root_.empty())
        std::filesystem::remove_all(root_, ignored);
}

}  // namespace bench_support
