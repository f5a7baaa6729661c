/*
 * Converts client states to fixed upper-case names and back. Both directions use one table whose
 * index is the state's numeric value, so a name found at position i is state i. Neither function
 * keeps any state of its own, and a value or name outside the table is reported to the caller
 * instead of being treated as an error.
 */
#include "bj/client/ClientRecord.h"

#include <array>
#include <string_view>

namespace bj {

namespace {

// The order must match ClientState exactly: "BETTING" sits at index 5 because kBetting is 5. A new
// state needs its name at the same position, or every later name shifts.
constexpr std::array<const char*, 43> kNames = {"SENDCLIENTINIT",
                                                "WAITCLIENTINITANSWER",
                                                "SENDBEGINPLAY",
                                                "WAITBEGINPLAYANSWER",
                                                "BETSETUP",
                                                "BETTING",
                                                "SENDFIRSTDEAL",
                                                "WAITFIRSTDEAL",
                                                "DEALING",
                                                "TURNSETUP",
                                                "PLAYERTURN",
                                                "SENDSTAND",
                                                "WAITSTANDANSWER",
                                                "SENDHIT",
                                                "WAITHITANSWER",
                                                "HITCARD",
                                                "SENDDOUBLE",
                                                "WAITDOUBLEANSWER",
                                                "SPLITMOVE",
                                                "SENDSPLIT",
                                                "WAITSPLITANSWER",
                                                "SPLITDEAL",
                                                "NEXTHAND",
                                                "LASTCARD",
                                                "BUSTCARD",
                                                "SENDINSURANCE",
                                                "WAITINSURANCEANSWER",
                                                "SENDWANTDEALERCARDS",
                                                "WAITWANTDEALERCARDSANSWER",
                                                "DEALERPLAY",
                                                "SETTLE",
                                                "RESULTPROMPT",
                                                "WAITCONTINUE",
                                                "PAYOUT",
                                                "COLLECT",
                                                "SENDENDPLAY",
                                                "WAITENDPLAYANSWER",
                                                "SENDENDPLAYQUIT",
                                                "WAITENDPLAYQUITANSWER",
                                                "SENDCLIENTEXIT",
                                                "WAITCLIENTEXITANSWER",
                                                "LEAVING",
                                                "FATAL"};
// Ties the table's size to the last enumerator: kFatal is 42, so 43 entries. It checks the size
// only; two swapped names would still compile.
static_assert(kNames.size() == static_cast<std::size_t>(ClientState::kFatal) + 1);

}  // namespace

// The returned text is a literal, so callers may keep the pointer and need not free it.
const char* ClientStateName(ClientState state) {
    const auto i = static_cast<std::size_t>(state);
    // A negative value turns into a very large index in the unsigned cast, so this one comparison
    // covers both ends and yields "?".
    return i < kNames.size() ? kNames[i] : "?";
}

// The match is exact, including upper case: "SETTLE" is found at 30 and gives kSettle, "settle" is
// not found.
bool ClientStateFromName(const std::string& name, ClientState* state) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        // Compares characters, not pointers, because the left side is a std::string.
        if (name == kNames[i]) {
            *state = static_cast<ClientState>(i);
            return true;
        }
    }
    // The caller's state has not been written at this point and keeps its old value.
    return false;
}

}  // namespace bj
