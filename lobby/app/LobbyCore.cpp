/*
 * Starts game modules as child processes and keeps the player's wallet in step with what they
 * report. Launch makes a session under the game's code, OnBound ties it to the module's window,
 * and OnFinished removes it once the process is gone. In between, the relay brings answers and
 * balances to OnAnswer and OnBalance, which both end in Store, where a game's change since its
 * last report moves the wallet. Saves that arrive on the way let an interrupted round be resumed
 * or abandoned later. The owner has to keep calling Service, which does the repeated work and says
 * how long to wait.
 */
#include "lobby/app/LobbyCore.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "gamekit/messaging/ButtonTriples.h"
#include "gamekit/messaging/MainClientLink.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/messaging/TagList.h"
#include "gamekit/module/ModuleInfo.h"
#include "gamekit/server/FrameTexts.h"
#include "gamekit/server/SaveStore.h"
#include "gamekit/shell/CasinoOptions.h"
#include "gamekit/shell/ModuleLaunch.h"
#include "lobby/app/LobbyTexts.h"
#include "lobby/app/QtText.h"
#include "lobby/wallet/Settlement.h"
#include "platform/posix/PosixFiles.h"

namespace lobby {

namespace {

// What Service returns when nothing waits to be delivered or stored.
constexpr std::uint32_t kIdleWaitMs = 500;
// How often changes the wallet kept (its file was locked) are offered to it again.
constexpr std::uint32_t kStoreRetryMs = 250;

// What the lobby did, on standard output: for whoever runs it from a terminal, and the
// end-to-end test.
void Log(const QString& line) {
    std::printf("casino-lobby: %s\n", line.toUtf8().constData());
    // Standard output is buffered in blocks when it goes to a pipe, so without the flush a reader
    // would see the lines late.
    std::fflush(stdout);
}

}  // namespace

QString Dollars(double amount) {
    // Beyond what the wallet holds (and what cents in a long long can): shown as it is.
    if (!std::isfinite(amount) || std::fabs(amount) > 1e15)
        return "$" + QString::number(amount, 'g', 6);
    // Works in whole cents of the absolute amount, and the sign is put on at the end: 1234567.891
    // gives 123456789 cents, so 1234567 dollars and 89 cents.
    auto cents = static_cast<long long>(std::llround(std::fabs(amount) * 100.0));
    QString whole = QString::number(cents / 100);
    // Commas go in from the right: "1234567" gets one at 4 and then one at 1, which gives
    // "1,234,567". With three digits or fewer, at starts at 0 or below and nothing is inserted.
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, ',');
    return QString("%1$%2.%3")
        .arg(amount < 0 ? "-" : "")
        .arg(whole)
        .arg(cents % 100, 2, 10, QChar('0'));
}

LobbyCore::LobbyCore(plat::Platform& platform, Wallet& wallet, const CasinoLayout& layout,
                     std::filesystem::path lobbyDir)
    : platform_(platform), wallet_(wallet), layout_(layout), lobbyDir_(std::move(lobbyDir)) {
    // Made in the body and not in the initialiser list, because the callbacks reach the other
    // members through this.
    relay_ = std::make_unique<RelayCore>(platform_, Callbacks());
    // A saved game of a game that was between rounds when the lobby died is no round to
    // resume.
    std::string error;
    for (const std::string& code : wallet_.SavedModules())
        if (const SavedGame* save = wallet_.SaveOf(code);
            save != nullptr && !save->position.roundOpen)
            wallet_.DropSave(code, &error);
}

// The processes are children of this object, so Qt deletes them only after the members are gone,
// and deleting a running QProcess ends it. Cut off here, their signals cannot reach OnFinished
// when sessions_ no longer exists.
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
    callbacks.accountFor = [this](plat::HWND module) {
        gk::AccountRecord record;
        // Copies at most one byte less than the field holds, so a longer name is cut.
        std::strncpy(record.user, wallet_.player().c_str(), sizeof record.user - 1);
        std::strncpy(record.mode, std::string(gk::kOfflineMode).c_str(), sizeof record.mode - 1);
        // A resumed game goes on from its own balance of the moment it was saved.
        const Session* session = SessionOf(module);
        record.balance =
            session != nullptr && session->resumed ? session->resumed->balance : wallet_.balance();
        return record;
    };
    callbacks.onSavedGame = [this](plat::HWND module, const gk::SavedGameFrame& frame) {
        OnSavedGame(module, frame);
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

// One round of the lobby's repeated work: deliveries first, then balance requests, then changes
// the wallet still keeps. The result is the number of milliseconds until it should be called
// again.
std::uint32_t LobbyCore::Service() {
    const std::uint32_t retry = RelayCore::kRetryMs;
    // Times are compared by unsigned subtraction, which stays right when the 32-bit tick count
    // wraps to zero.
    std::uint32_t now = platform_.timeGetTime();
    // Refused deliveries go again on the timer: offering at once would spin against a
    // busy module.
    if (!relay_->HasPending() || now - lastFlush_ >= retry) {
        relay_->Flush();
        lastFlush_ = now;
    }
    // The set is emptied before the loop, so a module added while the requests go out is asked in
    // the next round and not lost. The requests follow the flush, so waiting deliveries are
    // offered first.
    for (plat::HWND module : std::exchange(wantBalance_, {})) relay_->RequestBalance(module);
    now = platform_.timeGetTime();
    std::uint32_t wait = kIdleWaitMs;
    // Changes that could not be written are tried again at most once in kStoreRetryMs, and the
    // wait is shortened to match.
    if (wallet_.Kept() > 0) {
        if (now - lastRetry_ >= kStoreRetryMs) {
            FlushKept();
            lastRetry_ = now;
        }
        wait = kStoreRetryMs;
    }
    if (!relay_->HasPending())
        return wait;
    // The rest of the retry time: with a retry of 100 and 30 gone, 70 is left. The min keeps an
    // overdue flush at 0, where the unsigned subtraction would otherwise wrap to a huge wait.
    return retry - std::min(now - lastFlush_, retry);
}

// Null for a window without a session. Sessions that have not bound hold window 0, so a module of
// 0 must not match them.
LobbyCore::Session* LobbyCore::SessionOf(plat::HWND module) {
    for (auto& [code, session] : sessions_)
        if (session.window == module && module != 0)
            return &session;
    return nullptr;
}

// --- the relay's news -------------------------------------------------------------------------

void LobbyCore::OnBound(plat::HWND module) {
    // The game's own process, where the transport tells whose the window is: another peer
    // must not take the session of the game being started. Else the game started last that
    // has not bound yet: one copy of each runs, and a game binds right after it starts.
    const std::optional<std::int64_t> process = platform_.ProcessOfWindow(module);
    Session* newest = nullptr;
    for (auto& [code, session] : sessions_) {
        if (session.window != 0 || session.ended)
            continue;
        if (process && (session.process == nullptr || session.process->processId() != *process))
            continue;
        // started is a running count and not a time, so two games started in the same millisecond
        // still have an order. With counts 4 and 5 both unbound and no process known, the window
        // goes to 5.
        if (newest == nullptr || session.started > newest->started)
            newest = &session;
    }
    if (newest == nullptr)
        return;  // a module the lobby did not start: relayed, its balance not kept
    newest->window = module;
    if (newest->resumed) {
        // Where it stood with the wallet when it died.
        newest->last = newest->resumed->position.last;
        newest->lastSettled = newest->resumed->position.lastSettled;
        newest->roundOpen = newest->resumed->position.roundOpen;
    } else {
        // Handed what the player may spend, as its balance.
        newest->last = newest->lastSettled = wallet_.balance();
        newest->roundOpen = false;
    }
    Log(Text(newest->game->title()) + " bound");
}

// Both directions of the traffic pass through here, but only a server answer from a module with a
// session can move money. Texts are masked before they are logged.
void LobbyCore::OnRelayed(plat::HWND module, std::uintptr_t kind, std::string_view text) {
    if (verbose_)
        Log(QString("%1 %2 %3")
                .arg(module)
                .arg(kind == gk::kKindClient ? "request" : "answer")
                .arg(QString::fromStdString(gk::MaskedForLog(text))));
    Session* session = SessionOf(module);
    if (kind == gk::kKindServer && session != nullptr)
        OnAnswer(*session, text);  // before the answer reaches the player
}

// An answer that places or moves a stake says what the player may still spend; it is
// stored before the player sees its cards, so a kill afterwards refunds nothing.
void LobbyCore::OnAnswer(Session& session, std::string_view text) {
    // The cases below are tried in order and the first that fits decides, so one answer is never
    // booked twice. An answer that fits none leaves the wallet alone.
    gk::TagList message;
    message.Decode(text);
    const std::string* command = message.ValueOf(gk::msg::kCommand);
    if (command == nullptr)
        return;
    // A replayed answer moved the wallet when it was first given.
    if (message.ValueOf(gk::kPlaybackTag) != nullptr ||
        message.ValueOf(gk::kPlaybackDoneTag) != nullptr)
        return;
    if (gk::EqualsNoCase(*command, gk::frame::kEndPlayAnswer)) {
        // Closed before the balance is asked for, since OnBalance ignores ordinary balances while
        // a round is open. The request itself goes out from Service.
        session.roundOpen = false;
        wantBalance_.insert(session.window);  // asked once this delivery has gone
        return;
    }
    // The cashier's account after a deposit or withdrawal: settled money, kept at once.
    if (session.game->info != nullptr && session.game->info->balanceIn != nullptr) {
        // Once the module recognises a cashier answer the search ends here, even if the amount is
        // refused, so it is not read as a stake as well.
        if (const std::optional<double> balance = session.game->info->balanceIn(message)) {
            if (CheckAmount(session, *balance))
                Store(session, *balance, true, Wallet::kReasonCashier);
            return;
        }
    }
    if (const std::string* left = message.ValueOf(gk::frame::kMoneyLeft)) {
        double amount = 0;
        if (!gk::ParseMoney(*left, &amount) || !CheckAmount(session, amount))
            return;
        // Set before Store, which writes it into the position kept with the wallet. If the lobby
        // dies now, the save counts as an open round.
        session.roundOpen = true;
        // Not settled: with 100 at the start and a stake of 10, the amount left drops to 90 at
        // once while the settled one stays at 100 until the round ends.
        Store(session, amount, false, Wallet::kReasonStake);
        return;
    }
    // A game that tells it in an answer of its own form (Caribbean Stud's showdown).
    if (session.game->info != nullptr && session.game->info->moneyLeftIn != nullptr) {
        if (const std::optional<double> left = session.game->info->moneyLeftIn(message)) {
            if (!CheckAmount(session, *left))
                return;
            // The same booking as for kMoneyLeft above; only the way the amount is found differs.
            session.roundOpen = true;
            Store(session, *left, false, Wallet::kReasonStake);
            return;
        }
    }
    // A deal that took a stake without saying what is left: the game is asked.
    const std::string* answer = message.ValueOf(gk::msg::kAnswer);
    if (gk::EqualsNoCase(*command, gk::frame::kFirstDealAnswer) && answer != nullptr &&
        gk::EqualsNoCase(*answer, gk::msg::kOk)) {
        session.roundOpen = true;
        // Tells OnBalance that the next balance is what is left after a stake. Without it that
        // balance would be dropped, because the round is open.
        session.recordIsMoneyLeft = true;
        wantBalance_.insert(session.window);
    }
}

// Guards the wallet against amounts it cannot hold. Each one is logged, but the player is told
// once in a session, so a module that keeps sending them does not raise a message each time.
bool LobbyCore::CheckAmount(Session& session, double amount) {
    if (Wallet::IsAmount(amount))
        return true;
    const QString text =
        Fill(texts::kBadAmount, {Text(session.game->title()), QString::number(amount, 'g', 17),
                                 Dollars(Wallet::kMaxBalance)});
    Log(text);
    if (!std::exchange(session.toldBadAmount, true))
        emit Told(text, true);
    return false;
}

void LobbyCore::OnBalance(plat::HWND module, double balance) {
    Session* session = SessionOf(module);
    if (session == nullptr || !CheckAmount(*session, balance))
        return;
    // The mark holds for one balance only and is cleared as it is read, so the next one is treated
    // as an ordinary balance again.
    if (std::exchange(session->recordIsMoneyLeft, false)) {
        Store(*session, balance, false, Wallet::kReasonStake);
        return;
    }
    // Mid-round a game's balance may still count stakes it only reserved: what may be
    // spent is known from its answers.
    if (session->roundOpen)
        return;
    // Reached only between rounds, so this amount is final and the settled balance moves with it.
    Store(*session, balance, true,
          session->handedBack ? Wallet::kReasonLeft : Wallet::kReasonRound);
}

void LobbyCore::OnHandedBack(plat::HWND module) {
    Session* session = SessionOf(module);
    if (session == nullptr)
        return;
    // Set before the request, so the balance that comes back is booked as kReasonLeft, and
    // OnFinished can tell a proper leave from a lost module.
    session->handedBack = true;
    // The module waits in its hand-back for our answer, and still answers what we send
    // meanwhile: its last word on the balance, before it closes.
    relay_->RequestBalance(module);
}

void LobbyCore::OnGone(plat::HWND module, bool handedBack) {
    if (Session* session = SessionOf(module)) {
        // The window is forgotten in either case. A module that handed back is ended later by
        // OnFinished, when its process exits; one that did not is ended here as unexpected.
        session->window = 0;
        if (!handedBack)
            End(*session, true);
    }
}

// The last step of a session. The session may have been ended by OnGone already, in which case End
// does nothing more.
void LobbyCore::OnFinished(const GameEntry& game, bool crashed) {
    auto it = sessions_.find(game.code);
    if (it == sessions_.end())
        return;
    Session& session = it->second;
    // Exit status 0 is not enough for a normal end: a program that never handed back counts as
    // lost too.
    End(session, crashed || !session.handedBack);
    // This runs inside the process object's own signal, so the object may only be deleted later,
    // from the event loop.
    session.process->deleteLater();
    sessions_.erase(it);
    emit GamesChanged();
    // Asked after the erase, because Interrupted says no as long as the game has a session.
    if (Interrupted(game))
        emit RoundInterrupted(&game);
}

// True for a save with an open round and no session for its game. Start, Resume and Abandon all
// decide by this.
bool LobbyCore::Interrupted(const GameEntry& game) const {
    const SavedGame* save = wallet_.SaveOf(game.code);
    return save != nullptr && save->position.roundOpen && sessions_.count(game.code) == 0;
}

std::vector<const GameEntry*> LobbyCore::InterruptedGames() const {
    std::vector<const GameEntry*> games;
    for (const std::string& code : wallet_.SavedModules())
        if (const GameEntry* game = FindGame(code); game != nullptr && Interrupted(*game))
            games.push_back(game);
    return games;
}

double LobbyCore::StakeOut(const GameEntry& game) const {
    const SavedGame* save = wallet_.SaveOf(game.code);
    // With 100 settled and 90 left the stake is 10. If play has already raised the amount left
    // above the settled one, the max gives 0 and not a negative stake.
    return save == nullptr ? 0 : std::max(0.0, save->position.lastSettled - save->position.last);
}

bool LobbyCore::WriteSaveStore(const GameEntry& game, const SavedGame& save,
                               std::string* error) const {
    // Prepare comes first because the file goes into the module's own directory. On either failure
    // the reason is in error and the caller must not launch.
    if (!layout_.Prepare({std::string(game.code)}, error))
        return false;
    plat::PosixFiles files(layout_.ModuleDir(game.code).string());
    if (files.Write(gk::kSaveStoreFile, save.store))
        return true;
    *error = "the saved game could not be written";
    return false;
}

void LobbyCore::Resume(const GameEntry& game) {
    const SavedGame* save = wallet_.SaveOf(game.code);
    // With no round to resume this is an ordinary start. It cannot come back here: Start offers
    // the choice only when Interrupted is true.
    if (save == nullptr || !Interrupted(game))
        return Start(game);
    std::string error;
    // The module works in this directory, so the store has to be written before Launch starts the
    // program there.
    if (!WriteSaveStore(game, *save, &error)) {
        emit Told(Fill(texts::kCannotStart, {Text(game.title()), QString::fromStdString(error)}),
                  true);
        return;
    }
    Log("resuming " + Text(game.title()));
    emit Told(Fill(texts::kResumed, {Text(game.title())}), false);
    // Show command 0: the restore window, then the table where the round stopped.
    Launch(game, plat::SW_HIDE, *save);
}

void LobbyCore::Abandon(const GameEntry& game) {
    const SavedGame* save = wallet_.SaveOf(game.code);
    if (save == nullptr || !Interrupted(game))
        return;
    // The stake is out of the balance already: only the settled balance takes the loss.
    const double settled =
        SettledBalance(wallet_.settled(), save->position.lastSettled, save->position.last);
    // Worked out before DropSave, since StakeOut reads the save. The save pointer is not used
    // after the drop either.
    const QString stake = Dollars(StakeOut(game));
    std::string error;
    // Only a refusal stops here, and it leaves the save in place so the player can choose again. A
    // change the wallet merely keeps for later counts as done.
    if (wallet_.Store(wallet_.balance(), settled, game.code, Wallet::kReasonAbandoned, &error) ==
        Wallet::Stored::kRefused) {
        emit Told(Text(texts::kWalletError) + ": " + QString::fromStdString(error), true);
        return;
    }
    wallet_.DropSave(game.code, &error);
    plat::PosixFiles files(layout_.ModuleDir(game.code).string());
    // Otherwise the next start in this directory could find the store of a round that has been
    // paid for and given up.
    files.Remove(gk::kSaveStoreFile);
    Log(QString("abandoned the round of %1, its stake of %2 lost").arg(Text(game.title()), stake));
    emit Told(Fill(texts::kAbandoned, {Text(game.title()), stake, Dollars(wallet_.balance())}),
              false);
    emit BalanceChanged();
}

void LobbyCore::OnSavedGame(plat::HWND module, const gk::SavedGameFrame& frame) {
    Session* session = SessionOf(module);
    // Saves from a module without a session, or from one already ended, are ignored, so a late
    // frame cannot bring back a save that End dropped.
    if (session == nullptr || session->ended)
        return;
    std::string error;
    // The module sends the save before the answer it belongs to, so the position kept here is the
    // one before that answer. Store hands the wallet the new position when the answer arrives.
    if (wallet_.KeepSave(
            {std::string(session->game->code), frame.store, frame.balance, PositionOf(*session)},
            &error) == Wallet::Stored::kRefused)
        Log(QString::fromStdString(error));
}

GamePosition LobbyCore::PositionOf(const Session& session) const {
    return {session.last, session.lastSettled, session.roundOpen};
}

// Can be called twice for one session, from OnGone and then from OnFinished. The ended flag makes
// the first call decide, and the player gets one message.
void LobbyCore::End(Session& session, bool unexpected) {
    if (session.ended)
        return;
    session.ended = true;
    std::string error;
    const SavedGame* save = wallet_.SaveOf(session.game->code);
    const QString title = Text(session.game->title());
    const QString balance = Dollars(wallet_.balance());
    // The only case that leaves the save in the wallet: the module was lost in the middle of a
    // round, and Resume or Abandon will need it. In the other cases the save has no further use
    // and is dropped.
    if (save != nullptr && unexpected && session.roundOpen) {
        // Offered to the player once the game's process is gone.
        const QString text =
            Fill(texts::kInterrupted,
                 {title, balance, Dollars(std::max(0.0, session.lastSettled - session.last))});
        Log(text);
        emit Told(text, false);
        return;
    }
    if (save != nullptr)
        wallet_.DropSave(session.game->code, &error);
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

void LobbyCore::Store(Session& session, double moneyLeft, bool settled, std::string_view reason) {
    const std::string_view code = session.game->code;
    // Books the change since this game's last report and not the reported amount itself, because
    // several games can share the wallet. If two games both start at 100 and one reports 90 and
    // then the other 120, the wallet goes to 90 and then to 110.
    const double next = SettledBalance(wallet_.balance(), session.last, moneyLeft);
    const double nextSettled =
        settled ? SettledBalance(wallet_.settled(), session.lastSettled, moneyLeft)
                : wallet_.settled();
    std::string error;
    // The position goes to the wallet in the same call as the balance, so a later resume starts
    // from where the two agree. lastSettled moves only with settled money.
    const GamePosition position{moneyLeft, settled ? moneyLeft : session.lastSettled,
                                session.roundOpen};
    const Wallet::Stored stored = wallet_.Store(next, nextSettled, code, reason, &error, &position);
    if (stored == Wallet::Stored::kRefused) {
        Log(QString::fromStdString(error));
        emit Told(Text(texts::kWalletError) + ": " + QString::fromStdString(error), true);
        return;
    }
    // Moved only when the wallet wrote or kept the change. After a refusal the next report still
    // counts from the old amount and so brings the missed change with it.
    session.last = moneyLeft;
    if (settled)
        session.lastSettled = moneyLeft;
    const QString line =
        QString("%1 %2 from %3 (%4)")
            .arg(stored == Wallet::Stored::kWritten ? "stored balance" : "kept balance")
            .arg(QString::asprintf("%.2f", next))
            .arg(Text(code))
            .arg(Text(reason));
    Log(line);
    // The file could not be written now, but the change is not lost: Service offers it again
    // through FlushKept.
    if (stored == Wallet::Stored::kKept) {
        Log(QString::fromStdString(error));
        // The player hears of it once, until the wallet takes the changes again.
        if (!std::exchange(toldKept_, true))
            emit Told(Text(texts::kWalletBusy), true);
    }
    emit BalanceChanged();
}

void LobbyCore::FlushKept() {
    // Read before the flush, for the log line, since a successful flush leaves none.
    const std::size_t kept = wallet_.Kept();
    std::string error;
    if (!wallet_.Flush(&error))
        return;
    // Lets the player be told again the next time the wallet is busy.
    toldKept_ = false;
    Log(QString("stored %1 kept balances, balance %2")
            .arg(kept)
            .arg(QString::asprintf("%.2f", wallet_.balance())));
}

// --- games ------------------------------------------------------------------------------------

bool LobbyCore::Installed(const GameEntry& game) const {
    return !LocateProgram(game, lobbyDir_).empty();
}

// The settings are not owned and may be null. Then the scaling lives only as long as the lobby.
void LobbyCore::UseSettings(LobbySettings* settings) {
    settings_ = settings;
    if (settings_ != nullptr)
        scaling_ = settings_->scaling();
}

// Applies to games started from now on, as Launch passes it in the environment; those already
// running keep theirs. False means that the choice could not be saved, though it still holds for
// this run.
bool LobbyCore::SetScaling(plat::ScaleMode mode) {
    scaling_ = mode;
    return settings_ == nullptr || settings_->SetScaling(mode);
}

std::vector<RoundRecord> LobbyCore::Rounds(std::size_t count) {
    // One round can make several wallet entries, such as its stakes and its result, so more
    // entries than rounds are asked for: 81 for 20 rounds.
    std::string error;
    // One entry more than the rounds: the oldest only opens the count.
    std::vector<RoundRecord> rounds = SettledRounds(wallet_.Recent(4 * count + 1, &error));
    if (!error.empty())
        Log(QString::fromStdString(error));
    if (rounds.size() > count)
        rounds.resize(count);
    return rounds;
}

// Empty without a session, and also while the process has no id, which QProcess reports as 0 when
// the program is not running.
std::optional<std::int64_t> LobbyCore::ProcessOf(const GameEntry& game) const {
    auto it = sessions_.find(game.code);
    if (it == sessions_.end() || it->second.process == nullptr ||
        it->second.process->processId() <= 0)
        return std::nullopt;
    return static_cast<std::int64_t>(it->second.process->processId());
}

// True until OnFinished or a failed start removes the session, so a game whose window has closed
// still counts while its process exits.
bool LobbyCore::Running(const GameEntry& game) const {
    return sessions_.count(game.code) != 0;
}

bool LobbyCore::AnyRunning() const {
    return !sessions_.empty();
}

void LobbyCore::BringForward(const Session& session) {
    // Found by its title and not by session.window, so it also works before the module has bound.
    // No window yet means there is nothing to raise.
    plat::HWND window = platform_.FindWindow(session.game->title());
    if (window == 0)
        return;
    // A minimised window has to be restored first, or it would get the focus without being seen.
    if (platform_.IsIconic(window))
        platform_.ShowWindow(window, plat::SW_RESTORE);
    platform_.SetForegroundWindow(window);
}

void LobbyCore::Start(const GameEntry& game) {
    // One copy of each game runs at a time, so a second start only raises the first.
    if (auto it = sessions_.find(game.code); it != sessions_.end()) {
        BringForward(it->second);
        return;
    }
    if (Interrupted(game)) {
        emit RoundInterrupted(&game);  // the player chooses first
        return;
    }
    // The -1 leaves the show command to Launch, which takes it from the game's own options.
    Launch(game, -1, std::nullopt);
}

void LobbyCore::Launch(const GameEntry& game, int showCommand, std::optional<SavedGame> resumed) {
    const QString title = Text(game.title());
    std::filesystem::path program = LocateProgram(game, lobbyDir_);
    std::string error;
    // Prepare is not tried when the program is missing, so no directory is made for a game that
    // cannot run. The reason given below depends on which of the two failed.
    if (program.empty() || !layout_.Prepare({std::string(game.code)}, &error)) {
        QString why = program.empty() ? Text(texts::kNotInstalled) : QString::fromStdString(error);
        emit Told(Fill(texts::kCannotStart, {title, why}), true);
        return;
    }
    const std::filesystem::path dir = layout_.ModuleDir(game.code);
    plat::PosixFiles files(dir.string());
    // Read from the module's directory, where the module keeps its own options, so the window
    // comes up as the player left it.
    const bool maximised = gk::LoadCasinoOptions(files).maximised == 1;
    if (showCommand < 0)
        showCommand = maximised ? plat::SW_SHOWMAXIMIZED : plat::SW_SHOWNORMAL;

    auto* process = new QProcess(this);
    process->setProgram(QString::fromStdString(program.string()));
    process->setWorkingDirectory(QString::fromStdString(dir.string()));
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Starts from the lobby's own environment, so variables not set here, such as
    // kUnattendedVariable, reach the module as well.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(gk::kShowCommandVariable, QString::number(showCommand));
    env.insert(gk::kScalingVariable, QString::fromUtf8(plat::TextOf(scaling_)));
    process->setProcessEnvironment(env);
    // The handlers keep this pointer until the process ends, so game has to be an entry that lives
    // that long, as those in Games() do.
    const GameEntry* entry = &game;
    connect(process, &QProcess::finished, this,
            [this, entry, title](int code, QProcess::ExitStatus status) {
                const bool crashed = status == QProcess::CrashExit;
                Log(crashed ? title + " crashed or was killed"
                            : QString("%1 exited with status %2").arg(title).arg(code));
                OnFinished(*entry, crashed);
            });
    // QProcess sends no finished signal when a program fails to start, so the session is removed
    // here. Other errors, such as a crash, are followed by finished and left to OnFinished.
    connect(process, &QProcess::errorOccurred, this, [this, entry, process, title](auto failure) {
        if (failure != QProcess::FailedToStart)
            return;
        emit Told(Fill(texts::kCannotStart, {title, process->errorString()}), true);
        sessions_.erase(entry->code);
        process->deleteLater();
        emit GamesChanged();
    });
    // Filled in before start, so a failure reported from within start finds the session and can
    // erase it. For the same reason the reference is not used after that call.
    Session& session = sessions_[game.code];
    session.game = &game;
    session.process = process;
    session.started = ++starts_;
    // The session holds its own copy of the save, because the wallet's one is replaced as play
    // goes on while accountFor and OnBound still need the balance and position it was resumed
    // from.
    session.resumed = std::move(resumed);
    process->start();
    Log(QString("started %1 in %2 (pid %3)")
            .arg(title, QString::fromStdString(dir.string()))
            .arg(process->processId()));
    emit GamesChanged();
}

bool LobbyCore::ResetPlayMoney(QString* why) {
    // A running game reports changes against the balance it started from, and those would be
    // booked on the fresh money. The caller must pass a valid why, which is set only on refusal.
    if (AnyRunning()) {
        *why = Text(texts::kResetWhilePlaying);
        return false;
    }
    std::string error;
    // Rounds left unfinished are of the money reset away.
    for (const std::string& code : wallet_.SavedModules()) wallet_.DropSave(code, &error);
    // The exchange runs only when the change was kept, so toldKept_ is not set by a reset that was
    // written at once.
    if (wallet_.Reset(&error) == Wallet::Stored::kKept && !std::exchange(toldKept_, true))
        emit Told(Text(texts::kWalletBusy), true);
    Log("play money reset to " + Dollars(wallet_.balance()));
    emit BalanceChanged();
    return true;
}

void LobbyCore::FetchAll(int waitMs) {
    // Asks each bound module for its balance; the answers come in later through OnBalance. The
    // flush below covers only what the wallet already keeps, with waitMs as its limit, and
    // whatever remains is logged.
    for (auto& [code, session] : sessions_)
        if (session.window != 0)
            relay_->RequestBalance(session.window);
    std::string error;
    if (wallet_.Kept() > 0 && !wallet_.Flush(&error, waitMs))
        Log(QString::fromStdString(error) + "; " + Text(texts::kKeptLost));
}

}  // namespace lobby
