// A logged button press or carried value, as a saved game stores it and as it travels
// inside messages: three consecutive tags "BTN", "STE", "VAL".
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace gk {

class Endpoint;

static_assert(std::endian::native == std::endian::little);

#pragma pack(push, 1)
struct btnLog {
    std::int32_t button = 0;  // a button id, or a value key (10001 and up)
    std::int32_t step = 0;    // the step counter at the press; kValueStep for a value entry
    float value = 0.0f;
};
#pragma pack(pop)
static_assert(sizeof(btnLog) == 12);
static_assert(offsetof(btnLog, button) == 0);
static_assert(offsetof(btnLog, step) == 4);
static_assert(offsetof(btnLog, value) == 8);

// A value entry's step: never pressed, only taken by its key.
inline constexpr std::int32_t kValueStep = 1000000;
// The card games carry whole values in the step instead: value + this, value 0.0.
inline constexpr std::int32_t kStepValueOffset = 10000;
inline constexpr int kFirstValueKey = 10001;

// The markers a replaying server adds to its answers: more to come, and the last one.
inline constexpr std::string_view kPlaybackTag = "PLAYBACK";
inline constexpr std::string_view kPlaybackDoneTag = "PLAYBACKDONE";

// Appends the entries to the message being composed, in order, as triples.
void WriteTriples(Endpoint& ep, const std::vector<btnLog>& entries);
// Reads the triples of the received message from its read position on; the first
// incomplete triple ends the reading.
void ReadTriples(Endpoint& ep, std::vector<btnLog>& into);

}  // namespace gk
