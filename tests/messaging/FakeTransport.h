// A scripted EndpointTransport for the messaging tests. Its state lives in a shared record
// so that a test can still look at it after the endpoint has taken (and destroyed) the link.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamekit/messaging/EndpointTransport.h"

namespace gk::test {

struct FakeTransportState {
    int accept = 1;    // result of SendText
    int activate = 1;  // result of Activate
    int wakeDelivered = 1;
    std::vector<std::string> offered;  // texts offered, without the terminator
    std::vector<std::uint32_t> sizes;  // sizes offered (terminator included)
    bool terminatorOk = true;          // every offered text ended with a zero byte
    int retryWakes = 0;
    int activations = 0;
    int reserved = 0;
    int destroyed = 0;
    std::vector<std::string>* events = nullptr;  // shared event log, if any
    std::function<void()> duringSend;            // runs inside SendText (re-entrancy)
};

class FakeTransport : public EndpointTransport {
  public:
    explicit FakeTransport(std::shared_ptr<FakeTransportState> state) : state_(std::move(state)) {}
    ~FakeTransport() override { ++state_->destroyed; }

    int SendText(const char* data, std::uint32_t size) override {
        if (size == 0 || data[size - 1] != '\0') {
            state_->terminatorOk = false;
        }
        state_->offered.emplace_back(data, size == 0 ? 0 : size - 1);
        state_->sizes.push_back(size);
        if (state_->events != nullptr) {
            state_->events->push_back("SendText");
        }
        if (state_->duringSend) {
            state_->duringSend();
        }
        return state_->accept;
    }
    int Activate() override {
        ++state_->activations;
        return state_->activate;
    }
    void RetryWake() override { ++state_->retryWakes; }
    int WakeDelivered() override { return state_->wakeDelivered; }
    void Reserved(int value) override { state_->reserved = value; }

  private:
    std::shared_ptr<FakeTransportState> state_;
};

inline std::unique_ptr<FakeTransport> MakeFake(const std::shared_ptr<FakeTransportState>& state) {
    return std::make_unique<FakeTransport>(state);
}

}  // namespace gk::test
