/*
 * Pins down the byte layout of socket frames and how the reader behaves on a stream of them.
 * Sample frames are encoded into bytes, then either parsed directly or fed to a FrameReader in
 * chunks and drained, and the result is compared with the originals. Broken input is assembled by
 * hand, since the encoder would not produce it, and placed between two good frames to show what
 * survives an error. Feeding comes before draining, and a reader that has failed stays failed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/posix/FrameCodec.h"

namespace plat {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives each message field a value that is easy to lose: the largest wParam, a negative lParam,
// both window flags, and copy data holding a zero byte and bytes above 0x7F.
Frame MessageFrame(FrameType type, std::uint32_t sequence) {
    Frame frame;
    frame.type = type;
    frame.sequence = sequence;
    frame.message.msg = 0x4A;
    frame.message.registeredName = "-=! single message idstring !=-";
    frame.message.wParam = std::numeric_limits<WPARAM>::max();
    frame.message.lParam = -123456789012345;
    frame.message.windowRefs = WireMessage::kWParamIsSender | WireMessage::kLParamIsSender;
    frame.message.hasCopyData = true;
    frame.message.copyKind = 3;
    frame.message.copyData = {0, 1, 2, 0xFF, 0x80};
    return frame;
}

Frame ReplyFrame(std::uint32_t sequence, LRESULT result) {
    Frame frame;
    frame.type = FrameType::kReply;
    frame.sequence = sequence;
    frame.result = result;
    return frame;
}

// Frames covering every field, both extremes of the numbers and both message kinds.
std::vector<Frame> SampleFrames() {
    std::vector<Frame> frames;
    frames.push_back(MessageFrame(FrameType::kSend, 1));
    frames.push_back(MessageFrame(FrameType::kPost, 0xFFFFFFFF));
    // Keeps the defaults for the rest, so it covers a message with no registered name and no copy
    // data.
    Frame plain;
    plain.type = FrameType::kPost;
    plain.message.msg = 0x0010;
    frames.push_back(plain);
    Frame longest = MessageFrame(FrameType::kSend, 7);
    // Exactly the longest name allowed; one character more is refused in
    // EncodeRefusesFramesOverTheLimits.
    longest.message.registeredName = std::string(kMaxRegisteredName, 'n');
    longest.message.lParam = std::numeric_limits<LPARAM>::min();
    frames.push_back(longest);
    frames.push_back(ReplyFrame(2, -3));
    frames.push_back(ReplyFrame(3, std::numeric_limits<LRESULT>::max()));
    return frames;
}

// EXPECT is used because ASSERT returns without a value and so does not compile in a function that
// returns one. A failed encoding is reported and the test goes on.
Bytes Encode(const Frame& frame) {
    Bytes out;
    EXPECT_TRUE(EncodeFrame(frame, out));
    return out;
}

// EncodeFrame appends to its output, so repeated calls build one continuous stream.
Bytes EncodeAll(const std::vector<Frame>& frames) {
    Bytes out;
    for (const Frame& frame : frames) EXPECT_TRUE(EncodeFrame(frame, out));
    return out;
}

// Takes frames until Next has none ready; bytes of an incomplete frame stay in the reader.
std::vector<Frame> Drain(FrameReader& reader) {
    std::vector<Frame> frames;
    while (auto frame = reader.Next()) frames.push_back(std::move(*frame));
    return frames;
}

// Spells out the bytes so that a change of layout fails here even if encoder and parser change
// together. The length leaves out its own four bytes: 1 + 4 + 4 + (2 + 2) + 8 + 8 + 1 + 1 + 8 + 4
// + 1 = 44.
TEST(FrameCodec, LaysOutFieldsLittleEndian) {
    Frame send;
    send.type = FrameType::kSend;
    send.sequence = 0x01020304;
    send.message.msg = 0x11223344;
    send.message.registeredName = "ab";
    send.message.wParam = 0x0102030405060708;
    send.message.lParam = -2;
    send.message.windowRefs = 2;
    send.message.hasCopyData = true;
    send.message.copyKind = 1;
    send.message.copyData = {0xAA};
    const Bytes expected = {
        44,   0,    0,    0,                             // payload length
        1,                                               // send
        0x04, 0x03, 0x02, 0x01,                          // sequence
        0x44, 0x33, 0x22, 0x11,                          // msg
        2,    0,    'a',  'b',                           // name
        8,    7,    6,    5,    4,    3,    2,    1,     // wParam
        0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // lParam
        2,    1,                                         // windowRefs, hasCopyData
        1,    0,    0,    0,    0,    0,    0,    0,     // copyKind
        1,    0,    0,    0,    0xAA,                    // copy data
    };
    EXPECT_EQ(Encode(send), expected);

    // A reply carries just type, sequence and result, 1 + 4 + 8 = 13 bytes, with -3 in two's
    // complement.
    const Bytes reply = {13,   0,    0,    0,    3,    9,    0,    0,   0,
                         0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Encode(ReplyFrame(9, -3)), reply);
}

TEST(FrameCodec, RoundTripsEveryFieldAndType) {
    for (const Frame& frame : SampleFrames()) {
        const Bytes bytes = Encode(frame);
        // The parser takes the payload alone, so the length header is skipped first.
        ParsedPayload parsed =
            ParseFramePayload(std::span<const std::uint8_t>(bytes).subspan(kFrameHeaderSize));
        ASSERT_TRUE(parsed.frame) << parsed.error;
        EXPECT_EQ(*parsed.frame, frame);
    }
}

TEST(FrameCodec, EncodeRefusesFramesOverTheLimits) {
    // The leading 7 shows two things: a refused frame leaves the buffer as it was, and an accepted
    // one is added after it.
    Bytes out = {7};
    Frame longName = MessageFrame(FrameType::kSend, 1);
    longName.message.registeredName = std::string(kMaxRegisteredName + 1, 'n');
    EXPECT_FALSE(EncodeFrame(longName, out));

    Frame big = MessageFrame(FrameType::kPost, 1);
    // The payload size without copy data: 41 bytes of fixed fields plus the 31-character name, 72
    // in all. Filling up to the limit plus one makes the smallest frame that must be refused.
    const std::size_t fixed = Encode(big).size() - kFrameHeaderSize - big.message.copyData.size();
    big.message.copyData.assign(kMaxFramePayload - fixed + 1, 0x5A);
    EXPECT_FALSE(EncodeFrame(big, out));
    EXPECT_EQ(out, Bytes{7});  // untouched

    // Exactly at the limit it goes through and reads back.
    big.message.copyData.pop_back();
    ASSERT_TRUE(EncodeFrame(big, out));
    EXPECT_EQ(out.size(), 1 + kFrameHeaderSize + kMaxFramePayload);
    FrameReader reader;
    EXPECT_TRUE(reader.Feed(std::span<const std::uint8_t>(out).subspan(1)));
    auto frame = reader.Next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame, big);
}

TEST(FrameReader, YieldsTheSameFramesWhateverTheChunks) {
    const std::vector<Frame> frames = SampleFrames();
    const Bytes stream = EncodeAll(frames);

    FrameReader byByte;
    for (std::uint8_t byte : stream) ASSERT_TRUE(byByte.Feed(std::span(&byte, 1)));
    EXPECT_EQ(Drain(byByte), frames);
    EXPECT_FALSE(byByte.HasPartial());

    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(12345);
    for (int round = 0; round < 200; ++round) {
        FrameReader reader;
        std::vector<Frame> got;
        std::size_t pos = 0;
        while (pos < stream.size()) {
            // Sizes start at 0, so empty feeds are covered too. The first frame takes 81 bytes and
            // never fits in one chunk, while the two 17-byte replies can arrive together.
            std::size_t size = std::uniform_int_distribution<std::size_t>(0, 80)(random);
            size = std::min(size, stream.size() - pos);
            ASSERT_TRUE(reader.Feed(std::span(stream).subspan(pos, size)));
            pos += size;
            // Draining after each chunk mixes reading with feeding, unlike the byte-by-byte case
            // above, which drains once at the end.
            for (Frame& frame : Drain(reader)) got.push_back(std::move(frame));
        }
        ASSERT_EQ(got, frames) << "round " << round;
    }
}

TEST(FrameReader, KeepsAnIncompleteFrameAsPartial) {
    const Bytes bytes = Encode(MessageFrame(FrameType::kSend, 5));
    FrameReader reader;
    // Everything but the last byte: the header is complete, yet the frame must not be offered.
    ASSERT_TRUE(reader.Feed(std::span(bytes).first(bytes.size() - 1)));
    EXPECT_FALSE(reader.HasFrame());
    EXPECT_TRUE(reader.HasPartial());
    ASSERT_TRUE(reader.Feed(std::span(bytes).last(1)));
    EXPECT_TRUE(reader.HasFrame());
    EXPECT_FALSE(reader.HasPartial());
}

// A payload built by hand: type, sequence, then the message fields.
Bytes SendPayload(std::uint16_t nameLength, std::size_t nameBytes, std::uint32_t copyLength,
                  std::size_t copyBytes, std::uint8_t copyFlag = 1) {
    // The declared lengths and the number of bytes really added are separate arguments, so a
    // payload can claim more than it holds. SendPayload(0, 0, 10, 9) announces ten bytes of copy
    // data and supplies nine.
    Bytes p = {1, 1, 0, 0, 0, 0x4A, 0, 0, 0};
    p.push_back(static_cast<std::uint8_t>(nameLength));
    p.push_back(static_cast<std::uint8_t>(nameLength >> 8));
    p.insert(p.end(), nameBytes, 'n');
    p.insert(p.end(), 16, 0);  // wParam, lParam
    p.push_back(0);            // windowRefs
    p.push_back(copyFlag);
    p.insert(p.end(), 8, 0);  // copyKind
    for (int i = 0; i < 4; ++i) p.push_back(static_cast<std::uint8_t>(copyLength >> (8 * i)));
    p.insert(p.end(), copyBytes, 'c');
    return p;
}

// Puts a correct little-endian length in front of any payload, so the reader accepts the frame's
// extent and the error has to come from the contents.
Bytes WithLength(const Bytes& payload) {
    const auto size = static_cast<std::uint32_t>(payload.size());
    Bytes frame(kFrameHeaderSize + payload.size());
    for (std::size_t i = 0; i < kFrameHeaderSize; ++i) {
        frame[i] = static_cast<std::uint8_t>(size >> (8 * i));
    }
    std::copy(payload.begin(), payload.end(), frame.begin() + kFrameHeaderSize);
    return frame;
}

TEST(FrameReader, RejectsMalformedFramesAndKeepsEarlierOnes) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    };
    const std::uint32_t over = kMaxFramePayload + 1;
    // A valid reply: type 3, sequence 1 and eight zero bytes of result. One byte more makes it the
    // trailing-bytes case.
    Bytes reply = {3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes replyPlusOne = reply;
    replyPlusOne.push_back(0);
    Bytes sendPlusOne = SendPayload(2, 2, 1, 1);
    sendPlusOne.push_back(0);
    // Each case breaks one rule and keeps the rest in order. The name of 256 really has 256 bytes,
    // for example, so it fails on the 255 limit and not by running past the end. The expected
    // errors are fragments, searched for within the message.
    const std::vector<Case> cases = {
        {"length over limit",
         {static_cast<std::uint8_t>(over), static_cast<std::uint8_t>(over >> 8),
          static_cast<std::uint8_t>(over >> 16), static_cast<std::uint8_t>(over >> 24)},
         "over the limit"},
        {"length 0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF}, "over the limit"},
        {"empty payload", WithLength({}), "frame type past the end"},
        {"truncated message", WithLength({1, 1, 0, 0, 0, 0x4A}), "message id past the end"},
        {"truncated reply", WithLength({3, 1, 0, 0, 0, 0}), "result past the end"},
        {"bad type 0", WithLength({0, 1, 0, 0, 0}), "unknown frame type 0"},
        {"bad type 4", WithLength({4, 1, 0, 0, 0}), "unknown frame type 4"},
        {"name length past end", WithLength(SendPayload(200, 3, 0, 0)), "past the end"},
        {"name length over 255", WithLength(SendPayload(256, 256, 0, 0)), "over 255"},
        {"copy length past end", WithLength(SendPayload(0, 0, 10, 9)), "copy data past the end"},
        {"copy flag not boolean", WithLength(SendPayload(0, 0, 0, 0, 2)), "not 0 or 1"},
        {"trailing bytes after reply", WithLength(replyPlusOne), "1 trailing bytes"},
        {"trailing bytes after message", WithLength(sendPlusOne), "1 trailing bytes"},
    };
    const Frame good = MessageFrame(FrameType::kPost, 4);
    const Bytes after = Encode(ReplyFrame(5, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes stream = Encode(good);
        stream.insert(stream.end(), c.bytes.begin(), c.bytes.end());
        stream.insert(stream.end(), after.begin(), after.end());

        // Whole, and byte by byte: the error comes as soon as the bad bytes are in.
        FrameReader whole;
        // Feed reports failure although a good frame came first in the same call. That frame can
        // still be drained, and the reply behind the bad bytes is never delivered.
        EXPECT_FALSE(whole.Feed(stream));
        EXPECT_NE(whole.Error().find(c.error), std::string::npos) << whole.Error();
        EXPECT_EQ(Drain(whole), std::vector<Frame>{good});

        FrameReader bytewise;
        // Stops right after the bad bytes, so the error has to appear without help from the reply
        // that follows.
        const std::size_t badEnd = Encode(good).size() + c.bytes.size();
        for (std::size_t i = 0; i < badEnd; ++i) bytewise.Feed(std::span(stream).subspan(i, 1));
        EXPECT_TRUE(bytewise.Failed());
        // The failure is permanent: even a well-formed frame is refused afterwards.
        EXPECT_FALSE(bytewise.Feed(after));
        EXPECT_EQ(Drain(bytewise), std::vector<Frame>{good});
        // After an error nothing counts as partial, so a failed reader is not taken for one
        // waiting for more bytes.
        EXPECT_FALSE(bytewise.HasPartial());
    }
}

}  // namespace
}  // namespace plat
