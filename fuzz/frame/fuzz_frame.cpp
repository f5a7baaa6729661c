// Feeds the input to a FrameReader in chunks whose sizes come from the input, and checks
// that chunking changes nothing and that every frame re-encodes to the bytes it came from.
//
// Input: byte 0 = k (mod 16), the next k bytes = a cycle of chunk sizes, the rest = stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "platform/posix/FrameCodec.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

std::vector<plat::Frame> Drain(plat::FrameReader& reader) {
    std::vector<plat::Frame> frames;
    while (auto frame = reader.Next()) frames.push_back(std::move(*frame));
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t cycle = data[0] % 16;
    if (size < 1 + cycle)
        return 0;
    const std::span<const std::uint8_t> sizes(data + 1, cycle);
    const std::span<const std::uint8_t> stream(data + 1 + cycle, size - 1 - cycle);

    plat::FrameReader whole;
    whole.Feed(stream);
    const std::vector<plat::Frame> expected = Drain(whole);

    plat::FrameReader chunked;
    std::vector<plat::Frame> got;
    for (std::size_t pos = 0, i = 0; pos < stream.size(); ++i) {
        const std::size_t chunk = cycle == 0 ? stream.size() : sizes[i % cycle] + std::size_t{1};
        const std::size_t take = chunk < stream.size() - pos ? chunk : stream.size() - pos;
        chunked.Feed(stream.subspan(pos, take));
        pos += take;
        for (plat::Frame& frame : Drain(chunked)) got.push_back(std::move(frame));
    }
    Check(got == expected);
    Check(chunked.Error() == whole.Error());
    Check(chunked.HasPartial() == whole.HasPartial());

    // Frames come from the front of the stream, each one exactly as it was encoded.
    std::vector<std::uint8_t> reencoded;
    for (const plat::Frame& frame : expected) {
        const std::size_t start = reencoded.size();
        Check(plat::EncodeFrame(frame, reencoded));
        plat::FrameReader again;
        Check(again.Feed(std::span(reencoded).subspan(start)));
        std::optional<plat::Frame> back = again.Next();
        Check(back && *back == frame && !again.HasFrame() && !again.HasPartial());
    }
    Check(reencoded.size() <= stream.size());
    Check(std::equal(reencoded.begin(), reencoded.end(), stream.begin()));
    if (!whole.Failed())
        Check(whole.HasPartial() == (reencoded.size() < stream.size()));
    return 0;
}
