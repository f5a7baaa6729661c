// The endpoint's view of its transport: five operations in a fixed slot order.
#pragma once

#include <cstdint>

namespace gk {

class Endpoint;

class EndpointTransport {
  public:
    virtual ~EndpointTransport() = default;
    // 1 when the peer accepted the data (size includes the terminating zero), else 0.
    virtual int SendText(const char* data, std::uint32_t size) = 0;
    // Hands the focus back to the main client: 1 when it accepted, else 0.
    virtual int Activate() = 0;
    // Reposts a wake-up whose last post failed.
    virtual void RetryWake() = 0;
    // 1 when no wake-up is pending.
    virtual int WakeDelivered() = 0;
    // Fifth slot, unused by the main-client link.
    virtual void Reserved(int value) = 0;

    // Not one of the five: a link to an endpoint in this process may take the message
    // `sender` composed (its sendList, TagList::CanHandOver) as it is, which spares encoding
    // it and decoding it again (Endpoint::ReceiveComposed). 1 accepted, 0 refused, as
    // SendText; -1 when the link carries texts only.
    virtual int SendComposed(Endpoint& /*sender*/) { return -1; }
};

}  // namespace gk
