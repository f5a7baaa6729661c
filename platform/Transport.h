// How windows of different processes reach each other. A backend's window system uses a
// Transport for every window it did not create itself: the socket transport between real
// processes, the in-process one between several platforms in one test.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace plat {

// One window message on its way to a window of another process. Registered message ids
// differ between processes, so they travel by name. A wParam or lParam that named the
// sender's own window is flagged, and the receiver replaces it by its handle for the peer.
struct WireMessage {
    static constexpr std::uint8_t kWParamIsSender = 1;
    static constexpr std::uint8_t kLParamIsSender = 2;

    UINT msg = 0;                // used when registeredName is empty
    std::string registeredName;  // non-empty for a registered message
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::uint8_t windowRefs = 0;
    bool hasCopyData = false;  // WM_COPYDATA: lParam is replaced by the copied block
    std::uintptr_t copyKind = 0;
    std::vector<std::uint8_t> copyData;

    bool operator==(const WireMessage&) const = default;
};

using ChannelId = std::uint32_t;  // 0 = none

// Implemented by the window system that owns the transport.
class TransportHandler {
  public:
    virtual ~TransportHandler() = default;
    // A sent message for our window at the end of the channel; returns its result.
    virtual LRESULT OnSend(ChannelId channel, const WireMessage& message) = 0;
    virtual void OnPost(ChannelId channel, const WireMessage& message) = 0;
    // A peer connected to a class this process published.
    virtual void OnAccepted(ChannelId channel, std::string_view className) = 0;
    virtual void OnClosed(ChannelId channel) = 0;
};

class Transport {
  public:
    virtual ~Transport() = default;
    virtual void SetHandler(TransportHandler* handler) = 0;
    // Lets peers connect under the class name; false when another live process holds it.
    virtual bool Publish(std::string_view className) = 0;
    virtual void Unpublish(std::string_view className) = 0;
    // A channel to the process that published the class, or none.
    virtual std::optional<ChannelId> Connect(std::string_view className) = 0;
    virtual void Close(ChannelId channel) = 0;
    // Waits for the peer's result, handling what is sent to us meanwhile (re-entrantly, on
    // any channel). None when the channel is closed or no result came within timeoutMs.
    virtual std::optional<LRESULT> Send(ChannelId channel, const WireMessage& message,
                                        std::uint32_t timeoutMs) = 0;
    // A send that does not wait: done runs once with the peer's result, or with none when
    // the channel closed or no result came within timeoutMs. The socket transport runs it
    // from a later Pump or wait; the in-process one before SendAsync returns. False, and
    // done never runs, when nothing could be sent. A transport destroyed first drops the
    // dones still outstanding.
    virtual bool SendAsync(ChannelId channel, const WireMessage& message, std::uint32_t timeoutMs,
                           std::function<void(std::optional<LRESULT>)> done) = 0;
    virtual bool Post(ChannelId channel, const WireMessage& message) = 0;
    // Handles everything that has arrived, waiting up to timeoutMs for the first event
    // (0 = only what is there). True when something was handled.
    virtual bool Pump(std::uint32_t timeoutMs) = 0;
    // Some asynchronous send's done has not run yet: only a Pump or a wait runs it, also
    // when its time is up.
    virtual bool AsyncSendsOutstanding() const = 0;
    // Something else is due at a time only a Pump notices (a stalled peer to drop, accepting
    // to resume).
    virtual bool TimersPending() const { return false; }
    // The process at the other end of the channel, where the transport knows it.
    virtual std::optional<std::int64_t> PeerProcess(ChannelId) const { return std::nullopt; }
};

}  // namespace plat
