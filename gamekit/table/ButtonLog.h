// The client's half of recording and replay: completed clicks and carried values wait in
// the log until the next request takes them along as "BTN"/"STE"/"VAL" triples; entries
// handed back by a replaying server are pressed again when the client reaches their step.
#pragma once

#include <functional>
#include <vector>

#include "gamekit/messaging/ButtonTriples.h"

namespace gk {

class ButtonLog {
  public:
    // Asks after the replay markers have been seen before input is let through again.
    static constexpr int kUnblockAfter = 151;

    // The step counter: client steps that ended in another state than they began with.
    void CountStateChange() { ++stepCounter_; }
    // A game starts the count afresh at every new round.
    void ResetStepCounter() { stepCounter_ = 0; }
    int StepCounter() const { return stepCounter_; }

    // (button, step counter, 0.0).
    void RecordClick(int button);
    // (key, 1000000, value).
    void RecordValue(int key, float value);
    // (key, value + 10000, 0.0), the card games' form.
    void RecordStepValue(int key, int value);
    // Takes the first replayed entry with that key: its value, 0.0 when there is none.
    float TakeReplayValue(int key);
    // Takes the first replayed entry with that key: its step - 10000, 0 when there is none.
    int TakeStepValue(int key);

    // The client endpoint's hooks: the log into the outgoing request, and the replayed
    // entries and replay markers out of every answer.
    void BeforeSend(Endpoint& ep);
    void AfterReceive(Endpoint& ep);

    // Presses, in order, the replayed entries whose step the counter has reached; the first
    // one whose button is not enabled now holds back the rest.
    void ReplayDue(const std::function<bool(int)>& enabled, const std::function<void(int)>& press);
    // True while clicks and keys must have no effect: until the first answer, during a
    // replay, and for a short while after it. Every call counts towards that while.
    bool ReplayBlocksInput();
    // Asked every frame: true when the restore window may close.
    bool ReplayFinished();
    bool AnswerSeen() const { return answerSeen_; }

    const std::vector<btnLog>& Pending() const { return pending_; }
    const std::vector<btnLog>& Replay() const { return replay_; }

  private:
    std::vector<btnLog> pending_;
    std::vector<btnLog> replay_;
    int stepCounter_ = 0;
    bool inReplay_ = false;
    bool answerSeen_ = false;
    bool markerSeen_ = false;
    int askedAfterMarker_ = 0;
};

}  // namespace gk
