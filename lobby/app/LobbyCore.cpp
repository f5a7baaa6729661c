#include "lobby/app/LobbyCore.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "gamekit/messaging/MainClientLink.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/TagList.h"
#include "gamekit/server/FrameTexts.h"
#include "gamekit/shell/CasinoOptions.h"
#include "gamekit/shell/ModuleLaunch.h"
#include "lobby/app/LobbyTexts.h"
#include "lobby/app/QtText.h"
#include "lobby/wallet/Settlement.h"
#include "platform/posix/PosixFiles.h"

namespace lobby {

namespace {

constexpr std::uint32_t kIdleWaitMs = 500;
// How often a balance the wallet refused is offered to it again.
constexpr std::uint32_t kStoreRetryMs = 1000;

// What the lobby did, on standard output: for whoever runs it from a terminal, and the
// end-to-end test.
void Log(const QString& line) {
    std::printf("casino-lobby: %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

QString Dollars(double amount) {
    auto cents = static_cast<long long>(std::llround(std::fabs(amount) * 100.0));
    QString whole = QString::number(cents / 100);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, ',');
    return QString("%1$%2.%3")
        .arg(amount < 0 ? "-" : "")
        .arg(whole)
        .arg(cents % 100, 2, 10, QChar('0'));
}

LobbyCore::LobbyCore(plat::Platform& platform, Wallet& wallet, const CasinoLayout& layout,
                     std::filesystem::path lobbyDir)
    : platform_(platform), wallet_(wallet), layout_(layout), lobbyDir_(std::move(lobbyDir)) {
    relay_ = std::make_unique<RelayCore>(platform_, Callbacks());
}

LobbyCore::~LobbyCore() {
    for (auto& [code, session] : sessions_)
        if (session.process != nullptr)
            session.process->disconnect(this);
}

bool LobbyCore::Open() {
    return relay_->Open();
}

RelayCore::Callbacks LobbyCore::Callbacks() {
    RelayCore::Callbacks callbacks;
    callbacks.accountFor = [this](plat::HWND) {
        gk::AccountRecord record;
        std::strncpy(record.user, wallet_.player().c_str(), sizeof record.user - 1);
        std::strncpy(record.mode, std::string(gk::kOfflineMode).c_str(), sizeof record.mode - 1);
        record.balance = wallet_.balance();
        return record;
    };
    callbacks.onBound = [this](plat::HWND module) { OnBound(module); };
    callbacks.onBalance = [this](plat::HWND module, const gk::AccountRecord& record) {
        OnBalance(module, record.balance);
    };
    callbacks.onRelayed = [this](plat::HWND module, std::uintptr_t kind, std::string_view text) {
        OnRelayed(module, kind, text);
    };
    callbacks.onHandedBack = [this](plat::HWND module) { OnHandedBack(module); };
    callbacks.onGone = [this](plat::HWND module, bool handedBack) { OnGone(module, handedBack); };
    return callbacks;
}

std::uint32_t LobbyCore::Service() {
    const std::uint32_t retry = RelayCore::kRetryMs;
    std::uint32_t now = platform_.timeGetTime();
    // Refused deliveries go again on the timer: offering at once would spin against a
    // busy module.
    if (!relay_->HasPending() || now - lastFlush_ >= retry) {
        relay_->Flush();
        lastFlush_ = now;
    }
    for (plat::HWND module : std::exchange(wantBalance_, {})) relay_->RequestBalance(module);
    now = platform_.timeGetTime();
    std::uint32_t wait = kIdleWaitMs;
    if (!unsaved_.empty()) {
        if (now - lastRetry_ >= kStoreRetryMs) {
            RetryUnsaved();
            lastRetry_ = now;
        }
        wait = kStoreRetryMs;
    }
    if (!relay_->HasPending())
        return wait;
    return retry - std::min(now - lastFlush_, retry);
}

LobbyCore::Session* LobbyCore::SessionOf(plat::HWND module) {
    for (auto& [code, session] : sessions_)
        if (session.window == module && module != 0)
            return &session;
    return nullptr;
}

// --- the relay's news -------------------------------------------------------------------------

void LobbyCore::OnBound(plat::HWND module) {
    // The game started last that has not bound yet: one copy of each runs, and a game
    // binds right after it starts.
    Session* newest = nullptr;
    for (auto& [code, session] : sessions_)
        if (session.window == 0 && !session.ended &&
            (newest == nullptr || session.started > newest->started))
            newest = &session;
    if (newest == nullptr)
        return;  // a module the lobby did not start: relayed, its balance not kept
    newest->window = module;
    newest->last = wallet_.balance();
    Log(Text(newest->game->title()) + " bound");
}

void LobbyCore::OnRelayed(plat::HWND module, std::uintptr_t kind, std::string_view text) {
    if (verbose_)
        Log(QString("%1 %2 %3")
                .arg(module)
                .arg(kind == gk::kKindClient ? "request" : "answer")
                .arg(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))));
    if (kind != gk::kKindServer)
        return;  // only an answer settles a round
    gk::TagList message;
    message.Decode(text);
    const std::string* command = message.ValueOf(gk::msg::kCommand);
    if (command != nullptr && gk::EqualsNoCase(*command, gk::frame::kEndPlayAnswer))
        wantBalance_.insert(module);  // asked once this delivery has gone
}

void LobbyCore::OnBalance(plat::HWND module, double balance) {
    if (Session* session = SessionOf(module))
        Store(*session, balance, session->handedBack ? Wallet::kReasonLeft : Wallet::kReasonRound);
}

void LobbyCore::OnHandedBack(plat::HWND module) {
    Session* session = SessionOf(module);
    if (session == nullptr)
        return;
    session->handedBack = true;
    // The module waits in its hand-back for our answer, and still answers what we send
    // meanwhile: its last word on the balance, before it closes.
    relay_->RequestBalance(module);
}

void LobbyCore::OnGone(plat::HWND module, bool handedBack) {
    if (Session* session = SessionOf(module)) {
        session->window = 0;
        if (!handedBack)
            End(*session, true);
    }
}

void LobbyCore::OnFinished(const GameEntry& game, bool crashed) {
    auto it = sessions_.find(game.code);
    if (it == sessions_.end())
        return;
    Session& session = it->second;
    End(session, crashed || !session.handedBack);
    session.process->deleteLater();
    sessions_.erase(it);
    emit GamesChanged();
}

void LobbyCore::End(Session& session, bool unexpected) {
    if (session.ended)
        return;
    session.ended = true;
    const QString title = Text(session.game->title());
    const QString balance = Dollars(wallet_.balance());
    if (unexpected) {
        QString text = Fill(texts::kEndedUnexpectedly, {title, balance});
        Log(text);
        emit Told(text, true);
    } else {
        QString text = Fill(texts::kLeftNormally, {title, balance});
        Log(text);
        emit Told(text, false);
    }
}

void LobbyCore::Store(Session& session, double reported, std::string_view reason) {
    const std::string_view code = session.game->code;
    // The player hears of the first failure; until the wallet takes one again, no more.
    const bool tell = unsaved_.count(code) == 0;
    if (Save(*session.game, &session.last, reported, reason, tell)) {
        unsaved_.erase(code);
        return;
    }
    // Kept until the wallet takes it: a game that leaves next reports nothing more.
    unsaved_[code] = Unsaved{session.game, session.last, reported, reason};
}

bool LobbyCore::Save(const GameEntry& game, double* last, double reported, std::string_view reason,
                     bool tell) {
    const double next = SettledBalance(wallet_.balance(), *last, reported);
    std::string error;
    if (!wallet_.Store(next, game.code, reason, &error)) {
        Log(QString::fromStdString(error));
        if (tell)
            emit Told(Text(texts::kWalletError) + ": " + QString::fromStdString(error), true);
        return false;
    }
    *last = reported;
    Log(QString("stored balance %1 from %2 (%3)")
            .arg(QString::asprintf("%.2f", next))
            .arg(Text(game.code))
            .arg(Text(reason)));
    emit BalanceChanged();
    return true;
}

void LobbyCore::RetryUnsaved() {
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        Unsaved& unsaved = it->second;
        if (!Save(*unsaved.game, &unsaved.last, unsaved.reported, unsaved.reason, false)) {
            ++it;
            continue;
        }
        if (auto session = sessions_.find(it->first); session != sessions_.end())
            session->second.last = unsaved.reported;
        it = unsaved_.erase(it);
    }
}

// --- games ------------------------------------------------------------------------------------

bool LobbyCore::Installed(const GameEntry& game) const {
    return !LocateProgram(game, lobbyDir_).empty();
}

bool LobbyCore::Running(const GameEntry& game) const {
    return sessions_.count(game.code) != 0;
}

bool LobbyCore::AnyRunning() const {
    return !sessions_.empty();
}

void LobbyCore::BringForward(const Session& session) {
    plat::HWND window = platform_.FindWindow(session.game->title());
    if (window == 0)
        return;
    if (platform_.IsIconic(window))
        platform_.ShowWindow(window, plat::SW_RESTORE);
    platform_.SetForegroundWindow(window);
}

void LobbyCore::Start(const GameEntry& game) {
    if (auto it = sessions_.find(game.code); it != sessions_.end()) {
        BringForward(it->second);
        return;
    }
    const QString title = Text(game.title());
    std::filesystem::path program = LocateProgram(game, lobbyDir_);
    std::string error;
    if (program.empty() || !layout_.Prepare({std::string(game.code)}, &error)) {
        QString why = program.empty() ? Text(texts::kNotInstalled) : QString::fromStdString(error);
        emit Told(Fill(texts::kCannotStart, {title, why}), true);
        return;
    }
    const std::filesystem::path dir = layout_.ModuleDir(game.code);
    plat::PosixFiles files(dir.string());
    const bool maximised = gk::LoadCasinoOptions(files).maximised == 1;

    auto* process = new QProcess(this);
    process->setProgram(QString::fromStdString(program.string()));
    process->setWorkingDirectory(QString::fromStdString(dir.string()));
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(gk::kShowCommandVariable,
               QString::number(maximised ? plat::SW_SHOWMAXIMIZED : plat::SW_SHOWNORMAL));
    process->setProcessEnvironment(env);
    const GameEntry* entry = &game;
    connect(process, &QProcess::finished, this,
            [this, entry, title](int code, QProcess::ExitStatus status) {
                const bool crashed = status == QProcess::CrashExit;
                Log(crashed ? title + " crashed or was killed"
                            : QString("%1 exited with status %2").arg(title).arg(code));
                OnFinished(*entry, crashed);
            });
    connect(process, &QProcess::errorOccurred, this, [this, entry, process, title](auto failure) {
        if (failure != QProcess::FailedToStart)
            return;
        emit Told(Fill(texts::kCannotStart, {title, process->errorString()}), true);
        sessions_.erase(entry->code);
        process->deleteLater();
        emit GamesChanged();
    });
    Session& session = sessions_[game.code];
    session.game = &game;
    session.process = process;
    session.started = ++starts_;
    process->start();
    Log(QString("started %1 in %2 (pid %3)")
            .arg(title, QString::fromStdString(dir.string()))
            .arg(process->processId()));
    emit GamesChanged();
}

bool LobbyCore::ResetPlayMoney(QString* why) {
    if (AnyRunning()) {
        *why = Text(texts::kResetWhilePlaying);
        return false;
    }
    std::string error;
    if (!wallet_.Reset(&error)) {
        *why = Text(texts::kWalletError) + ": " + QString::fromStdString(error);
        return false;
    }
    Log("play money reset to " + Dollars(wallet_.balance()));
    emit BalanceChanged();
    return true;
}

void LobbyCore::FetchAll() {
    for (auto& [code, session] : sessions_)
        if (session.window != 0)
            relay_->RequestBalance(session.window);
}

}  // namespace lobby
