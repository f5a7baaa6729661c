// A link that hands each sent message straight to another endpoint in the same process:
// a client endpoint and a server endpoint joined without a main client, as the console
// tool, the simulator and the tests use them. A peer still holding a message refuses, and
// the sender offers it again on its next step, as through the main client. A composed
// message goes over as its tags (Endpoint::ReceiveComposed), anything else as its text; the
// peer gets the same either way.
#pragma once

#include <memory>

#include "gamekit/messaging/AccountRecord.h"
#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/EndpointTransport.h"

namespace gk {

class LoopbackLink final : public EndpointTransport {
  public:
    // How messages go over: composed ones as their tags where they can, or all as texts (to
    // compare the two, or to measure the text form).
    enum class Carry { kComposed, kText };

    explicit LoopbackLink(Endpoint* peer = nullptr, Carry carry = Carry::kComposed)
        : peer_(peer), carry_(carry) {}
    void SetPeer(Endpoint* peer) { peer_ = peer; }
    int SendText(const char* data, std::uint32_t size) override {
        return peer_ == nullptr ? 0 : peer_->Receive(ReceivedText(data, size));
    }
    int SendComposed(Endpoint& sender) override {
        if (carry_ == Carry::kText)
            return -1;
        return peer_ == nullptr ? 0 : peer_->ReceiveComposed(sender);
    }
    int Activate() override { return 1; }
    void RetryWake() override {}
    int WakeDelivered() override { return 1; }
    void Reserved(int) override {}

  private:
    Endpoint* peer_;
    Carry carry_;
};

// Joins two endpoints both ways; each gets its own link.
inline void ConnectLoopback(Endpoint& a, Endpoint& b,
                            LoopbackLink::Carry carry = LoopbackLink::Carry::kComposed) {
    a.SetLink(std::make_unique<LoopbackLink>(&b, carry));
    b.SetLink(std::make_unique<LoopbackLink>(&a, carry));
}

}  // namespace gk
