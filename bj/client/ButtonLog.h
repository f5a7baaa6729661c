// The client's half of recording and replay: completed clicks and carried values wait in
// the log until the next request takes them along as "BTN"/"STE"/"VAL" triples; entries
// handed back by a replaying server are pressed again when the client reaches their step.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace gk {
class Endpoint;
}

namespace bj {

static_assert(std::endian::native == std::endian::little);

#pragma pack(push, 1)
struct btnLog {
    std::int32_t button = 0;  // a button id, or a value key (10001 and up)
    std::int32_t step = 0;    // the state-change counter at the press
    float value = 0.0f;
};
#pragma pack(pop)
static_assert(sizeof(btnLog) == 12);
static_assert(offsetof(btnLog, button) == 0);
static_assert(offsetof(btnLog, step) == 4);
static_assert(offsetof(btnLog, value) == 8);

// Value keys and what they carry.
inline constexpr int kValueRememberedBet = 10001;
inline constexpr int kValueInsurance1 = 10002;
inline constexpr int kValueInsurance2 = 10003;
inline constexpr int kValueOffset = 10000;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

class ButtonLog {
  public:
    static constexpr int kUnblockAfter = 151;

    void RecordClick(int button, int step);
    // Carried as (key, value + 10000, 0.0).
    void RecordValue(int key, int value);
    // Takes the first replayed entry with that key: its step - 10000, or 0 when none.
    int TakeReplayValue(int key);

    // The client endpoint's hooks: the log into the outgoing request, and the replayed
    // entries and replay markers out of every answer.
    void WriteTriples(gk::Endpoint& ep);
    void ReadAnswer(gk::Endpoint& ep);

    // Presses, in order, the replayed entries whose step the counter has reached; the first
    // one whose button is not enabled now holds back the rest.
    void ReplayDue(int counter, const std::function<bool(int)>& enabled,
                   const std::function<void(int)>& press);
    // True while clicks and keys must have no effect: until the first answer, during a
    // replay, and for a short while after it.
    bool BlocksInput();
    bool AnswerSeen() const { return answerSeen_; }

    const std::vector<btnLog>& Pending() const { return pending_; }
    const std::vector<btnLog>& Replay() const { return replay_; }

  private:
    std::vector<btnLog> pending_;
    std::vector<btnLog> replay_;
    bool inReplay_ = false;
    bool answerSeen_ = false;
    bool markerSeen_ = false;
    int askedAfterMarker_ = 0;
};

}  // namespace bj
