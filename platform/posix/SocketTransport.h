// The transport between real processes: one Unix stream socket per channel, in the user's
// runtime directory. Single-threaded and poll-based; nothing here blocks on a peer.
// Frames queued while an incoming send is handled leave together with its reply, in one
// write, so the peer wakes once for both; nothing stays queued past the end of a Pump or
// Send, nor while the transport waits in poll.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Transport.h"
#include "platform/posix/FrameCodec.h"

namespace plat {

class SocketTransport final : public Transport {
  public:
    using LogSink = std::function<void(std::string_view)>;

    // A peer that leaves more than this unread is dropped.
    static constexpr std::size_t kMaxBacklog = std::size_t{4} << 20;

    struct Limits {
        // Memory all peers' unfinished frames may hold together. Past it a peer that has
        // one is not read until others finish theirs (or go), so it can only grow by what
        // a peer without one sends in a single small read.
        std::size_t partialBytes = std::size_t{64} << 20;
        // A peer whose frame stays unfinished this long is dropped.
        std::chrono::milliseconds partialTimeout{10000};
        // Out of descriptors, accepting pauses until one of our channels closes, or
        // this long.
        std::chrono::milliseconds acceptRetry{1000};
    };

    // An empty runtimeDir means ChooseRuntimeDir(); an empty log writes to stderr.
    explicit SocketTransport(std::string runtimeDir = {}, LogSink log = {});
    ~SocketTransport() override;
    SocketTransport(const SocketTransport&) = delete;
    SocketTransport& operator=(const SocketTransport&) = delete;

    // Empty when the runtime directory is usable; otherwise Publish and Connect fail.
    const std::string& DirError() const { return dirError_; }
    const std::string& RuntimeDir() const { return dir_; }
    void SetLimits(const Limits& limits) { limits_ = limits; }
    // Unfinished frames' memory, over all peers.
    std::size_t PartialBytes() const;
    // Whether accepting waits for a descriptor to free.
    bool AcceptPaused() const;

    void SetHandler(TransportHandler* handler) override { handler_ = handler; }
    bool Publish(std::string_view className) override;
    void Unpublish(std::string_view className) override;
    std::optional<ChannelId> Connect(std::string_view className) override;
    void Close(ChannelId channel) override;
    std::optional<LRESULT> Send(ChannelId channel, const WireMessage& message,
                                std::uint32_t timeoutMs) override;
    bool SendAsync(ChannelId channel, const WireMessage& message, std::uint32_t timeoutMs,
                   std::function<void(std::optional<LRESULT>)> done) override;
    bool Post(ChannelId channel, const WireMessage& message) override;
    bool Pump(std::uint32_t timeoutMs) override;
    bool AsyncSendsOutstanding() const override;
    bool TimersPending() const override;
    std::optional<std::int64_t> PeerProcess(ChannelId channel) const override;

    // For an outside event loop: watch these, and call Pump(0) when one is ready.
    std::vector<pollfd> Descriptors() const;

  private:
    struct Listener {
        int fd = -1;
        std::string path;
        bool paused = false;  // out of descriptors: not polled until resumeAccept_
    };
    struct Channel {
        int fd = -1;
        FrameReader reader;
        std::optional<std::chrono::steady_clock::time_point> partialSince;
        std::vector<std::uint8_t> out;
        std::size_t outPos = 0;
        bool eof = false;  // nothing more will be read; closes once the frames are handled
        std::int64_t peerProcess = 0;
    };
    using Done = std::function<void(std::optional<LRESULT>)>;
    struct PendingSend {
        ChannelId channel = 0;
        std::optional<LRESULT> result;
        bool closed = false;
        Done done;  // set for SendAsync, which nobody waits for
        std::chrono::steady_clock::time_point deadline;
    };
    struct Finished {
        Done done;
        std::optional<LRESULT> result;
    };

    Channel* Find(ChannelId id);
    ChannelId AddChannel(int fd, std::int64_t peerProcess);
    // The peer is of our user: its process id, else none.
    std::optional<std::int64_t> PeerIsUs(int fd, std::string_view what);
    bool Queue(ChannelId id, const Frame& frame);
    bool Queue(ChannelId id, FrameType type, std::uint32_t sequence, const WireMessage& message);
    // After a frame was appended to the channel's output: writes it, or holds it back.
    bool Queued(ChannelId id, Channel& channel);
    void Flush(Channel& channel);
    // Writes what Queue held back while a handler ran.
    void FlushHeld();
    std::uint32_t NextSequence();
    // Asynchronous sends past their deadline finish with none.
    void ExpireAsync();
    int UntilNextDeadline(int timeoutMs) const;
    bool RunFinished();
    // Reads what the budget of unfinished frames lets in; held is the total, kept current.
    void ReadAvailable(Channel& channel, std::size_t& held, bool hungUp);
    void ReadAvailable(Channel& channel);
    // Polled for input: not a peer with an unfinished frame while the budget is spent.
    short EventsOf(const Channel& channel, std::size_t held) const;
    void NotePartial(Channel& channel, std::uint64_t completedBefore);
    bool DropStalled();
    void PauseAccepting(int error);
    void ResumeAccepting();
    void Disconnect(ChannelId id, std::string_view reason);
    bool AcceptAll(const std::string& className);
    void Dispatch(ChannelId id, Frame frame);
    bool DispatchBuffered();
    bool HasBuffered() const;
    // One round: waits up to timeoutMs for an event, handles all that arrived. True when
    // a frame, an accept or a close was handled.
    bool Step(int timeoutMs);
    void Log(std::string_view line) const;

    std::string dir_;
    std::string dirError_;
    LogSink log_;
    Limits limits_;
    std::chrono::steady_clock::time_point resumeAccept_;
    bool atDescriptorLimit_ = false;  // logged once until an accept works again
    TransportHandler* handler_ = nullptr;
    std::map<std::string, Listener, std::less<>> listeners_;
    std::map<ChannelId, std::unique_ptr<Channel>> channels_;
    std::map<std::uint32_t, PendingSend> pending_;
    std::vector<Finished> finished_;  // dones that run at the next safe point
    bool held_ = false;               // some channel has frames that Queue did not write
    ChannelId nextChannel_ = 1;
    std::uint32_t nextSequence_ = 1;
    int sendDepth_ = 0;            // incoming sends being handled, one inside the other
    int stepDepth_ = 0;            // Step inside Step, through handlers
    std::vector<pollfd> pollFds_;  // scratch of the outermost Step
    std::vector<std::uint8_t> readBuffer_;
};

}  // namespace plat
