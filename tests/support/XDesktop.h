// A real X server of the test's own (Xvfb) and a person's hands on it (xdotool): for what
// only the window system reaches, such as the modal dialog of another process. Input goes
// through the server's test extension, so programs take it as they take a person's.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/LobbyProcesses.h"

namespace lobby_processes {

// The program's full path when PATH has it.
inline std::optional<std::string> FindOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + std::string(name);
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

class XDesktop {
  public:
    // The test command installs both.
    static bool Available() { return FindOnPath("Xvfb") && FindOnPath("xdotool"); }

    // A free display, found by the server itself; Display() is empty when it did not start.
    XDesktop() : xdotool_(FindOnPath("xdotool").value_or("xdotool")) {
        server_ = std::make_unique<Program>(std::vector<std::string>{
            FindOnPath("Xvfb").value_or("Xvfb"), "-displayfd", "1", "-screen", "0",
            "1280x1024x24", "-nolisten", "tcp"});
        if (auto number = server_->WaitFor(std::regex("^([0-9]+)$"), 20s))
            display_ = ":" + *number;
    }
    ~XDesktop() {
        server_->Signal(SIGTERM);
        server_->Reap(5s);
    }
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    const std::string& Display() const { return display_; }
    // Programs started from now on show their windows here, through Qt's X11 backend.
    void Use() const {
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    std::string ServerOutput() const { return server_->Output(); }

    // The shown window whose title matches (a regular expression), waiting at most timeout.
    std::optional<std::string> WaitForWindow(const std::string& title,
                                             std::chrono::milliseconds timeout) {
        const auto until = Clock::now() + timeout;
        do {
            auto found = Tool({"search", "--onlyvisible", "--name", title});
            if (found && !found->empty())
                return found->substr(0, found->find('\n'));
            std::this_thread::sleep_for(50ms);
        } while (Clock::now() < until);
        return std::nullopt;
    }
    // The titles of the windows shown, one a line: what a failed step saw.
    std::string Windows() {
        std::string all;
        std::stringstream found(Tool({"search", "--onlyvisible", "--name", "."}).value_or(""));
        for (std::string window; std::getline(found, window);)
            all += window + " " + Title(window).value_or("?") + "\n";
        return all;
    }
    std::optional<std::string> Title(const std::string& window) {
        auto name = Tool({"getwindowname", window});
        if (name && !name->empty() && name->back() == '\n')
            name->pop_back();
        return name;
    }
    bool Gone(const std::string& window, std::chrono::milliseconds timeout) {
        const auto until = Clock::now() + timeout;
        do {
            if (!Title(window))
                return true;
            std::this_thread::sleep_for(50ms);
        } while (Clock::now() < until);
        return false;
    }
    // A click at a point of the window's client area.
    bool Click(const std::string& window, int x, int y) {
        return Tool({"mousemove", "--window", window, std::to_string(x),
                     std::to_string(y)}) &&
               Tool({"click", "1"});
    }
    // Keys ("Tab", "ctrl+a", "Return") and text typed into the window holding the focus.
    bool Key(const std::string& key) { return Tool({"key", "--delay", "20", key}).has_value(); }
    bool Type(const std::string& text) {
        return Tool({"type", "--delay", "20", text}).has_value();
    }

  private:
    // The tool's output; none when it failed.
    std::optional<std::string> Tool(std::vector<std::string> args) {
        args.insert(args.begin(), xdotool_);
        Program tool(std::move(args));
        std::string out = tool.ReadToEnd(10s);
        if (tool.Reap(5s) != 0)
            return std::nullopt;
        return out;
    }

    std::string xdotool_;
    std::unique_ptr<Program> server_;
    std::string display_;
};

}  // namespace lobby_processes
