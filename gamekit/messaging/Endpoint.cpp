#include "gamekit/messaging/Endpoint.h"

#include <cassert>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "gamekit/messaging/MessageTags.h"

namespace gk {

// --- Set-up ---

Endpoint::~Endpoint() = default;

int Endpoint::Init(std::string_view outLogName, std::string_view inLogName) {
    outLogName_.assign(outLogName);
    inLogName_.assign(inLogName);
    sendAllocated_ = kSendIdle;
    recvAllocated_ = kRecvEmpty;
    lastTag_ = nullptr;
    cursor_ = nullptr;
    recvJustInit_ = 0;
    sendList_.Clear();
    recvList_.Clear();
    beforeSend_ = nullptr;
    afterSend_ = nullptr;
    notify_ = nullptr;
    beforeReceive_ = nullptr;
    afterReceive_ = nullptr;
    return 1;
}

void Endpoint::SetLink(std::unique_ptr<EndpointTransport> link) {
    link_.reset();  // the previous link is destroyed before the new one is taken
    link_ = std::move(link);
}

void Endpoint::RestoreState(int recvJustInit, int sendAllocated, int recvAllocated,
                            int wantToSleep) {
    recvJustInit_ = recvJustInit;
    sendAllocated_ = sendAllocated;
    recvAllocated_ = recvAllocated;
    wantToSleep_ = wantToSleep;
}

int Endpoint::ReplaceSendList(std::string_view text) {
    lastTag_ = nullptr;
    sendList_.Clear();
    return sendList_.Decode(text);
}

int Endpoint::ReplaceRecvList(std::string_view text) {
    cursor_ = nullptr;
    recvList_.Clear();
    const int count = recvList_.Decode(text);
    cursor_ = recvList_.Head();
    return count;
}

bool Endpoint::IsOrdinary(const TagList& message) {
    const std::optional<std::string_view> command = message.ValueTextOf(msg::kCommand);
    return !command ||
           (!EqualsNoCase(*command, msg::kHeartbeat) && !EqualsNoCase(*command, msg::kAsyncMsg));
}

// --- Composing and sending ---

std::optional<std::string_view> Endpoint::ReceivedCommand() const {
    return recvList_.ValueTextOf(msg::kCommand);
}

// "Got %s wanted %s" within the 160-byte buffer (at most 159 characters). The original
// formatted into a fixed buffer; here an over-long text is shortened by cutting the
// *received* command (the part that comes from outside) so that "Got ", the cut command,
// " wanted " and the expected name together are at most 159 characters. Only if the
// expected name alone leaves no room (it is one of our own short names in practice) is the
// whole text cut at 159 characters, which then shortens the expected name's end.
int Endpoint::SetWrongCommand(std::string_view expected) {
    const std::string_view received = ReceivedCommand().value_or(msg::kUnknownCommand);
    const std::size_t fixed = msg::kGot.size() + msg::kWanted.size();
    const std::size_t room = msg::kReplyTextMax > fixed + expected.size()
                                 ? msg::kReplyTextMax - fixed - expected.size()
                                 : 0;
    std::string text;
    text.reserve(msg::kReplyTextBuffer);
    text.append(msg::kGot);
    text.append(received.substr(0, room));
    text.append(msg::kWanted);
    text.append(expected.substr(0, msg::kReplyTextMax));
    if (text.size() > msg::kReplyTextMax) {
        text.resize(msg::kReplyTextMax);
    }
    sendList_.Add(msg::kErrorMsg, text);
    return 1;
}

// "%s%s" of the received command and "answer" within the 160-byte buffer: a received
// command longer than 153 characters is cut to its first 153 so that the result still ends
// in "answer" and is at most 159 characters.
int Endpoint::SetReplyCommand() {
    Rewind();
    const std::optional<std::string_view> command = ReceivedCommand();
    if (!command) {
        sendList_.Add(msg::kCommand, msg::kUnknownCommand);
        return 1;
    }
    const std::size_t room = msg::kReplyTextMax - msg::kReplySuffix.size();
    std::string text;
    text.reserve(msg::kReplyTextBuffer);
    text.append(command->substr(0, room));
    text.append(msg::kReplySuffix);
    sendList_.Add(msg::kCommand, text);
    return 1;
}

template <typename Handover>
int Endpoint::Deliver(std::size_t textSize, Handover&& handover) {
    // Step 3 (the hook may have changed the state: checked again).
    if (sendAllocated_ != kSendComposing || link_ == nullptr ||
        textSize >= std::numeric_limits<std::uint32_t>::max()) {
        return 0;  // step 4: the message stays
    }
    // The link's send is synchronous and may re-enter Receive on either endpoint, or even
    // this endpoint's Send; a nested Send encodes into a buffer of its own.
    const bool outer = !sending_;
    sending_ = true;
    const int accepted = handover();
    if (outer) {
        sending_ = false;
    }
    if (accepted <= 0) {
        return accepted;  // step 4: refused, the next Send offers it again; or text wanted
    }
    sendAllocated_ = kSendIdle;
    CallHook(afterSend_);
    if (notify_ && IsOrdinary(sendList_)) {
        CallNotify(kNotifySent);
    }
    return 1;
}

int Endpoint::Send() {
    // Idle: nothing to send, and the link is offered nothing.
    if (sendAllocated_ != kSendComposing) {
        return 0;
    }
    // Step 1.
    CallHook(beforeSend_);
    // The message goes to a peer in this process as it is, if the link can take it.
    if (link_ != nullptr && sendList_.CanHandOver() &&
        sendList_.HandOverTextBound() < std::numeric_limits<std::uint32_t>::max()) {
        const int accepted =
            Deliver(sendList_.HandOverTextBound(), [&] { return link_->SendComposed(*this); });
        if (accepted >= 0) {
            return accepted;
        }
    }
    // Step 2.
    MessageBuffer nested;
    const std::optional<std::string_view> text =
        sendList_.EncodeInto(sending_ ? nested : sendBuffer_);
    if (!text) {
        return 0;
    }
    const auto size = static_cast<std::uint32_t>(text->size() + 1);  // terminator included
    return Deliver(text->size(), [&] { return link_->SendText(text->data(), size) != 0 ? 1 : 0; });
}

// --- Receiving and reading ---

template <typename Fill>
int Endpoint::Accept(Fill&& fill) {
    // Step 1.
    if (recvAllocated_ != kRecvEmpty) {
        return 0;
    }
    // Step 2.
    cursor_ = recvList_.Head();
    CallHook(beforeReceive_);
    // Step 3.
    fill();
    recvAllocated_ = kRecvHolding;
    Rewind();
    // Step 4.
    CallHook(afterReceive_);
    cursor_ = recvList_.Head();
    // Step 5.
    const std::optional<std::string_view> command = ReceivedCommand();
    if (command && EqualsNoCase(*command, msg::kHeartbeat)) {
        ReleaseMessage();
    }
    // Step 6.
    return 1;
}

int Endpoint::Receive(std::string_view text) {
    return Accept([&] { recvList_.Decode(text); });
}

int Endpoint::ReceiveComposed(Endpoint& sender) {
    const TagList& message = sender.sendList_;
    assert(message.CanHandOver());
    return Accept([&] { recvList_.AppendHandedOver(message); });
}

const std::string* Endpoint::CurrentName() const {
    return cursor_ != nullptr ? &recvList_.Opened(cursor_)->name() : nullptr;
}

const std::string* Endpoint::CurrentValue() const {
    return cursor_ != nullptr ? &recvList_.Opened(cursor_)->value() : nullptr;
}

int Endpoint::GetYesNo(std::string_view name) const {
    const std::optional<std::string_view> value = recvList_.ValueTextOf(name);
    if (!value) {
        return -1;
    }
    return EqualsNoCase(*value, msg::kYes) ? 1 : 0;
}

// --- Link passthrough ---

void Endpoint::RetryWake() {
    if (link_ != nullptr) {
        link_->RetryWake();
    }
}

int Endpoint::ActivateMainClient() {
    return link_ != nullptr && link_->Activate() != 0 ? 1 : 0;
}

}  // namespace gk
