// The lobby's core against a module in this process (the shell with its small test game,
// over the in-process transport): the record handed over on bind, the balance stored after
// each settled round and on leaving, the stakes an answer places stored before the player
// sees it and never refunded by a module gone without handing back, balances the wallet
// cannot hold refused, and a locked wallet that keeps changes for later without holding up
// the lobby. The game's program is a stand-in that only waits, so the
// lobby has a running game for the module to be.
#include "lobby/app/LobbyCore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "lobby/app/GameCatalog.h"
#include "lobby/layout/CasinoLayout.h"
#include "lobby/wallet/Wallet.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/lobby/LobbyFixtures.h"
#include "tests/lobby/LobbyQtApp.h"
#include "tests/support/ModuleRig.h"

namespace {

namespace fs = std::filesystem;
using lobby::Wallet;

class LobbyCoreTest : public ::testing::Test {
  protected:
    LobbyCoreTest() {
        lobby_fixtures::WriteFile(dir_.path() / "blackjack", "#!/bin/sh\nexec sleep 30\n");
        fs::permissions(dir_.path() / "blackjack", fs::perms::owner_all);
        std::string error;
        // Opening may wait for the file as long as the lobby's own does; changes never.
        wallet_ = Wallet::Open(WalletPath(), "Ann", {.busyTimeoutMs = 2000}, &error);
        rig_ = std::make_unique<testing_support::ModuleRig>(testing_support::TestParams(), false);
        plat::HeadlessPlatform::Options options;
        options.transport = rig_->relayTransport.get();
        relayPlatform_ = std::make_unique<plat::HeadlessPlatform>(options);
        core_ = std::make_unique<lobby::LobbyCore>(*relayPlatform_, *wallet_, layout_, dir_.path());
        EXPECT_TRUE(core_->Open());
        QObject::connect(core_.get(), &lobby::LobbyCore::Told,
                         [this](const QString& text, bool problem) {
                             told_.push_back(text.toStdString());
                             problems_ += problem ? 1 : 0;
                         });
        // The lobby's loop runs whenever the module waits.
        rig_->platform->SetIdleHook([this] { Serve(); });
        core_->Start(*lobby::FindGame("BJ"));
    }
    ~LobbyCoreTest() override {
        // The module's windows first, as when its process ends; the transports last.
        rig_->ctx.reset();
        rig_->platform.reset();
        core_.reset();
        relayPlatform_.reset();
        rig_.reset();
    }

    void Serve() {
        const auto begin = std::chrono::steady_clock::now();
        plat::MSG msg;
        while (relayPlatform_->PeekMessage(&msg, true)) relayPlatform_->DispatchMessage(msg);
        core_->Service();
        QApplication::processEvents();
        longestServe_ = std::max(longestServe_, std::chrono::steady_clock::now() - begin);
    }
    // The module's process ends without a word, as in a crash or a kill.
    void KillModule() {
        rig_->ctx.reset();
        rig_->platform.reset();
        Serve();
    }
    std::string WalletPath() const { return (dir_.path() / "wallet.sqlite3").string(); }
    // The module's balance as its last answer told it.
    double ModuleBalance() const { return rig_->game.amounts.back(); }
    std::vector<lobby::WalletEntry> History() { return wallet_->Recent(10, nullptr); }

    lobby_fixtures::ScratchDir dir_;
    std::unique_ptr<Wallet> wallet_;
    lobby::CasinoLayout layout_{dir_.path() / "root", dir_.path() / "data"};
    std::unique_ptr<testing_support::ModuleRig> rig_;
    std::unique_ptr<plat::HeadlessPlatform> relayPlatform_;
    std::unique_ptr<lobby::LobbyCore> core_;
    std::vector<std::string> told_;
    int problems_ = 0;
    std::chrono::steady_clock::duration longestServe_{};
};

TEST_F(LobbyCoreTest, SettledRoundsAndLeavingAreStoredAsTheModuleHasThem) {
    ASSERT_TRUE(core_->Running(*lobby::FindGame("BJ")));
    rig_->game.script = {"WIN", "ENDPLAY", "WIN", "WIN", "ENDPLAY"};
    ASSERT_TRUE(rig_->Start());
    rig_->Run(3000);
    ASSERT_EQ(rig_->game.answers.size(), 6u);
    EXPECT_EQ(rig_->game.amounts.front(), 1000.0);  // the wallet's, handed over on bind
    EXPECT_EQ(ModuleBalance(), 1030.0);
    EXPECT_EQ(wallet_->balance(), 1030.0);
    auto history = History();
    ASSERT_GE(history.size(), 3u);
    EXPECT_EQ(history[0].balance, 1030.0);
    EXPECT_EQ(history[0].reason, Wallet::kReasonRound);
    EXPECT_EQ(history[0].module, "BJ");
    EXPECT_EQ(history[1].balance, 1010.0);

    rig_->game.quitAtMs = rig_->platform->timeGetTime();
    EXPECT_GE(rig_->Run(3000), 0);
    ASSERT_TRUE(rig_->ended);
    Serve();
    history = History();
    EXPECT_EQ(history[0].reason, Wallet::kReasonLeft);
    EXPECT_EQ(history[0].balance, 1030.0);
    EXPECT_EQ(problems_, 0);
}

// A peer of the same user binding first, while the game the lobby started is on its way,
// does not become that game: its reports move nothing. The game's own process does.
TEST_F(LobbyCoreTest, AnotherProcessBindingTakesNotTheStartedGamesSession) {
    const std::optional<std::int64_t> started = core_->ProcessOf(*lobby::FindGame("BJ"));
    ASSERT_TRUE(started.has_value());
    rig_->moduleTransport->SetProcess(*started + 1);
    rig_->game.script = {"WIN", "ENDPLAY"};
    ASSERT_TRUE(rig_->Start());
    rig_->Run(2000);
    EXPECT_EQ(ModuleBalance(), 1010.0);  // its own server settled the round
    EXPECT_EQ(wallet_->balance(), 1000.0);
}

TEST_F(LobbyCoreTest, TheStartedGamesProcessBindsAsThatGame) {
    const std::optional<std::int64_t> started = core_->ProcessOf(*lobby::FindGame("BJ"));
    ASSERT_TRUE(started.has_value());
    rig_->moduleTransport->SetProcess(*started);
    rig_->game.script = {"WIN", "ENDPLAY"};
    ASSERT_TRUE(rig_->Start());
    rig_->Run(2000);
    EXPECT_EQ(wallet_->balance(), 1010.0);
}

TEST_F(LobbyCoreTest, ModuleGoneWithoutHandingBackIsToldAndTheSettledBalanceKept) {
    rig_->game.script = {"WIN", "ENDPLAY", "WIN"};  // the last win never settled
    ASSERT_TRUE(rig_->Start());
    rig_->Run(3000);
    EXPECT_EQ(ModuleBalance(), 1020.0);
    EXPECT_EQ(wallet_->balance(), 1010.0);

    KillModule();
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0],
              "Black Jack ended unexpectedly. Your balance is $1,010.00; stakes placed in a round "
              "left unfinished are not refunded.");
    EXPECT_EQ(problems_, 1);
    EXPECT_EQ(wallet_->balance(), 1010.0);
}

TEST_F(LobbyCoreTest, StakesAreTheCasinosOnceAnAnswerPlacesThem) {
    // Stakes reserved as Black Jack's server does: its balance stays, MONEYLEFT drops.
    rig_->game.script = {"STAKE", "LOSE", "ENDPLAY", "STAKE", "STAKE"};
    ASSERT_TRUE(rig_->Start());
    rig_->Run(3000);
    EXPECT_EQ(ModuleBalance(), 990.0);  // the module's own, the stakes only reserved
    EXPECT_EQ(wallet_->balance(), 970.0);
    EXPECT_EQ(wallet_->settled(), 990.0);
    EXPECT_EQ(History()[0].reason, Wallet::kReasonStake);

    // Asked mid-round, the module tells its balance with the stakes still in it.
    core_->FetchAll();
    Serve();
    EXPECT_EQ(wallet_->balance(), 970.0);

    KillModule();
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_NE(told_[0].find("$970.00"), std::string::npos) << told_[0];
    EXPECT_EQ(wallet_->balance(), 970.0);
    wallet_.reset();
    std::string error;
    EXPECT_EQ(Wallet::Open(WalletPath(), "Ann", &error)->balance(), 970.0) << error;
}

TEST_F(LobbyCoreTest, BalanceTheWalletCannotHoldIsRefusedAndToldOnce) {
    rig_->game.script = {"JACKPOT", "ENDPLAY", "ENDPLAY"};
    ASSERT_TRUE(rig_->Start());
    rig_->Run(3000);
    EXPECT_GT(ModuleBalance(), Wallet::kMaxBalance);
    EXPECT_EQ(wallet_->balance(), 1000.0);
    EXPECT_EQ(History().size(), 1u);
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_NE(told_[0].find("at most $1,000,000,000,000.00"), std::string::npos) << told_[0];
    EXPECT_EQ(lobby::Dollars(1e308), "$1e+308");
}

TEST_F(LobbyCoreTest, LockedWalletHoldsUpNeitherRelayNorWindow) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(WalletPath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    rig_->game.script = {"STAKE", "LOSE", "ENDPLAY", "WIN", "ENDPLAY"};
    ASSERT_TRUE(rig_->Start());
    rig_->Run(3000);
    EXPECT_EQ(rig_->game.answers.size(), 6u);
    EXPECT_EQ(wallet_->balance(), 1000.0);
    EXPECT_EQ(wallet_->Kept(), 4u);
    // Each turn of the lobby's loop, stores included, well within a frame.
    EXPECT_LT(longestServe_, std::chrono::milliseconds(100));
    EXPECT_EQ(problems_, 1);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    relayPlatform_->AdvanceTime(1000);
    Serve();
    EXPECT_EQ(wallet_->Kept(), 0u);
    auto history = History();
    ASSERT_EQ(history.size(), 5u);  // the start and the four, in their order
    EXPECT_EQ(history[3].reason, Wallet::kReasonStake);
    EXPECT_EQ(history[3].balance, 990.0);
    EXPECT_EQ(history[0].balance, 1000.0);
}

TEST_F(LobbyCoreTest, BalanceTheWalletRefusedIsStoredOnceItCanBe) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(WalletPath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    rig_->game.script = {"WIN", "ENDPLAY"};
    ASSERT_TRUE(rig_->Start());
    rig_->Run(3000);
    rig_->game.quitAtMs = rig_->platform->timeGetTime();
    rig_->Run(3000);
    ASSERT_TRUE(rig_->ended);               // gone with its 1010 while the wallet was locked
    EXPECT_EQ(wallet_->balance(), 1010.0);  // shown, and kept until it can be written
    EXPECT_EQ(wallet_->Kept(), 2u);
    EXPECT_EQ(problems_, 1);  // told once, not at every try

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    relayPlatform_->AdvanceTime(1000);
    Serve();
    EXPECT_EQ(wallet_->Kept(), 0u);
    EXPECT_EQ(History()[0].balance, 1010.0);
    EXPECT_EQ(History()[0].reason, Wallet::kReasonLeft);
    relayPlatform_->AdvanceTime(1000);
    Serve();
    EXPECT_EQ(History().size(), 3u);  // stored once each: the start, the round, the leaving
    EXPECT_EQ(problems_, 1);
}

}  // namespace
