// libFuzzer target: the cashier's client online against a casino server whose every answer
// is fuzzed: the real answer for the command with values changed, tags dropped or added,
// another command's answer, or any text at all. The player meanwhile asks for deposits,
// withdrawals and the log, goes on and leaves, and each payment dialog ends on a fuzzed
// page with fuzzed fields. No crash, no sanitizer report, and the figures the client shows
// stay finite.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Cash/client/PaymentTables.h"
#include "Cash/client/SessionState.h"
#include "gamekit/messaging/TagList.h"
#include "tests/cash/CashierRig.h"

namespace {

using cashtest::CashierRig;

// The message goes out first because abort() does not return; libFuzzer takes the abort as a crash
// and keeps the input that led to it.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_cash_client: %s\n", what);
        std::abort();
    }
}

// The pool for answering with some other command's reply. Six entries have an answer of their own
// in RealAnswer; DEPOSIT, WITHDRAW, REQUESTSECURITYCODE and ENDMODULE get its general one.
const std::array<const char*, 10> kCommands{
    "GETUSER",  "GETVALIDCARDS", "GETACCOUNTINFO",      "GETORDERTYPEINFO", "GETCREDITCARDINFO",
    "DEPOSIT",  "WITHDRAW",      "REQUESTSECURITYCODE", "GETORDERLOG",      "ENDMODULE",
};

std::string RealAnswer(const std::string& command) {
    using namespace cashtest;
    if (command == "GETUSER")
        return kUser;
    if (command == "GETVALIDCARDS")
        return kCards;
    if (command == "GETACCOUNTINFO")
        return kAccount;
    if (command == "GETORDERTYPEINFO")
        return kLimits;
    if (command == "GETCREDITCARDINFO")
        return "command=GETCREDITCARDINFO&answer=ok&CARDTYPE=VISA&NUMBER=4111111111111111&"
               "EXPDATE=1130&NAME=Carol+Smith&STARTDATE=0120&ISSUENO=2&BANKNAME=North&"
               "BANKPHONE=555";
    // The second order has only an id and a negative amount, so even the unchanged log holds
    // records of unequal shape.
    if (command == "GETORDERLOG")
        return "command=GETORDERLOG&answer=ok&orderid=1&date=2026-01-01&type=deposit&"
               "state=done&amount=20.00&service=0&comment=first&orderid=2&amount=-5";
    // Also reached by an unknown or empty command. DEPOSIT, for one, gives
    // "command=DEPOSIT&answer=ok&MESSAGE=Done&ORDERID=7".
    return "command=" + command + "&answer=ok&MESSAGE=Done&ORDERID=7";
}

// The real answer's tags, each kept, dropped, given a fuzzed value or followed by a
// fuzzed tag.
std::string Mutated(FuzzedDataProvider& in, const std::string& real) {
    // Working on decoded tags and encoding them again keeps a fuzzed "&" or "=" inside its own
    // name or value. Text that breaks the format itself comes from the raw case in FuzzedAnswer.
    gk::TagList tags;
    tags.Decode(real);
    gk::TagList out;
    for (const gk::Tag* at = tags.First(); at != nullptr; at = tags.Next(at)) {
        const std::string name(tags.NameText(*at)), value(tags.ValueText(*at));
        // 3 and 4 both keep the tag as it is, so about two in five survive untouched. Once the
        // input is used up every draw is 0, and all remaining tags are dropped.
        switch (in.ConsumeIntegralInRange(0, 4)) {
            case 0:
                break;  // dropped
            case 1:
                out.Append(name, in.ConsumeRandomLengthString(64));
                break;
            case 2:
                out.Append(name, value);
                out.Append(in.ConsumeRandomLengthString(16), in.ConsumeRandomLengthString(64));
                break;
            default:
                out.Append(name, value);
                break;
        }
    }
    return out.Encode().value_or(std::string());
}

// Every command answered, as the data says.
std::string FuzzedAnswer(FuzzedDataProvider& in, const gk::TagList& request) {
    // A request without a command tag counts as an empty command, which RealAnswer still answers.
    const std::string* asked = request.ValueOf("command");
    const std::string command = asked != nullptr ? *asked : std::string();
    // Of six draws, one gives raw text, one a listed command's answer, two a mutated answer and
    // two (4 and 5) the real one, so that sessions also get past their first exchanges. With no
    // input left the draw is 0 and the answer is empty text.
    switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0:
            return in.ConsumeRandomLengthString(300);
        case 1:
            return RealAnswer(in.PickValueInArray(kCommands));
        case 2:
        case 3:
            return Mutated(in, RealAnswer(command));
        default:
            return RealAnswer(command);
    }
}

// Mostly a page that orders what the dialog was opened for, so that orders go out.
int PageFor(FuzzedDataProvider& in, cash::DialogMode mode) {
    // Any mode other than kDeposit is treated as a withdrawal.
    const cash::PageOrder wanted =
        mode == cash::DialogMode::kDeposit ? cash::PageOrder::kDeposit : cash::PageOrder::kWithdraw;
    std::vector<int> ordering;
    for (std::size_t page = 0; page < cash::kPageCount; ++page)
        if (cash::kPaymentPages[page].ok == wanted)
            ordering.push_back(static_cast<int>(page));
    // One draw in four ignores the mode. Its range runs one past the table at both ends, -1 and
    // kPageCount, so the client also meets page numbers that have no entry. The empty test must
    // come first: size() - 1 below would wrap around on an empty list.
    if (ordering.empty() || in.ConsumeIntegralInRange(0, 3) == 0)
        return in.ConsumeIntegralInRange(-1, static_cast<int>(cash::kPageCount));
    return ordering[in.ConsumeIntegralInRange<std::size_t>(0, ordering.size() - 1)];
}

void FillForm(FuzzedDataProvider& in, const cash::PaymentDialogRequest& request,
              cash::OrderForm& form) {
    form.page = PageFor(in, request.mode);
    // Half the amounts are plain whole numbers from 0 to 3000, the rest any text up to 24 bytes.
    form.amount = in.ConsumeBool() ? std::to_string(in.ConsumeIntegralInRange(0, 3000))
                                   : in.ConsumeRandomLengthString(24);
    form.securityCode = in.ConsumeRandomLengthString(10);
    form.securityCodeRequest = in.ConsumeBool();
    form.cardType = in.ConsumeRandomLengthString(24);
    form.cardNumber = in.ConsumeRandomLengthString(34);
    form.expiryDate = in.ConsumeRandomLengthString(10);
    form.swift = in.ConsumeRandomLengthString(30);
    form.accountNumber = in.ConsumeRandomLengthString(30);
    form.bankName = in.ConsumeRandomLengthString(34);
    form.bankAddress1 = in.ConsumeRandomLengthString(34);
    form.bankTown = in.ConsumeRandomLengthString(24);
    form.bankCountry = in.ConsumeRandomLengthString(24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // The casino's answers, the dialogs and the turns below all draw from this one provider, so
    // the order of the calls decides which bytes each gets. The provider and the casino are
    // declared before the rig, whose callbacks refer to them, and so outlive it.
    cashtest::AnsweringCasino casino(
        [&in](const gk::TagList& request) { return FuzzedAnswer(in, request); });
    CashierRig t(cashtest::Account("Carol", "ONLINE", 0),
                 cashtest::CashierTestGame::Remote(
                     [&casino](gk::Endpoint& ep) { return casino.Step(ep); }));
    // The answers are fuzzed from the first request on, so a start that does not succeed is an
    // accepted outcome and not a finding.
    if (!t.Start())
        return 0;
    // The form is filled even when the dialog then ends as not accepted, which happens in one draw
    // of four.
    t.view().fallback = [&in](const cash::PaymentDialogRequest& request, cash::OrderForm& form) {
        FillForm(in, request, form);
        return in.ConsumeIntegralInRange(0, 3) != 0 ? cash::DialogResult::kAccepted
                                                    : cash::DialogResult::kNotAccepted;
    };
    // Without the remaining_bytes test, spent input would only repeat deposit requests with one
    // frame each, as every draw then gives its minimum. The cap bounds a run to 40 turns of at
    // most 60 frames, 2400 in all.
    for (int turn = 0; turn < 40 && !t.rig.ended && in.remaining_bytes() > 0; ++turn) {
        switch (in.ConsumeIntegralInRange(0, 5)) {
            case 0:
                t.session().RequestDeposit();
                break;
            case 1:
                t.session().RequestWithdrawal();
                break;
            case 2:
                t.session().RequestViewLog();
                break;
            case 3:
                t.session().RequestContinue();
                break;
            case 4:
                t.session().RequestEnd();
                break;
            // No request this turn; only frames pass, so work already under way can go on.
            default:
                break;
        }
        t.rig.Frames(in.ConsumeIntegralInRange(1, 60));
        // The frames just run may have ended the session, so that is tested first and the figures
        // are read only while it lasts.
        Check(t.rig.ended || std::isfinite(t.session().figures().balance),
              "the balance shown is no number");
    }
    return 0;
}
