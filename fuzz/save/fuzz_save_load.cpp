// libFuzzer target: saved games through the load functions. The input picks a game, then a
// save store file of any bytes, a record image of any bytes, or the image of a real round
// patched in a few places; GameServerLoad reads it, and a record it takes is played on with
// the game's requests or forfeited as an abandoned round. No crash, no sanitizer report, and
// no money created: the balance stays finite, never negative, and never above what the
// rounds played could have won at the game's limits.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "VP/server/Server.h"
#include "bj/server/Server.h"
#include "cs/server/Server.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/LoopbackLink.h"
#include "gamekit/server/Money.h"
#include "gamekit/server/SaveStore.h"
#include "gamekit/server/ServerFrame.h"
#include "tests/support/MemoryFiles.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_save_load: %s\n", what);
        std::abort();
    }
}

using Factory = std::unique_ptr<gk::GameServer> (*)(std::string_view, gk::ServerEnv&);

struct Game {
    const char* id;
    Factory make;
    // A round played as the client plays it, so a real image is there to patch, and a
    // loaded round goes on as a client would go on.
    std::vector<const char*> round;
    // Where the record keeps its amounts.
    std::vector<std::size_t> amounts;
    // Requests tried on a loaded record, encoded.
    std::vector<const char*> requests;
    // The most one round can win at the game's limits: Black Jack two doubled hands of 500
    // won and both insurances won; Caribbean Stud a royal flush on an ante of 500 (the ante
    // back, its even money and 200 to 1 on the bet of 1000); Video Poker five coins of $5 on
    // a royal flush.
    double maxWinPerRound;
};

const Game kGames[] = {
    {"BJ",
     bj::ServerInit,
     {"command=CLIENTINIT", "command=BEGINPLAY", "command=FIRSTDEAL&BET=500", "command=DOUBLE",
      "command=PLAYERHIT", "command=PLAYERSTAND",
      "command=INSURANCE&INSURANCE1=&INSURANCEFLAG=yes&INSURANCE2=&INSURANCEFLAG=no",
      "command=WANTDEALERCARDS", "command=ENDPLAY"},
     {offsetof(bj::BJServerState, bet), offsetof(bj::BJServerState, stake1),
      offsetof(bj::BJServerState, stake2), offsetof(bj::BJServerState, insurance1),
      offsetof(bj::BJServerState, insurance2), offsetof(bj::BJServerState, minBet),
      offsetof(bj::BJServerState, maxBet)},
     {"command=CLIENTINIT", "command=BEGINPLAY", "command=FIRSTDEAL&BET=500",
      "command=FIRSTDEAL&BET=5", "command=PLAYERHIT", "command=PLAYERSTAND", "command=DOUBLE",
      "command=SPLIT",
      "command=INSURANCE&INSURANCE1=&INSURANCEFLAG=yes&INSURANCE2=&INSURANCEFLAG=yes",
      "command=INSURANCE&INSURANCE1=&INSURANCEFLAG=no&INSURANCE2=&INSURANCEFLAG=no",
      "command=WANTDEALERCARDS", "command=ENDPLAY", "command=CLIENTEXIT"},
     2 * 1000 + 2 * 2 * 500},
    {"CS",
     cs::ServerInit,
     {"command=CLIENTINIT", "command=BEGINPLAY", "command=FIRSTDEAL&ANTE=500", "command=PLAYERBET",
      "command=ENDPLAY"},
     {offsetof(cs::CSServerState, bet), offsetof(cs::CSServerState, minAnte),
      offsetof(cs::CSServerState, maxAnte), offsetof(cs::CSServerState, ante),
      offsetof(cs::CSServerState, won), offsetof(cs::CSServerState, balance)},
     {"command=CLIENTINIT", "command=BEGINPLAY", "command=FIRSTDEAL&ANTE=500",
      "command=FIRSTDEAL&ANTE=5", "command=PLAYERBET", "command=PLAYERSUR", "command=ENDPLAY",
      "command=CLIENTEXIT"},
     500 + 500 + 200 * 1000},
    {"VP",
     vp::ServerInit,
     {"command=CLIENTINIT", "command=BEGINPLAY", "command=FIRSTDEAL&BET=5&COINVALUE=5",
      "command=FINALDEAL&HOLD1=yes&HOLD2=no&HOLD3=yes&HOLD4=no&HOLD5=no", "command=ENDPLAY"},
     {offsetof(vp::VPServerState, stake), offsetof(vp::VPServerState, balance),
      offsetof(vp::VPServerState, coinValue)},
     {"command=CLIENTINIT", "command=BEGINPLAY", "command=FIRSTDEAL&BET=5&COINVALUE=5",
      "command=FIRSTDEAL&BET=1&COINVALUE=0.25",
      "command=FINALDEAL&HOLD1=yes&HOLD2=yes&HOLD3=yes&HOLD4=yes&HOLD5=yes",
      "command=FINALDEAL&HOLD1=no&HOLD2=no&HOLD3=no&HOLD4=no&HOLD5=no", "command=ENDPLAY",
      "command=CLIENTEXIT"},
     5 * 5 * 1000},
};

// A server of the game on a loopback pair, with its own balance.
struct Table {
    Table(const Game& game, double start, std::uint32_t seed)
        : balance(start), random(seed), server(game.make(game.id, env)) {
        gk::ConnectLoopback(client, serverEp);
    }
    double balance;
    gk::LocalPlayMoney money{balance};
    gk::CardRandom random;
    gk::ServerEnv env{money, random, [] {},
                      [](std::string_view, int, std::string_view, int, int) {}};
    std::unique_ptr<gk::GameServer> server;
    gk::Endpoint client, serverEp;

    // Sends the encoded request and steps until the answer is in: its "answer" and command.
    bool Ask(std::string_view encoded, std::string* verdict, std::string* command) {
        if (client.BeginMessage() != 1)
            return false;
        std::size_t at = 0;
        while (at <= encoded.size()) {
            std::size_t end = encoded.find('&', at);
            if (end == std::string_view::npos)
                end = encoded.size();
            const std::string_view pair = encoded.substr(at, end - at);
            const std::size_t eq = pair.find('=');
            client.AddTag(pair.substr(0, eq));
            client.SetTagValue(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
            at = end + 1;
        }
        client.Send();
        for (int i = 0; i < 4 && client.HasMessage() == 0; ++i) server->ServerStep(serverEp, 1);
        if (client.HasMessage() == 0)
            return false;
        const std::string* answer = client.recvList().ValueOf("answer");
        const std::string* name = client.recvList().ValueOf("command");
        *verdict = answer != nullptr ? *answer : "";
        *command = name != nullptr ? *name : "";
        client.ReleaseMessage();
        return true;
    }
};

// The image a real round leaves after `played` of its requests, patched at random places:
// whole words anywhere, or the record's amounts.
std::vector<std::uint8_t> PatchedImage(FuzzedDataProvider& in, const Game& game,
                                       std::size_t played) {
    Table saver(game, 3000, in.ConsumeIntegral<std::uint32_t>());
    std::string verdict, command;
    for (std::size_t i = 0; i < played; ++i) saver.Ask(game.round[i], &verdict, &command);
    const std::span<std::uint8_t> live = saver.server->RecordImage();
    std::vector<std::uint8_t> image(live.begin(), live.end());
    const int patches = in.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < patches; ++i) {
        if (in.ConsumeBool()) {
            const std::size_t at =
                game.amounts[in.ConsumeIntegralInRange<std::size_t>(0, game.amounts.size() - 1)];
            const double amounts[] = {1e12,
                                      -1000,
                                      std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(),
                                      0,
                                      5,
                                      500,
                                      1000,
                                      250,
                                      1e308};
            const double amount = amounts[in.ConsumeIntegralInRange<std::size_t>(0, 9)];
            std::memcpy(image.data() + at, &amount, sizeof amount);
        } else {
            const std::size_t at = in.ConsumeIntegralInRange<std::size_t>(0, image.size() - 4);
            const std::uint32_t word = in.ConsumeIntegral<std::uint32_t>();
            std::memcpy(image.data() + at, &word, sizeof word);
        }
    }
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const Game& game = kGames[in.ConsumeIntegralInRange(0, 2)];
    const double starts[] = {3000, 0, 5, 1e6};
    const double start = starts[in.ConsumeIntegralInRange(0, 3)];
    Table table(game, start, in.ConsumeIntegral<std::uint32_t>());
    const std::string key = std::string(table.server->DataKey());

    testing_support::MemoryFiles files;
    gk::SaveStore store(files);
    // How far into its round a loaded record is taken to be.
    std::size_t played = in.ConsumeIntegralInRange<std::size_t>(0, game.round.size());
    switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0:  // a store file of any bytes
            files.Write(gk::kSaveStoreFile,
                        in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(
                            0, 3 * table.server->RecordImage().size())));
            break;
        case 1: {  // an image of any bytes, often of the right size
            std::vector<std::uint8_t> image = in.ConsumeBytes<std::uint8_t>(
                in.ConsumeIntegralInRange<std::size_t>(0, table.server->RecordImage().size()));
            if (in.ConsumeBool())
                image.resize(table.server->RecordImage().size());
            store.Append(1, game.id, key, 0, image.data(), image.size());
            break;
        }
        default: {
            const std::vector<std::uint8_t> image = PatchedImage(in, game, played);
            store.Append(1, game.id, key, 0, image.data(), image.size());
            break;
        }
    }

    const std::vector<std::uint8_t> before(table.server->RecordImage().begin(),
                                           table.server->RecordImage().end());
    const int loaded = gk::GameServerLoad(*table.server, store, 1, game.id, table.env);
    if (loaded != 0) {
        const std::span<std::uint8_t> after = table.server->RecordImage();
        Check(std::equal(after.begin(), after.end(), before.begin()),
              "a refused load changed the record");
    }

    int rounds = 1;  // the loaded one
    auto checkMoney = [&] {
        Check(std::isfinite(table.balance), "balance not finite");
        Check(table.balance >= 0, "negative balance");
        Check(table.balance <= start + game.maxWinPerRound * rounds, "money created");
    };
    for (int message = 0; message < 24 && in.remaining_bytes() > 0; ++message) {
        if (in.ConsumeIntegralInRange(0, 15) == 0) {
            table.server->ForfeitStake(1);  // the round abandoned
            checkMoney();
            continue;
        }
        // Mostly the round's next request, so a loaded round is played to its settlement.
        const char* request = played < game.round.size() && in.ConsumeIntegralInRange(0, 3) != 0
                                  ? game.round[played++]
                                  : game.requests[in.ConsumeIntegralInRange<std::size_t>(
                                        0, game.requests.size() - 1)];
        std::string verdict, command;
        if (table.Ask(request, &verdict, &command)) {
            Check(verdict == "ok" || verdict == "fail", "answer neither ok nor fail");
            if (verdict == "ok" && command == "FIRSTDEALANSWER")
                ++rounds;
        }
        const int step = table.server->ServerStep(table.serverEp, 1);
        Check(step == 0 || step == -1 || step == -2, "step result out of range");
        checkMoney();
    }
    return 0;
}
