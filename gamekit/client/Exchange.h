// One request and its answer, as every client and round driver exchanges them: begin the
// request with its command, send it, check that the answer arrived with the expected name and
// "ok", read money and cards from it, and fail with the caller's texts. Sending and checking
// never block: a client stepped once a frame sends, then looks on later steps whether the
// answer is there; a round driver steps the server itself until it is (Await).
#pragma once

#include <string>
#include <string_view>

#include "gamekit/server/Cards.h"

namespace gk {

class Endpoint;

// A failure's text, in up to three pieces joined only when the failure happens (for texts
// such as "<answer>: Can't find tag <tag>").
struct FailText {
    FailText(std::string_view text) : first(text) {}  // NOLINT: every plain text is one
    FailText(std::string_view a, std::string_view b, std::string_view c = {})
        : first(a), second(b), third(c) {}
    std::string_view first, second, third;
};

// What an answer must be called, and the texts for one called otherwise or not "ok".
struct Expected {
    std::string_view name;
    FailText wrongName;
    FailText notOk;
};

// How a round driver waits for an answer: at most `maxSteps` server steps for the request
// to be taken and its answer to arrive. `stopped` tells of a step's result that the server
// will answer no more (none: the results are not looked at).
struct Waiting {
    int maxSteps;
    FailText notTaken;  // the request was not taken
    FailText noAnswer;  // it was taken, but no answer came
    bool (*stopped)(int stepResult) = nullptr;
    FailText stoppedText = std::string_view();  // a stopped server; empty: notTaken or noAnswer
};

class Exchange {
  public:
    // Whose reason a failure reports: always the caller's text, or the answer's own
    // errormsg where it has one: for an answer that is not "ok", for one refused either
    // way (another name or not "ok"), or for any failure while an answer is held.
    enum class Reason { kOwnText, kErrorOfNotOk, kErrorOfRefused, kErrorWhileHeld };

    explicit Exchange(Endpoint& endpoint, Reason reason = Reason::kOwnText)
        : ep_(endpoint), reason_(reason) {}

    Endpoint& endpoint() { return ep_; }
    // The text of the last failure.
    const std::string& failure() const { return failure_; }

    // --- The request ---

    // Begins a message: false (no failure recorded) while the last one is unsent.
    bool Begin();
    // Begin, then the command tag.
    bool Begin(std::string_view command);
    // Offers the request to the link: true once it has gone, false to offer it again later.
    bool Send();

    // --- The answer ---

    // Whether an answer is held.
    bool Arrived();
    // For an arrived answer, from its first tag: its command is `expected.name` and its
    // answer is "ok" (the read position is then the answer tag). Otherwise Fail.
    bool Check(const Expected& expected);
    // For a round driver: sends the request, stepping the server with `step` (which returns
    // its step's result) while the link refuses it, steps it until the answer has arrived,
    // and checks the answer. Fails after `waiting.maxSteps` steps, or on a stopped server.
    template <typename Step>
    bool Await(Step&& step, const Waiting& waiting, const Expected& expected);

    // --- Readers, from the read position onwards ---

    // The next `tag`; otherwise Fail(noTag).
    bool Find(std::string_view tag, const FailText& noTag);
    // The next `tag` and its "%lf" value.
    bool ReadMoney(std::string_view tag, double* amount, const FailText& noTag,
                   const FailText& noData);
    // The next `tag` and its "%ld" value.
    bool ReadLong(std::string_view tag, long* n, const FailText& noTag, const FailText& noData);
    // The next `tag` and the card after it ("TYPE", "VALUE"), a valid card.
    bool ReadCard(std::string_view tag, Card* card, const FailText& noTag, const FailText& noData);
    // ReadCard, the card added on top of `pile` (`full` when it has no room).
    bool ReadCardInto(std::string_view tag, CardPile* pile, const FailText& noTag,
                      const FailText& noData, const FailText& full);

    // Releases the answer, if one is held; true.
    bool Done();
    // Records the failure (the answer's reason where Reason asks for it); false. The answer
    // is left held: the caller releases it (Done) when it is done with it.
    bool Fail(const FailText& text);

  private:
    // Fail, for a refused answer: `notOk` tells which way.
    bool Refused(const FailText& text, bool notOk);
    bool Record(const FailText& text, bool useReason);
    bool Holding() const;

    Endpoint& ep_;
    Reason reason_;
    std::string failure_;
};

template <typename Step>
bool Exchange::Await(Step&& step, const Waiting& waiting, const Expected& expected) {
    const auto stopped = [&](int result) {
        return waiting.stopped != nullptr && waiting.stopped(result);
    };
    const auto stoppedText = [&](const FailText& otherwise) {
        return waiting.stoppedText.first.empty() ? otherwise : waiting.stoppedText;
    };
    int steps = 0;
    while (!Send()) {
        const int result = step();
        if (stopped(result))
            return Fail(stoppedText(waiting.notTaken));
        if (++steps >= waiting.maxSteps)
            return Fail(waiting.notTaken);
    }
    while (!Arrived()) {
        const int result = step();
        if (Arrived())
            break;
        if (stopped(result))
            return Fail(stoppedText(waiting.noAnswer));
        if (++steps >= waiting.maxSteps)
            return Fail(waiting.noAnswer);
    }
    return Check(expected);
}

}  // namespace gk
