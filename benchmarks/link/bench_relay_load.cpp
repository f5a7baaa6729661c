// The relay daemon under load: many modules exchanging messages at once, then a long run of
// connections that bind, beat once and close. Prints the heartbeat round trip (median, p99)
// and the daemon's resident memory before, during and after.
//
//   bench_relay_load [seconds of exchange = 30] [modules = 500] [connect/close cycles = 100000]
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/support/ProcessProbe.h"
#include "benchmarks/support/Relayd.h"
#include "gamekit/messaging/MainClientLink.h"
#include "platform/core/WindowSystem.h"
#include "platform/posix/SocketTransport.h"

namespace {

using Clock = std::chrono::steady_clock;
// Both phases deal their work out by stride: thread t takes items t, t + 8, t + 16 and so on.
constexpr int kThreads = 8;
// The longest wait for the answer to one Send; after it the call counts as failed.
constexpr std::uint32_t kTimeoutMs = 5000;
constexpr plat::HWND kOwnWindow = 0x10000;

// A module reduced to its link: takes every delivery and answers what the relay asks.
class TakesAll : public plat::TransportHandler {
  public:
    // Runs on the thread that uses this module's transport. As no two threads share a module, the
    // counter needs no lock.
    plat::LRESULT OnSend(plat::ChannelId, const plat::WireMessage&) override {
        ++taken;
        return 1;
    }
    void OnPost(plat::ChannelId, const plat::WireMessage&) override {}
    void OnAccepted(plat::ChannelId, std::string_view) override {}
    void OnClosed(plat::ChannelId) override {}
    std::uint64_t taken = 0;
};

// Builds the message behind both Bind and Heartbeat. With lParamIsUs set, windowRefs marks lParam
// as the sender's own window; Heartbeat passes 0 there and leaves the mark off.
plat::WireMessage Single(plat::WPARAM wParam, plat::LPARAM lParam, bool lParamIsUs) {
    plat::WireMessage m;
    m.registeredName = gk::kSingleMessageName;
    m.wParam = wParam;
    m.lParam = lParam;
    m.windowRefs = lParamIsUs ? plat::WireMessage::kLParamIsSender : 0;
    return m;
}

// Wraps a command text as WM_COPYDATA, with wParam marked as the sender's window.
plat::WireMessage Request(const std::string& text) {
    plat::WireMessage m;
    m.msg = plat::WM_COPYDATA;
    m.wParam = kOwnWindow;
    m.windowRefs = plat::WireMessage::kWParamIsSender;
    m.hasCopyData = true;
    m.copyKind = gk::kKindClient;
    m.copyData.assign(text.begin(), text.end());
    // The text's iterators stop before its terminator, so the closing zero is added here and
    // counts in the copied size.
    m.copyData.push_back(0);
    return m;
}

// The handler is declared before the transport that keeps a pointer to it. Members are destroyed
// in reverse order, so the handler outlives the transport; keep that order.
struct Module {
    explicit Module(const std::string& dir) : transport(dir, [](std::string_view) {}) {
        transport.SetHandler(&handler);
        channel = transport.Connect(plat::PublishedClassName(gk::kMainClientClass));
    }
    // False when there is no channel, when no answer comes in time, or when the answer is 0. The
    // channel test comes first because the Send dereferences it.
    bool Bind() {
        return channel &&
               transport.Send(*channel, Single(gk::kSingleBind, kOwnWindow, true), kTimeoutMs)
                       .value_or(0) != 0;
    }
    // Needs a connected channel. Both callers go through Bind first and do not get here when it
    // returns false. The result is empty when no answer came in time.
    std::optional<plat::LRESULT> Heartbeat() {
        return transport.Send(*channel, Single(gk::kSingleHeartbeat, 0, false), kTimeoutMs);
    }
    TakesAll handler;
    plat::SocketTransport transport;
    std::optional<plat::ChannelId> channel;
};

struct RoundTrips {
    double medianUs = 0, p99Us = 0;
    std::size_t samples = 0, failed = 0;
};

// Takes its own copy of the samples and sorts it. With 2000 samples the median is element 1000 and
// p99 is element 1999 * 99 / 100 = 1979. Without samples both times stay 0.
RoundTrips Summarise(std::vector<double> us, std::size_t failed) {
    RoundTrips r;
    r.failed = failed;
    r.samples = us.size();
    if (us.empty())
        return r;
    std::sort(us.begin(), us.end());
    r.medianUs = us[us.size() / 2];
    r.p99Us = us[(us.size() - 1) * 99 / 100];
    return r;
}

// Heartbeats from their own module until stop, one every few milliseconds.
RoundTrips Probe(const std::string& dir, const std::atomic<bool>& stop, std::size_t atMost) {
    Module probe(dir);
    std::vector<double> us;
    std::size_t failed = 0;
    // A probe that cannot bind reports no samples and one failure.
    if (!probe.Bind())
        return Summarise({}, 1);
    while (!stop && us.size() < atMost) {
        const auto start = Clock::now();
        const auto answer = probe.Heartbeat();
        // An empty answer also differs from the expected value, so a time-out counts here. Its
        // duration is still added below, which means samples includes the failed ones.
        if (answer != gk::kHeartbeatAnswer)
            ++failed;
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        // The pause lies outside the measured span and keeps the probe from adding much load
        // itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return Summarise(std::move(us), failed);
}

void Print(const char* phase, const RoundTrips& r, long rssKb) {
    std::printf(
        "%-34s heartbeat median %7.1f us  p99 %7.1f us  (%zu samples, %zu failed)  "
        "daemon RSS %ld kB\n",
        phase, r.medianUs, r.p99Us, r.samples, r.failed, rssKb);
}

// A probe on the calling thread that ends by its count: 2000 heartbeats with 2 ms pauses take at
// least 4 seconds.
RoundTrips Quiet(const std::string& dir) {
    std::atomic<bool> never{false};
    return Probe(dir, never, 2000);
}

}  // namespace

int main(int argc, char** argv) {
    // Line buffering shows each phase's result as it is finished, even when the output goes to a
    // pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    const int modules = argc > 2 ? std::atoi(argv[2]) : 500;
    const long cycles = argc > 3 ? std::atol(argv[3]) : 100000;
    // Both ends hold a descriptor per module; the daemon inherits the limit.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // A process may raise its soft limit up to the hard one without special rights.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    bench_support::Relayd relayd;
    if (!relayd.ok()) {
        std::fprintf(stderr, "bench_relay_load: the relay daemon did not start\n");
        return 1;
    }
    const std::string dir = relayd.runtimeDir();
    std::printf(
        "relay daemon pid %d; %d modules for %.0f s, then %ld connect/close cycles, "
        "%d threads\n",
        relayd.pid(), modules, seconds, cycles, kThreads);
    Print("at rest", Quiet(dir), bench_support::ResidentKb(relayd.pid()));

    // 1. Modules exchanging messages, all at once.
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> exchanged{0}, failures{0};
    std::vector<std::thread> workers;
    std::atomic<int> bound{0};
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            // The modules belong to their thread: it creates them, uses them and destroys them
            // when it ends, which closes their connections.
            std::vector<std::unique_ptr<Module>> mine;
            // With 500 modules, threads 0 to 3 hold 63 each and threads 4 to 7 hold 62.
            for (int i = t; i < modules; i += kThreads) {
                mine.push_back(std::make_unique<Module>(dir));
                if (mine.back()->Bind())
                    ++bound;
                else
                    ++failures;
            }
            std::uint64_t n = 0;
            while (!stop) {
                for (auto& m : mine) {
                    const std::string text = "command=BET&MONEY=25.000000&n=" + std::to_string(n++);
                    // Only the answer 1 counts as relayed; a time-out becomes 0 and is a failure.
                    if (m->transport.Send(*m->channel, Request(text), kTimeoutMs).value_or(0) != 1)
                        ++failures;
                    else
                        ++exchanged;
                }
                // Runs after each round of sends, so that deliveries do not pile up; the 0 means
                // it does not wait for more.
                for (auto& m : mine) m->transport.Pump(0);  // the relayed answers
            }
        });
    }
    // The probe has its own flag so that it can be stopped and joined first, while the workers
    // still produce load.
    std::atomic<bool> probeStop{false};
    // Written by the prober thread and read only after its join, so it needs no lock.
    RoundTrips underLoad;
    std::thread prober([&] { underLoad = Probe(dir, probeStop, SIZE_MAX); });
    const auto loadStart = Clock::now();
    long peakKb = 0;
    while (Clock::now() - loadStart < std::chrono::duration<double>(seconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        // Sampled four times a second, so a shorter peak can be missed.
        peakKb = std::max(peakKb, bench_support::ResidentKb(relayd.pid()));
    }
    probeStop = true;
    prober.join();
    stop = true;
    for (auto& w : workers) w.join();
    // The next phase reuses this vector and joins everything in it; joining a thread a second time
    // would throw.
    workers.clear();
    // Read after the joins, because the workers finish their current round after stop is set and
    // those requests are counted too.
    const double loadSeconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
    Print("under load", underLoad, peakKb);
    std::printf("  %d modules bound, %llu requests relayed (%.0f a second), %llu failed\n",
                bound.load(), static_cast<unsigned long long>(exchanged.load()),
                static_cast<double>(exchanged.load()) / loadSeconds,
                static_cast<unsigned long long>(failures.load()));
    // Gives the daemon a moment to deal with the closed connections before its memory is read.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Print("after the modules left", Quiet(dir), bench_support::ResidentKb(relayd.pid()));

    // 2. Connections that bind, beat once and close.
    std::atomic<long> done{0}, churnFailures{0};
    const auto churnStart = Clock::now();
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (long i = t; i < cycles; i += kThreads) {
                // Lives for one pass of the loop, so its destructor closes the connection before
                // the next one opens.
                Module m(dir);
                if (!m.Bind() || m.Heartbeat() != gk::kHeartbeatAnswer)
                    ++churnFailures;
                // Counts failed cycles as well, so the rate printed below covers all attempts.
                ++done;
            }
        });
    }
    for (auto& w : workers) w.join();
    const double churnSeconds = std::chrono::duration<double>(Clock::now() - churnStart).count();
    std::printf("  %ld cycles in %.1f s (%.0f a second), %ld failed\n", done.load(), churnSeconds,
                static_cast<double>(done.load()) / churnSeconds, churnFailures.load());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Print("after the churn", Quiet(dir), bench_support::ResidentKb(relayd.pid()));
    return 0;
}
