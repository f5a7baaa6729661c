#include "gamekit/table/ButtonLog.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/NumberText.h"

namespace gk {

namespace {

constexpr const char* kBtnTag = "BTN";
constexpr const char* kSteTag = "STE";
constexpr const char* kValTag = "VAL";
constexpr std::string_view kPlaybackTag = "PLAYBACK";
constexpr std::string_view kPlaybackDoneTag = "PLAYBACKDONE";

bool ReadInt(Endpoint& ep, const char* tag, std::int32_t* out) {
    long n = 0;
    if (ep.FindNext(tag) == 0 || ReadLongValue(ep, &n) == 0)
        return false;
    *out = static_cast<std::int32_t>(n);
    return true;
}

// Takes the first entry with that key out of the list.
std::optional<btnLog> TakeEntry(std::vector<btnLog>& list, int key) {
    auto it = std::find_if(list.begin(), list.end(),
                           [key](const btnLog& entry) { return entry.button == key; });
    if (it == list.end())
        return std::nullopt;
    btnLog entry = *it;
    list.erase(it);
    return entry;
}

}  // namespace

void WriteTriples(Endpoint& ep, const std::vector<btnLog>& entries) {
    for (const btnLog& entry : entries) {
        ep.AddTag(kBtnTag, std::to_string(entry.button));
        ep.AddTag(kSteTag, std::to_string(entry.step));
        char value[64];
        std::snprintf(value, sizeof value, "%f", static_cast<double>(entry.value));
        ep.AddTag(kValTag, value);
    }
}

void ReadTriples(Endpoint& ep, std::vector<btnLog>& into) {
    for (;;) {
        btnLog entry;
        double value = 0;
        if (!ReadInt(ep, kBtnTag, &entry.button) || !ReadInt(ep, kSteTag, &entry.step) ||
            ep.FindNext(kValTag) == 0 || !ReadMoneyValue(ep, &value))
            return;
        entry.value = static_cast<float>(value);
        into.push_back(entry);
    }
}

void ButtonLog::RecordClick(int button) {
    pending_.push_back({button, stepCounter_, 0.0f});
}

void ButtonLog::RecordValue(int key, float value) {
    pending_.push_back({key, kValueStep, value});
}

void ButtonLog::RecordStepValue(int key, int value) {
    pending_.push_back({key, value + kStepValueOffset, 0.0f});
}

float ButtonLog::TakeReplayValue(int key) {
    const auto entry = TakeEntry(replay_, key);
    return entry ? entry->value : 0.0f;
}

int ButtonLog::TakeStepValue(int key) {
    const auto entry = TakeEntry(replay_, key);
    return entry ? entry->step - kStepValueOffset : 0;
}

void ButtonLog::BeforeSend(Endpoint& ep) {
    WriteTriples(ep, pending_);
    pending_.clear();
}

void ButtonLog::AfterReceive(Endpoint& ep) {
    answerSeen_ = true;
    ep.Rewind();
    ReadTriples(ep, replay_);
    const TagList& list = ep.recvList();
    for (const Tag* tag = list.First(); tag != nullptr; tag = list.Next(tag)) {
        if (tag->name() == kPlaybackTag) {
            inReplay_ = true;
            markerSeen_ = true;
        } else if (tag->name() == kPlaybackDoneTag) {
            inReplay_ = false;
            markerSeen_ = true;
        }
    }
    ep.Rewind();
}

void ButtonLog::ReplayDue(const std::function<bool(int)>& enabled,
                          const std::function<void(int)>& press) {
    std::vector<btnLog> kept;
    std::size_t i = 0;
    for (; i < replay_.size(); ++i) {
        const btnLog& entry = replay_[i];
        if (entry.step > stepCounter_) {
            kept.push_back(entry);
            continue;
        }
        if (!enabled(entry.button))
            break;
        press(entry.button);
    }
    kept.insert(kept.end(), replay_.begin() + static_cast<std::ptrdiff_t>(i), replay_.end());
    replay_ = std::move(kept);
}

bool ButtonLog::ReplayBlocksInput() {
    if (inReplay_ || !answerSeen_)
        return true;
    if (!replay_.empty())
        return true;
    if (!markerSeen_)
        return false;
    if (askedAfterMarker_ < kUnblockAfter) {
        ++askedAfterMarker_;
        return true;
    }
    return false;
}

bool ButtonLog::ReplayFinished() {
    if (!markerSeen_)
        return answerSeen_;
    if (ReplayBlocksInput())
        return false;
    markerSeen_ = false;
    return true;
}

}  // namespace gk
