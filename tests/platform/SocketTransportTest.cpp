/*
 * Exercises SocketTransport from outside: publishing and connecting by class name, sends that
 * wait, asynchronous sends, posts, and what happens when a peer crashes, stalls, garbles its bytes
 * or hoards resources. Well-behaved peers are forked children running EchoPeer, which answers by
 * message name. Misbehaving ones are raw sockets driven by the test itself, with frames built by
 * EncodeFrame or by hand. The transport does its work inside Pump or a waiting Send, so tests pump
 * it until a condition holds and then look at the Recorder and the captured log.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/posix/FrameCodec.h"
#include "platform/posix/RuntimeDir.h"
#include "platform/posix/SocketTransport.h"
#include "tests/platform/SocketTestSupport.h"

namespace plat {
namespace {

using plat::testing::ScratchDir;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr char kPeerClass[] = "Peer Class";  // the space travels percent-encoded
constexpr std::uint32_t kLong = 10000;       // ms; only reached when something is wrong

WireMessage Named(std::string name, WPARAM wParam = 0, LPARAM lParam = 0) {
    WireMessage m;
    m.registeredName = std::move(name);
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

// The one post that both processes know: EchoPeer compares what arrives with its own copy, so a
// field lost or changed on the way shows up. The negative lParam covers the sign and the last data
// byte covers an embedded zero.
WireMessage SamplePost() {
    WireMessage m = Named("wake", 7, -7);
    m.windowRefs = WireMessage::kWParamIsSender;
    m.hasCopyData = true;
    m.copyKind = 1;
    m.copyData = {'a', 'b', 'c', 0};
    return m;
}

std::vector<std::uint8_t> EncodedPost(const WireMessage& message) {
    Frame frame;
    frame.type = FrameType::kPost;
    frame.message = message;
    std::vector<std::uint8_t> bytes;
    EncodeFrame(frame, bytes);
    return bytes;
}

// Keeps what the transport reports, in order, and lets a test plug in behaviour. Without onSend a
// send is answered with 0. The hooks run inside the transport's own call, so a hook that sends
// again nests a wait.
struct Recorder : TransportHandler {
    std::function<LRESULT(ChannelId, const WireMessage&)> onSend;
    std::function<void(ChannelId, const WireMessage&)> onPost;
    std::vector<WireMessage> posts;
    std::vector<std::pair<ChannelId, std::string>> accepted;
    std::vector<ChannelId> closed;

    LRESULT OnSend(ChannelId channel, const WireMessage& message) override {
        return onSend ? onSend(channel, message) : 0;
    }
    void OnPost(ChannelId channel, const WireMessage& message) override {
        // Recorded before the hook runs, so a hook that waits in a nested send already finds its
        // own post in the list.
        posts.push_back(message);
        if (onPost)
            onPost(channel, message);
    }
    void OnAccepted(ChannelId channel, std::string_view className) override {
        accepted.emplace_back(channel, std::string(className));
    }
    void OnClosed(ChannelId channel) override { closed.push_back(channel); }
};

// The other program: publishes kPeerClass and answers by message name until the channel
// closes. Runs in a forked child; its exit code counts what went wrong there.
class EchoPeer : public TransportHandler {
  public:
    explicit EchoPeer(SocketTransport& transport) : transport_(transport) {}

    LRESULT OnSend(ChannelId channel, const WireMessage& m) override {
        const std::string& name = m.registeredName;
        if (name == "add")
            return static_cast<LRESULT>(m.wParam) + m.lParam;
        if (name == "copy") {
            // The kind is added to the bytes so that both are proved to arrive: kind 2 with bytes
            // 1, 2 and 3 gives 8.
            LRESULT sum = static_cast<LRESULT>(m.copyKind);
            for (std::uint8_t byte : m.copyData) sum += byte;
            return sum;
        }
        // One post that differed turns the answer into -1, which no count can equal.
        if (name == "posts")
            return postsOk_ ? static_cast<LRESULT>(posts_) : -1;
        if (name == "accepted")
            return accepted_ == kPeerClass ? 1 : 0;
        if (name == "callback") {
            // Sends back on the channel whose send is still being handled, so this process waits
            // while the other side also waits. The added 1000 shows that the result passed through
            // here.
            auto inner = transport_.Send(channel, Named("inner", m.wParam), kLong);
            return inner ? *inner + 1000 : -1;
        }
        // The post is written before the reply, so the sender meets the note while it is still
        // waiting for 42.
        if (name == "post-then-reply") {
            if (!transport_.Post(channel, Named("note")))
                ++failures;
            return 42;
        }
        // Blocks the child's only thread, so later messages stay queued and their replies come
        // after this one. wParam is in milliseconds, and usleep takes microseconds.
        if (name == "sleep") {
            ::usleep(static_cast<useconds_t>(m.wParam * 1000));
            return 5;
        }
        // Leaves without a reply or any cleanup. The exit code is 0, so a test can tell this
        // planned death from a failure.
        if (name == "die")
            ::_exit(0);
        // An unknown name means the message was garbled or the test is wrong; counting it makes
        // the child's exit code nonzero.
        ++failures;
        return 0;
    }
    void OnPost(ChannelId, const WireMessage& m) override {
        ++posts_;
        postsOk_ = postsOk_ && m == SamplePost();
    }
    void OnAccepted(ChannelId, std::string_view className) override {
        accepted_ = std::string(className);
    }
    // Ends the loop in RunEchoPeer, so the child exits once a channel is closed.
    void OnClosed(ChannelId) override { done = true; }

    bool done = false;
    int failures = 0;

  private:
    SocketTransport& transport_;
    std::string accepted_;
    int posts_ = 0;
    bool postsOk_ = true;
};

// Called in the child; if the parent cannot be told, the child ends at once with a code of its own
// instead of leaving the parent to guess.
void SignalReady(int fd) {
    const char byte = 'r';
    if (::write(fd, &byte, 1) != 1)
        ::_exit(90);
}

// The handler is set before Publish so that no connection can arrive without one, and readiness is
// signalled only after Publish, so a parent that waited can connect at once. An exit code of 80
// means that publishing failed.
int RunEchoPeer(const std::string& dir, int readyFd) {
    SocketTransport transport(dir, [](std::string_view) {});
    EchoPeer peer(transport);
    transport.SetHandler(&peer);
    if (!transport.Publish(kPeerClass))
        return 80;
    SignalReady(readyFd);
    while (!peer.done) transport.Pump(1000);
    return peer.failures;
}

// A forked child running body; it exits with body's result, and alarm() ends it for sure.
// Fork before opening sockets in the parent, so the child holds no copies of them.
class ChildProcess {
  public:
    // The child leaves through _exit, so it never returns into the test framework or runs the
    // parent's destructors. The parent closes its copy of the write end; otherwise a child that
    // died early would not show up as end of file in WaitReady.
    explicit ChildProcess(const std::function<int(int readyFd)>& body) {
        int fds[2];
        if (::pipe(fds) != 0)
            ADD_FAILURE() << "pipe";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            ::alarm(20);
            ::_exit(body(fds[1]));
        }
        ::close(fds[1]);
        readyFd_ = fds[0];
    }
    // Kills and reaps a child that nobody waited for, so a test that stops at a failed assertion
    // leaves no process behind.
    ~ChildProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(readyFd_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // poll also returns 1 when the child died and the pipe hung up; the read then gives 0 bytes
    // and the result is false. Ten seconds is the longest wait.
    bool WaitReady() {
        pollfd entry{readyFd_, POLLIN, 0};
        char byte = 0;
        return ::poll(&entry, 1, 10000) == 1 && ::read(readyFd_, &byte, 1) == 1;
    }
    // The exit code, or 128 + signal.
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // The process is reaped, so its number may be given to another one; -1 keeps the
        // destructor from signalling it.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void Kill() { ::kill(pid_, SIGKILL); }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int readyFd_ = -1;
};

sockaddr_un Address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and one byte less than its size is copied, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    return address;
}

int RawSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

// A listener that is not a transport: it accepts only when asked and never reads.
int RawListen(const std::string& path) {
    // The kernel completes a connection while the backlog of 8 has room, so a transport can
    // connect and even write to this listener although nobody accepts.
    const int fd = RawSocket();
    const sockaddr_un address = Address(path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 8) != 0) {
        ADD_FAILURE() << "listen on " << path << ": " << std::strerror(errno);
    }
    return fd;
}

int RawConnect(const std::string& path) {
    const int fd = RawSocket();
    const sockaddr_un address = Address(path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        // A failed connect comes back as -1 instead of a test failure, because some callers expect
        // it or check it themselves.
        return -1;
    }
    return fd;
}

void WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // kill the test run. The socket blocks, so a short count is a failure.
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
}

// True when the other end closed the socket within the time (a reset when it left our
// bytes unread).
bool SeesEof(int fd) {
    pollfd entry{fd, POLLIN, 0};
    char byte = 0;
    if (::poll(&entry, 1, 5000) != 1)
        return false;
    // One byte of data means the channel is still in use, so the answer is false even if the close
    // would follow behind it.
    const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

// Gives each test its own runtime directory, log and list of raw descriptors. The transports are
// locals of the test body, so they are gone before TearDown closes the descriptors and before the
// log they write to is destroyed.
class SocketTransportTest : public ::testing::Test {
  protected:
    // A hang fails the test run instead of stalling it.
    void SetUp() override { ::alarm(60); }
    void TearDown() override {
        ::alarm(0);
        for (int fd : raw_) ::close(fd);
    }

    std::string Dir() const { return scratch_ / "run"; }
    std::string PathOf(std::string_view className) const {
        return SocketPathFor(Dir(), className).path;
    }
    // The log callback holds this fixture, and the handler is kept by pointer, so a test declares
    // its Recorder before the transport to have it destroyed later.
    std::unique_ptr<SocketTransport> NewTransport(Recorder* handler = nullptr) {
        auto transport = std::make_unique<SocketTransport>(
            Dir(), [this](std::string_view line) { log_.emplace_back(line); });
        transport->SetHandler(handler);
        return transport;
    }
    bool Logged(std::string_view text) const {
        for (const std::string& line : log_) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    std::string LogText() const {
        std::string all;
        for (const std::string& line : log_) all += line + "\n";
        return all;
    }
    // Gives up after 5 seconds. The condition is asked once more at the end, so something that
    // came true in the last Pump still counts.
    static bool PumpUntil(SocketTransport& transport, const std::function<bool()>& done) {
        const auto deadline = Clock::now() + 5s;
        while (!done() && Clock::now() < deadline) transport.Pump(100);
        return done();
    }
    // Hands the descriptor back so that it can wrap the call that opens it; TearDown then closes
    // it on every way out of the test.
    int Keep(int fd) {
        raw_.push_back(fd);
        return fd;
    }
    // The echo peer in another process, ready for connections; none when it did not start.
    std::unique_ptr<ChildProcess> StartEcho() {
        auto child =
            std::make_unique<ChildProcess>([this](int ready) { return RunEchoPeer(Dir(), ready); });
        // When the child is not ready, child still owns it here and its destructor kills it on
        // return.
        return child->WaitReady() ? std::move(child) : nullptr;
    }

    ScratchDir scratch_;
    std::vector<std::string> log_;
    std::vector<int> raw_;
};

TEST_F(SocketTransportTest, ConnectsSendsAndPostsToAnotherProcess) {
    // The child gets a copy of the fixture's memory, so Dir() names the same directory in both
    // processes while the logs stay separate.
    ChildProcess child([&](int ready) { return RunEchoPeer(Dir(), ready); });
    ASSERT_TRUE(child.WaitReady());
    Recorder handler;
    auto transport = NewTransport(&handler);
    EXPECT_FALSE(transport->Connect("Nobody Here"));
    auto channel = transport->Connect(kPeerClass);
    ASSERT_TRUE(channel);

    EXPECT_EQ(transport->Send(*channel, Named("add", 2, -5), kLong), -3);
    WireMessage copy = Named("copy");
    copy.hasCopyData = true;
    copy.copyKind = 2;
    copy.copyData = {1, 2, 3};
    EXPECT_EQ(transport->Send(*channel, copy, kLong), 8);
    EXPECT_TRUE(transport->Post(*channel, SamplePost()));
    EXPECT_TRUE(transport->Post(*channel, SamplePost()));
    // Messages on one channel are handled in order, so this reply also proves that both earlier
    // posts have been handled.
    EXPECT_EQ(transport->Send(*channel, Named("posts"), kLong), 2);
    // The peer compares the name it was told with "Peer Class", so it must see the plain name and
    // not the percent-encoded file name.
    EXPECT_EQ(transport->Send(*channel, Named("accepted"), kLong), 1);

    // Over the frame limit: refused here, nothing reaches the peer, the channel stays.
    WireMessage huge = Named("add");
    // The data alone fills the whole payload limit, which leaves no room for the other fields.
    huge.copyData.assign(kMaxFramePayload, 0);
    EXPECT_FALSE(transport->Send(*channel, huge, kLong));
    EXPECT_FALSE(transport->Post(*channel, huge));
    EXPECT_TRUE(Logged("over the frame limits"));
    EXPECT_EQ(transport->Send(*channel, Named("add", 1, 1), kLong), 2);

    // The channel knows whose process is at its other end (the lobby tells games by it).
    EXPECT_EQ(transport->PeerProcess(*channel), std::optional<std::int64_t>(child.pid()));
    EXPECT_FALSE(transport->PeerProcess(*channel + 100));

    transport->Close(*channel);
    EXPECT_FALSE(transport->Post(*channel, SamplePost()));
    // Close ends the peer's loop through OnClosed, and its failure count becomes the exit code. A
    // missed close would leave it looping until alarm ends it, giving 128 plus the signal number.
    EXPECT_EQ(child.Wait(), 0) << "the peer counted failures, or missed the close";
    EXPECT_TRUE(handler.closed.empty()) << "our own Close is not reported back to us";
}

TEST_F(SocketTransportTest, NestedSendsAreAnsweredWhileWaiting) {
    ChildProcess child([&](int ready) { return RunEchoPeer(Dir(), ready); });
    ASSERT_TRUE(child.WaitReady());
    Recorder handler;
    auto transport = NewTransport(&handler);
    int inner = 0;
    // Our "callback" makes the peer send "inner" to us, which we answer with a send of
    // our own back to the peer: three waits nested across two processes.
    handler.onSend = [&](ChannelId channel, const WireMessage& m) -> LRESULT {
        if (m.registeredName != "inner")
            return -100;
        ++inner;
        auto sum = transport->Send(channel, Named("add", m.wParam, 1), kLong);
        return sum ? *sum * 2 : -1;
    };
    auto channel = transport->Connect(kPeerClass);
    ASSERT_TRUE(channel);
    // The peer passes 20 on as "inner"; our handler asks it for 20 + 1 = 21 and doubles that to
    // 42; the peer then adds 1000, giving 1042.
    EXPECT_EQ(transport->Send(*channel, Named("callback", 20), kLong), (20 + 1) * 2 + 1000);
    EXPECT_EQ(inner, 1);
    // A plain send afterwards shows that the unwound waits left no stray reply behind.
    EXPECT_EQ(transport->Send(*channel, Named("add", 4, 4), kLong), 8);
}

TEST_F(SocketTransportTest, AReplyArrivingDuringANestedWaitIsKeptForTheOuterOne) {
    ChildProcess child([&](int ready) { return RunEchoPeer(Dir(), ready); });
    ASSERT_TRUE(child.WaitReady());
    Recorder handler;
    auto transport = NewTransport(&handler);
    // The peer posts "note" and replies 42 straight after; our handler of the note sends
    // again, so the reply for the outer send comes in while the inner send waits.
    std::optional<LRESULT> innerResult;
    handler.onPost = [&](ChannelId channel, const WireMessage& m) {
        if (m.registeredName == "note")
            innerResult = transport->Send(channel, Named("add", 1, 2), kLong);
    };
    auto channel = transport->Connect(kPeerClass);
    ASSERT_TRUE(channel);
    EXPECT_EQ(transport->Send(*channel, Named("post-then-reply"), kLong), 42);
    // 3 and 42 each reached their own send although 42 was on the wire first, so replies are
    // matched to sends and not taken in order of arrival.
    EXPECT_EQ(innerResult, 3);
}

TEST_F(SocketTransportTest, SendTimesOutAndTheLateReplyIsNotTakenForAnother) {
    ChildProcess child([&](int ready) { return RunEchoPeer(Dir(), ready); });
    ASSERT_TRUE(child.WaitReady());
    auto transport = NewTransport();
    auto channel = transport->Connect(kPeerClass);
    ASSERT_TRUE(channel);
    const auto start = Clock::now();
    // The peer sleeps for 1000 ms against a timeout of 200, so its reply is sure to arrive after
    // this send has given up.
    EXPECT_FALSE(transport->Send(*channel, Named("sleep", 1000), 200));
    EXPECT_GE(Clock::now() - start, 200ms);
    // The peer's reply 5 to "sleep" comes first; it must not answer this send.
    EXPECT_EQ(transport->Send(*channel, Named("add", 3, 4), kLong), 7);
}

TEST_F(SocketTransportTest, SendToAPeerThatNeverAnswersTimesOut) {
    auto transport = NewTransport();
    // The transport comes first because creating it prepares the runtime directory, and RawListen
    // below needs that directory to bind in.
    ASSERT_EQ(transport->DirError(), "");
    Keep(RawListen(PathOf("Silent")));
    auto channel = transport->Connect("Silent");
    ASSERT_TRUE(channel);
    const auto start = Clock::now();
    EXPECT_FALSE(transport->Send(*channel, Named("add", 1, 1), 300));
    EXPECT_GE(Clock::now() - start, 300ms);
    // A timeout ends the one send and not the channel, so a post is still taken.
    EXPECT_TRUE(transport->Post(*channel, SamplePost())) << "the channel itself is still open";
}

TEST_F(SocketTransportTest, SendReturnsPromptlyWhenThePeerDies) {
    ChildProcess child([&](int ready) { return RunEchoPeer(Dir(), ready); });
    ASSERT_TRUE(child.WaitReady());
    Recorder handler;
    auto transport = NewTransport(&handler);
    auto channel = transport->Connect(kPeerClass);
    ASSERT_TRUE(channel);
    const auto start = Clock::now();
    // The long timeout is there to be beaten: the closed socket has to end the wait, well within
    // the 10 seconds checked below.
    EXPECT_FALSE(transport->Send(*channel, Named("die"), 30000));
    EXPECT_LT(Clock::now() - start, 10s) << "waited for the timeout instead of the close";
    // No Pump runs here, so the close was reported to the handler from inside the waiting Send.
    EXPECT_EQ(handler.closed, std::vector<ChannelId>{*channel});
    EXPECT_FALSE(transport->Post(*channel, SamplePost()));
    EXPECT_FALSE(transport->Send(*channel, Named("add"), 30000));
    EXPECT_EQ(child.Wait(), 0);
}

// What one finished asynchronous send said; none until its done ran.
struct AsyncResult {
    bool ran = false;
    std::optional<LRESULT> result;
    // The callback writes through this object's address, so the object must stay in place and
    // outlive any transport that could still run it.
    std::function<void(std::optional<LRESULT>)> Done() {
        return [this](std::optional<LRESULT> r) {
            EXPECT_FALSE(ran) << "done ran twice";
            ran = true;
            result = r;
        };
    }
};

TEST_F(SocketTransportTest, AsyncSendsGetTheirOwnResultsFromLaterWaits) {
    auto echo = StartEcho();
    ASSERT_TRUE(echo);
    auto transport = NewTransport();
    auto channel = transport->Connect(kPeerClass);
    ASSERT_TRUE(channel);
    AsyncResult first, second, third;
    ASSERT_TRUE(transport->SendAsync(*channel, Named("add", 1, 2), kLong, first.Done()));
    ASSERT_TRUE(transport->SendAsync(*channel, Named("sleep", 50), kLong, second.Done()));
    EXPECT_FALSE(first.ran) << "nothing runs before a wait";
    // A plain send waits; the replies of the others are matched to them meanwhile.
    EXPECT_EQ(transport->Send(*channel, Named("add", 10, 20), kLong), 30);
    // The peer works through its messages in order, so the replies 3 and 5 came before the 30 that
    // the plain send waited for. Both callbacks therefore ran inside that Send.
    EXPECT_EQ(first.result, 3);
    EXPECT_EQ(second.result, 5);
    ASSERT_TRUE(transport->SendAsync(*channel, Named("add", 7, 7), kLong, third.Done()));
    EXPECT_TRUE(PumpUntil(*transport, [&] { return third.ran; }));
    EXPECT_EQ(third.result, 14);
}

TEST_F(SocketTransportTest, AsyncSendsEndWithNoneWhenNoAnswerCanCome) {
    // The three ways in which an accepted asynchronous send can lose its answer; each must still
    // run its callback once, with no result.
    enum class End { kPeerDies, kWeClose, kTimeout };
    struct Case {
        const char* name;
        End end;
    };
    for (const Case& c : {Case{"peer dies", End::kPeerDies}, Case{"we close", End::kWeClose},
                          Case{"no answer in time", End::kTimeout}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ChildProcess> child;
        auto transport = NewTransport();
        std::optional<ChannelId> channel;
        if (c.end == End::kTimeout) {
            Keep(RawListen(PathOf("Silent")));
            channel = transport->Connect("Silent");
        } else {
            // The second echo peer publishes the same class after the first one died without
            // cleanup, so it also has to take over the socket file left there.
            child = StartEcho();
            ASSERT_TRUE(child);
            channel = transport->Connect(kPeerClass);
        }
        ASSERT_TRUE(channel);
        AsyncResult outcome;
        const auto start = Clock::now();
        // Sleeping for 300 ms keeps the peer from answering before our Close. In the timeout case
        // the content does not matter, as nobody reads it.
        const WireMessage message = c.end == End::kPeerDies ? Named("die") : Named("sleep", 300);
        ASSERT_TRUE(transport->SendAsync(*channel, message, c.end == End::kTimeout ? 200 : kLong,
                                         outcome.Done()));
        if (c.end == End::kWeClose) {
            transport->Close(*channel);
            EXPECT_FALSE(outcome.ran) << "not from inside Close";
        }
        // Even after our own Close the callback still runs, but from a later Pump, so a caller of
        // Close is not re-entered.
        EXPECT_TRUE(PumpUntil(*transport, [&] { return outcome.ran; }));
        EXPECT_FALSE(outcome.result);
        EXPECT_LT(Clock::now() - start, 5s);
        if (c.end == End::kTimeout) {
            EXPECT_GE(Clock::now() - start, 200ms);
        }
    }
}

TEST_F(SocketTransportTest, AsyncSendOnAClosedChannelFailsAndNeverCallsBack) {
    auto transport = NewTransport();
    Keep(RawListen(PathOf("Silent")));
    auto channel = transport->Connect("Silent");
    ASSERT_TRUE(channel);
    AsyncResult outcome;
    transport->Close(*channel);
    // Returning false means the callback was not taken on and will not run. That differs from
    // closing after a successful SendAsync, where it still runs with no result.
    EXPECT_FALSE(transport->SendAsync(*channel, Named("add", 1, 1), kLong, outcome.Done()));
    EXPECT_FALSE(transport->SendAsync(987, Named("add", 1, 1), kLong, outcome.Done()));
    transport->Pump(50);
    EXPECT_FALSE(outcome.ran);
}

TEST_F(SocketTransportTest, ADestroyedTransportDropsWhatWasOutstanding) {
    // Declared outside the block so that it outlives the transport; a callback run during
    // destruction would be seen here as ran.
    AsyncResult outcome;
    {
        auto transport = NewTransport();
        Keep(RawListen(PathOf("Silent")));
        auto channel = transport->Connect("Silent");
        ASSERT_TRUE(channel);
        ASSERT_TRUE(transport->SendAsync(*channel, Named("add"), kLong, outcome.Done()));
        transport->Close(*channel);  // its done waits for a Pump that never comes
    }
    EXPECT_FALSE(outcome.ran);
}

// The frames in bytes, in order; fails on a broken stream.
std::vector<Frame> FramesIn(const std::vector<std::uint8_t>& bytes) {
    // Bytes left over after the last whole frame count as a failure too, so callers know that the
    // stream ended on a frame boundary.
    FrameReader reader;
    EXPECT_TRUE(reader.Feed(bytes)) << reader.Error();
    std::vector<Frame> frames;
    while (auto frame = reader.Next()) frames.push_back(std::move(*frame));
    EXPECT_FALSE(reader.HasPartial());
    return frames;
}

// Everything readable now, without waiting.
std::vector<std::uint8_t> ReadNow(int fd) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096];
    ssize_t n = 0;
    // Stops at end of file as well as when nothing is waiting, so an empty result does not tell
    // the two apart.
    while ((n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    return bytes;
}

TEST_F(SocketTransportTest, FramesQueuedByAHandlerLeaveTogetherWithItsReply) {
    Recorder handler;
    auto transport = NewTransport(&handler);
    ASSERT_TRUE(transport->Publish(kPeerClass));
    const int peer = Keep(RawConnect(PathOf(kPeerClass)));
    AsyncResult delivery;
    bool heldInside = false;
    handler.onSend = [&](ChannelId channel, const WireMessage&) -> LRESULT {
        EXPECT_TRUE(transport->SendAsync(channel, Named("delivery"), kLong, delivery.Done()));
        EXPECT_TRUE(transport->Post(channel, Named("wake")));
        // Reads the peer's end from inside the handler: finding nothing proves that the two frames
        // just queued are being held back.
        heldInside = ReadNow(peer).empty();
        return 7;
    };
    Frame request;
    request.type = FrameType::kSend;
    // An unusual number, so that the reply checked below can only have copied it from this
    // request.
    request.sequence = 41;
    request.message = Named("request");
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(EncodeFrame(request, bytes));
    WriteAll(peer, bytes);
    // Also stops when the channel closes, so a rejected request fails at once instead of after 5
    // seconds.
    ASSERT_TRUE(PumpUntil(*transport, [&] { return heldInside || !handler.closed.empty(); }));
    EXPECT_TRUE(heldInside) << "written before the handler's reply";

    // As soon as the Pump that ran the handler is over, all three are there to read.
    const std::vector<Frame> frames = FramesIn(ReadNow(peer));
    // The frames keep the order in which they were queued: the send, the post, and last the reply
    // made from the handler's return value.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].type, FrameType::kSend);
    EXPECT_EQ(frames[0].message.registeredName, "delivery");
    EXPECT_EQ(frames[1].type, FrameType::kPost);
    EXPECT_EQ(frames[2].type, FrameType::kReply);
    EXPECT_EQ(frames[2].sequence, 41u);
    EXPECT_EQ(frames[2].result, 7);

    // The peer's answer to the delivery finishes it.
    Frame answer;
    answer.type = FrameType::kReply;
    // The transport chose this sequence for its own send; the answer has to carry it back to be
    // matched.
    answer.sequence = frames[0].sequence;
    answer.result = 1;
    bytes.clear();
    ASSERT_TRUE(EncodeFrame(answer, bytes));
    WriteAll(peer, bytes);
    EXPECT_TRUE(PumpUntil(*transport, [&] { return delivery.ran; }));
    EXPECT_EQ(delivery.result, 1);
}

TEST_F(SocketTransportTest, HeldFramesGoOutBeforeAHandlerWaits) {
    auto echo = StartEcho();
    ASSERT_TRUE(echo);
    Recorder handler;
    auto transport = NewTransport(&handler);
    AsyncResult early;
    // Inside our handler of the peer's "inner", a held frame and then a send that waits:
    // both must leave before the wait, or the peer could never answer.
    handler.onSend = [&](ChannelId channel, const WireMessage&) -> LRESULT {
        EXPECT_TRUE(transport->SendAsync(channel, Named("add", 1, 2), kLong, early.Done()));
        // Shorter than the outer wait on purpose: if the frames were held, this send would give up
        // first and return -1, and the outer result would be 999 instead of 1007.
        auto sum = transport->Send(channel, Named("add", 3, 4), 2000);
        return sum ? *sum : -1;
    };
    auto channel = transport->Connect(kPeerClass);
    ASSERT_TRUE(channel);
    EXPECT_EQ(transport->Send(*channel, Named("callback"), kLong), 7 + 1000);
    // The peer answers the two sends in order, so the early one may already be finished; the loop
    // then returns without pumping.
    EXPECT_TRUE(PumpUntil(*transport, [&] { return early.ran; }));
    EXPECT_EQ(early.result, 3);
}

TEST_F(SocketTransportTest, AHandlerCannotPileUpUnboundedOutput) {
    Recorder handler;
    auto transport = NewTransport(&handler);
    ASSERT_TRUE(transport->Publish(kPeerClass));
    Keep(RawListen(PathOf("Stuck")));  // never accepts, never reads
    auto stuck = transport->Connect("Stuck");
    ASSERT_TRUE(stuck);
    const int peer = Keep(RawConnect(PathOf(kPeerClass)));
    WireMessage big = Named("big");
    // Just under the frame limit, so each post is accepted as a frame and the refusal can only
    // come from the amount queued.
    big.copyData.assign(kMaxFramePayload - 1000, 0x42);
    // -1 means that the handler has not run yet; it sets 0 on entry, which is what the PumpUntil
    // below waits for.
    int posted = -1;
    handler.onSend = [&](ChannelId, const WireMessage&) -> LRESULT {
        posted = 0;
        while (posted < 20 && transport->Post(*stuck, big)) ++posted;
        return 1;
    };
    Frame request;
    request.type = FrameType::kSend;
    request.sequence = 1;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(EncodeFrame(request, bytes));
    WriteAll(peer, bytes);
    ASSERT_TRUE(PumpUntil(*transport, [&] { return posted >= 0; }));
    EXPECT_LT(posted, 20);
    EXPECT_TRUE(Logged("more than 4 MiB left unread")) << LogText();
    // The backlog belonged to the other channel, so dropping that one must not take this peer's
    // reply with it.
    const std::vector<Frame> frames = FramesIn(ReadNow(peer));
    ASSERT_EQ(frames.size(), 1u) << "the handler's own reply still goes out";
    EXPECT_EQ(frames[0].result, 1);
}

TEST_F(SocketTransportTest, ALiveClassCannotBePublishedTwiceButAStaleOneIsTakenOver) {
    // The first copy crashes (no Unpublish, socket file left) only when told to.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    ChildProcess first([&](int ready) {
        SocketTransport transport(Dir(), [](std::string_view) {});
        if (!transport.Publish(kPeerClass))
            return 80;
        SignalReady(ready);
        char byte = 0;
        ::close(go[1]);
        // Blocks until the parent decides. A byte means crash now; end of file, when the parent
        // went away, gives 81 instead. The child closes its own write end first, or end of file
        // could never come.
        ssize_t got = ::read(go[0], &byte, 1);
        ::_exit(got == 1 ? 0 : 81);
    });
    ::close(go[0]);
    ASSERT_TRUE(first.WaitReady());
    Recorder handler;
    auto second = NewTransport(&handler);
    EXPECT_FALSE(second->Publish(kPeerClass)) << "the first copy is alive";
    // The first copy sits in read and does not pump, so this connection succeeds through the
    // listener's backlog alone.
    EXPECT_TRUE(second->Connect(kPeerClass)) << "and the second one finds it";

    const char byte = 'x';
    ASSERT_EQ(::write(go[1], &byte, 1), 1);
    ::close(go[1]);
    EXPECT_EQ(first.Wait(), 0);
    // The child left through _exit, so the transport's destructor never ran and nothing removed
    // the socket file.
    ASSERT_TRUE(std::filesystem::exists(PathOf(kPeerClass))) << "crash leaves the file";
    EXPECT_TRUE(second->Publish(kPeerClass));
    EXPECT_TRUE(second->Publish(kPeerClass)) << "publishing again what we hold is fine";

    auto third = NewTransport();
    EXPECT_FALSE(third->Publish(kPeerClass));
    ASSERT_TRUE(third->Connect(kPeerClass));
    // Connect returned before the other transport had noticed anything; it accepts only when it is
    // pumped.
    EXPECT_TRUE(PumpUntil(*second, [&] { return !handler.accepted.empty(); }));
    EXPECT_EQ(handler.accepted.back().second, kPeerClass);

    second->Unpublish(kPeerClass);
    EXPECT_FALSE(std::filesystem::exists(PathOf(kPeerClass)));
    // With the name given up and its file gone, the transport that was refused above can now take
    // it.
    EXPECT_TRUE(third->Publish(kPeerClass));
}

TEST_F(SocketTransportTest, PublishLeavesAFileThatIsNotASocketAlone) {
    auto transport = NewTransport();
    const std::string path = PathOf("Taken");
    // An ordinary file stands where the socket would go. Taking over a stale socket means
    // replacing a file, so Publish must tell the two apart first.
    ASSERT_EQ(::close(::creat(path.c_str(), 0600)), 0);
    EXPECT_FALSE(transport->Publish("Taken"));
    EXPECT_TRUE(Logged("not a socket"));
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST_F(SocketTransportTest, GarbledPeersAreDisconnectedAndTheOthersKeepWorking) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool thenEof;
        const char* logged;
    };
    const std::vector<std::uint8_t> post = EncodedPost(SamplePost());
    const std::vector<std::uint8_t> shortFrame(post.begin(), post.begin() + 10);
    // The first four bytes are the payload length, lowest byte first: 5 covers the type byte 9 and
    // a four-byte sequence. The oversized case sends a length alone, 0x200000, and must be refused
    // without waiting for a payload.
    const std::vector<Case> cases = {
        {"unknown type", {5, 0, 0, 0, 9, 1, 0, 0, 0}, false, "unknown frame type 9"},
        {"oversized length", {0, 0, 0x20, 0}, false, "over the limit"},
        {"name past end", {9, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0}, false, "past the end"},
        {"short frame then eof", shortFrame, true, "short frame at end of stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        Recorder handler;
        auto transport = NewTransport(&handler);
        ASSERT_TRUE(transport->Publish(kPeerClass));
        const int good = Keep(RawConnect(PathOf(kPeerClass)));
        const int bad = Keep(RawConnect(PathOf(kPeerClass)));
        ASSERT_GE(bad, 0);
        std::vector<std::uint8_t> stream = post;  // one good frame before the garbage
        stream.insert(stream.end(), c.bytes.begin(), c.bytes.end());
        WriteAll(bad, stream);
        if (c.thenEof)
            ::shutdown(bad, SHUT_WR);
        WriteAll(good, post);

        ASSERT_TRUE(PumpUntil(*transport, [&] { return !handler.closed.empty(); }));
        // The good peer connected first and is accepted first, so entry 1 is the bad one, and only
        // that one may be closed.
        ASSERT_EQ(handler.accepted.size(), 2u);
        EXPECT_EQ(handler.closed, std::vector<ChannelId>{handler.accepted[1].first});
        EXPECT_TRUE(Logged(c.logged)) << LogText();
        EXPECT_TRUE(SeesEof(bad));

        WriteAll(good, post);
        // One post came from the bad peer before its garbage and two from the good peer, making
        // three.
        EXPECT_TRUE(PumpUntil(*transport, [&] { return handler.posts.size() == 3; }));
        for (const WireMessage& m : handler.posts) EXPECT_EQ(m, SamplePost());
        EXPECT_EQ(handler.closed.size(), 1u);
    }
}

TEST_F(SocketTransportTest, AGarbledReplyEndsTheWaitingSendAtOnce) {
    Recorder handler;
    auto transport = NewTransport(&handler);
    const int listener = Keep(RawListen(PathOf("Liar")));
    auto channel = transport->Connect("Liar");
    ASSERT_TRUE(channel);
    const int server = Keep(::accept(listener, nullptr, nullptr));
    // The length 13 matches the bytes that follow, so the type 7 is the only thing wrong. They are
    // written before the send, which therefore finds them as soon as it waits.
    WriteAll(server, {13, 0, 0, 0, 7, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const auto start = Clock::now();
    EXPECT_FALSE(transport->Send(*channel, Named("add"), 30000));
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_EQ(handler.closed, std::vector<ChannelId>{*channel});
    EXPECT_TRUE(Logged("garbled frame: unknown frame type 7")) << LogText();
}

TEST_F(SocketTransportTest, ASendFromAHandlerEndsAtOnceWhenItsChannelBrokeMeanwhile) {
    Recorder handler;
    auto transport = NewTransport(&handler);
    ASSERT_TRUE(transport->Publish(kPeerClass));
    const int client = Keep(RawConnect(PathOf(kPeerClass)));
    // One read brings the post and the garbage behind it; the post's handler sends back.
    std::vector<std::uint8_t> stream = EncodedPost(SamplePost());
    // The same frame of unknown type 9 as in the garbled cases above.
    stream.insert(stream.end(), {5, 0, 0, 0, 9, 1, 0, 0, 0});
    WriteAll(client, stream);
    // Starts with a value so that finding none afterwards proves that the handler ran and its send
    // failed.
    std::optional<LRESULT> answer = 1;
    auto waited = Clock::duration::zero();
    handler.onPost = [&](ChannelId channel, const WireMessage&) {
        const auto start = Clock::now();
        answer = transport->Send(channel, Named("add"), 30000);
        waited = Clock::now() - start;
    };
    ASSERT_TRUE(PumpUntil(*transport, [&] { return !handler.closed.empty(); }));
    EXPECT_EQ(handler.posts.size(), 1u);
    EXPECT_FALSE(answer);
    EXPECT_LT(waited, 10s);
}

TEST_F(SocketTransportTest, APeerThatNestsSendsWithoutEndIsDisconnected) {
    Recorder handler;
    auto transport = NewTransport(&handler);
    ASSERT_TRUE(transport->Publish(kPeerClass));
    const int client = Keep(RawConnect(PathOf(kPeerClass)));
    // Every send we handle sends back and waits, so each queued send nests one level.
    int deepest = 0, depth = 0;
    handler.onSend = [&](ChannelId channel, const WireMessage&) -> LRESULT {
        // Counted on entry and taken back after the send returns, so depth is the number of
        // handlers now on the stack.
        deepest = std::max(deepest, ++depth);
        transport->Send(channel, Named("back"), 30000);
        --depth;
        return 0;
    };
    std::vector<std::uint8_t> stream;
    // Each frame has its own sequence and all are queued before the first Pump, so every nested
    // wait finds another send to handle.
    for (std::uint32_t i = 1; i <= 1000; ++i) {
        Frame frame;
        frame.type = FrameType::kSend;
        frame.sequence = i;
        ASSERT_TRUE(EncodeFrame(frame, stream));
    }
    WriteAll(client, stream);
    ASSERT_TRUE(PumpUntil(*transport, [&] { return !handler.closed.empty(); }));
    EXPECT_TRUE(Logged("sends nested too deep")) << LogText();
    // Far below the 1000 sends offered, so it is the nesting bound that stopped them and not a
    // lack of input.
    EXPECT_LE(deepest, 200);
    // The waits of 30 seconds all ended with the channel, and each handler returned in turn.
    EXPECT_EQ(depth, 0);
}

TEST_F(SocketTransportTest, APeerThatStopsReadingIsDroppedInsteadOfBlockingUs) {
    Recorder handler;
    auto transport = NewTransport(&handler);
    Keep(RawListen(PathOf("Stuck")));  // never accepts, never reads
    auto channel = transport->Connect("Stuck");
    ASSERT_TRUE(channel);
    WireMessage big = Named("big");
    big.copyData.assign(kMaxFramePayload - 1000, 0x42);
    int posted = 0;
    while (posted < 20 && transport->Post(*channel, big)) ++posted;
    EXPECT_GE(posted, 4);  // the backlog bound, not the kernel buffer, ends it
    EXPECT_LT(posted, 20);
    EXPECT_TRUE(Logged("more than 4 MiB left unread")) << LogText();
    // Nothing pumps in this test, so the close was reported from inside the Post that went over
    // the bound.
    EXPECT_EQ(handler.closed, std::vector<ChannelId>{*channel});
}

TEST_F(SocketTransportTest, PeersOfAnotherUserAreTurnedAway) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    Recorder handler;
    auto transport = NewTransport(&handler);
    ASSERT_TRUE(transport->Publish(kPeerClass));
    // Only so that the other user can reach the socket at all.
    ASSERT_EQ(::chmod(scratch_.Path().c_str(), 0711), 0);
    // Another user needs the search bit on both directories and write permission on the socket
    // file to connect. This is changed after Publish, since a directory that is not 0700 would be
    // refused beforehand.
    ASSERT_EQ(::chmod(Dir().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(PathOf(kPeerClass).c_str(), 0777), 0);
    const std::string path = PathOf(kPeerClass);
    const std::vector<std::uint8_t> post = EncodedPost(SamplePost());
    ChildProcess stranger([&](int) {
        // The group goes first: once setuid has given up root, setgid would no longer be allowed.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 70;
        const int fd = RawConnect(path);
        if (fd < 0)
            return 71;
        // Fails when we are turned away before it is written.
        const bool sent = ::send(fd, post.data(), post.size(), MSG_NOSIGNAL) > 0;
        // A failed write or a closed socket both mean being turned away; 73 is left for a stranger
        // whose channel stayed open.
        return sent && !SeesEof(fd) ? 73 : 0;
    });
    // The rejection happens only while we pump, so this must come before waiting for the child.
    EXPECT_TRUE(PumpUntil(*transport, [&] { return Logged("peer rejected: uid 65534"); }))
        << LogText();
    EXPECT_EQ(stranger.Wait(), 0);
    EXPECT_TRUE(handler.accepted.empty());
    EXPECT_TRUE(handler.posts.empty());
}

TEST_F(SocketTransportTest, DescriptorsLetAnOutsideLoopDrivePump) {
    Recorder handler;
    auto transport = NewTransport(&handler);
    ASSERT_TRUE(transport->Publish(kPeerClass));
    EXPECT_FALSE(transport->Pump(0));
    // With no peers yet, the listener is the only descriptor to watch.
    ASSERT_EQ(transport->Descriptors().size(), 1u);

    const int client = Keep(RawConnect(PathOf(kPeerClass)));
    WriteAll(client, EncodedPost(SamplePost()));
    // Accepting and reading may take a Pump each, so two rounds are allowed. poll must wake for
    // each one, or an outside loop would sleep through the work.
    for (int round = 0; round < 2 && handler.posts.empty(); ++round) {
        std::vector<pollfd> fds = transport->Descriptors();
        ASSERT_GT(::poll(fds.data(), fds.size(), 5000), 0);
        EXPECT_TRUE(transport->Pump(0));
    }
    EXPECT_EQ(handler.accepted.size(), 1u);
    EXPECT_EQ(handler.posts.size(), 1u);
    EXPECT_EQ(transport->Descriptors().size(), 2u);
    // Pump returns false when there was nothing to do, so the loop can go back to poll.
    EXPECT_FALSE(transport->Pump(0));
}

// Processor time this thread spent while body ran.
std::chrono::microseconds CpuTimeOf(const std::function<void()>& body) {
    // User and system time are added, because a loop spinning on a failing accept would spend much
    // of its time in the kernel.
    auto now = [] {
        rusage usage{};
        ::getrusage(RUSAGE_THREAD, &usage);
        return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    };
    const auto before = now();
    body();
    return now() - before;
}

std::vector<std::uint8_t> EncodedSend(std::uint32_t sequence) {
    Frame frame;
    frame.type = FrameType::kSend;
    frame.sequence = sequence;
    frame.message = Named("ping");
    std::vector<std::uint8_t> bytes;
    EncodeFrame(frame, bytes);
    return bytes;
}

// The reply to a send on a raw peer, if one comes while the transport is pumped.
std::optional<LRESULT> ReplyOn(int fd, SocketTransport& transport) {
    // Kept outside the loop so that a reply arriving in pieces is put together over several reads.
    FrameReader reader;
    const auto deadline = Clock::now() + 2s;
    while (Clock::now() < deadline) {
        transport.Pump(20);
        std::uint8_t bytes[256];
        const ssize_t n = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
        if (n > 0)
            reader.Feed(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(n)));
        if (auto frame = reader.Next())
            return frame->result;
    }
    return std::nullopt;
}

// Lowers the soft descriptor limit for as long as it lives.
class DescriptorLimit {
  public:
    explicit DescriptorLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        // Only the soft limit changes. The hard one stays as it was, so the destructor can raise
        // the soft limit again without privileges.
        rlimit lowered = saved_;
        lowered.rlim_cur = limit;
        ok_ = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    bool ok() const { return ok_; }

  private:
    rlimit saved_{};
    bool ok_ = false;
};

TEST_F(SocketTransportTest, AtTheDescriptorLimitAcceptingWaitsWithoutSpinningAndResumes) {
    Recorder handler;
    handler.onSend = [](ChannelId, const WireMessage&) { return LRESULT{7}; };
    auto transport = NewTransport(&handler);
    ASSERT_TRUE(transport->Publish(kPeerClass));
    std::vector<int> peers;
    // All are connected before the limit drops; otherwise the test's own sockets would fail
    // instead of the transport's accepts.
    for (int i = 0; i < 12; ++i) peers.push_back(Keep(RawConnect(PathOf(kPeerClass))));
    ASSERT_GE(*std::min_element(peers.begin(), peers.end()), 0);
    // Room for three more descriptors, for twelve peers waiting.
    const int probe = ::dup(0);
    ::close(probe);
    // The limit is one above the highest usable descriptor number. If the highest in use or probed
    // is 30, the limit is 34 and numbers up to 33 can be opened, far too few for twelve peers.
    DescriptorLimit limit(static_cast<rlim_t>(std::max(probe, peers.back()) + 4));
    ASSERT_TRUE(limit.ok());

    const auto cpu = CpuTimeOf([&] {
        const auto until = Clock::now() + 400ms;
        while (Clock::now() < until) transport->Pump(50);
    });
    const std::size_t accepted = handler.accepted.size();
    EXPECT_GE(accepted, 1u);
    EXPECT_LT(accepted, peers.size());
    EXPECT_TRUE(transport->AcceptPaused());
    // A waiting connection keeps the listener readable, so a loop that went on polling it would
    // use nearly all of the 400 ms. A tenth of that is allowed.
    EXPECT_LT(cpu, 40ms) << "the loop spun while it could not accept";
    int logged = 0;
    // Adding the comparison counts the matching lines: the pause is to be logged once and not at
    // each failed attempt.
    for (const std::string& line : log_) logged += line.find("not accepting") != std::string::npos;
    EXPECT_EQ(logged, 1) << LogText();

    // The peers it has are answered; one leaving lets the next in.
    for (std::size_t i = 0; i < accepted; ++i) {
        WriteAll(peers[i], EncodedSend(static_cast<std::uint32_t>(i + 1)));
        EXPECT_EQ(ReplyOn(peers[i], *transport), 7) << "peer " << i;
    }
    ::close(peers[0]);
    // Already closed, and its number may be handed to another socket, so TearDown must not close
    // it a second time.
    raw_.erase(std::find(raw_.begin(), raw_.end(), peers[0]));
    // The first peer still waiting in the backlog. Its frame stays in the socket until the freed
    // descriptor lets the transport accept and read it.
    WriteAll(peers[accepted], EncodedSend(99));
    EXPECT_EQ(ReplyOn(peers[accepted], *transport), 7);
    EXPECT_GT(handler.accepted.size(), accepted);
}

TEST_F(SocketTransportTest, UnfinishedFramesAreBoundedTogetherAndStalledPeersDropped) {
    Recorder handler;
    handler.onSend = [](ChannelId, const WireMessage&) { return LRESULT{7}; };
    auto transport = NewTransport(&handler);
    SocketTransport::Limits limits;
    limits.partialBytes = std::size_t{1} << 20;
    limits.partialTimeout = 600ms;
    // Set before Publish so that the lower limits hold from the first connection on.
    transport->SetLimits(limits);
    ASSERT_TRUE(transport->Publish(kPeerClass));

    // Sixteen peers each stop 256 KiB short of a full frame: 12 MiB if nothing held them.
    constexpr std::size_t kPeers = 16;
    constexpr std::size_t kSent = kMaxFramePayload - (256 << 10);
    std::vector<std::uint8_t> start(kFrameHeaderSize + kSent, 0);
    // Writes the full payload limit as the length, lowest byte first, so each frame stays 256 KiB
    // short and can never be completed.
    for (int i = 0; i < 4; ++i) start[i] = static_cast<std::uint8_t>(kMaxFramePayload >> (8 * i));
    std::vector<int> stalled;
    std::vector<std::size_t> written(kPeers, 0);
    for (std::size_t i = 0; i < kPeers; ++i)
        stalled.push_back(Keep(RawConnect(PathOf(kPeerClass))));
    std::size_t peak = 0;
    // Half the timeout of 600 ms, so the peak is measured while the stalled peers are still
    // connected.
    const auto until = Clock::now() + 300ms;
    while (Clock::now() < until) {
        for (std::size_t i = 0; i < kPeers; ++i) {
            // Must not block: the transport stops reading from some peers, and this same thread
            // has to go on to pump it. written remembers where each peer left off.
            const ssize_t n = ::send(stalled[i], start.data() + written[i],
                                     start.size() - written[i], MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                written[i] += static_cast<std::size_t>(n);
        }
        transport->Pump(5);
        peak = std::max(peak, transport->PartialBytes());
    }
    // Reaching the budget shows that the peers really pushed against it; otherwise the upper bound
    // below would prove nothing.
    EXPECT_GE(peak, limits.partialBytes);
    // The budget, the last read's growth, and a small read for each peer.
    EXPECT_LE(peak, 2 * limits.partialBytes + kPeers * (4 << 10));

    // A peer with whole frames is still answered meanwhile.
    const int honest = Keep(RawConnect(PathOf(kPeerClass)));
    WriteAll(honest, EncodedSend(1));
    EXPECT_EQ(ReplyOn(honest, *transport), 7);

    // Unfinished past the timeout: dropped, their memory back.
    EXPECT_TRUE(PumpUntil(*transport, [&] { return handler.closed.size() == kPeers; }))
        << LogText();
    for (int fd : stalled) EXPECT_TRUE(SeesEof(fd));
    EXPECT_TRUE(Logged("frame unfinished for")) << LogText();
    // Nearly all the memory is given back; the bound of 64 KiB leaves room for small leftovers.
    EXPECT_LT(transport->PartialBytes(), std::size_t{64} << 10);
    WriteAll(honest, EncodedSend(2));
    EXPECT_EQ(ReplyOn(honest, *transport), 7);
}

TEST_F(SocketTransportTest, AnUnsafeRuntimeDirectoryIsRefused) {
    ASSERT_EQ(::mkdir(Dir().c_str(), 0755), 0);
    // mkdir is subject to the umask, which could have narrowed the mode to an acceptable one;
    // chmod makes it exactly 0755.
    ASSERT_EQ(::chmod(Dir().c_str(), 0755), 0);
    auto transport = NewTransport();
    EXPECT_NE(transport->DirError().find("not mode 0700"), std::string::npos);
    EXPECT_TRUE(Logged("not mode 0700"));
    // The refusal holds for the life of this transport: without an accepted directory it neither
    // publishes nor connects.
    EXPECT_FALSE(transport->Publish(kPeerClass));
    EXPECT_FALSE(transport->Connect(kPeerClass));
}

}  // namespace
}  // namespace plat
