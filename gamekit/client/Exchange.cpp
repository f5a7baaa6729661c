/*
 * Carries one request out and reads its answer through an Endpoint it does not own, whose held
 * message and read position the checks and readers share. The calls go Begin, Send, Arrived,
 * Check, then the readers in the order of the answer's tags, then Done. A failed check or read
 * ends in Record, which keeps the text for failure() and returns false, so a caller can leave at
 * the first false.
 */
#include "gamekit/client/Exchange.h"

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/NumberText.h"

namespace gk {

bool Exchange::Begin() {
    return ep_.CanSend() != 0 && ep_.BeginMessage() != 0;
}

bool Exchange::Begin(std::string_view command) {
    if (!Begin())
        return false;
    ep_.SetCommand(command);
    return true;
}

bool Exchange::Send() {
    return ep_.Send() == 1;
}

bool Exchange::Arrived() {
    return ep_.HasMessage() != 0;
}

bool Exchange::Check(const Expected& expected) {
    // Starting again from the first tag makes the result independent of anything read before.
    ep_.Rewind();
    if (ep_.IsCommand(expected.name) == 0)
        return Refused(expected.wrongName, false);
    if (ep_.IsAnswer(msg::kOk) == 0)
        return Refused(expected.notOk, true);
    return true;
}

bool Exchange::Find(std::string_view tag, const FailText& noTag) {
    // Fail returns false, so the text is recorded only when the search fails and the result stays
    // false.
    return ep_.FindNext(tag) != 0 || Fail(noTag);
}

bool Exchange::ReadMoney(std::string_view tag, double* amount, const FailText& noTag,
                         const FailText& noData) {
    if (!Find(tag, noTag))
        return false;
    return ReadMoneyValue(ep_, amount) || Fail(noData);
}

bool Exchange::ReadLong(std::string_view tag, long* n, const FailText& noTag,
                        const FailText& noData) {
    if (!Find(tag, noTag))
        return false;
    return ReadLongValue(ep_, n) != 0 || Fail(noData);
}

bool Exchange::ReadCard(std::string_view tag, Card* card, const FailText& noTag,
                        const FailText& noData) {
    if (!Find(tag, noTag))
        return false;
    // Read into a local first, so the caller's card is untouched when the tags are missing or the
    // card is not valid.
    Card read;
    if (ReadCardTags(ep_, &read.suit, &read.value) == 0 || !read.IsValid())
        return Fail(noData);
    *card = read;
    return true;
}

bool Exchange::ReadCardInto(std::string_view tag, CardPile* pile, const FailText& noTag,
                            const FailText& noData, const FailText& full) {
    Card card;
    if (!ReadCard(tag, &card, noTag, noData))
        return false;
    return pile->AddCard(card.suit, card.value) != 0 || Fail(full);
}

bool Exchange::Done() {
    // Releasing only a held answer lets Done be called after any failure, or twice.
    if (Holding())
        ep_.ReleaseMessage();
    return true;
}

bool Exchange::Fail(const FailText& text) {
    return Record(text, reason_ == Reason::kErrorWhileHeld);
}

bool Exchange::Refused(const FailText& text, bool notOk) {
    // With kErrorOfNotOk, an answer of the wrong name reports the caller's text, while one that is
    // not "ok" reports its own errormsg.
    const bool useReason = reason_ == Reason::kErrorWhileHeld ||
                           reason_ == Reason::kErrorOfRefused ||
                           (reason_ == Reason::kErrorOfNotOk && notOk);
    return Record(text, useReason);
}

bool Exchange::Record(const FailText& text, bool useReason) {
    // Without a held answer or an errormsg in it, the caller's text is used. Either text is
    // copied, so failure() stays readable after Done.
    const std::string* reason =
        useReason && Holding() ? ep_.recvList().ValueOf(msg::kErrorMsg) : nullptr;
    if (reason != nullptr) {
        failure_.assign(*reason);
    } else {
        failure_.assign(text.first).append(text.second).append(text.third);
    }
    return false;
}

bool Exchange::Holding() const {
    return ep_.recvAllocated() == Endpoint::kRecvHolding;
}

}  // namespace gk
