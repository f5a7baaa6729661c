/*
 * Keeps two queues: clicks and values waiting to be sent, and entries from an answer waiting to be
 * repeated. WriteTriples empties the first into a request; ReadAnswer fills the second, from which
 * ReplayDue presses clicks and TakeReplayValue picks values by key. BlocksInput decides from the
 * flags ReadAnswer sets and from what is left to replay.
 */
#include "bj/client/ButtonLog.h"

#include <cstdio>
#include <string>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/NumberText.h"

namespace bj {

namespace {

constexpr const char* kBtnTag = "BTN";
constexpr const char* kSteTag = "STE";
constexpr const char* kValTag = "VAL";
constexpr const char* kPlaybackTag = "PLAYBACK";
constexpr const char* kPlaybackDoneTag = "PLAYBACKDONE";

bool ReadInt(gk::Endpoint& ep, const char* tag, std::int32_t* out) {
    long n = 0;
    if (ep.FindNext(tag) == 0 || gk::ReadLongValue(ep, &n) == 0)
        return false;
    *out = static_cast<std::int32_t>(n);
    return true;
}

}  // namespace

void ButtonLog::RecordClick(int button, int step) {
    pending_.push_back({button, step, 0.0f});
}

void ButtonLog::RecordValue(int key, int value) {
    // A value of 25 is stored as step 10025, so ReplayDue passes over it while the counter is
    // lower.
    pending_.push_back({key, value + kValueOffset, 0.0f});
}

int ButtonLog::TakeReplayValue(int key) {
    for (auto it = replay_.begin(); it != replay_.end(); ++it) {
        if (it->button == key) {
            int value = it->step - kValueOffset;
            replay_.erase(it);
            return value;
        }
    }
    return 0;
}

void ButtonLog::WriteTriples(gk::Endpoint& ep) {
    for (const btnLog& entry : pending_) {
        ep.AddTag(kBtnTag, std::to_string(entry.button));
        ep.AddTag(kSteTag, std::to_string(entry.step));
        char value[32];
        std::snprintf(value, sizeof value, "%f", static_cast<double>(entry.value));
        ep.AddTag(kValTag, value);
    }
    pending_.clear();
}

void ButtonLog::ReadAnswer(gk::Endpoint& ep) {
    answerSeen_ = true;
    ep.Rewind();
    for (;;) {
        btnLog entry;
        double value = 0;
        // The first incomplete triple ends the reading and is dropped.
        if (!ReadInt(ep, kBtnTag, &entry.button) || !ReadInt(ep, kSteTag, &entry.step) ||
            ep.FindNext(kValTag) == 0 || !gk::ReadMoneyValue(ep, &value))
            break;
        entry.value = static_cast<float>(value);
        replay_.push_back(entry);
    }
    const gk::TagList& list = ep.recvList();
    for (const gk::Tag* tag = list.First(); tag != nullptr; tag = list.Next(tag)) {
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

void ButtonLog::ReplayDue(int counter, const std::function<bool(int)>& enabled,
                          const std::function<void(int)>& press) {
    std::size_t i = 0;
    std::vector<btnLog> kept;
    for (; i < replay_.size(); ++i) {
        const btnLog& entry = replay_[i];
        // An entry not yet due does not stop the scan: at counter 5, steps 3, 9, 4 press the first
        // and third and keep the second.
        if (entry.step > counter) {
            kept.push_back(entry);
            continue;
        }
        if (!enabled(entry.button))
            break;
        press(entry.button);
    }
    // The entry held back and those after it follow the kept ones, so their order is preserved.
    kept.insert(kept.end(), replay_.begin() + static_cast<std::ptrdiff_t>(i), replay_.end());
    replay_ = std::move(kept);
}

bool ButtonLog::BlocksInput() {
    if (inReplay_ || !answerSeen_)
        return true;
    if (!replay_.empty())
        return true;
    if (!markerSeen_)
        return false;
    // Counts calls, not time: once the replay has emptied, 151 calls still block and the next one
    // lets input through.
    if (askedAfterMarker_ < kUnblockAfter) {
        ++askedAfterMarker_;
        return true;
    }
    return false;
}

}  // namespace bj
