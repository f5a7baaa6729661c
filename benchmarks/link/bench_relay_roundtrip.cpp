// A request and its answer through module -> relay daemon -> module over the socket
// transport: the client endpoint sends, the daemon hands it to the module's server
// endpoint, which answers, and the daemon hands the answer back to the client endpoint.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "benchmarks/support/Relayd.h"
#include "gamekit/shell/ModuleShell.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/posix/SocketTransport.h"
#include "tests/support/TestGame.h"

namespace {

using Clock = std::chrono::steady_clock;

// Dispatches what arrives until the endpoint holds a message; false on a time-out.
bool PumpUntilHeld(plat::Platform& platform, gk::Endpoint& endpoint) {
    // One deadline covers the whole wait; arriving messages do not extend it.
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (endpoint.recvAllocated() != gk::Endpoint::kRecvHolding) {
        plat::MSG msg;
        while (platform.PeekMessage(&msg, true)) platform.DispatchMessage(msg);
        // Looks again after dispatching, so that a message that has just arrived does not cost
        // another wait and distort the measured time.
        if (endpoint.recvAllocated() == gk::Endpoint::kRecvHolding)
            break;
        if (Clock::now() > deadline)
            return false;
        platform.WaitMessage(1);
    }
    return true;
}

// Client and server endpoint belong to one module context on one thread. Nothing runs in the
// background here, so after each Send the loop itself has to dispatch messages until the other
// endpoint holds one.
void BM_ModuleRelayModuleRoundTrip(benchmark::State& state) {
    bench_support::Relayd relayd;
    if (!relayd.ok()) {
        state.SkipWithError("relay daemon did not start");
        return;
    }
    // Declared before the platform, which is given a pointer to it, and therefore destroyed after
    // it.
    plat::SocketTransport transport(relayd.runtimeDir());
    plat::HeadlessPlatform::Options options;
    // The daemon is a separate process and works in real time, so the waits here must follow the
    // real clock too.
    options.virtualClock = false;
    options.transport = &transport;
    options.fileRoot = relayd.runtimeDir();
    plat::HeadlessPlatform platform(options);
    testing_support::TestGame game;
    gk::ModuleParams params = testing_support::TestParams("Bench Module");
    gk::ModuleContext ctx(platform, params, game);
    if (!gk::StartModule(ctx, plat::SW_SHOWNORMAL)) {
        state.SkipWithError("module did not bind");
        return;
    }
    gk::Endpoint& client = ctx.clientEndpoint;
    gk::Endpoint& server = ctx.serverEndpoint;
    std::vector<double> micros;
    for (auto _ : state) {
        auto start = Clock::now();
        client.BeginMessage();
        client.SetCommand("BET");
        client.AddTag("MONEY");
        client.SetTagValue("25.000000");
        if (client.Send() != 1 || !PumpUntilHeld(platform, server)) {
            state.SkipWithError("request lost");
            break;
        }
        server.BeginMessage();
        server.SetCommand("BETANSWER");
        server.SetAnswer("ok");
        // Gives up the request just received. Otherwise the next PumpUntilHeld on this endpoint
        // would find it still holding and return at once, before the new request arrived.
        server.ReleaseMessage();
        if (server.Send() != 1 || !PumpUntilHeld(platform, client)) {
            state.SkipWithError("answer lost");
            break;
        }
        // Frees the client for the next answer, for the same reason as on the server; the measured
        // time includes it.
        client.ReleaseMessage();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    // Empty when the very first exchange failed; indexing would then be invalid.
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
        // With 1000 samples this is element 999 * 99 / 100 = 989; with a single sample it is
        // element 0.
        state.counters["p99_us"] = micros[(micros.size() - 1) * 99 / 100];
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    ctx.running = 0;
    gk::FinishModule(ctx);
}
BENCHMARK(BM_ModuleRelayModuleRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
