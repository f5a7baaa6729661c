// The transport's wire format. A frame is a u32 little-endian payload length followed by
// the payload: u8 type, u32 sequence id, then for send and post the message (u32 msg,
// u16 name length + name, u64 wParam, i64 lParam, u8 windowRefs, u8 hasCopyData,
// u64 copyKind, u32 copy length + bytes) and for a reply the i64 result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Transport.h"

namespace plat {

inline constexpr std::size_t kFrameHeaderSize = 4;
inline constexpr std::size_t kMaxFramePayload = std::size_t{1} << 20;
inline constexpr std::size_t kMaxRegisteredName = 255;

enum class FrameType : std::uint8_t { kSend = 1, kPost = 2, kReply = 3 };

struct Frame {
    FrameType type = FrameType::kSend;
    std::uint32_t sequence = 0;
    WireMessage message;  // send and post
    LRESULT result = 0;   // reply

    bool operator==(const Frame&) const = default;
};

// Appends the whole frame to out. False, and out unchanged, when the frame breaks a limit
// (name over 255 bytes, payload over kMaxFramePayload).
bool EncodeFrame(const Frame& frame, std::vector<std::uint8_t>& out);
// The same for a send or post, without first copying the message into a Frame.
bool EncodeMessageFrame(FrameType type, std::uint32_t sequence, const WireMessage& message,
                        std::vector<std::uint8_t>& out);

// One payload (without its length prefix); the error text when it is malformed.
struct ParsedPayload {
    std::optional<Frame> frame;
    std::string error;
};
ParsedPayload ParseFramePayload(std::span<const std::uint8_t> payload);

// Cuts a byte stream, fed in chunks of any size, into frames. After the first error the
// stream is broken for good: frames completed before it can still be taken.
class FrameReader {
  public:
    // False once the stream is broken; the bytes are then ignored.
    bool Feed(std::span<const std::uint8_t> bytes);
    std::optional<Frame> Next();
    bool HasFrame() const { return !ready_.empty(); }
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    // Bytes of a frame not yet complete: at the end of the stream, a short frame.
    bool HasPartial() const { return !buffer_.empty(); }
    // Memory the unfinished frame holds.
    std::size_t HeldBytes() const { return buffer_.capacity(); }
    // Frames completed since the reader was made.
    std::uint64_t Completed() const { return completed_; }

  private:
    std::vector<std::uint8_t> buffer_;
    std::uint64_t completed_ = 0;
    std::deque<Frame> ready_;
    std::string error_;
};

}  // namespace plat
