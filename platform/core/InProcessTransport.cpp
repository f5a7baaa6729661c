/*
 * Links transports living in one process through the table of published class names that
 * InProcessNetwork holds. Connect looks a name up and gives each side its own channel number,
 * paired with the other's; Send and Post then call straight into the peer's handler on the
 * caller's stack, so a handler can re-enter the transport. Close removes both ends. The network
 * must outlive its transports, because their destructors still take their names out of it.
 */
#include "platform/core/InProcessTransport.h"

#include <vector>

namespace plat {

std::unique_ptr<InProcessTransport> InProcessNetwork::NewTransport() {
    return std::make_unique<InProcessTransport>(*this);
}

InProcessTransport::~InProcessTransport() {
    std::erase_if(network_.published_, [this](const auto& kv) { return kv.second == this; });
    // The ids are copied first because Close erases from peers_, which would break a loop over the
    // map itself.
    std::vector<ChannelId> open;
    for (auto& [id, peer] : peers_) open.push_back(id);
    for (ChannelId id : open) Close(id);
}

bool InProcessTransport::Publish(std::string_view className) {
    // A name belongs to the first transport that takes it; publishing it again from that same
    // transport still succeeds.
    auto [it, inserted] = network_.published_.emplace(std::string(className), this);
    return inserted || it->second == this;
}

void InProcessTransport::Unpublish(std::string_view className) {
    auto it = network_.published_.find(std::string(className));
    if (it != network_.published_.end() && it->second == this)
        network_.published_.erase(it);
}

ChannelId InProcessTransport::Attach(InProcessTransport* other, ChannelId otherChannel) {
    ChannelId id = nextChannel_++;
    peers_[id] = Peer{other, otherChannel};
    return id;
}

std::optional<ChannelId> InProcessTransport::Connect(std::string_view className) {
    auto it = network_.published_.find(std::string(className));
    if (it == network_.published_.end() || it->second == this)
        return std::nullopt;
    InProcessTransport* server = it->second;
    ChannelId mine = nextChannel_++;
    ChannelId theirs = server->Attach(this, mine);
    // Both ends are recorded before OnAccepted runs, so the accepting handler can already send
    // over the new channel.
    peers_[mine] = Peer{server, theirs};
    if (server->handler_ != nullptr)
        server->handler_->OnAccepted(theirs, className);
    return mine;
}

void InProcessTransport::Detached(ChannelId channel) {
    if (peers_.erase(channel) != 0 && handler_ != nullptr)
        handler_->OnClosed(channel);
}

void InProcessTransport::Close(ChannelId channel) {
    auto it = peers_.find(channel);
    if (it == peers_.end())
        return;
    // Copied out before the erase. The peer's handler hears OnClosed, this side's does not, and a
    // nested Close of the same channel finds nothing and returns.
    Peer peer = it->second;
    peers_.erase(it);
    peer.other->Detached(peer.otherChannel);
}

std::optional<LRESULT> InProcessTransport::Send(ChannelId channel, const WireMessage& message,
                                                std::uint32_t) {
    auto it = peers_.find(channel);
    if (it == peers_.end() || it->second.other->handler_ == nullptr)
        return std::nullopt;
    // A copy, since the handler may close this channel and erase the entry during the call.
    Peer peer = it->second;
    return peer.other->handler_->OnSend(peer.otherChannel, message);
}

bool InProcessTransport::SendAsync(ChannelId channel, const WireMessage& message,
                                   std::uint32_t timeoutMs,
                                   std::function<void(std::optional<LRESULT>)> done) {
    if (!done)
        return false;
    auto it = peers_.find(channel);
    if (it == peers_.end() || it->second.other->handler_ == nullptr)
        return false;
    done(Send(channel, message, timeoutMs));
    return true;
}

bool InProcessTransport::Post(ChannelId channel, const WireMessage& message) {
    auto it = peers_.find(channel);
    if (it == peers_.end() || it->second.other->handler_ == nullptr)
        return false;
    Peer peer = it->second;
    peer.other->handler_->OnPost(peer.otherChannel, message);
    return true;
}

std::optional<std::int64_t> InProcessTransport::PeerProcess(ChannelId channel) const {
    auto it = peers_.find(channel);
    if (it == peers_.end() || it->second.other == nullptr)
        return std::nullopt;
    return it->second.other->process_;
}

}  // namespace plat
