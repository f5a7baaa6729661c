// libFuzzer target: any text must decode, re-encode and decode again to the identical list,
// and an endpoint must take any text through Receive and the reading and reply operations
// without misbehaving. The input is used as exactly `size` bytes,
// never nul-terminated, so that the address sanitizer sees any read past its end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/TagList.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_decode: %s\n", what);
        std::abort();
    }
}

// A link that accepts everything and keeps the last text it was given.
class CaptureTransport : public gk::EndpointTransport {
  public:
    int SendText(const char* data, std::uint32_t size) override {
        Check(size >= 1 && data[size - 1] == '\0', "text handed to the link lacks its terminator");
        last.assign(data, size - 1);
        return 1;
    }
    int Activate() override { return 1; }
    void RetryWake() override {}
    int WakeDelivered() override { return 1; }
    void Reserved(int) override {}
    std::string last;
};

// Decodes `text` from a heap copy of exactly its size.
int DecodeExact(gk::TagList& list, std::string_view text) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.data(), text.size());
    return list.Decode(std::string_view(copy.get(), text.size()));
}

void FuzzFormat(std::string_view input, const gk::TagList& first) {
    std::optional<std::string> text = first.Encode();
    Check(text.has_value(), "Encode failed");
    gk::TagList second;
    const int count = DecodeExact(second, *text);
    Check(count == static_cast<int>(first.Size()), "tag count changed by a round trip");
    Check(second == first, "decode(encode(decode(x))) differs from decode(x)");
    std::optional<std::string> again = second.Encode();
    Check(again.has_value() && *again == *text, "encoding is not stable");
    (void)input;
}

void FuzzEndpoint(std::string_view input, const gk::TagList& decoded) {
    gk::Endpoint ep;
    ep.Init(gk::msg::kServerOutLog, gk::msg::kServerInLog);
    auto link = std::make_unique<CaptureTransport>();
    CaptureTransport* capture = link.get();
    ep.SetLink(std::move(link));
    int hooks = 0;
    ep.SetBeforeReceive([&hooks](gk::Endpoint&) { ++hooks; });
    ep.SetAfterReceive([&hooks](gk::Endpoint& e) {
        ++hooks;
        while (e.HasCurrentTag() != 0) {
            e.NextTag();  // the endpoint puts the cursor back afterwards
        }
    });

    Check(ep.Receive(input) == 1, "an empty endpoint refused a message");
    Check(hooks == 2, "receive hooks not called");
    const std::string* command = decoded.ValueOf(gk::msg::kCommand);
    const bool heartbeat = command != nullptr && gk::EqualsNoCase(*command, gk::msg::kHeartbeat);
    if (heartbeat) {
        Check(ep.recvAllocated() == gk::Endpoint::kRecvEmpty, "heartbeat kept");
        Check(ep.HasMessage() == 0, "heartbeat visible");
        return;
    }
    Check(ep.recvAllocated() == gk::Endpoint::kRecvHolding, "message not held");
    Check(ep.recvList() == decoded, "Receive decoded differently");
    Check(ep.cursor() == ep.recvList().First(), "cursor not on the first tag");
    Check(ep.Receive(input) == 0, "a second message was accepted while holding");
    Check(ep.HasMessage() == 1, "held message not reported");

    // Walk the tags with the cursor, and search for every name from a rewind.
    ep.Rewind();
    for (const gk::Tag* t = decoded.First(); t != nullptr; t = decoded.Next(t)) {
        Check(ep.HasCurrentTag() == 1 && *ep.CurrentName() == t->name() &&
                  *ep.CurrentValue() == t->value(),
              "cursor walk differs");
        ep.NextTag();
    }
    Check(ep.HasCurrentTag() == 0, "cursor walk too long");
    if (const gk::Tag* firstTag = decoded.First(); firstTag != nullptr) {
        ep.Rewind();
        int found = 0;
        while (ep.FindNext(firstTag->name()) == 1) {
            Check(gk::EqualsNoCase(*ep.CurrentName(), firstTag->name()), "FindNext wrong tag");
            ++found;
        }
        Check(found >= 1, "FindNext missed the first tag");
        (void)ep.GetYesNo(firstTag->name());
    }
    ep.Rewind();
    (void)ep.IsCommand("CLIENTINIT");
    (void)ep.IsAnswer(gk::msg::kOk);

    // Reject it as a server would, and send the reply.
    Check(ep.CanSend() == 1, "cannot send");
    Check(ep.BeginMessage() == 1, "BeginMessage failed");
    ep.SetCommand("CLIENTINITANSWER");
    ep.SetReplyCommand();
    ep.SetAnswer(gk::msg::kFail);
    ep.SetWrongCommand("CLIENTINIT");
    for (const gk::Tag* t = ep.sendList().First(); t != nullptr; t = ep.sendList().Next(t)) {
        Check(t->value().size() <= gk::msg::kReplyTextMax, "reply text over 159 characters");
    }
    ep.ReleaseMessage();
    Check(ep.recvList().Empty() && ep.recvAllocated() == gk::Endpoint::kRecvEmpty,
          "release failed");
    Check(ep.Send() == 1, "send failed");
    gk::TagList reply;
    Check(DecodeExact(reply, capture->last) == 4, "reply has the wrong tag count");
    Check(reply == ep.sendList(), "reply decoded differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    gk::TagList first;
    const int count = first.Decode(input);
    Check(count == static_cast<int>(first.Size()), "Decode count differs from the list size");
    FuzzFormat(input, first);
    FuzzEndpoint(input, first);
    return 0;
}
