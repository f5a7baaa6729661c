// An interrupted round brought back: the module started in restore mode on a saved game
// until its restore window closes and the table is shown. Timed on the wall clock; the
// counter table_shown_ms is the module's own clock, the wait the player sees as the frames
// are paced. The saved games are taken from rounds killed at their last answer, each game's
// longest round of this player.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bj/server/Server.h"
#include "gamekit/messaging/LoopbackLink.h"
#include "gamekit/server/Playback.h"
#include "gamekit/server/SaveStore.h"
#include "gamekit/table/ButtonLog.h"
#include "tests/restore/Policies.h"
#include "tests/support/MemoryFiles.h"
#include "tools/shot/ShotSession.h"

namespace {

shot::SessionOptions Options(const char* game) {
    shot::SessionOptions options;
    options.game = game;
    options.dataDir = CASINO_DATA_DIR;
    options.seed = 7;
    return options;
}

// The saved game of the moment the round's last answer was about to go: every answer but
// that one replayed.
gk::SavedGameFrame LastSave(const char* game, const restoretest::Policy& act, int endState) {
    shot::Session s(Options(game));
    if (!s.Start())
        std::abort();
    for (int move = 0; move < 3000 && s.state() != endState; ++move) act(s.rig());
    if (s.savedGames().empty())
        std::abort();
    return s.savedGames().back();
}

void Restore(benchmark::State& state, const char* game, const gk::SavedGameFrame& save) {
    std::int64_t frames = 0, shownMs = 0;
    for (auto _ : state) {
        shot::SessionOptions options = Options(game);
        options.saveStore = save.store;
        options.balance = save.balance;
        options.showCommand = 0;
        shot::Session s(options);
        const std::uint32_t start = s.platform().timeGetTime();
        if (!s.Start())
            std::abort();
        int n = 0;
        while (s.context().restoreWindowOpen && n < 5000) {
            s.Frames(1);
            ++n;
        }
        frames = n;
        shownMs = s.platform().timeGetTime() - start;
        benchmark::DoNotOptimize(s.state());
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["table_shown_ms"] = static_cast<double>(shownMs);
}

// The restore's own work for a round of a hundred answers, without a module around it:
// the saved game read from its store, each logged answer replayed to a client request and
// read by the client's button log, then the server's record and endpoint loaded.
void BM_ReplayHundredAnswers(benchmark::State& state) {
    double balance = 1000;
    gk::LocalPlayMoney money(balance);
    gk::CardRandom random;
    gk::ServerEnv env{money, random, {}, {}};
    auto server = bj::ServerInit("BJ", env);
    gk::SavedGameParts parts;
    parts.existenceFlag = 2;
    for (int i = 0; i < 100; ++i) {
        parts.packets.push_back(
            "command=PLAYERHITANSWER&answer=ok&PLAYERCARD=&TYPE=HEART&VALUE=7&MONEYLEFT=975.000000"
            "&NUMCARDDEALER=1&DEALERCARD=&TYPE=DIAMOND&VALUE=6");
        parts.buttons.push_back({12, i, 0.0f});
    }
    parts.dataKey = "BJDATA";
    const std::span<std::uint8_t> image = server->RecordImage();
    parts.record.assign(image.begin(), image.end());
    const std::vector<std::uint8_t> bytes = gk::ComposeSavedGame(1, "BJ", parts);
    std::size_t replayed = 0;
    for (auto _ : state) {
        testing_support::MemoryFiles files;
        files.Write(gk::kSaveStoreFile, bytes);
        gk::SaveStore store(files);
        gk::Endpoint client, serverEp;
        gk::ConnectLoopback(client, serverEp, gk::LoopbackLink::Carry::kText);
        gk::ServerRestore restore(*server, serverEp, store, "BJ", {});
        restore.InstallHooks();
        gk::ButtonLog log;
        restore.RestoreCheck(1);
        replayed = 0;
        while (restore.ReplayActive()) {
            client.BeginMessage();
            client.SetCommand("PLAYERHIT");
            client.Send();
            restore.ReplayStep(1);
            if (client.HasMessage() == 1) {
                log.AfterReceive(client);
                client.ReleaseMessage();
                ++replayed;
            }
        }
        benchmark::DoNotOptimize(log.Replay().size());
    }
    if (replayed != 100)
        state.SkipWithError("not every answer was replayed");
}
BENCHMARK(BM_ReplayHundredAnswers)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const gk::SavedGameFrame bj = LastSave("BJ", restoretest::PlayBlackJack,
                                           static_cast<int>(bj::ClientState::kWaitContinue));
    const gk::SavedGameFrame cs = LastSave("CS", restoretest::PlayCaribbeanStud,
                                           static_cast<int>(cs::ClientState::kWaitContinue));
    const gk::SavedGameFrame vp =
        LastSave("VP", restoretest::PlayVideoPoker, static_cast<int>(vp::ClientState::kHolding));
    benchmark::RegisterBenchmark("BM_RestoreBlackJackRound", Restore, "BJ", bj)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RestoreCaribbeanStudRound", Restore, "CS", cs)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RestoreVideoPokerRound", Restore, "VP", vp)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
