// What the lobby does besides drawing itself: relays for the modules it starts, hands
// them the player's record, fetches their balance after every settled round and when
// they leave, keeps it in the wallet, notices a game that ends without handing back, and
// starts each game once in its directory of the casino tree.
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "lobby/app/GameCatalog.h"
#include "lobby/app/LobbySettings.h"
#include "lobby/layout/CasinoLayout.h"
#include "lobby/relay/RelayCore.h"
#include "lobby/wallet/RoundHistory.h"
#include "lobby/wallet/Wallet.h"
#include "platform/Platform.h"

class QProcess;

namespace lobby {

class LobbyCore : public QObject {
    Q_OBJECT

  public:
    LobbyCore(plat::Platform& platform, Wallet& wallet, const CasinoLayout& layout,
              std::filesystem::path lobbyDir);
    ~LobbyCore() override;

    // Opens the main client window; false when another main client runs.
    bool Open();
    // After the window system's messages were dispatched: offers refused deliveries again
    // and fetches the balances asked for. How long the loop may wait before calling again.
    std::uint32_t Service();

    const Wallet& wallet() const { return wallet_; }
    bool Installed(const GameEntry& game) const;
    bool Running(const GameEntry& game) const;
    // The latest settled rounds, newest first.
    std::vector<RoundRecord> Rounds(std::size_t count);
    // The process running the game, while it runs.
    std::optional<std::int64_t> ProcessOf(const GameEntry& game) const;
    bool AnyRunning() const;
    // Starts the game, or brings its window forward when it runs already.
    void Start(const GameEntry& game);
    // A game that died in the middle of a round waits for the player's word: resumed where
    // it stopped (started on its saved game, behind its restore window), or abandoned (its
    // stake, out of the balance already, is lost).
    bool Interrupted(const GameEntry& game) const;
    std::vector<const GameEntry*> InterruptedGames() const;
    // What abandoning the round costs: the stake out.
    double StakeOut(const GameEntry& game) const;
    void Resume(const GameEntry& game);
    void Abandon(const GameEntry& game);
    // False with the reason when a game runs or the wallet cannot be written.
    bool ResetPlayMoney(QString* why);
    // Fetches the running games' balances, as the lobby closes, and writes what the
    // wallet kept, waiting at most waitMs for it.
    void FetchAll(int waitMs = 2000);
    // Every relayed message printed on standard output.
    void SetVerbose(bool on) { verbose_ = on; }
    // Where the player's choices are remembered; without, they last as long as the lobby.
    void UseSettings(LobbySettings* settings);
    // How each game started from now shows its table in a larger window.
    plat::ScaleMode scaling() const { return scaling_; }
    // False when the choice could not be stored (it still holds until the lobby closes).
    bool SetScaling(plat::ScaleMode mode);

  signals:
    void BalanceChanged();
    void GamesChanged();
    // Something the player is told; problem marks the unwelcome news.
    void Told(const QString& text, bool problem);
    // A game died in the middle of a round: the player is to choose Resume or Abandon.
    void RoundInterrupted(const GameEntry* game);

  private:
    struct Session {
        const GameEntry* game = nullptr;
        QProcess* process = nullptr;
        plat::HWND window = 0;
        // What this game last told, or was handed: what the player may spend, and its
        // balance at the end of a round.
        double last = 0.0;
        double lastSettled = 0.0;
        // A stake is out: from an answer that placed one until the round's end.
        bool roundOpen = false;
        // The next record tells what may be spent (a game whose deal says nothing of it).
        bool recordIsMoneyLeft = false;
        bool handedBack = false;
        bool ended = false;  // told and done with
        bool toldBadAmount = false;
        std::uint64_t started = 0;  // the order the games were started in
        // Started on its saved game: the balance it had then, and where it stood.
        std::optional<SavedGame> resumed;
    };

    RelayCore::Callbacks Callbacks();
    Session* SessionOf(plat::HWND module);
    void OnBound(plat::HWND module);
    void OnBalance(plat::HWND module, double balance);
    void OnRelayed(plat::HWND module, std::uintptr_t kind, std::string_view text);
    void OnAnswer(Session& session, std::string_view text);
    void OnHandedBack(plat::HWND module);
    void OnGone(plat::HWND module, bool handedBack);
    void OnFinished(const GameEntry& game, bool crashed);
    void OnSavedGame(plat::HWND module, const gk::SavedGameFrame& frame);
    // Starts the game's program with that show command.
    void Launch(const GameEntry& game, int showCommand, std::optional<SavedGame> resumed);
    // Writes the game's saved game where it reads it; false with the reason.
    bool WriteSaveStore(const GameEntry& game, const SavedGame& save, std::string* error) const;
    GamePosition PositionOf(const Session& session) const;
    // The end of a game's run: told once, the session dropped.
    void End(Session& session, bool unexpected);
    // A figure the game told that the wallet cannot hold: told once, nothing stored.
    bool CheckAmount(Session& session, double amount);
    // Moves the wallet by what a game told since it last did: what may be spent, and
    // (settled) its balance at the end of a round.
    void Store(Session& session, double moneyLeft, bool settled, std::string_view reason);
    void FlushKept();
    void BringForward(const Session& session);

    plat::Platform& platform_;
    Wallet& wallet_;
    LobbySettings* settings_ = nullptr;
    plat::ScaleMode scaling_ = plat::ScaleMode::kWholeSteps;
    const CasinoLayout& layout_;
    std::filesystem::path lobbyDir_;
    std::unique_ptr<RelayCore> relay_;
    std::map<std::string_view, Session> sessions_;  // by game code
    std::set<plat::HWND> wantBalance_;
    std::uint64_t starts_ = 0;
    std::uint32_t lastFlush_ = 0;
    std::uint32_t lastRetry_ = 0;
    bool toldKept_ = false;  // the player knows changes wait for the wallet
    bool verbose_ = false;
};

// "$1,234.50"
QString Dollars(double amount);

}  // namespace lobby
