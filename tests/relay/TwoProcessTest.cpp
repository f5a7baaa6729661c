// A module in this process against the relay daemon in another, over the socket
// transport; and the test module as a process of its own.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "gamekit/messaging/MainClientLink.h"
#include "gamekit/shell/ModuleShell.h"
#include "platform/core/WindowSystem.h"
#include "platform/posix/RuntimeDir.h"
#include "platform/posix/SocketTransport.h"
#include "tests/support/ModuleRig.h"

// Drives the relay over real process boundaries. The fixture starts the relay daemon as a child
// process, waits until its socket file appears, and shares the runtime directory with it through
// the environment. One test runs a module's loop inside this process over the socket transport,
// sends malformed bytes to the same socket, then checks that play continues and that the daemon
// exits cleanly. The other starts the test module as a second child and judges it by exit status,
// output and written files. Children write to files, which are read back after they exit or when
// an assertion fails.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

// A file that cannot be opened yields an empty string, so a missing log shows up as a failed match
// and not as an error here.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A child process with its output in files; killed and reaped when it goes out of scope.
class Child {
  public:
    Child(std::vector<std::string> argv, const std::filesystem::path& out,
          const std::filesystem::path& err) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // posix_spawn wants a null-terminated array of mutable pointers. They point into argv,
        // which is taken by value and so outlives the call.
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        // A child already reaped by Wait must not be signalled, since its pid may belong to
        // another process by now. The pid_ > 0 check also keeps kill from getting -1, which would
        // address every process it may signal.
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The exit status, or none if it is still running after the timeout.
    std::optional<int> Wait(std::chrono::milliseconds timeout) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // WNOHANG makes this a poll: 0 means the child is still running. Getting the pid back
            // also reaps the child, hence the flag for the destructor.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                // Death by signal is reported the way a shell does it: SIGTERM, 15, gives 143, so
                // it cannot be mistaken for a clean 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }
    // Asks for an orderly exit. If the child ignores the request for 5 s the result is empty, and
    // the destructor still kills it.
    std::optional<int> Stop() {
        kill(pid_, SIGTERM);
        return Wait(5s);
    }

  private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the clock, so it is evaluated at least once even with a zero
    // timeout.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class TwoProcessTest : public testing::Test {
  protected:
    void SetUp() override {
        runtimeDir = dir.path() / "run";
        // Must precede the spawn, because the child receives a copy of the environment as it
        // stands at that moment.
        setenv("CASINO_RUNTIME_DIR", runtimeDir.c_str(), 1);
        relayd = std::make_unique<Child>(std::vector<std::string>{RELAYD_PATH, "--balance", "1000"},
                                         dir.path() / "relayd.out", dir.path() / "relayd.err");
        ASSERT_TRUE(relayd->started());
        socketPath =
            plat::SocketPathFor(runtimeDir.string(), plat::PublishedClassName(gk::kMainClientClass))
                .path;
        // The socket file's existence is the sign that the daemon is up; connecting earlier would
        // race with its start.
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(socketPath); }, 5s))
            << Slurp(dir.path() / "relayd.err");
    }
    void TearDown() override { unsetenv("CASINO_RUNTIME_DIR"); }

    // Declared before relayd, so it is destroyed after it: the daemon is gone before its directory
    // object is.
    testing_support::TempDir dir;
    std::filesystem::path runtimeDir;
    std::string socketPath;
    std::unique_ptr<Child> relayd;
};

// Runs the module's loop in real time until the condition holds.
bool RunUntil(gk::ModuleContext& ctx, const std::function<bool()>& condition,
              std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    int code = 0;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The loop can end in the same step that fulfils the condition, so the condition is asked
        // once more.
        if (!gk::PumpOnce(ctx, &code))
            return condition();
    }
    return true;
}

TEST_F(TwoProcessTest, RoundTripThroughTheDaemonSurvivesAGarblingPeer) {
    std::filesystem::path moduleDir = dir.path() / "casino" / "game";
    std::filesystem::create_directories(moduleDir);
    plat::SocketTransport transport(runtimeDir.string());
    plat::HeadlessPlatform::Options options;
    // The daemon answers in real time from another process, so the module needs the real clock
    // too.
    options.virtualClock = false;
    options.transport = &transport;
    options.fileRoot = moduleDir.string();
    plat::HeadlessPlatform platform(options);
    testing_support::TestGame game;
    game.script = {"WIN", "ENDPLAY"};
    gk::ModuleParams params = testing_support::TestParams();
    params.heartbeatAfterMs = 199;  // several heartbeats within the test
    gk::ModuleContext ctx(platform, params, game);

    ASSERT_TRUE(gk::StartModule(ctx, plat::SW_SHOWNORMAL)) << platform.MessageBoxes().size();
    gk::EnterMainLoop(ctx);
    ASSERT_TRUE(RunUntil(
        ctx, [&] { return game.answers.size() == 3; }, 5s));
    EXPECT_THAT(game.answers, ElementsAre("CLIENTINITANSWER", "WINANSWER", "ENDPLAYANSWER"));
    // The daemon starts with 1000; the win adds 10, and ending play leaves 1010 unchanged.
    EXPECT_THAT(game.amounts, ElementsAre(1000.0, 1010.0, 1010.0));

    // A peer that writes garbage is dropped; the daemon goes on serving the module.
    for (std::string garbage :
         {std::string("\xff\xff\xff\xff garbage", 12),
          std::string("\x05\x00\x00\x00\x09\x01\x02\x03\x04", 9), std::string("\x40\x00\x00", 3)}) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        // The strings were built with explicit lengths, so embedded zero bytes are sent as well:
        // 12, 9 and 3 bytes.
        ASSERT_EQ(write(fd, garbage.data(), garbage.size()), static_cast<ssize_t>(garbage.size()));
        // Only the sending side is closed. The daemon sees the end of the input, while this end
        // can still read and notice the daemon closing.
        shutdown(fd, SHUT_WR);
        char byte;
        timeval tv{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        // A result of 0 is an orderly close by the daemon; running into the 5 s receive timeout
        // would give -1.
        EXPECT_EQ(read(fd, &byte, 1), 0) << "the daemon must close the connection";
        close(fd);
    }

    // A new script on the same running module: the fourth answer brings 1010 + 10 = 1020, which
    // shows that its connection outlived the bad peers.
    game.script = {"WIN"};
    ASSERT_TRUE(RunUntil(
        ctx, [&] { return game.answers.size() == 4; }, 5s));
    EXPECT_EQ(game.amounts.back(), 1020.0);
    // Half a second of idling spans more than two heartbeat intervals of 199 ms, and the module
    // must still be running afterwards without having shown a message box.
    std::uint32_t until = platform.timeGetTime() + 500;
    RunUntil(
        ctx, [&] { return static_cast<std::int32_t>(platform.timeGetTime() - until) >= 0; }, 2s);
    EXPECT_EQ(ctx.running, 1);
    EXPECT_TRUE(platform.MessageBoxes().empty());

    game.quitRequest = true;
    // Starts at -1 so that the 0 expected below has to come from PumpOnce.
    int code = -1;
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (gk::PumpOnce(ctx, &code) && std::chrono::steady_clock::now() < deadline) {
    }
    EXPECT_EQ(code, 0);
    gk::FinishModule(ctx);

    // Stopping the daemon first means its output files are complete when read. Both a timeout and
    // death by the signal fail the comparison with 0.
    ASSERT_EQ(relayd->Stop(), 0);
    std::string out = Slurp(dir.path() / "relayd.out");
    EXPECT_THAT(out, HasSubstr("bound"));
    EXPECT_THAT(out, HasSubstr("balance 1010.00"));  // fetched after the settled round
    EXPECT_THAT(out, HasSubstr("handed back"));
    EXPECT_THAT(Slurp(dir.path() / "relayd.err"), HasSubstr("disconnect"));
}

TEST_F(TwoProcessTest, TestModuleProcessPlaysAndLeaves) {
    std::filesystem::path moduleDir = dir.path() / "casino" / "game";
    std::filesystem::create_directories(moduleDir);
    // The child inherits the working directory, which is how the module comes to run from its own
    // folder.
    std::filesystem::current_path(moduleDir);
    Child module({TESTMODULE_PATH, "--rounds", "3"}, dir.path() / "module.out",
                 dir.path() / "module.err");
    ASSERT_TRUE(module.started());
    EXPECT_EQ(module.Wait(10s), 0) << Slurp(dir.path() / "module.err");
    // Three rounds at 10 each take the daemon's 1000 to 1030.
    EXPECT_THAT(Slurp(dir.path() / "module.out"), HasSubstr("answers 5 balance 1030.00 exit 0"));
    // A normal exit writes the shared options two levels up.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Casino.cfg"));
    // Leaves the test's directory before the fixture is destroyed, as the working directory
    // belongs to the whole process and later tests share it.
    std::filesystem::current_path(dir.path().parent_path());
}

}  // namespace
