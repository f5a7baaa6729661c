// The lobby's side of an interrupted round, against each game in this process: the saved
// game the module hands over is kept in the wallet with where the game stood; a game that
// dies in the middle of a round is offered for resuming; resumed (also by a lobby that died
// at the same moment and was started again) the round settles exactly once from where it
// stopped, and abandoned it costs its stake once.
// The tables first: Qt's keyword macros would change their names.
#include "tests/restore/Policies.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <fstream>
#include <memory>
#include <optional>

#include "gamekit/module/ModuleInfo.h"
#include "gamekit/server/SaveStore.h"
#include "gamekit/table/TableGame.h"
#include "lobby/app/GameCatalog.h"
#include "lobby/app/LobbyCore.h"
#include "lobby/layout/CasinoLayout.h"
#include "lobby/wallet/Wallet.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/lobby/LobbyFixtures.h"
#include "tests/lobby/LobbyOnRig.h"
#include "tests/lobby/LobbyQtApp.h"

namespace {

namespace fs = std::filesystem;
using lobby::Wallet;

constexpr std::uint32_t kSeed = 7;

// A game as these tests play it: its moves, the state it rests in with a stake out, the one
// that waits for the round's end, and its betting state.
struct GameCase {
    const char* code;
    restoretest::Policy play;
    int midRound;
    int waitingForEnd;
    int betting;
};
const GameCase kGames[] = {
    {"BJ", restoretest::PlayBlackJack, static_cast<int>(bj::ClientState::kPlayerTurn),
     static_cast<int>(bj::ClientState::kWaitEndPlayAnswer),
     static_cast<int>(bj::ClientState::kBetting)},
    {"CS", restoretest::PlayCaribbeanStud, static_cast<int>(cs::ClientState::kChoice),
     static_cast<int>(cs::ClientState::kWaitEndPlayAnswer),
     static_cast<int>(cs::ClientState::kAntePhase)},
    {"VP", restoretest::PlayVideoPoker, static_cast<int>(vp::ClientState::kHolding),
     static_cast<int>(vp::ClientState::kWaitEndPlayAnswer),
     static_cast<int>(vp::ClientState::kBetting)},
};

// The game on the rig, bound to a lobby core over the rig's transport.
struct Casino {
    Casino(const GameCase& played, const fs::path& dir, Wallet& wallet,
           const lobby::CasinoLayout& layout,
           std::optional<std::vector<std::uint8_t>> save = std::nullopt)
        : game(played) {
        const gk::ModuleInfo& info = *gk::FindModule(played.code)->info;
        rig::RigOptions options;
        options.params = info.params;
        options.code = game.code;
        options.dataDir = CASINO_DATA_DIR;
        options.withRelay = false;
        options.saveStore = std::move(save);
        module = std::make_unique<rig::ModuleRig>(
            options, [&info](plat::Platform& p) { return info.makeGame(p); });
        dynamic_cast<gk::TableGame&>(module->Game()).SetSeed(kSeed);
        lobby = std::make_unique<lobby_fixtures::LobbyOnRig>(*module, wallet, layout, dir);
        EXPECT_TRUE(lobby->opened);
        core = lobby->core.get();
        QObject::connect(core, &lobby::LobbyCore::RoundInterrupted,
                         [this](const lobby::GameEntry* entry) { interrupted.push_back(entry); });
    }
    ~Casino() {
        KillModule();
        lobby.reset();
        module.reset();
    }
    void Serve() { lobby->Serve(); }
    // The module's process dies without a word; so does the program the lobby started.
    void KillModule() {
        if (!module || !module->ctx || !lobby)
            return;
        module->Kill();
        lobby->EndProgram(Entry());
    }
    // Plays until the round is over, or until the player's turn when midRound.
    void Play(bool midRound) {
        for (int move = 0; move < 3000; ++move) {
            const int state = dynamic_cast<gk::TableGame&>(module->Game()).ClientStateNumber();
            if (midRound && state == game.midRound)
                return module->Frames(50);
            if (state == game.waitingForEnd)
                ending = true;
            if (ending && state == game.betting) {
                over = true;
                return module->Frames(20);
            }
            game.play(*module);
        }
    }
    // A restore ran: the boxes of both stages were shown.
    bool Restored() const {
        int loaded = 0;
        for (const auto& box : module->platform->MessageBoxes())
            loaded += box.text.find("Event data loaded") != std::string::npos ? 1 : 0;
        return loaded == 2;
    }
    const lobby::GameEntry& Entry() const { return *lobby::FindGame(game.code); }

    const GameCase& game;
    std::unique_ptr<rig::ModuleRig> module;
    std::unique_ptr<lobby_fixtures::LobbyOnRig> lobby;
    lobby::LobbyCore* core = nullptr;  // the lobby's
    std::vector<const lobby::GameEntry*> interrupted;
    bool ending = false;  // the round's end was asked for
    bool over = false;    // and the next round's betting reached
};

class LobbyResume : public ::testing::TestWithParam<GameCase> {
  protected:
    LobbyResume() {
        // The game's program: it says how it was started, then waits as a game would.
        lobby_fixtures::WriteStandIn(
            dir_.path() / std::string(Game().executable),
            "echo \"$CASINO_SHOW_COMMAND\" >> \"" + (dir_.path() / "shown").string() + "\"\n");
        OpenWallet();
    }
    static const lobby::GameEntry& Game() { return *lobby::FindGame(GetParam().code); }
    void OpenWallet() {
        wallet_.reset();
        std::string error;
        wallet_ = Wallet::Open((dir_.path() / "wallet.sqlite3").string(), "Ann", &error);
        ASSERT_TRUE(wallet_) << error;
    }
    std::unique_ptr<Casino> Open(std::optional<std::vector<std::uint8_t>> save = std::nullopt) {
        auto casino =
            std::make_unique<Casino>(GetParam(), dir_.path(), *wallet_, layout_, std::move(save));
        return casino;
    }
    // The whole round without a break: the wallet's figures after it.
    std::pair<double, double> Uninterrupted() {
        auto casino = Open();
        casino->core->Start(Game());
        EXPECT_TRUE(casino->module->Start());
        casino->Play(false);
        EXPECT_TRUE(casino->over);

        casino->core->FetchAll();
        casino->Serve();
        return {wallet_->balance(), wallet_->settled()};
    }
    std::vector<std::uint8_t> WrittenSave() {
        const std::string bytes =
            lobby_fixtures::ReadFile(layout_.ModuleDir(GetParam().code) / gk::kSaveStoreFile);
        return {bytes.begin(), bytes.end()};
    }
    std::string ShowCommands() { return lobby_fixtures::ReadFile(dir_.path() / "shown"); }

    lobby_fixtures::ScratchDir dir_;
    std::unique_ptr<Wallet> wallet_;
    lobby::CasinoLayout layout_{dir_.path() / "root", dir_.path() / "data"};
};

TEST_P(LobbyResume, AResumedRoundSettlesOnceFromWhereItStopped) {
    const auto [balance, settled] = Uninterrupted();
    ASSERT_LT(settled, 1000.0);  // the round of this seed loses its stakes
    ASSERT_NE(wallet_->Reset(nullptr), Wallet::Stored::kRefused);

    auto casino = Open();
    casino->core->Start(Game());
    ASSERT_TRUE(casino->module->Start());
    casino->Play(true);
    const double stakeOut = wallet_->settled() - wallet_->balance();
    EXPECT_GT(stakeOut, 0);
    ASSERT_NE(wallet_->SaveOf(GetParam().code), nullptr);
    casino->KillModule();
    ASSERT_EQ(casino->interrupted.size(), 1u);
    EXPECT_TRUE(casino->core->Interrupted(Game()));
    EXPECT_DOUBLE_EQ(casino->core->StakeOut(Game()), stakeOut);
    // Opening the game asks again instead of starting a new round.
    casino->core->Start(Game());
    EXPECT_EQ(casino->interrupted.size(), 2u);
    EXPECT_FALSE(casino->core->Running(Game()));

    casino->core->Resume(Game());
    EXPECT_TRUE(casino->core->Running(Game()));
    const std::vector<std::uint8_t> save = WrittenSave();
    EXPECT_EQ(save, wallet_->SaveOf(GetParam().code)->store);
    casino.reset();

    // The module started on it, in restore mode, bound to the same lobby state.
    auto resumed = Open(save);
    resumed->core->Resume(Game());
    ASSERT_TRUE(resumed->module->Start(0));
    resumed->Play(false);
    ASSERT_TRUE(resumed->over);
    EXPECT_TRUE(resumed->Restored());
    resumed->core->FetchAll();
    resumed->Serve();
    EXPECT_DOUBLE_EQ(wallet_->balance(), balance);
    EXPECT_DOUBLE_EQ(wallet_->settled(), settled);
    // Started in restore mode (show command 0), once its program got going.
    for (int i = 0; i < 200 && ShowCommands().find("\n0\n") == std::string::npos; ++i)
        usleep(10000);
    EXPECT_NE(ShowCommands().find("\n0\n"), std::string::npos) << ShowCommands();
}

TEST_P(LobbyResume, ALobbyDeadAtTheSameMomentOffersTheRoundAtItsNextStart) {
    const auto [balance, settled] = Uninterrupted();
    ASSERT_NE(wallet_->Reset(nullptr), Wallet::Stored::kRefused);
    {
        auto casino = Open();
        casino->core->Start(Game());
        ASSERT_TRUE(casino->module->Start());
        casino->Play(true);
        // Both go at once: the lobby never hears of the module's end.
        casino->module->Kill();
        if (auto pid = casino->core->ProcessOf(Game()))
            kill(static_cast<pid_t>(*pid), SIGKILL);
        casino->lobby.reset();
    }
    OpenWallet();
    auto resumed = Open();
    ASSERT_EQ(resumed->core->InterruptedGames().size(), 1u);
    resumed->core->Resume(Game());
    const std::vector<std::uint8_t> save = WrittenSave();
    lobby_fixtures::WriteFile(resumed->module->ModuleDir() / gk::kSaveStoreFile,
                              std::string(save.begin(), save.end()));
    ASSERT_TRUE(resumed->module->Start(0));
    resumed->Play(false);
    ASSERT_TRUE(resumed->over);
    resumed->core->FetchAll();
    resumed->Serve();
    EXPECT_DOUBLE_EQ(wallet_->balance(), balance);
    EXPECT_DOUBLE_EQ(wallet_->settled(), settled);
}

TEST_P(LobbyResume, AnAbandonedRoundCostsItsStakeOnce) {
    auto casino = Open();
    casino->core->Start(Game());
    ASSERT_TRUE(casino->module->Start());
    casino->Play(true);
    const double left = wallet_->balance();
    const double stake = 1000.0 - left;
    EXPECT_GT(stake, 0);
    casino->KillModule();
    ASSERT_TRUE(casino->core->Interrupted(Game()));
    casino->core->Abandon(Game());
    EXPECT_FALSE(casino->core->Interrupted(Game()));
    EXPECT_EQ(wallet_->SaveOf(GetParam().code), nullptr);
    EXPECT_FALSE(fs::exists(layout_.ModuleDir(GetParam().code) / gk::kSaveStoreFile));
    EXPECT_DOUBLE_EQ(wallet_->balance(), 1000.0 - stake);
    EXPECT_DOUBLE_EQ(wallet_->settled(), 1000.0 - stake);
    EXPECT_EQ(wallet_->Recent(1, nullptr)[0].reason, Wallet::kReasonAbandoned);
    // Abandoned twice, or resumed afterwards, it moves nothing more.
    casino->core->Abandon(Game());
    EXPECT_DOUBLE_EQ(wallet_->settled(), 1000.0 - stake);
    casino.reset();
    OpenWallet();
    EXPECT_DOUBLE_EQ(wallet_->balance(), 1000.0 - stake);
    EXPECT_EQ(wallet_->SaveOf(GetParam().code), nullptr);
}

TEST_P(LobbyResume, AGameThatLeavesNormallyLeavesNoSavedGame) {
    auto casino = Open();
    casino->core->Start(Game());
    ASSERT_TRUE(casino->module->Start());
    casino->Play(false);
    casino->module->VirtualKey(plat::VK_ESCAPE);
    casino->module->Answer(plat::IDOK);
    casino->module->Run(8000);
    EXPECT_TRUE(casino->module->ended);
    casino->KillModule();
    EXPECT_EQ(wallet_->SaveOf(GetParam().code), nullptr);
    EXPECT_TRUE(casino->interrupted.empty());
}

INSTANTIATE_TEST_SUITE_P(Games, LobbyResume, ::testing::ValuesIn(kGames),
                         [](const ::testing::TestParamInfo<GameCase>& param) {
                             return std::string(param.param.code);
                         });

}  // namespace
