// libFuzzer target: a saved game of any content through both load stages and the replay of
// its answers to a client that keeps asking, then the loaded server played on. A save
// store of raw bytes, or one composed of fuzzed presses, answers, endpoint states and a
// record. No crash, no sanitizer report, the replay always ends, and the balance stays a
// finite amount that is never negative.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bj/server/Server.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/LoopbackLink.h"
#include "gamekit/server/Money.h"
#include "gamekit/server/Playback.h"
#include "gamekit/server/SaveStore.h"
#include "gamekit/server/ServerFrame.h"
#include "tests/support/MemoryFiles.h"

namespace {

// Calls abort() rather than assert(), so the check also holds in builds with NDEBUG, and libFuzzer
// keeps the input that caused it as a crash.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_restore: %s\n", what);
        std::abort();
    }
}

// Builds a well-formed store around fuzzed fields, so the input gets past the file layout and into
// the restore logic. The order of the Consume calls decides which input bytes reach which field;
// reordering them changes what an existing corpus entry means.
std::vector<std::uint8_t> ComposedStore(FuzzedDataProvider& in, std::size_t recordSize) {
    gk::SavedGameParts parts;
    parts.existenceFlag = in.ConsumeIntegralInRange(0, 3);
    const int presses = in.ConsumeIntegralInRange(0, 20);
    // The braced values are evaluated left to right, so the bytes map to the same fields with
    // every compiler. The float is always finite, as ConsumeFloatingPoint yields no NaN or
    // infinity.
    for (int i = 0; i < presses; ++i)
        parts.buttons.push_back({in.ConsumeIntegral<std::int32_t>(),
                                 in.ConsumeIntegral<std::int32_t>(),
                                 in.ConsumeFloatingPoint<float>()});
    const int answers = in.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < answers; ++i) parts.packets.push_back(in.ConsumeRandomLengthString(200));
    parts.recvJustInit = in.ConsumeIntegral<std::int32_t>();
    parts.sendAllocated = in.ConsumeBool() ? gk::Endpoint::kSendComposing : gk::Endpoint::kSendIdle;
    parts.recvAllocated = in.ConsumeBool() ? gk::Endpoint::kRecvHolding : gk::Endpoint::kRecvEmpty;
    parts.wantToSleep = in.ConsumeIntegral<std::int32_t>();
    parts.sendText = in.ConsumeRandomLengthString(200);
    parts.recvText = in.ConsumeRandomLengthString(200);
    parts.dataKey = "BJDATA";
    parts.record = in.ConsumeBytes<std::uint8_t>(
        in.ConsumeBool() ? recordSize : in.ConsumeIntegralInRange<std::size_t>(0, recordSize + 8));
    // ConsumeBytes returns fewer bytes once the input runs low. When the bool is true, this pads a
    // short record with zeros or cuts a long one, such as recordSize + 8, to recordSize; otherwise
    // the size stays as drawn.
    parts.record.resize(in.ConsumeBool() ? recordSize : parts.record.size());
    // The caller restores as "BJ", so "CS" gives a save filed under another game's id.
    return gk::ComposeSavedGame(1, in.ConsumeBool() ? "BJ" : "CS", parts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    double balance = 1000;
    gk::LocalPlayMoney money(balance);
    gk::CardRandom random;
    random.Seed(in.ConsumeIntegral<std::uint32_t>());
    int boxes = 0;
    gk::ServerEnv env{
        money, random, {}, [&boxes](std::string_view, int, std::string_view, int, int) {
            ++boxes;
        }};
    std::unique_ptr<gk::GameServer> server = bj::ServerInit("BJ", env);
    Check(server != nullptr, "no server");

    testing_support::MemoryFiles files;
    gk::SaveStore store(files);
    // The server has to exist by now, because the length of its record image sizes the composed
    // record.
    if (in.ConsumeBool())
        files.Write(gk::kSaveStoreFile, ComposedStore(in, server->RecordImage().size()));
    else
        files.Write(gk::kSaveStoreFile,
                    in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 8000)));

    gk::Endpoint client, serverEp;
    gk::ConnectLoopback(client, serverEp, gk::LoopbackLink::Carry::kText);
    gk::ServerRestore restore(*server, serverEp, store, "BJ",
                              {env.playbackError, [](std::string_view, int, std::string_view) {}});
    restore.InstallHooks();
    // Set only now because the lambda needs restore, which in turn needs the server built from
    // env.
    env.resetRecordingLogs = [&restore] { restore.ResetAtBeginPlay(); };
    restore.RestoreCheck(1);

    const char* requests[] = {"command=CLIENTINIT",       "command=BEGINPLAY",
                              "command=FIRSTDEAL&BET=25", "command=PLAYERHIT",
                              "command=PLAYERSTAND",      "command=WANTDEALERCARDS",
                              "command=ENDPLAY"};
    for (int step = 0; step < 40; ++step) {
        if (client.CanSend() == 1) {
            client.BeginMessage();
            // The upper bound 6 is the last index of requests and must follow its length. Once the
            // input is used up the draw returns 0, so the remaining steps ask for CLIENTINIT.
            client.ReplaceSendList(requests[in.ConsumeIntegralInRange<std::size_t>(0, 6)]);
            client.Send();
        }
        // Each step drives either the replay or the live server, so play passes to the server as
        // soon as the replay is over.
        if (restore.ReplayActive())
            restore.ReplayStep(1);
        else
            server->ServerStep(serverEp, 1);
        if (client.HasMessage() == 1)
            client.ReleaseMessage();
    }
    // isfinite is needed beside the comparison, since positive infinity would pass balance >= 0.
    Check(std::isfinite(balance) && balance >= 0, "the balance is no amount");
    return 0;
}
