// casino-lobby: the main client with its window. It lays out the player's casino
// directory, opens the wallet, shows the lobby and relays for the games it starts until
// the player closes it.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "gamekit/shell/ModuleLaunch.h"
#include "lobby/app/GameCatalog.h"
#include "lobby/app/LobbyCore.h"
#include "lobby/app/LobbyTexts.h"
#include "lobby/app/LobbyWindow.h"
#include "lobby/app/QtText.h"
#include "lobby/layout/CasinoLayout.h"
#include "lobby/wallet/Wallet.h"
#include "platform/posix/SocketTransport.h"
#include "platform/qt/QtPlatform.h"

#ifndef LOBBY_BUILD_DATA_DIR
#define LOBBY_BUILD_DATA_DIR ""
#endif

namespace {

namespace fs = std::filesystem;

struct Settings {
    fs::path data;           // --data: the generated casino tree
    std::string start;       // --start CODE: a game to start at once
    std::string resume;      // --resume CODE: its interrupted round resumed at once
    std::string abandon;     // --abandon CODE: its interrupted round abandoned at once
    std::string screenshot;  // --screenshot FILE: the window as a picture once shown
    bool verbose = false;    // --verbose: every relayed message on standard output
    bool help = false;
};

void Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: casino-lobby [--data DIR] [--start BJ|CS|VP|Cash] [--screenshot FILE]\n"
                 "                    [--resume BJ|CS|VP] [--abandon BJ|CS|VP] [--verbose]\n"
                 "Opens the casino lobby; the wallet and the casino directory live in\n"
                 "$XDG_DATA_HOME/casino (else ~/.local/share/casino).\n");
}

// Read before Qt starts, so that --help and mistakes are answered without a display.
bool ParseArgs(int argc, char** argv, Settings* settings) {
    const std::vector<std::string> args(argv, argv + argc);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help") {
            settings->help = true;
            return true;
        }
        if (arg == "--verbose") {
            settings->verbose = true;
            continue;
        }
        if (i + 1 >= args.size())
            return false;
        const std::string& value = args[++i];
        if (arg == "--data")
            settings->data = value;
        else if (arg == "--start" && lobby::FindGame(value) != nullptr)
            settings->start = value;
        else if (arg == "--resume" && lobby::FindGame(value) != nullptr)
            settings->resume = value;
        else if (arg == "--abandon" && lobby::FindGame(value) != nullptr)
            settings->abandon = value;
        else if (arg == "--screenshot")
            settings->screenshot = value;
        else
            return false;
    }
    return true;
}

// Installed: <prefix>/bin/casino-lobby finds <prefix>/share/casino; else the build tree's.
fs::path FindData(const fs::path& given, const fs::path& lobbyDir) {
    if (!given.empty())
        return fs::absolute(given);
    std::error_code error;
    fs::path installed = lobbyDir.parent_path() / "share" / "casino";
    if (fs::is_directory(installed / "games", error))
        return installed;
    return LOBBY_BUILD_DATA_DIR;
}

// The login name, as long as a record's user field holds.
std::string DefaultPlayer() {
    std::string name;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr)
        name = entry->pw_name;
    if (name.empty())
        name = std::string(lobby::texts::kDefaultPlayer);
    return name.substr(0, sizeof(gk::AccountRecord{}.user) - 1);
}

int Fail(const QString& text) {
    std::fprintf(stderr, "casino-lobby: %s\n", text.toUtf8().constData());
    // Unattended runs have nobody to press OK.
    if (std::getenv(std::string(gk::kUnattendedVariable).c_str()) == nullptr)
        QMessageBox::critical(nullptr, lobby::Text(lobby::texts::kWindowTitle), text);
    return 1;
}

// Beside the wallet, so that every lobby of this wallet finds it whatever its runtime
// directory: a lobby refused the wallet writes it, the one holding the wallet comes forward.
fs::path FrontRequestPath(const fs::path& home) {
    return home / "lobby.front";
}

void AskForFront(const fs::path& home) {
    const int fd = open(FrontRequestPath(home).c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string pid = std::to_string(getpid()) + "\n";
    static_cast<void>(write(fd, pid.data(), pid.size()));
    close(fd);
}

void ComeForwardWhenAsked(const fs::path& home, QWidget& window) {
    const QString path = QString::fromStdString(FrontRequestPath(home).string());
    const int fd =
        open(FrontRequestPath(home).c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        close(fd);
    auto* watcher = new QFileSystemWatcher({path}, &window);
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, &window, [watcher, path, &window] {
        if (!watcher->files().contains(path))
            watcher->addPath(path);
        std::printf("casino-lobby: brought forward for another start\n");
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
}

// A logout, Ctrl+C or a closed terminal (SIGTERM, SIGINT, SIGHUP) ends the lobby as closing
// its window does, without the question: the games' balances are fetched and kept first,
// and the games end with it instead of being left without their main client. The handler
// only writes to a pipe; the loop does the rest.
int stopPipe[2] = {-1, -1};

void OnStopSignal(int) {
    const int saved = errno;
    const char byte = 1;
    static_cast<void>(write(stopPipe[1], &byte, 1));
    errno = saved;
}

void StopOnSignals(QObject& owner, std::function<void()> stop) {
    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, &owner);
    QObject::connect(notifier, &QSocketNotifier::activated, &owner, [notifier, stop] {
        notifier->setEnabled(false);
        std::printf("casino-lobby: asked to stop; closing\n");
        stop();
    });
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

std::vector<std::string> InstalledGames(const lobby::LobbyCore& core) {
    std::vector<std::string> codes;
    for (const lobby::GameEntry& game : lobby::Games())
        if (core.Installed(game))
            codes.emplace_back(game.code);
    return codes;
}

// The window system's loop, as the modules run theirs: Qt's events are handled while it
// waits, the socket transport is served inside, and the relay gets its turn after each
// round of messages.
int Run(plat::Platform& platform, lobby::LobbyCore& core) {
    for (;;) {
        plat::MSG msg;
        while (platform.PeekMessage(&msg, true)) {
            if (msg.message == plat::WM_QUIT)
                return static_cast<int>(msg.wParam);
            platform.DispatchMessage(msg);
        }
        platform.WaitMessage(core.Service());
    }
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    Settings settings;
    if (!ParseArgs(argc, argv, &settings) || settings.help) {
        Usage(settings.help ? stdout : stderr);
        return settings.help ? 0 : 2;
    }
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const fs::path lobbyDir = QCoreApplication::applicationDirPath().toStdString();

    plat::SocketTransport transport;
    if (!transport.DirError().empty())
        return Fail(QString::fromStdString(transport.DirError()));
    plat::QtPlatform::Options options;
    options.transport = &transport;
    options.silent = true;  // the lobby itself makes no sound
    plat::QtPlatform platform(options);

    const fs::path data = FindData(settings.data, lobbyDir);
    std::error_code error;
    if (!fs::is_directory(data / "games", error))
        return Fail(lobby::Fill(lobby::texts::kNoData, {QString::fromStdString(data.string())}));
    const fs::path home = lobby::CasinoDataHome();
    if (home.empty())
        return Fail(lobby::Text(lobby::texts::kNoHome));
    fs::create_directories(home, error);
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace, error);

    std::string why;
    lobby::Wallet::Failure failure = lobby::Wallet::Failure::kNone;
    auto wallet = lobby::Wallet::Open((home / "wallet.sqlite3").string(), DefaultPlayer(), {}, &why,
                                      &failure);
    if (failure == lobby::Wallet::Failure::kInUse) {
        AskForFront(home);
        return Fail(lobby::Text(lobby::texts::kCasinoAlreadyOpen));
    }
    if (wallet == nullptr)
        return Fail(lobby::Text(lobby::texts::kWalletError) + ":\n" + QString::fromStdString(why));

    lobby::CasinoLayout layout(home / "root", data);
    lobby::LobbySettings choices(QString::fromStdString((home / "lobby.ini").string()));
    lobby::LobbyCore core(platform, *wallet, layout, lobbyDir);
    core.UseSettings(&choices);
    core.SetVerbose(settings.verbose);
    if (!core.Open())
        return Fail(lobby::Fill(lobby::texts::kAlreadyRunning,
                                {QString::fromStdString(transport.RuntimeDir())}));

    lobby::LobbyWindow window(core, data);
    ComeForwardWhenAsked(home, window);
    QObject::connect(&window, &lobby::LobbyWindow::Closing,
                     [&platform] { platform.PostQuitMessage(0); });
    StopOnSignals(window, [&core, &platform] {
        core.FetchAll();
        platform.PostQuitMessage(0);
    });
    if (!layout.Prepare(InstalledGames(core), &why))
        emit core.Told(lobby::Text(lobby::texts::kLayoutError) + ": " + QString::fromStdString(why),
                       true);
    if (!settings.screenshot.empty())
        QObject::connect(&core, &lobby::LobbyCore::Told, &window, [&] {
            // Once the news is laid out and painted.
            QTimer::singleShot(100, &window, [&] {
                window.grab().save(QString::fromStdString(settings.screenshot));
            });
        });
    window.show();
    QTimer::singleShot(0, &window, [&] {
        std::printf(
            "casino-lobby: window shown after %lld ms (wallet %s, balance %.2f, "
            "casino %s)\n",
            static_cast<long long>(sinceStart.elapsed()), (home / "wallet.sqlite3").c_str(),
            wallet->balance(), layout.root().c_str());
        if (!settings.screenshot.empty())
            window.grab().save(QString::fromStdString(settings.screenshot));
        if (const lobby::GameEntry* game = lobby::FindGame(settings.abandon))
            core.Abandon(*game);
        if (const lobby::GameEntry* game = lobby::FindGame(settings.resume))
            core.Resume(*game);
        if (const lobby::GameEntry* game = lobby::FindGame(settings.start))
            core.Start(*game);
    });
    return Run(platform, core);
}
