// Round trips of small frames to a forked echo process: the floor that every path between
// two programs is measured against. The plain pair is just sockets and the frame codec;
// the transport pair adds what SocketTransport does per send.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/FrameCodec.h"
#include "platform/posix/SocketTransport.h"

namespace {

using Clock = std::chrono::steady_clock;

// The request of both benchmarks. Its 32 bytes of copy data come back as the result 32, since both
// echo sides answer with the copy size.
plat::WireMessage SmallMessage() {
    plat::WireMessage m;
    m.registeredName = "-=! wake up main client idstring !=-";
    m.hasCopyData = true;
    m.copyKind = 1;
    m.copyData.assign(32, 'x');
    return m;
}

// A stream socket may accept only part of the data, so the loop sends the rest from where it
// stopped. MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would
// end the benchmark.
bool SendAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Blocks until the reader has a frame; none at end of stream or on a broken one.
std::optional<plat::Frame> ReadFrame(int fd, plat::FrameReader& reader) {
    std::uint8_t buffer[4096];
    // Asks the reader before the socket: one recv can bring more than one frame, and a frame above
    // 4096 bytes needs several.
    while (!reader.HasFrame()) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        // The test for n <= 0 comes first, so a negative count is never converted to a size.
        if (n <= 0 || !reader.Feed(std::span(buffer, static_cast<std::size_t>(n))))
            return {};
    }
    return reader.Next();
}

// The child's whole life: it answers each frame under the sequence number it came with and leaves
// through _exit, which skips the exit handlers and stdio buffers copied from the parent.
[[noreturn]] void EchoUntilEof(int fd) {
    plat::FrameReader reader;
    while (auto frame = ReadFrame(fd, reader)) {
        plat::Frame reply;
        reply.type = plat::FrameType::kReply;
        reply.sequence = frame->sequence;
        reply.result = static_cast<plat::LRESULT>(frame->message.copyData.size());
        std::vector<std::uint8_t> out;
        plat::EncodeFrame(reply, out);
        if (!SendAll(fd, out))
            break;
    }
    ::_exit(0);
}

// Sorts the caller's vector in place. For 1000 samples it picks elements 500 and 989; with none it
// adds no counters.
void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[(micros.size() - 1) * 99 / 100];
}

double MicrosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void BM_PlainSocketPingPong(benchmark::State& state) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        state.SkipWithError("socketpair");
        return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pair[0]);
        // The child has closed its copy of the parent's end. If it kept that open, it would never
        // see end of stream, and the parent's waitpid would not return.
        EchoUntilEof(pair[1]);
    }
    ::close(pair[1]);

    plat::Frame request;
    request.type = plat::FrameType::kSend;
    request.sequence = 1;
    request.message = SmallMessage();
    std::vector<std::uint8_t> bytes;
    // Encoded once, before the loop, so the timing covers sending, the echo and decoding the
    // reply, but not encoding the request.
    plat::EncodeFrame(request, bytes);
    plat::FrameReader reader;
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!SendAll(pair[0], bytes) || !ReadFrame(pair[0], reader)) {
            state.SkipWithError("echo process gone");
            break;
        }
        micros.push_back(MicrosSince(start));
    }
    ::close(pair[0]);
    ::waitpid(child, nullptr, 0);
    ReportPercentiles(state, micros);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
// The process sleeps while the echo works, so CPU time would miss much of the round trip; wall
// time decides instead.
BENCHMARK(BM_PlainSocketPingPong)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Answers every send with the copy size; ends when the channel closes.
class Echo : public plat::TransportHandler {
  public:
    plat::LRESULT OnSend(plat::ChannelId, const plat::WireMessage& m) override {
        return static_cast<plat::LRESULT>(m.copyData.size());
    }
    void OnPost(plat::ChannelId, const plat::WireMessage&) override {}
    void OnAccepted(plat::ChannelId, std::string_view) override {}
    // Ends the child's pump loop once the parent's connection is gone.
    void OnClosed(plat::ChannelId) override { done = true; }
    bool done = false;
};

// The child publishes the echo and reports through a pipe; the parent connects only after that
// report, so it cannot come too early.
void BM_SocketTransportSend(benchmark::State& state) {
    char pattern[] = "/tmp/casino-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        state.SkipWithError("mkdtemp");
        return;
    }
    const std::string dir = std::string(pattern) + "/run";
    int ready[2];
    if (::pipe(ready) != 0) {
        state.SkipWithError("pipe");
        return;
    }
    // Forks before the parent creates its transport, so that each process has one of its own.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        plat::SocketTransport transport(dir);
        Echo echo;
        transport.SetHandler(&echo);
        const char byte = transport.Publish("Echo") ? 'r' : 'x';
        if (::write(ready[1], &byte, 1) != 1 || byte != 'r')
            ::_exit(1);
        while (!echo.done) transport.Pump(1000);
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child reports. If the child dies without writing, read returns 0, because
    // the parent has already closed its own write end, and published becomes false.
    const bool published = ::read(ready[0], &byte, 1) == 1 && byte == 'r';
    ::close(ready[0]);
    {
        // The block destroys this transport, closing the connection, before the child is ended and
        // the directory removed.
        plat::SocketTransport transport(dir);
        auto channel = published ? transport.Connect("Echo") : std::nullopt;
        const plat::WireMessage message = SmallMessage();
        std::vector<double> micros;
        if (!channel)
            state.SkipWithError("no echo process");
        for (auto _ : state) {
            // The channel is empty when the child did not publish or the connection failed; it
            // must not be dereferenced below.
            if (!channel)
                break;
            const auto start = Clock::now();
            if (!transport.Send(*channel, message, 5000)) {
                state.SkipWithError("echo process did not answer");
                break;
            }
            micros.push_back(MicrosSince(start));
        }
        ReportPercentiles(state, micros);
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed clean-up does not spoil the
    // result.
    std::filesystem::remove_all(pattern, ignored);
}
BENCHMARK(BM_SocketTransportSend)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
