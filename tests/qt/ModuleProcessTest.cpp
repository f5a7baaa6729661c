// The test module as a real process on the desktop backend (offscreen display) against the
// relay daemon: it binds, plays its rounds, shows them and leaves with the money settled.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/SocketTestSupport.h"

namespace plat::testing {
namespace {

using namespace std::chrono_literals;

// Starts a program in dir with its output in a file, and extra environment settings.
pid_t Start(std::vector<std::string> argv, const std::string& dir, const std::string& output,
            const std::vector<std::pair<std::string, std::string>>& env) {
    pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::chdir(dir.c_str()) != 0)
        ::_exit(126);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// Its exit code, or none (and it is killed) when it runs past the limit.
std::optional<int> Finish(pid_t pid, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(QtModuleProcess, PlaysItsRoundsThroughTheRelayAndShowsThem) {
    ScratchDir dir;
    std::string runtime = dir / "runtime";
    std::string moduleDir = dir / "casino/table/module";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(moduleDir);
    std::vector<std::pair<std::string, std::string>> env{{"CASINO_RUNTIME_DIR", runtime},
                                                         {"QT_QPA_PLATFORM", "offscreen"},
                                                         {"SDL_AUDIODRIVER", "dummy"}};

    pid_t relay = Start({RELAYD_PATH, "--balance", "1000"}, dir.Path(), dir / "relay.out", env);
    ASSERT_GT(relay, 0);
    // The relay is up once its window is published.
    auto relayUp = [&runtime] {
        for (const auto& entry : std::filesystem::directory_iterator(runtime))
            if (entry.is_socket())
                return true;
        return false;
    };
    for (int i = 0; i < 500 && !relayUp(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(relayUp()) << Slurp(dir / "relay.out");
    pid_t module = Start({QTMODULE_PATH, "--rounds", "2", "--shot", dir / "shot.png"}, moduleDir,
                         dir / "module.out", env);
    auto code = Finish(module, 60s);
    ::kill(relay, SIGTERM);
    Finish(relay, 10s);
    std::string out = Slurp(dir / "module.out");
    ASSERT_EQ(code, 0) << out << Slurp(dir / "relay.out");
    // CLIENTINIT, the two rounds and CLIENTEXIT.
    EXPECT_NE(out.find("answers 4 balance 1020.00 exit 0"), std::string::npos) << out;

    // What the window showed: the felt table with a marker for each answer, centred.
    QImage shot(QString::fromStdString(dir / "shot.png"));
    ASSERT_FALSE(shot.isNull()) << out;
    int left = (shot.width() - 640) / 2, top = (shot.height() - 480) / 2;
    EXPECT_EQ(shot.pixelColor(left + 320, top + 100), QColor(20, 110, 60));
    for (int marker = 0; marker < 3; ++marker)
        EXPECT_EQ(shot.pixelColor(left + 40 + marker * 64 + 24, top + 224), QColor(230, 190, 40))
            << marker;
    EXPECT_EQ(shot.pixelColor(left + 40 + 3 * 64 + 24, top + 224), QColor(20, 110, 60));
}

}  // namespace
}  // namespace plat::testing
