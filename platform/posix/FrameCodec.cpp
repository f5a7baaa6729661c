/*
 * Converts window messages and their replies to and from length-prefixed, little-endian frames for
 * a byte stream. The encoders append to the caller's buffer, so several frames can be gathered for
 * one write. On the receiving side Feed collects bytes in whatever pieces they arrive, cuts out
 * complete frames, has ParseFramePayload check them and queues the results for Next. Encoder and
 * parser must keep the same field order and widths, since the fields carry no tags.
 */
#include "platform/posix/FrameCodec.h"

#include <algorithm>

namespace plat {

namespace {

// Room a reader keeps between frames.
constexpr std::size_t kKeptBytes = 64 * 1024;

static_assert(sizeof(WPARAM) <= 8 && sizeof(LPARAM) <= 8 && sizeof(LRESULT) <= 8,
              "message fields travel as 64-bit values");

// Type, sequence and result: 13 bytes, not counting the length prefix.
constexpr std::size_t kReplyPayloadSize = 1 + 4 + 8;
// type, sequence, msg, name length, wParam, lParam, windowRefs, hasCopyData, copyKind,
// copy length.
constexpr std::size_t kMessageFixedSize = 1 + 4 + 4 + 2 + 8 + 8 + 1 + 1 + 8 + 4;

// Shifting makes the byte order independent of the host: 13 in four bytes is 0D 00 00 00. Bits
// above the given width are dropped, so callers must check ranges first.
void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::uint64_t GetLe(const std::uint8_t* p, int bytes) {
    std::uint64_t value = 0;
    // Each byte is widened before the shift, as shifting an int by 32 or more is undefined.
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t{p[i]} << (8 * i);
    return value;
}

// Going through a signed 64-bit value extends the sign, so -1 travels as eight FF bytes even where
// LPARAM is 32 bits wide, and ToSigned restores it.
std::uint64_t FromSigned(std::int64_t v) {
    return static_cast<std::uint64_t>(v);
}
std::int64_t ToSigned(std::uint64_t v) {
    return static_cast<std::int64_t>(v);
}

// Reads fields from a payload, remembering the first field that ran past the end.
class Cursor {
  public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // After a failure this gives 0 and Bytes gives an empty span, so a caller can read a run of
    // fields and test Ok once at the end.
    std::uint64_t Le(int size, const char* field) {
        if (!Have(static_cast<std::size_t>(size), field))
            return 0;
        std::uint64_t v = GetLe(bytes_.data() + pos_, size);
        pos_ += static_cast<std::size_t>(size);
        return v;
    }
    // The span points into the payload; the parser copies it before the reader's buffer changes.
    std::span<const std::uint8_t> Bytes(std::size_t size, const char* field) {
        if (!Have(size, field))
            return {};
        auto span = bytes_.subspan(pos_, size);
        pos_ += size;
        return span;
    }
    std::size_t Remaining() const { return bytes_.size() - pos_; }
    bool Ok() const { return error_.empty(); }
    std::string& Error() { return error_; }

  private:
    bool Have(std::size_t size, const char* field) {
        // Keeps the first error, as later fields fail only because of it.
        if (!error_.empty())
            return false;
        if (size > Remaining()) {
            error_ = std::string(field) + " past the end of the frame";
            return false;
        }
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

bool EncodeFrame(const Frame& frame, std::vector<std::uint8_t>& out) {
    if (frame.type != FrameType::kReply)
        return EncodeMessageFrame(frame.type, frame.sequence, frame.message, out);
    PutLe(out, kReplyPayloadSize, 4);
    PutLe(out, static_cast<std::uint8_t>(frame.type), 1);
    PutLe(out, frame.sequence, 4);
    PutLe(out, FromSigned(frame.result), 8);
    return true;
}

bool EncodeMessageFrame(FrameType type, std::uint32_t sequence, const WireMessage& m,
                        std::vector<std::uint8_t>& out) {
    // Each size is limited before they are added, so the sum below cannot wrap. Both refusals come
    // before the first write, leaving out unchanged.
    if (m.registeredName.size() > kMaxRegisteredName || m.copyData.size() > kMaxFramePayload)
        return false;
    const std::size_t payload = kMessageFixedSize + m.registeredName.size() + m.copyData.size();
    if (payload > kMaxFramePayload)
        return false;

    out.reserve(out.size() + kFrameHeaderSize + payload);
    PutLe(out, payload, 4);
    PutLe(out, static_cast<std::uint8_t>(type), 1);
    PutLe(out, sequence, 4);
    PutLe(out, m.msg, 4);
    PutLe(out, m.registeredName.size(), 2);
    out.insert(out.end(), m.registeredName.begin(), m.registeredName.end());
    PutLe(out, m.wParam, 8);
    PutLe(out, FromSigned(m.lParam), 8);
    PutLe(out, m.windowRefs, 1);
    // A flag of its own, because a length of 0 alone could not tell empty copy data from none. The
    // kind and length are written either way to keep the layout fixed.
    PutLe(out, m.hasCopyData ? 1 : 0, 1);
    PutLe(out, m.copyKind, 8);
    PutLe(out, m.copyData.size(), 4);
    out.insert(out.end(), m.copyData.begin(), m.copyData.end());
    return true;
}

ParsedPayload ParseFramePayload(std::span<const std::uint8_t> payload) {
    Cursor in(payload);
    Frame frame;
    const auto type = in.Le(1, "frame type");
    frame.sequence = static_cast<std::uint32_t>(in.Le(4, "sequence id"));
    // Checked before the type is used; otherwise a short frame's 0 would be reported as an unknown
    // type.
    if (!in.Ok())
        return {std::nullopt, std::move(in.Error())};
    if (type < 1 || type > 3)
        return {std::nullopt, "unknown frame type " + std::to_string(type)};
    frame.type = static_cast<FrameType>(type);

    if (frame.type == FrameType::kReply) {
        frame.result = static_cast<LRESULT>(ToSigned(in.Le(8, "result")));
    } else {
        WireMessage& m = frame.message;
        m.msg = static_cast<UINT>(in.Le(4, "message id"));
        const auto nameLength = static_cast<std::size_t>(in.Le(2, "name length"));
        if (in.Ok() && nameLength > kMaxRegisteredName) {
            return {std::nullopt, "name length " + std::to_string(nameLength) + " over 255"};
        }
        auto name = in.Bytes(nameLength, "name");
        m.registeredName.assign(name.begin(), name.end());
        m.wParam = static_cast<WPARAM>(in.Le(8, "wParam"));
        m.lParam = static_cast<LPARAM>(ToSigned(in.Le(8, "lParam")));
        m.windowRefs = static_cast<std::uint8_t>(in.Le(1, "window flags"));
        const auto hasCopy = in.Le(1, "copy-data flag");
        if (in.Ok() && hasCopy > 1) {
            return {std::nullopt, "copy-data flag " + std::to_string(hasCopy) + " not 0 or 1"};
        }
        m.hasCopyData = hasCopy == 1;
        m.copyKind = static_cast<std::uintptr_t>(in.Le(8, "copy kind"));
        const auto copyLength = static_cast<std::size_t>(in.Le(4, "copy length"));
        auto copy = in.Bytes(copyLength, "copy data");
        m.copyData.assign(copy.begin(), copy.end());
    }
    if (!in.Ok())
        return {std::nullopt, std::move(in.Error())};
    // The lengths inside must account for the whole payload: a name of 5 and copy data of 3 need
    // exactly 41 + 5 + 3 = 49 bytes.
    if (in.Remaining() != 0) {
        return {std::nullopt, std::to_string(in.Remaining()) + " trailing bytes in frame"};
    }
    return {std::move(frame), {}};
}

// Returns false from the first bad frame onwards. With no marker between frames, there is no way
// to find where the next one starts. Frames queued before the bad one stay available to Next.
bool FrameReader::Feed(std::span<const std::uint8_t> bytes) {
    if (Failed())
        return false;
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    std::size_t pos = 0;
    while (buffer_.size() - pos >= kFrameHeaderSize) {
        const auto length = static_cast<std::size_t>(GetLe(buffer_.data() + pos, 4));
        // Tested before waiting for the payload, so an oversized claim fails at once instead of
        // filling the buffer.
        if (length > kMaxFramePayload) {
            error_ = "frame length " + std::to_string(length) + " over the limit of " +
                     std::to_string(kMaxFramePayload);
            break;
        }
        // An incomplete frame stays for the next call: with a length of 13 and only 10 payload
        // bytes here, parsing waits for the other 3.
        if (buffer_.size() - pos - kFrameHeaderSize < length)
            break;
        ParsedPayload parsed = ParseFramePayload(
            std::span<const std::uint8_t>(buffer_).subspan(pos + kFrameHeaderSize, length));
        if (!parsed.frame) {
            error_ = std::move(parsed.error);
            break;
        }
        ready_.push_back(std::move(*parsed.frame));
        ++completed_;
        pos += kFrameHeaderSize + length;
    }
    if (Failed()) {
        buffer_.clear();
        buffer_.shrink_to_fit();
        return false;
    }
    // Finished frames are removed in one go after the loop, which avoids moving the remaining
    // bytes once per frame.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos));
    // A large frame's room goes back once it is done, not when the peer leaves.
    if (buffer_.capacity() > kKeptBytes && buffer_.size() <= kKeptBytes / 2) {
        // A fresh vector gets room only for what is left, and the swap hands the large block to
        // smaller, which frees it. With over 32 KiB still pending the room is kept.
        std::vector<std::uint8_t> smaller(buffer_.begin(), buffer_.end());
        buffer_.swap(smaller);
    }
    return true;
}

// Hands frames out in arrival order. An empty result means only that none is queued, whether more
// bytes are awaited or the stream has failed.
std::optional<Frame> FrameReader::Next() {
    if (ready_.empty())
        return std::nullopt;
    Frame frame = std::move(ready_.front());
    ready_.pop_front();
    return frame;
}

}  // namespace plat
