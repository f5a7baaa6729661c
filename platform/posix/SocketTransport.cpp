/*
 * Carries frames between processes of one user over Unix stream sockets, with no thread of its
 * own. Connect and AcceptAll both end in AddChannel; from then on Queue appends outgoing frames to
 * a channel's buffer and Flush writes them, while incoming bytes go into the channel's reader and
 * come out in DispatchBuffered. Step drives it all: it polls, moves bytes, accepts, dispatches,
 * then deals with timeouts; Pump and the blocking Send loop around it. Handlers run inside Step
 * and may send again, so Steps nest, and channels_ and pending_ must be looked up anew after a
 * callback.
 */
#include "platform/posix/SocketTransport.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/posix/RuntimeDir.h"

namespace plat {

namespace {

using Clock = std::chrono::steady_clock;

// The transport's log lines.
constexpr std::string_view kGarbled = "peer disconnected: garbled frame: ";
constexpr std::string_view kShortFrame = "peer disconnected: short frame at end of stream";
constexpr std::string_view kBacklog = "peer disconnected: more than 4 MiB left unread";
constexpr std::string_view kRejectedUid = "peer rejected: uid ";
constexpr std::string_view kNoCredentials = "peer rejected: no credentials: ";
constexpr std::string_view kTooLarge = "message not sent: over the frame limits";
constexpr std::string_view kTooDeep = "peer disconnected: sends nested too deep";
constexpr std::string_view kNotASocket = "cannot publish: not a socket: ";
constexpr std::string_view kPublishFailed = "cannot publish ";
constexpr std::string_view kStalled = "peer disconnected: frame unfinished for ";
constexpr std::string_view kAcceptPaused = "not accepting peers for now: ";

constexpr std::size_t kReadChunk = 64 * 1024;
// What a peer without an unfinished frame may read while the budget for them is spent:
// enough for the messages modules send.
constexpr std::size_t kTightReadChunk = 4 * 1024;
// Per channel and round, so one busy peer cannot starve the others.
constexpr std::size_t kReadPerRound = kMaxFramePayload + kFrameHeaderSize;
constexpr int kAcceptPerRound = 16;
// Each incoming send handled during a wait nests one level deeper on our stack.
constexpr int kMaxNestedSends = 200;
constexpr int kConnectTimeoutMs = 1000;
// Held-back output beyond this is written at once: holding is only there to share a write.
constexpr std::size_t kHoldLimit = kReadChunk;

std::string Errno() {
    return std::strerror(errno);
}

void CloseFd(int fd) {
    if (fd >= 0)
        ::close(fd);
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

const sockaddr* AsSockaddr(const sockaddr_un& address) {
    return reinterpret_cast<const sockaddr*>(&address);
}

int RemainingMs(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    // Round up so a wait never ends just before its deadline.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    // poll takes an int: a wait of 4294967295 ms is cut to 2147483647 here, and callers that loop
    // work out the rest again on the next round.
    return static_cast<int>(std::min<long long>(ms, std::numeric_limits<int>::max()));
}

// Only kStale lets Publish remove a socket file; kUnknown is treated like kLive, so the file is
// kept when the probe itself failed.
enum class Probe { kLive, kStale, kUnknown };

// Whether a process still listens on the socket file.
Probe ProbeListener(const sockaddr_un& address) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Probe::kUnknown;
    Probe probe = Probe::kUnknown;
    if (::connect(fd, AsSockaddr(address), sizeof(address)) == 0 || errno == EAGAIN) {
        probe = Probe::kLive;  // EAGAIN: alive, with a full backlog
    } else if (errno == ECONNREFUSED || errno == ENOENT) {
        // ECONNREFUSED means the file is there with no listener behind it, ENOENT that it has gone
        // meanwhile; either way the name can be bound anew.
        probe = Probe::kStale;
    }
    CloseFd(fd);
    return probe;
}

}  // namespace

// A directory that cannot be used does not fail construction: the reason is logged once and kept
// in dirError_, and Publish and Connect then refuse from the start.
SocketTransport::SocketTransport(std::string runtimeDir, LogSink log)
    : log_(std::move(log)), readBuffer_(kReadChunk) {
    RuntimeDirChoice choice =
        runtimeDir.empty() ? ChooseRuntimeDir() : RuntimeDirChoice{std::move(runtimeDir)};
    dir_ = std::move(choice.path);
    dirError_ = PrepareRuntimeDir(dir_, choice.createParents);
    if (!dirError_.empty())
        Log(dirError_);
}

SocketTransport::~SocketTransport() {
    for (auto& [id, channel] : channels_) CloseFd(channel->fd);
    for (auto& [name, listener] : listeners_) {
        CloseFd(listener.fd);
        ::unlink(listener.path.c_str());
    }
}

void SocketTransport::Log(std::string_view line) const {
    if (log_) {
        log_(line);
    } else {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

// Publishing a name twice is fine and gives true. A name another process listens on gives false
// without a log line, as does an unusable directory, which the constructor has already logged.
bool SocketTransport::Publish(std::string_view className) {
    if (listeners_.find(className) != listeners_.end())
        return true;
    if (!dirError_.empty())
        return false;
    SocketPath where = SocketPathFor(dir_, className);
    sockaddr_un address{};
    if (!where.error.empty() || !FillAddress(where.path, address)) {
        Log(std::string(kPublishFailed) + where.error);
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        Log(std::string(kPublishFailed) + where.path + ": " + Errno());
        return false;
    }
    bool bound = ::bind(fd, AsSockaddr(address), sizeof(address)) == 0;
    // bind creates the socket file and fails with EADDRINUSE when anything is already at the path.
    // A file that is no socket is left alone, a socket is probed, and only a stale one is unlinked
    // before the single retry.
    if (!bound && errno == EADDRINUSE) {
        // Left behind by a crash, or held by another live copy.
        struct stat st {};
        if (::lstat(where.path.c_str(), &st) == 0 && !S_ISSOCK(st.st_mode)) {
            Log(std::string(kNotASocket) + where.path);
            CloseFd(fd);
            return false;
        }
        if (ProbeListener(address) != Probe::kStale) {
            CloseFd(fd);
            return false;
        }
        ::unlink(where.path.c_str());
        bound = ::bind(fd, AsSockaddr(address), sizeof(address)) == 0;
    }
    if (!bound || ::listen(fd, SOMAXCONN) != 0) {
        Log(std::string(kPublishFailed) + where.path + ": " + Errno());
        CloseFd(fd);
        return false;
    }
    listeners_.emplace(std::string(className), Listener{fd, std::move(where.path)});
    return true;
}

void SocketTransport::Unpublish(std::string_view className) {
    auto it = listeners_.find(className);
    if (it == listeners_.end())
        return;
    CloseFd(it->second.fd);
    ::unlink(it->second.path.c_str());
    listeners_.erase(it);
}

// Serves both ends: Connect asks about the listener, AcceptAll about the peer that came in. The
// kernel recorded these credentials, so they are not something the peer states itself. The uid
// must equal our effective one; even root is turned away when we run as someone else. The result
// is the peer's process id.
std::optional<std::int64_t> SocketTransport::PeerIsUs(int fd, std::string_view what) {
    ucred cred{};
    socklen_t size = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) {
        Log(std::string(kNoCredentials) + std::string(what) + ": " + Errno());
        return std::nullopt;
    }
    if (cred.uid != ::geteuid()) {
        Log(std::string(kRejectedUid) + std::to_string(cred.uid) + " on " + std::string(what));
        return std::nullopt;
    }
    return static_cast<std::int64_t>(cred.pid);
}

std::optional<std::int64_t> SocketTransport::PeerProcess(ChannelId channel) const {
    auto it = channels_.find(channel);
    // The kernel gives pid 0 for a process that our pid namespace cannot see; that counts as
    // unknown.
    if (it == channels_.end() || it->second->peerProcess <= 0)
        return std::nullopt;
    return it->second->peerProcess;
}

std::optional<ChannelId> SocketTransport::Connect(std::string_view className) {
    if (!dirError_.empty())
        return std::nullopt;
    SocketPath where = SocketPathFor(dir_, className);
    sockaddr_un address{};
    if (!where.error.empty() || !FillAddress(where.path, address)) {
        Log(where.error);
        return std::nullopt;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    // A listener with a full backlog makes connect wait; not for ever.
    timeval limit{kConnectTimeoutMs / 1000, (kConnectTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    // The order matters: connect runs blocking, under the time limit above, then the peer's uid is
    // checked before any frame is exchanged, and only then does the socket become nonblocking for
    // good.
    std::optional<std::int64_t> peer;
    if (::connect(fd, AsSockaddr(address), sizeof(address)) != 0 ||
        !(peer = PeerIsUs(fd, className)) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        CloseFd(fd);
        return std::nullopt;
    }
    return AddChannel(fd, *peer);
}

ChannelId SocketTransport::AddChannel(int fd, std::int64_t peerProcess) {
    // Ids count up, so an id kept after its channel closed finds nothing rather than a newer
    // channel. DispatchBuffered relies on the rising order too.
    const ChannelId id = nextChannel_++;
    auto channel = std::make_unique<Channel>();
    channel->fd = fd;
    channel->peerProcess = peerProcess;
    channels_.emplace(id, std::move(channel));
    return id;
}

SocketTransport::Channel* SocketTransport::Find(ChannelId id) {
    auto it = channels_.find(id);
    return it == channels_.end() ? nullptr : it->second.get();
}

void SocketTransport::Close(ChannelId channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end())
        return;
    CloseFd(it->second->fd);
    channels_.erase(it);
    ResumeAccepting();  // a descriptor is free again
    // Settles what waits for a reply on this channel. An asynchronous send moves to finished_ with
    // no result; a blocking one is only flagged, since its Send is still on the stack and will
    // look up and erase the entry itself.
    for (auto p = pending_.begin(); p != pending_.end();) {
        if (p->second.channel != channel) {
            ++p;
        } else if (p->second.done) {
            // Not from here: Close may be called where the owner cannot take a callback.
            finished_.push_back({std::move(p->second.done), std::nullopt});
            p = pending_.erase(p);
        } else {
            p->second.closed = true;
            ++p;
        }
    }
}

// For closings that the peer or a limit brings about; Close alone does not tell the handler. The
// channel is gone before OnClosed runs, so a caller must not touch its Channel reference after
// this.
void SocketTransport::Disconnect(ChannelId id, std::string_view reason) {
    if (Find(id) == nullptr)
        return;
    if (!reason.empty())
        Log(std::string(reason) + " (channel " + std::to_string(id) + ")");
    Close(id);
    if (handler_ != nullptr)
        handler_->OnClosed(id);
}

// Writes what the socket takes now and never closes the channel: a dead peer only sets eof, and
// DispatchBuffered disconnects it after the frames already read have been handled. That is why
// FlushHeld and Step may call this while they iterate over channels_.
void SocketTransport::Flush(Channel& channel) {
    while (channel.outPos < channel.out.size()) {
        // Without MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE, which by
        // default ends the process.
        const ssize_t n = ::send(channel.fd, channel.out.data() + channel.outPos,
                                 channel.out.size() - channel.outPos, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            channel.outPos += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            // The peer is gone: take what it sent before, then close.
            channel.out.clear();
            channel.outPos = 0;
            ReadAvailable(channel);
            channel.eof = true;
            return;
        }
    }
    if (channel.outPos == channel.out.size()) {
        channel.out.clear();
        channel.outPos = 0;
    } else if (channel.outPos > kMaxFramePayload) {
        // Sent bytes are cut from the front only once more than 1 MiB of them has gathered;
        // erasing after every partial write would shift the rest each time.
        channel.out.erase(channel.out.begin(),
                          channel.out.begin() + static_cast<std::ptrdiff_t>(channel.outPos));
        channel.outPos = 0;
    }
}

void SocketTransport::FlushHeld() {
    if (!held_)
        return;
    held_ = false;
    for (auto& [id, channel] : channels_) {
        if (channel->outPos < channel->out.size() && !channel->eof)
            Flush(*channel);
    }
}

bool SocketTransport::Queue(ChannelId id, const Frame& frame) {
    Channel* channel = Find(id);
    if (channel == nullptr || channel->eof)
        return false;
    if (!EncodeFrame(frame, channel->out)) {
        Log(kTooLarge);
        return false;
    }
    return Queued(id, *channel);
}

bool SocketTransport::Queue(ChannelId id, FrameType type, std::uint32_t sequence,
                            const WireMessage& message) {
    Channel* channel = Find(id);
    if (channel == nullptr || channel->eof)
        return false;
    if (!EncodeMessageFrame(type, sequence, message, channel->out)) {
        Log(kTooLarge);
        return false;
    }
    return Queued(id, *channel);
}

bool SocketTransport::Queued(ChannelId id, Channel& channel) {
    // Inside a handler: wait for its reply, so both leave in one write.
    if (sendDepth_ > 0 && channel.out.size() - channel.outPos < kHoldLimit) {
        held_ = true;
        return true;
    }
    Flush(channel);
    if (channel.eof)
        return false;
    if (channel.out.size() - channel.outPos > kMaxBacklog) {
        Disconnect(id, kBacklog);
        return false;
    }
    return true;
}

void SocketTransport::ReadAvailable(Channel& channel) {
    std::size_t held = PartialBytes();
    ReadAvailable(channel, held, true);
}

// held is the running total of memory in all channels' unfinished frames, carried from channel to
// channel within one Step. The loop ends when the socket is empty or at its end, the stream is
// broken, about 1 MiB has been read, or the budget is spent and this peer is in mid-frame. It only
// fills the reader; handlers run later, so the shared readBuffer_ is free again before they start.
void SocketTransport::ReadAvailable(Channel& channel, std::size_t& held, bool hungUp) {
    std::size_t total = 0;
    const std::uint64_t completedBefore = channel.reader.Completed();
    while (!channel.eof && !channel.reader.Failed() && total < kReadPerRound) {
        const bool tight = held >= limits_.partialBytes;
        // A peer that hung up can add no more than it left in the socket.
        if (tight && channel.reader.HasPartial() && !hungUp)
            break;  // waits until others finish theirs
        // With the budget spent, a peer between frames still reads 4 KiB at a time, so small
        // messages keep flowing.
        const std::size_t chunk = tight ? kTightReadChunk : readBuffer_.size();
        const ssize_t n = ::recv(channel.fd, readBuffer_.data(), chunk, MSG_DONTWAIT);
        if (n > 0) {
            total += static_cast<std::size_t>(n);
            const std::size_t before = channel.reader.HeldBytes();
            channel.reader.Feed(
                std::span<const std::uint8_t>(readBuffer_.data(), static_cast<std::size_t>(n)));
            // Takes this reader's old share out and puts the new one in: a total of 100 KiB with a
            // share of 10 that grows to 30 becomes 120.
            held = held - before + channel.reader.HeldBytes();
            // A short read emptied the socket; asking again would only say EAGAIN. The
            // next poll reports anything that arrives meanwhile, an end of stream too.
            if (static_cast<std::size_t>(n) < chunk)
                break;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            channel.eof = true;  // end of stream, or reset
        }
    }
    NotePartial(channel, completedBefore);
}

// Keeps the time at which the frame now unfinished began. More bytes of the same frame leave it
// alone, so a slow trickle does not extend the time allowed; a frame completed in between means
// the remainder belongs to a new one, whose time starts now.
void SocketTransport::NotePartial(Channel& channel, std::uint64_t completedBefore) {
    if (!channel.reader.HasPartial() || channel.reader.Failed()) {
        channel.partialSince.reset();
    } else if (!channel.partialSince || channel.reader.Completed() != completedBefore) {
        channel.partialSince = Clock::now();  // a new frame begun
    }
}

std::size_t SocketTransport::PartialBytes() const {
    std::size_t held = 0;
    // Capacity, not size: the limit is on memory held, not on bytes received.
    for (const auto& [id, channel] : channels_) held += channel->reader.HeldBytes();
    return held;
}

// A channel in mid-frame is not polled for input while the budget is spent: its unread bytes would
// make poll return at once, round after round. Hang-ups and errors are reported whatever is asked
// for.
short SocketTransport::EventsOf(const Channel& channel, std::size_t held) const {
    const bool waiting = channel.outPos < channel.out.size();
    const bool read = !(held >= limits_.partialBytes && channel.reader.HasPartial());
    return static_cast<short>((read ? POLLIN : 0) | (waiting ? POLLOUT : 0));
}

bool SocketTransport::DropStalled() {
    const auto now = Clock::now();
    // Collected first: Disconnect erases from channels_ and runs a handler, either of which would
    // upset a loop over the map.
    std::vector<ChannelId> stalled;
    for (const auto& [id, channel] : channels_)
        if (channel->partialSince && now - *channel->partialSince >= limits_.partialTimeout)
            stalled.push_back(id);
    const auto seconds = std::chrono::duration<double>(limits_.partialTimeout).count();
    for (ChannelId id : stalled) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3g s", seconds);
        Disconnect(id, std::string(kStalled) + text);
    }
    return !stalled.empty();
}

// All listeners pause, not just the one that failed, as the shortage is not particular to it.
// Logged once: the flag falls only when an accept succeeds, so failing retries stay silent.
// Accepting resumes when Close frees a descriptor, or after acceptRetry in case one was freed
// elsewhere.
void SocketTransport::PauseAccepting(int error) {
    for (auto& [name, listener] : listeners_) listener.paused = true;
    resumeAccept_ = Clock::now() + limits_.acceptRetry;
    if (!atDescriptorLimit_)
        Log(std::string(kAcceptPaused) + std::strerror(error) +
            "; accepting again once a descriptor frees");
    atDescriptorLimit_ = true;
}

void SocketTransport::ResumeAccepting() {
    for (auto& [name, listener] : listeners_) listener.paused = false;
}

bool SocketTransport::AcceptPaused() const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [](const auto& entry) { return entry.second.paused; });
}

bool SocketTransport::AcceptAll(const std::string& className) {
    bool accepted = false;
    for (int i = 0; i < kAcceptPerRound; ++i) {
        auto it = listeners_.find(className);
        if (it == listeners_.end())
            break;
        const int fd = ::accept4(it->second.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // The peer stays in the backlog and the listener readable: polling it again
            // before a descriptor frees would only spin.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                PauseAccepting(errno);
            break;
        }
        atDescriptorLimit_ = false;
        const std::optional<std::int64_t> peer = PeerIsUs(fd, className);
        if (!peer) {
            CloseFd(fd);
            continue;
        }
        const ChannelId id = AddChannel(fd, *peer);
        accepted = true;
        if (handler_ != nullptr)
            handler_->OnAccepted(id, className);
    }
    return accepted;
}

void SocketTransport::Dispatch(ChannelId id, Frame frame) {
    switch (frame.type) {
        case FrameType::kReply: {
            // A reply nobody waits for any more (its Send timed out) is dropped.
            auto it = pending_.find(frame.sequence);
            // The channel must match too, so a peer can only answer sends that were made to it.
            if (it == pending_.end() || it->second.channel != id)
                return;
            if (it->second.done) {
                // Moved out and erased before the call: done may send or close, which changes
                // pending_ and could leave the iterator dangling.
                Done done = std::move(it->second.done);
                pending_.erase(it);
                done(frame.result);
            } else {
                it->second.result = frame.result;
            }
            return;
        }
        case FrameType::kPost:
            if (handler_ != nullptr)
                handler_->OnPost(id, frame.message);
            return;
        case FrameType::kSend: {
            if (sendDepth_ >= kMaxNestedSends) {
                Disconnect(id, kTooDeep);
                return;
            }
            ++sendDepth_;
            // OnSend may wait in turn, let other frames be handled and even close this channel;
            // Queue below then finds no channel and the reply is dropped. Without a handler the
            // answer is 0, so the sender is not left waiting.
            const LRESULT result = handler_ != nullptr ? handler_->OnSend(id, frame.message) : 0;
            --sendDepth_;
            Frame reply;
            reply.type = FrameType::kReply;
            reply.sequence = frame.sequence;
            reply.result = result;
            // Back at the outermost handler this writes the reply together with whatever the
            // handler queued for this peer; what it queued for others follows.
            Queue(id, reply);
            if (sendDepth_ == 0)
                FlushHeld();
            return;
        }
    }
}

bool SocketTransport::DispatchBuffered() {
    bool handled = false;
    // Handlers may open and close channels or nest waits that take frames of this one:
    // go by id, and look the channel up again after each frame.
    ChannelId id = 0;
    // Channels opened by a handler meanwhile have higher ids, so they get their turn in this pass
    // too.
    for (auto next = channels_.begin(); next != channels_.end(); next = channels_.upper_bound(id)) {
        id = next->first;
        while (Channel* channel = Find(id)) {
            // Whole frames come first, then a broken stream, then its end, so what a peer sent
            // before failing is still delivered.
            if (std::optional<Frame> frame = channel->reader.Next()) {
                handled = true;
                Dispatch(id, std::move(*frame));
            } else if (channel->reader.Failed()) {
                handled = true;
                Disconnect(id, std::string(kGarbled) + channel->reader.Error());
            } else if (channel->eof) {
                handled = true;
                Disconnect(id, channel->reader.HasPartial() ? kShortFrame : std::string_view());
            } else {
                break;
            }
        }
    }
    return handled;
}

bool SocketTransport::HasBuffered() const {
    return std::any_of(channels_.begin(), channels_.end(), [](const auto& entry) {
        const Channel& channel = *entry.second;
        return channel.reader.HasFrame() || channel.reader.Failed() || channel.eof;
    });
}

std::vector<pollfd> SocketTransport::Descriptors() const {
    std::vector<pollfd> fds;
    fds.reserve(listeners_.size() + channels_.size());
    for (const auto& [name, listener] : listeners_)
        if (!listener.paused)
            fds.push_back({listener.fd, POLLIN, 0});
    const std::size_t held = PartialBytes();
    for (const auto& [id, channel] : channels_)
        fds.push_back({channel->fd, EventsOf(*channel, held), 0});
    return fds;
}

void SocketTransport::ExpireAsync() {
    const auto now = Clock::now();
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.done && it->second.deadline <= now) {
            finished_.push_back({std::move(it->second.done), std::nullopt});
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

// Shortens the given wait to the nearest deadline; a negative wait means no limit, as for poll.
// With 500 ms asked and an asynchronous send due in 120 ms the result is 120. Blocking Sends are
// not counted, as each passes its own remaining time to Step.
int SocketTransport::UntilNextDeadline(int timeoutMs) const {
    auto consider = [&timeoutMs](Clock::time_point deadline) {
        const int left = RemainingMs(deadline);
        if (timeoutMs < 0 || left < timeoutMs)
            timeoutMs = left;
    };
    for (const auto& [sequence, pending] : pending_)
        if (pending.done)
            consider(pending.deadline);
    for (const auto& [id, channel] : channels_)
        if (channel->partialSince)
            consider(*channel->partialSince + limits_.partialTimeout);
    if (AcceptPaused())
        consider(resumeAccept_);
    return timeoutMs;
}

bool SocketTransport::TimersPending() const {
    return AcceptPaused() || std::any_of(channels_.begin(), channels_.end(), [](const auto& e) {
               return e.second->partialSince.has_value();
           });
}

bool SocketTransport::RunFinished() {
    if (finished_.empty())
        return false;
    // A done may start sends that finish here too; those run on the next round.
    std::vector<Finished> batch;
    batch.swap(finished_);
    for (Finished& entry : batch) entry.done(entry.result);
    return true;
}

// One round of work. True when something was handled: a frame, a peer accepted or dropped, or a
// finished send. Bytes that complete no frame give false, as does a wait cut short by a timer that
// had nothing to do.
bool SocketTransport::Step(int timeoutMs) {
    // Nothing queued may wait while we sleep.
    FlushHeld();
    // A Step nested through a handler gets scratch of its own.
    std::vector<pollfd> nested;
    std::vector<pollfd>& fds = stepDepth_ == 0 ? pollFds_ : nested;
    if (AcceptPaused() && Clock::now() >= resumeAccept_)
        ResumeAccepting();
    fds.clear();
    // A paused listener is left out by descriptor -1, which poll passes over.
    for (const auto& [name, listener] : listeners_)
        fds.push_back({listener.paused ? -1 : listener.fd, POLLIN, 0});
    const std::size_t firstChannel = fds.size();
    std::size_t held = PartialBytes();
    for (const auto& [id, channel] : channels_)
        fds.push_back({channel->fd, EventsOf(*channel, held), 0});

    // poll cannot see frames already in a reader or dones ready to run, so do not sleep on them.
    if (HasBuffered() || !finished_.empty())
        timeoutMs = 0;
    timeoutMs = UntilNextDeadline(timeoutMs);
    const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
    // From here on callbacks may start a Step of their own, which must not touch pollFds_ while
    // the loops below still read it.
    ++stepDepth_;
    bool handled = false;
    if (ready > 0) {
        // No handler runs in this loop, so the channels are still those polled, in order.
        auto it = channels_.begin();
        for (std::size_t i = firstChannel; i < fds.size(); ++i, ++it) {
            Channel& channel = *it->second;
            if (fds[i].revents == 0)
                continue;
            if ((fds[i].revents & POLLOUT) != 0)
                Flush(channel);
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                ReadAvailable(channel, held, (fds[i].revents & (POLLHUP | POLLERR)) != 0);
        }
        // Listeners come after the channels, because OnAccepted may open or close channels and so
        // break the match between fds and channels_.
        for (std::size_t i = 0; i < firstChannel; ++i) {
            if (fds[i].revents == 0 || fds[i].fd < 0)
                continue;
            // Accepting runs handlers, which may unpublish: find the name by descriptor.
            auto listener =
                std::find_if(listeners_.begin(), listeners_.end(),
                             [&](const auto& entry) { return entry.second.fd == fds[i].fd; });
            if (listener != listeners_.end() && AcceptAll(std::string(listener->first)))
                handled = true;
        }
    }
    if (DispatchBuffered())
        handled = true;
    // Deadlines are checked after dispatching, so a frame or reply completed in this round beats
    // its own timeout.
    if (DropStalled())
        handled = true;
    ExpireAsync();
    if (RunFinished())
        handled = true;
    --stepDepth_;
    return handled;
}

// 0 is left to posts, which get no reply: after 4294967295 comes 1.
std::uint32_t SocketTransport::NextSequence() {
    const std::uint32_t sequence = nextSequence_++;
    if (nextSequence_ == 0)
        nextSequence_ = 1;
    return sequence;
}

// Blocks by running Steps, so handlers for other traffic run inside it. Gives nullopt when the
// frame could not be queued, the channel closed or the time ran out; a result that has arrived
// wins over the last two.
std::optional<LRESULT> SocketTransport::Send(ChannelId channel, const WireMessage& message,
                                             std::uint32_t timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::uint32_t sequence = NextSequence();
    pending_[sequence] = PendingSend{channel, std::nullopt, false, {}, deadline};
    if (!Queue(channel, FrameType::kSend, sequence, message)) {
        pending_.erase(sequence);
        return std::nullopt;
    }
    // Nested Sends (from handlers called below) keep their own entries; a reply for this
    // one that arrives during a nested wait waits in pending_ until we look again.
    for (bool first = true;; first = false) {
        // The entry is sure to be there: Close, Dispatch and ExpireAsync erase only entries that
        // have a done.
        auto it = pending_.find(sequence);
        // Not on the first round: even with a timeout of 0, one Step runs before the send gives
        // up.
        const bool late = !first && Clock::now() >= deadline;
        if (it->second.result || it->second.closed || late) {
            const std::optional<LRESULT> result = it->second.result;
            pending_.erase(it);
            FlushHeld();
            return result;
        }
        Step(RemainingMs(deadline));
    }
}

// After true, done gets the reply, or nullopt on timeout or closing, from within a Step, unless
// the transport is destroyed first. After false it is never called.
bool SocketTransport::SendAsync(ChannelId channel, const WireMessage& message,
                                std::uint32_t timeoutMs, Done done) {
    if (!done)
        return false;
    const std::uint32_t sequence = NextSequence();
    // Queue dispatches nothing, so no reply can come before the entry exists; and a
    // failed Queue must not leave a done behind for Close to run.
    if (!Queue(channel, FrameType::kSend, sequence, message))
        return false;
    pending_[sequence] = PendingSend{channel, std::nullopt, false, std::move(done),
                                     Clock::now() + std::chrono::milliseconds(timeoutMs)};
    return true;
}

bool SocketTransport::Post(ChannelId channel, const WireMessage& message) {
    return Queue(channel, FrameType::kPost, 0, message);
}

// Returns after the first Step that handled something, or at the deadline. A Step can end early
// with nothing handled, for instance after part of a frame; the loop then waits out the rest. With
// 0 it looks once without sleeping.
bool SocketTransport::Pump(std::uint32_t timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const bool handled = Step(RemainingMs(deadline));
        if (handled || Clock::now() >= deadline) {
            FlushHeld();
            return handled;
        }
    }
}

// Counts dones whose outcome is settled but which have not run yet, as after Close.
bool SocketTransport::AsyncSendsOutstanding() const {
    return !finished_.empty() ||
           std::any_of(pending_.begin(), pending_.end(),
                       [](const auto& entry) { return static_cast<bool>(entry.second.done); });
}

}  // namespace plat
