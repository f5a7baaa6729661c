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
#include <set>
#include <string>

#include "lobby/app/GameCatalog.h"
#include "lobby/layout/CasinoLayout.h"
#include "lobby/relay/RelayCore.h"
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
    bool AnyRunning() const;
    // Starts the game, or brings its window forward when it runs already.
    void Start(const GameEntry& game);
    // False with the reason when a game runs or the wallet cannot be written.
    bool ResetPlayMoney(QString* why);
    // Fetches the running games' balances, as the lobby closes.
    void FetchAll();
    // Every relayed message printed on standard output.
    void SetVerbose(bool on) { verbose_ = on; }

  signals:
    void BalanceChanged();
    void GamesChanged();
    // Something the player is told; problem marks the unwelcome news.
    void Told(const QString& text, bool problem);

  private:
    struct Session {
        const GameEntry* game = nullptr;
        QProcess* process = nullptr;
        plat::HWND window = 0;
        double last = 0.0;  // the balance this game last reported or was handed
        bool handedBack = false;
        bool ended = false;         // told and done with
        std::uint64_t started = 0;  // the order the games were started in
    };

    RelayCore::Callbacks Callbacks();
    Session* SessionOf(plat::HWND module);
    void OnBound(plat::HWND module);
    void OnBalance(plat::HWND module, double balance);
    void OnRelayed(plat::HWND module, std::uintptr_t kind, std::string_view text);
    void OnHandedBack(plat::HWND module);
    void OnGone(plat::HWND module, bool handedBack);
    void OnFinished(const GameEntry& game, bool crashed);
    // The end of a game's run: told once, the session dropped.
    void End(Session& session, bool unexpected);
    // A balance the wallet could not take yet.
    struct Unsaved {
        const GameEntry* game = nullptr;
        double last = 0.0;  // the game's report the wallet holds
        double reported = 0.0;
        std::string_view reason;
    };

    void Store(Session& session, double reported, std::string_view reason);
    // Moves the wallet by a game's report since last; tell: the player hears of a failure.
    bool Save(const GameEntry& game, double* last, double reported, std::string_view reason,
              bool tell);
    void RetryUnsaved();
    void BringForward(const Session& session);

    plat::Platform& platform_;
    Wallet& wallet_;
    const CasinoLayout& layout_;
    std::filesystem::path lobbyDir_;
    std::unique_ptr<RelayCore> relay_;
    std::map<std::string_view, Session> sessions_;  // by game code
    std::set<plat::HWND> wantBalance_;
    std::uint64_t starts_ = 0;
    std::map<std::string_view, Unsaved> unsaved_;  // by game code
    std::uint32_t lastFlush_ = 0;
    std::uint32_t lastRetry_ = 0;
    bool verbose_ = false;
};

// "$1,234.50"
QString Dollars(double amount);

}  // namespace lobby
