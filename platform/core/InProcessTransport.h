// Several window systems in one process, reaching each other's windows as if they were
// separate programs: sends are direct nested calls, posts land in the peer's queue. An
// asynchronous send is a direct call too, and its done runs before SendAsync returns.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/Transport.h"

namespace plat {

class InProcessTransport;

class InProcessNetwork {
  public:
    InProcessNetwork() = default;
    InProcessNetwork(const InProcessNetwork&) = delete;
    InProcessNetwork& operator=(const InProcessNetwork&) = delete;
    std::unique_ptr<InProcessTransport> NewTransport();

  private:
    friend class InProcessTransport;
    std::map<std::string, InProcessTransport*> published_;
};

class InProcessTransport final : public Transport {
  public:
    explicit InProcessTransport(InProcessNetwork& network) : network_(network) {}
    ~InProcessTransport() override;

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
    bool Pump(std::uint32_t) override { return false; }
    // Every done runs before SendAsync returns.
    bool AsyncSendsOutstanding() const override { return false; }
    // The process this transport stands for, as its peers see it (none unless set).
    void SetProcess(std::int64_t process) { process_ = process; }
    std::optional<std::int64_t> PeerProcess(ChannelId channel) const override;

  private:
    struct Peer {
        InProcessTransport* other = nullptr;
        ChannelId otherChannel = 0;
    };
    ChannelId Attach(InProcessTransport* other, ChannelId otherChannel);
    void Detached(ChannelId channel);

    InProcessNetwork& network_;
    TransportHandler* handler_ = nullptr;
    std::map<ChannelId, Peer> peers_;
    ChannelId nextChannel_ = 1;
    std::optional<std::int64_t> process_;
};

}  // namespace plat
