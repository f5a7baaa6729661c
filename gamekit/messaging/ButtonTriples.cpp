/*
 * Turns logged entries into runs of three tags in a message and back, relying on the endpoint's
 * read position to move on from tag to tag.
 */
#include "gamekit/messaging/ButtonTriples.h"

#include <cstdio>
#include <string>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/NumberText.h"

namespace gk {

namespace {

constexpr const char* kBtnTag = "BTN";
constexpr const char* kSteTag = "STE";
constexpr const char* kValTag = "VAL";

bool ReadInt(Endpoint& ep, const char* tag, std::int32_t* out) {
    long n = 0;
    if (ep.FindNext(tag) == 0 || ReadLongValue(ep, &n) == 0)
        return false;
    *out = static_cast<std::int32_t>(n);
    return true;
}

}  // namespace

void WriteTriples(Endpoint& ep, const std::vector<btnLog>& entries) {
    for (const btnLog& entry : entries) {
        ep.AddTag(kBtnTag, std::to_string(entry.button));
        ep.AddTag(kSteTag, std::to_string(entry.step));
        char value[64];
        // Six decimals, so 2.5 is written as 2.500000; the longest finite float needs 47
        // characters, which fits.
        std::snprintf(value, sizeof value, "%f", static_cast<double>(entry.value));
        ep.AddTag(kValTag, value);
    }
}

void ReadTriples(Endpoint& ep, std::vector<btnLog>& into) {
    for (;;) {
        btnLog entry;
        double value = 0;
        // The tests run in the order the tags were written. An entry is appended only when all
        // three parts were read, and entries already in the list stay.
        if (!ReadInt(ep, kBtnTag, &entry.button) || !ReadInt(ep, kSteTag, &entry.step) ||
            ep.FindNext(kValTag) == 0 || !ReadMoneyValue(ep, &value))
            return;
        entry.value = static_cast<float>(value);
        into.push_back(entry);
    }
}

}  // namespace gk
