// libFuzzer target: any text must decode, re-encode and decode again to the identical list,
// the list must be what a plain reference tag list (below) makes of the same text, and an
// endpoint must take any text through Receive and the reading and reply operations without
// misbehaving. The input is used as exactly `size` bytes,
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
#include <utility>
#include <vector>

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

// The reference: the message format written out plainly, one step at a time, to compare the
// real TagList with. Pairs are cut at every "&" (a text ending in "&" has no empty pair after
// it), a pair's name at its first "="; in each field every "+" is a space first, then each
// "%" with two more bytes of that field after it takes them as its two hex digits (read
// from the converted field, so a "+" digit counts as a space).
struct ReferenceList {
    std::vector<std::pair<std::string, std::string>> tags;

    static int DigitValue(unsigned char c) {
        // Unvalidated: below "A" the code minus "0", otherwise with bit 0x20 cleared, minus 55.
        return c < 'A' ? c - '0' : (c & 0xDF) - 55;
    }

    static std::string DecodeField(std::string_view field) {
        std::string spaced(field);
        for (char& c : spaced) {
            if (c == '+') {
                c = ' ';
            }
        }
        std::string out;
        std::size_t i = 0;
        while (i < spaced.size()) {
            if (spaced[i] == '%' && spaced.size() - i > 2) {
                const int code = DigitValue(static_cast<unsigned char>(spaced[i + 1])) * 16 +
                                 DigitValue(static_cast<unsigned char>(spaced[i + 2]));
                out.push_back(static_cast<char>(code & 0xFF));
                i += 3;
            } else {
                out.push_back(spaced[i]);
                i += 1;
            }
        }
        return out;
    }

    void Decode(std::string_view text) {
        std::vector<std::string_view> pairs;
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '&') {
                pairs.push_back(text.substr(start, i - start));
                start = i + 1;
            }
        }
        if (start < text.size()) {
            pairs.push_back(text.substr(start));
        }
        for (const std::string_view pair : pairs) {
            const std::size_t equals = pair.find('=');
            if (equals == std::string_view::npos) {
                tags.emplace_back(DecodeField(pair), std::string());
            } else {
                tags.emplace_back(DecodeField(pair.substr(0, equals)),
                                  DecodeField(pair.substr(equals + 1)));
            }
        }
    }

    static std::string EncodeField(const std::string& text) {
        static const char kHex[] = "0123456789ABCDEF";
        std::string out;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == ' ') {
                out.push_back('+');
            } else if (c == '%' || c == '&' || c == '+' || c == '=') {
                out.push_back('%');
                out.push_back(kHex[byte / 16]);
                out.push_back(kHex[byte % 16]);
            } else {
                out.push_back(c);
            }
        }
        return out;
    }

    std::string Encode() const {
        std::string out;
        for (std::size_t i = 0; i < tags.size(); ++i) {
            if (i > 0) {
                out.push_back('&');
            }
            out += EncodeField(tags[i].first) + "=" + EncodeField(tags[i].second);
        }
        return out;
    }

    // Bytes are the same when they differ at most in bit 0x20.
    static bool SameName(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (((static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i])) & ~0x20) !=
                0) {
                return false;
            }
        }
        return true;
    }

    // The place of the first tag at or after `from` named `name`, or tags.size().
    std::size_t Find(std::string_view name, std::size_t from = 0) const {
        for (std::size_t i = from; i < tags.size(); ++i) {
            if (SameName(tags[i].first, name)) {
                return i;
            }
        }
        return tags.size();
    }
};

// The real list against the reference: the same tags, text form and lookups.
void CompareWithReference(std::string_view input, gk::TagList& real) {
    ReferenceList reference;
    reference.Decode(input);
    Check(real.Size() == reference.tags.size(), "tag count differs from the reference");
    // Lookups first, through the views and before any tag is handed out.
    // The names of the first tags, with their case turned, and one more byte (a long input's
    // later names are left out, so that the checks stay quick).
    std::vector<std::string> names;
    for (std::size_t k = 0; k < reference.tags.size() && k < 16; ++k) {
        const std::string& name = reference.tags[k].first;
        names.push_back(name);
        std::string other = name;
        for (char& c : other) {
            c = static_cast<char>(c ^ 0x20);
        }
        names.push_back(other);
        names.push_back(name + "x");
    }
    names.emplace_back("command");
    for (const std::string& name : names) {
        const std::size_t want = reference.Find(name);
        const std::optional<std::string_view> value = real.ValueTextOf(name);
        Check(value.has_value() == (want < reference.tags.size()), "lookup differs (found)");
        if (value) {
            Check(*value == reference.tags[want].second, "lookup differs (value)");
        }
    }
    std::optional<std::string> text = real.Encode();
    Check(text.has_value() && *text == reference.Encode(), "text form differs from the reference");
    // Every tag, then every lookup from every tag on, on the tags handed out.
    std::size_t i = 0;
    for (const gk::Tag* t = real.First(); t != nullptr; t = real.Next(t), ++i) {
        Check(i < reference.tags.size() && t->name() == reference.tags[i].first &&
                  t->value() == reference.tags[i].second,
              "tag differs from the reference");
    }
    Check(i == reference.tags.size(), "walk differs from the reference");
    for (std::size_t n = 0; n < names.size() && n < 16; ++n) {
        std::size_t from = 0;
        for (const gk::Tag* start = real.First(); start != nullptr && from < 64;
             start = real.Next(start), ++from) {
            const gk::Tag* found = real.Find(names[n], start);
            const std::size_t want = reference.Find(names[n], from);
            Check((found != nullptr) == (want < reference.tags.size()), "Find differs (found)");
            if (found != nullptr) {
                Check(found->value() == reference.tags[want].second, "Find differs (value)");
            }
        }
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
    gk::TagList checked;
    DecodeExact(checked, input);
    CompareWithReference(input, checked);
    return 0;
}
