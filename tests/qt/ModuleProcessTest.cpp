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

// A scratch casino with the relay daemon running in it.
struct RelayScene {
    RelayScene() {
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        std::filesystem::create_directories(moduleDir);
        relay = Start({RELAYD_PATH, "--balance", "1000"}, dir.Path(), dir / "relay.out", env);
    }
    ~RelayScene() {
        if (relay > 0) {
            ::kill(relay, SIGTERM);
            Finish(relay, 10s);
        }
    }
    // The relay is up once its window is published.
    bool RelayUp() const {
        for (int i = 0; i < 500; ++i) {
            for (const auto& entry : std::filesystem::directory_iterator(runtime))
                if (entry.is_socket())
                    return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    ScratchDir dir;
    std::string runtime = dir / "runtime";
    std::string moduleDir = dir / "casino/table/module";
    std::vector<std::pair<std::string, std::string>> env{{"CASINO_RUNTIME_DIR", runtime},
                                                         {"QT_QPA_PLATFORM", "offscreen"},
                                                         {"SDL_AUDIODRIVER", "dummy"},
                                                         {"CASINO_UNATTENDED", "1"}};
    pid_t relay = -1;
};

TEST(QtModuleProcess, PlaysItsRoundsThroughTheRelayAndShowsThem) {
    RelayScene scene;
    ScratchDir& dir = scene.dir;
    const std::string& moduleDir = scene.moduleDir;
    const auto& env = scene.env;
    ASSERT_GT(scene.relay, 0);
    ASSERT_TRUE(scene.RelayUp()) << Slurp(dir / "relay.out");
    pid_t module = Start({QTMODULE_PATH, "--rounds", "2", "--shot", dir / "shot.png"}, moduleDir,
                         dir / "module.out", env);
    auto code = Finish(module, 60s);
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

// The way of scaling the lobby hands over in CASINO_SCALING is the one the module's window
// uses: resized to 1000 x 750, its table (edged brown at top and bottom) fills the window
// when smooth, sits at its own size between borders when sharp, and is centred by the module
// itself in whole steps.
TEST(QtModuleProcess, ScalesItsTableTheWayTheLaunchVariableSays) {
    const QColor edge(90, 50, 20), felt(20, 110, 60);
    struct Case {
        const char* scaling;
        QPoint edged, felted, outside;  // outside: not the table
    };
    for (const Case& c : {Case{"smooth", {0, 0}, {500, 375}, {-1, -1}},
                          Case{"sharp", {180, 135}, {500, 375}, {179, 134}},
                          Case{"whole", {180, 135}, {500, 375}, {179, 134}}}) {
        RelayScene scene;
        ASSERT_GT(scene.relay, 0);
        ASSERT_TRUE(scene.RelayUp()) << Slurp(scene.dir / "relay.out");
        auto env = scene.env;
        env.emplace_back("CASINO_SCALING", c.scaling);
        const std::string shotFile = scene.dir / "shot.png";
        pid_t module = Start({QTMODULE_PATH, "--rounds", "1", "--idle-seconds", "0.5", "--shot",
                              shotFile, "--shot-size", "1000x750"},
                             scene.moduleDir, scene.dir / "module.out", env);
        auto code = Finish(module, 60s);
        std::string out = Slurp(scene.dir / "module.out");
        ASSERT_EQ(code, 0) << c.scaling << out;
        QImage shot(QString::fromStdString(shotFile));
        ASSERT_EQ(shot.size(), QSize(1000, 750)) << c.scaling << out;
        EXPECT_EQ(shot.pixelColor(c.edged), edge) << c.scaling;
        EXPECT_EQ(shot.pixelColor(999 - c.edged.x(), 749 - c.edged.y()), edge) << c.scaling;
        EXPECT_EQ(shot.pixelColor(c.felted), felt) << c.scaling;
        if (c.outside.x() >= 0) {
            EXPECT_NE(shot.pixelColor(c.outside), edge) << c.scaling;
            EXPECT_NE(shot.pixelColor(c.outside), felt) << c.scaling;
        }
    }
}

TEST(QtModuleProcess, NoticesTheMainClientGoneEvenInTheBackground) {
    RelayScene scene;
    ASSERT_GT(scene.relay, 0);
    ASSERT_TRUE(scene.RelayUp()) << Slurp(scene.dir / "relay.out");
    const std::string out = scene.dir / "module.out";
    pid_t module =
        Start({QTMODULE_PATH, "--rounds", "1", "--idle-seconds", "60", "--background", "1"},
              scene.moduleDir, out, scene.env);
    bool background = false;
    for (int i = 0; i < 1000 && !background; ++i) {
        background = Slurp(out).find("in the background") != std::string::npos;
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(background) << Slurp(out);
    ::kill(scene.relay, SIGKILL);
    Finish(scene.relay, 10s);
    scene.relay = -1;
    // Within a few heartbeats, not at the end of its minute of idling.
    auto code = Finish(module, 15s);
    EXPECT_EQ(code, 0) << Slurp(out);
    EXPECT_NE(Slurp(out).find("] Connection with mainclient is lost"), std::string::npos)
        << Slurp(out);
}

}  // namespace
}  // namespace plat::testing
