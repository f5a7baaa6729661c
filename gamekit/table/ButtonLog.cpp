/*
 * Two lists carry the traffic: pending_ gathers clicks and values until BeforeSend writes and
 * empties it, and replay_ holds the entries AfterReceive reads from an answer. ReplayDue and the
 * Take methods remove entries from replay_, and input stays blocked while it still has any. The
 * flags set in AfterReceive tell ReplayBlocksInput and ReplayFinished how far a replay has come.
 */
#include "gamekit/table/ButtonLog.h"

#include <algorithm>
#include <optional>
#include <string>

#include "gamekit/messaging/Endpoint.h"

namespace gk {

namespace {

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

void ButtonLog::RecordClick(int button) {
    pending_.push_back({button, stepCounter_, 0.0f});
}

void ButtonLog::RecordValue(int key, float value) {
    pending_.push_back({key, kValueStep, value});
}

void ButtonLog::RecordStepValue(int key, int value) {
    // The value travels in the step field: 7 is stored as 10007, and TakeStepValue subtracts the
    // offset again.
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
        // An entry whose step is still ahead is set aside without stopping the loop: at counter 3,
        // steps 5, 2, 3 press the last two and keep the first. Carried values stay the same way
        // until a Take method fetches them.
        if (entry.step > stepCounter_) {
            kept.push_back(entry);
            continue;
        }
        if (!enabled(entry.button))
            break;
        press(entry.button);
    }
    // Begins with the entry whose button was not enabled, so it is tried again on the next call.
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
    // This question also counts towards the wait after the marker.
    if (ReplayBlocksInput())
        return false;
    markerSeen_ = false;
    return true;
}

}  // namespace gk
