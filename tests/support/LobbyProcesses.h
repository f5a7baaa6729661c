// A lobby and its games as real processes for the end-to-end tests: a program whose
// output is read line by line, and a player who sends a game's window the mouse and keys.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gamekit/shell/CasinoOptions.h"
#include "gamekit/shell/ModuleLaunch.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/posix/PosixFiles.h"
#include "platform/posix/SocketTransport.h"

extern char** environ;

namespace lobby_processes {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A program whose standard output and error come through a pipe, read line by line.
class Program {
  public:
    explicit Program(std::vector<std::string> argv) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        std::vector<char*> args;
        for (std::string& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~Program() {
        if (Alive())
            kill(pid_, SIGKILL);
        Reap(5s);
        if (out_ >= 0)
            close(out_);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Alive() {
        Reap(0ms);
        return pid_ > 0 && !status_;
    }
    // The exit status (128 + signal when killed), none while it runs.
    std::optional<int> Reap(std::chrono::milliseconds wait) {
        const auto until = Clock::now() + wait;
        while (pid_ > 0 && !status_) {
            int raw = 0;
            if (waitpid(pid_, &raw, WNOHANG) == pid_)
                status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            else if (Clock::now() >= until)
                break;
            else
                std::this_thread::sleep_for(10ms);
        }
        return status_;
    }
    void Signal(int signal) const { kill(pid_, signal); }

    // Reads on until a line after the last one matched matches, at most timeout; the
    // pattern's first group (the whole match when it has none), none on timeout.
    std::optional<std::string> WaitFor(const std::regex& pattern,
                                       std::chrono::milliseconds timeout) {
        const auto until = Clock::now() + timeout;
        for (;;) {
            while (scanned_ < lines_.size()) {
                std::smatch match;
                if (std::regex_search(lines_[scanned_++], match, pattern))
                    return match.size() > 1 ? match[1].str() : match[0].str();
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left <= 0ms || !ReadSome(left))
                return std::nullopt;
        }
    }
    // Reads until the program closes its output, at most timeout: all it wrote.
    std::string ReadToEnd(std::chrono::milliseconds timeout) {
        const auto until = Clock::now() + timeout;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left <= 0ms || !ReadSome(left))
                break;
        }
        if (!partial_.empty())
            lines_.push_back(std::exchange(partial_, {}));
        return Output();
    }
    // Everything read so far, for failure messages.
    std::string Output() const {
        std::string all;
        for (const std::string& line : lines_) all += line + "\n";
        return all;
    }

  private:
    bool ReadSome(std::chrono::milliseconds wait) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(wait.count())) <= 0)
            return true;  // nothing yet: the caller looks at the time
        char buffer[4096];
        ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0)
            return false;  // closed
        partial_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = partial_.find('\n')) != std::string::npos;) {
            lines_.push_back(partial_.substr(0, end));
            partial_.erase(0, end + 1);
        }
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::optional<int> status_;
    std::vector<std::string> lines_;
    std::size_t scanned_ = 0;
    std::string partial_;
};

// The player's hand on the game's window: messages sent to it from this process, as a
// window system delivers the mouse and the keyboard.
class Player {
  public:
    explicit Player(const fs::path& runtime)
        : transport_(runtime.string()), platform_(Options(transport_)) {}

    // The table's window by its title ("Black Jack").
    bool FindTable(const char* title) {
        window_ = platform_.FindWindow(title);
        return window_ != 0;
    }
    void Click(int x, int y) {
        platform_.PostMessage(window_, plat::WM_MOUSEMOVE, 0, plat::MakeLParam(x, y));
        platform_.PostMessage(window_, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON,
                              plat::MakeLParam(x, y));
        platform_.PostMessage(window_, plat::WM_LBUTTONUP, 0, plat::MakeLParam(x, y));
        Send();
    }
    void Key(plat::WPARAM vk) {
        platform_.PostMessage(window_, plat::WM_KEYDOWN, vk, 1);
        platform_.PostMessage(window_, plat::WM_KEYUP, vk, 1);
        Send();
    }

  private:
    // Posts leave with the transport's next turn.
    void Send() {
        plat::MSG msg;
        platform_.WaitMessage(20u);
        while (platform_.PeekMessage(&msg, true)) platform_.DispatchMessage(msg);
    }
    static plat::HeadlessPlatform::Options Options(plat::SocketTransport& transport) {
        plat::HeadlessPlatform::Options options;
        options.virtualClock = false;
        options.transport = &transport;
        return options;
    }
    plat::SocketTransport transport_;
    plat::HeadlessPlatform platform_;
    plat::HWND window_ = 0;
};

// The environment the lobby and its games run in for a test: data, cache and runtime
// directories of the test's own, Qt's offscreen display, SDL's dummy audio, boxes that answer
// themselves, and the game's table at its own size without animations or music, so the
// clicks land where the table shows.
inline void PrepareCasino(const fs::path& home, const fs::path& runtime, const fs::path& gameDir) {
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("CASINO_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv(gk::kUnattendedVariable, "1", 1);
    fs::create_directories(gameDir);
    plat::PosixFiles files(gameDir.string());
    gk::CasinoOptions options;
    options.maximised = 0;
    options.animations = 0;
    options.music = 0;
    gk::SaveCasinoOptions(files, options);  // written as the module would
}

}  // namespace lobby_processes
