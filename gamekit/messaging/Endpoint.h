// The client-side or server-side message endpoint: one message being composed,
// one message received, a transport link and recording hooks. Never blocks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gamekit/messaging/EndpointTransport.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/TagList.h"

namespace gk {

class Endpoint {
  public:
    // Stored values of the two sides; they are saved in games and fixed.
    static constexpr int kSendIdle = 1;       // a new message may be begun
    static constexpr int kSendComposing = 3;  // a message is being built or waits to be sent
    static constexpr int kRecvEmpty = 2;      // ready to accept a message
    static constexpr int kRecvHolding = 4;    // holding a received message

    // Events of the notify hook.
    static constexpr int kNotifySent = 1;      // an ordinary message was sent
    static constexpr int kNotifyReceived = 0;  // HasMessage found an ordinary message
    static constexpr int kNotifyNothing = -1;  // HasMessage found nothing

    using Hook = std::function<void(Endpoint&)>;
    using NotifyHook = std::function<void(Endpoint&, int event)>;

    // Idle send side, empty receive side, no log names, wantToSleep 0, no link, default
    // (do-nothing) hooks.
    Endpoint() = default;
    ~Endpoint();
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;
    Endpoint(Endpoint&&) = delete;
    Endpoint& operator=(Endpoint&&) = delete;

    // --- Set-up ---

    // Stores the log names, sendAllocated = 1, recvAllocated = 2, empties both lists, clears
    // lastTag, cursor and recvJustInit, installs the default hooks; 1. The link and
    // wantToSleep are left as they are.
    int Init(std::string_view outLogName, std::string_view inLogName);
    // Destroys the current link, if any, then takes ownership of `link` (may be null).
    // Must not be called from inside the link's own SendText.
    void SetLink(std::unique_ptr<EndpointTransport> link);
    // Hook setters; an empty function means the default (do nothing). A hook must not
    // replace itself while it runs.
    void SetBeforeSend(Hook hook) { beforeSend_ = std::move(hook); }
    void SetAfterSend(Hook hook) { afterSend_ = std::move(hook); }
    void SetNotify(NotifyHook hook) { notify_ = std::move(hook); }
    void SetBeforeReceive(Hook hook) { beforeReceive_ = std::move(hook); }
    void SetAfterReceive(Hook hook) { afterReceive_ = std::move(hook); }
    // Sets the four fields to the values passed (game restore only).
    void RestoreState(int recvJustInit, int sendAllocated, int recvAllocated, int wantToSleep);
    // Restore helpers: replace a list by the decoding of `text` and keep the
    // endpoint's pointers valid (sendList: lastTag cleared; recvList: cursor on the first
    // tag, recvJustInit unchanged). The states are not changed. Return the tag count.
    int ReplaceSendList(std::string_view text);
    int ReplaceRecvList(std::string_view text);

    // --- Composing and sending ---

    // 1 when sendAllocated = 1; otherwise wantToSleep = 1 and 0.
    int CanSend();
    // Idle: sendAllocated = 3, lastTag cleared, sendList emptied; 1. Composing: 0, no change.
    int BeginMessage();
    // Composing: appends (name, default value ""), makes it lastTag; 1. Otherwise 0.
    int AddTag(std::string_view name);
    // Composing with lastTag set: lastTag's value = copy of text; 1. Otherwise 0.
    int SetTagValue(std::string_view text);
    // AddTag(name) then SetTagValue(value), the value written once.
    int AddTag(std::string_view name, std::string_view value);
    // AddTag(name, value) for each of the pairs in order (lastTag the last of them).
    int AddTags(const ComposedPairs& pairs);
    // AddTag(name) then AddTags(pairs): a card's label and its pairs.
    int AddTagThen(std::string_view name, const ComposedPairs& pairs);
    // The following append unconditionally (callers use them after BeginMessage), leave
    // lastTag alone and return 1.
    int SetCommand(std::string_view name);   // (command, name)
    int SetAnswer(std::string_view text);    // (answer, text)
    int SetErrorMsg(std::string_view text);  // (errormsg, text)
    // (errormsg, "Got %s wanted %s") with the received command value (looked up from the
    // first received tag; the cursor is not moved) or "unknowncommand", and `expected`.
    // The text is at most 159 characters (160-byte buffer): see Endpoint.cpp for how an
    // over-long received command is shortened.
    int SetWrongCommand(std::string_view expected);
    // Rewind, then (command, received command value + "answer") or (command,
    // "unknowncommand"); at most 159 characters, see Endpoint.cpp.
    int SetReplyCommand();
    // (name, "yes") for a non-zero flag, else (name, "no"); 1.
    int AddYesNo(std::string_view name, int flag);
    // Composing: beforeSend, Encode, hand text and length + 1 to the link; accepted:
    // sendAllocated = 1, afterSend, notify(1) for an ordinary message, 1. Otherwise 0 and
    // the message stays (the next Send offers it again). Idle: 0, the link is not offered
    // anything. No link: 0.
    int Send();

    // --- Receiving and reading ---

    // Accepts one encoded message (without its terminator); 1 if accepted, 0 if refused
    // (a message is already held). A heartbeat is accepted and discarded at once.
    int Receive(std::string_view text);
    // The same for the message `sender`, in this process, composed and is sending (its
    // sendList CanHandOver, which it has checked): exactly what Receive of its text form
    // does, without the text (TagList::AppendHandedOver copies its store and places).
    int ReceiveComposed(Endpoint& sender);
    // 1 when holding (notify(0) for an ordinary message); otherwise notify(-1),
    // wantToSleep = 1, 0.
    int HasMessage();
    // Empties recvList, clears cursor, recvAllocated = 2; 1.
    int ReleaseMessage();
    // cursor = first received tag, recvJustInit = 1.
    void Rewind();
    // Forward search from the cursor: 1 and the cursor on the tag found, or 0 and no cursor.
    int FindNext(std::string_view name);
    // 1 when holding, FindNext(command) succeeds and its value equals name (EqualsNoCase).
    int IsCommand(std::string_view name);
    // The same with the tag `answer`.
    int IsAnswer(std::string_view value);
    // cursor = first received tag; recvJustInit unchanged.
    void ToFirstTag();
    // 1 when holding and a cursor is set.
    int HasCurrentTag() const;
    // Moves the cursor to the next tag, if there is a cursor.
    void NextTag();
    // Name / value of the tag under the cursor, or nullptr.
    const std::string* CurrentName() const;
    const std::string* CurrentValue() const;
    // The value under the cursor as a view (valid until the message is released), or none:
    // for readers that only compare or parse it.
    std::optional<std::string_view> CurrentValueText() const;
    // Looks name up from the first received tag (cursor not used or moved): -1 when absent,
    // 1 when its value equals "yes" (EqualsNoCase), else 0.
    int GetYesNo(std::string_view name) const;

    // --- Link passthrough ---

    // If there is a link, lets it repost a failed wake-up.
    void RetryWake();
    // 1 when there is a link and its activation succeeded, else 0.
    int ActivateMainClient();

    // --- Fields (restore and shell) ---

    int sendAllocated() const { return sendAllocated_; }
    int recvAllocated() const { return recvAllocated_; }
    int recvJustInit() const { return recvJustInit_; }
    int wantToSleep() const { return wantToSleep_; }
    // The endpoint never clears wantToSleep itself; its user may.
    void SetWantToSleep(int value) { wantToSleep_ = value; }
    const Tag* lastTag() const { return sendList_.Opened(lastTag_); }
    const Tag* cursor() const { return recvList_.Opened(cursor_); }
    const std::string& defaultValue() const { return defaultValue_; }
    const std::string& inLogName() const { return inLogName_; }
    const std::string& outLogName() const { return outLogName_; }
    // The lists. Hooks may append to sendList (e.g. button-log triples). Whoever clears or
    // replaces a list through these must not leave lastTag/cursor dangling: use
    // ReplaceSendList / ReplaceRecvList, BeginMessage, ReleaseMessage or Rewind instead.
    TagList& sendList() { return sendList_; }
    const TagList& sendList() const { return sendList_; }
    TagList& recvList() { return recvList_; }
    const TagList& recvList() const { return recvList_; }
    EndpointTransport* link() const { return link_.get(); }

    // An ordinary message: its (first) command tag is missing or is neither "heartbeat" nor
    // "asyncmsg" (EqualsNoCase).
    static bool IsOrdinary(const TagList& message);

  private:
    void CallHook(const Hook& hook) {
        if (hook) {
            hook(*this);
        }
    }
    void CallNotify(int event) {
        if (notify_) {
            notify_(*this, event);
        }
    }
    int IsTagValue(std::string_view tagName, std::string_view value);
    // Receive's steps around step 3, which `fill` does to the received list.
    template <typename Fill>
    int Accept(Fill&& fill);
    // Send's steps 3 and 4 once the message is ready, `handover` offering it to the link:
    // what the link answered (-1 only from SendComposed), or 0 when the message stays.
    template <typename Handover>
    int Deliver(std::size_t textSize, Handover&& handover);
    // The value of the received command tag (from the first tag), or none.
    std::optional<std::string_view> ReceivedCommand() const;

    // Fields in their stored order.
    Tag* lastTag_ = nullptr;
    const Tag* cursor_ = nullptr;
    int recvJustInit_ = 0;
    int sendAllocated_ = kSendIdle;
    int recvAllocated_ = kRecvEmpty;
    int wantToSleep_ = 0;
    std::string defaultValue_;
    std::string inLogName_;
    std::string outLogName_;
    Hook beforeSend_;
    Hook afterSend_;
    NotifyHook notify_;
    Hook beforeReceive_;
    Hook afterReceive_;
    TagList sendList_;
    TagList recvList_;
    std::unique_ptr<EndpointTransport> link_;
    // The buffer of the last Send's text, kept for the next one; a Send nested inside the
    // link's SendText encodes into a buffer of its own instead.
    MessageBuffer sendBuffer_;
    bool sending_ = false;
};

// The small operations every step uses, inline.

inline int Endpoint::CanSend() {
    if (sendAllocated_ == kSendIdle) {
        return 1;
    }
    wantToSleep_ = 1;
    return 0;
}

inline int Endpoint::BeginMessage() {
    if (sendAllocated_ != kSendIdle) {
        return 0;
    }
    sendAllocated_ = kSendComposing;
    lastTag_ = nullptr;
    sendList_.Clear();
    return 1;
}

inline int Endpoint::AddTag(std::string_view name) {
    if (sendAllocated_ != kSendComposing) {
        return 0;
    }
    lastTag_ = sendList_.Add(name, defaultValue_);
    return 1;
}

inline int Endpoint::AddTag(std::string_view name, std::string_view value) {
    if (sendAllocated_ != kSendComposing) {
        return 0;
    }
    lastTag_ = sendList_.Add(name, value);
    return 1;
}

inline int Endpoint::AddTags(const ComposedPairs& pairs) {
    if (sendAllocated_ != kSendComposing) {
        return 0;
    }
    if (Tag* const last = sendList_.AddComposed(pairs)) {
        lastTag_ = last;
    }
    return 1;
}

inline int Endpoint::AddTagThen(std::string_view name, const ComposedPairs& pairs) {
    if (sendAllocated_ != kSendComposing) {
        return 0;
    }
    lastTag_ = sendList_.AddThenComposed(name, defaultValue_, pairs);
    return 1;
}

inline int Endpoint::SetTagValue(std::string_view text) {
    if (sendAllocated_ != kSendComposing || lastTag_ == nullptr) {
        return 0;
    }
    sendList_.SetValue(*lastTag_, text);
    return 1;
}

inline int Endpoint::SetCommand(std::string_view name) {
    sendList_.Add(msg::kCommand, name);
    return 1;
}

inline int Endpoint::SetAnswer(std::string_view text) {
    sendList_.Add(msg::kAnswer, text);
    return 1;
}

inline int Endpoint::SetErrorMsg(std::string_view text) {
    sendList_.Add(msg::kErrorMsg, text);
    return 1;
}

inline int Endpoint::AddYesNo(std::string_view name, int flag) {
    sendList_.Add(name, flag != 0 ? msg::kYes : msg::kNo);
    return 1;
}

inline int Endpoint::HasMessage() {
    if (recvAllocated_ == kRecvHolding) {
        if (notify_ && IsOrdinary(recvList_)) {
            CallNotify(kNotifyReceived);
        }
        return 1;
    }
    CallNotify(kNotifyNothing);
    wantToSleep_ = 1;
    return 0;
}

inline int Endpoint::ReleaseMessage() {
    cursor_ = nullptr;
    recvList_.Clear();
    recvAllocated_ = kRecvEmpty;
    return 1;
}

inline void Endpoint::Rewind() {
    cursor_ = recvList_.Head();
    recvJustInit_ = 1;
}

inline int Endpoint::FindNext(std::string_view name) {
    // Step 1.
    if (cursor_ == nullptr) {
        return 0;
    }
    // Step 2: from the node after the cursor (the list's end may be there: step 3 finds
    // nothing then).
    const Tag* const from = recvJustInit_ != 0 ? cursor_ : TagList::NodeAfter(cursor_);
    recvJustInit_ = 0;
    // Step 3.
    cursor_ = recvList_.LocateAt(name, from);
    return cursor_ != nullptr ? 1 : 0;
}

inline int Endpoint::IsTagValue(std::string_view tagName, std::string_view value) {
    if (recvAllocated_ != kRecvHolding || FindNext(tagName) == 0) {
        return 0;
    }
    return EqualsNoCase(recvList_.ValueText(*cursor_), value) ? 1 : 0;
}

inline int Endpoint::IsCommand(std::string_view name) {
    return IsTagValue(msg::kCommand, name);
}

inline int Endpoint::IsAnswer(std::string_view value) {
    return IsTagValue(msg::kAnswer, value);
}

inline void Endpoint::ToFirstTag() {
    cursor_ = recvList_.Head();
}

inline int Endpoint::HasCurrentTag() const {
    return recvAllocated_ == kRecvHolding && cursor_ != nullptr ? 1 : 0;
}

inline void Endpoint::NextTag() {
    if (cursor_ != nullptr) {
        cursor_ = recvList_.After(cursor_);
    }
}

inline std::optional<std::string_view> Endpoint::CurrentValueText() const {
    if (cursor_ == nullptr) {
        return std::nullopt;
    }
    return recvList_.ValueText(*cursor_);
}

}  // namespace gk
