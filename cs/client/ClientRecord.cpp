/*
 * Turns client states into text and back: by name for the states in one table, by decimal number
 * for the rest. Both directions search the same table, so a name written by one is read back by
 * the other.
 */
#include "cs/client/ClientRecord.h"

namespace cs {

namespace {

struct Named {
    ClientState state;
    const char* name;
};

// The states the error texts and scripts name.
constexpr Named kNames[] = {
    {ClientState::kWaitClientInitAnswer, "WAITCLIENTINITANSWER"},
    {ClientState::kWaitBeginPlay, "WAITBEGINPLAY"},
    {ClientState::kAntePhase, "ANTE"},
    {ClientState::kWaitFirstDeal, "WAITFIRSTDEAL"},
    {ClientState::kChoice, "CHOICE"},
    {ClientState::kWaitSurrenderAnswer, "WAITSURRENDERANSWER"},
    {ClientState::kWaitBetAnswer, "WAITBETANSWER"},
    {ClientState::kWaitContinue, "WAITCONTINUE"},
    {ClientState::kWaitEndPlayAnswer, "WAITENDPLAYANSWER"},
    {ClientState::kWaitEndPlayQuitAnswer, "WAITENDPLAYQUITANSWER"},
    {ClientState::kWaitClientExitAnswer, "WAITCLIENTEXITANSWER"},
    {ClientState::kFatal, "FATAL"},
};

}  // namespace

std::string ClientStateName(ClientState state) {
    for (const Named& n : kNames)
        if (n.state == state)
            return n.name;
    return std::to_string(static_cast<int>(state));
}

bool ClientStateFromName(const std::string& name, ClientState* state) {
    for (const Named& n : kNames)
        if (name == n.name) {
            *state = n.state;
            return true;
        }
    // Reached when no name matched. Only the exact decimal text counts: "12" gives kChoice, while
    // "012", "42" or an empty text end in false and leave *state untouched.
    for (int s = 0; s < kClientStateCount; ++s)
        if (name == std::to_string(s)) {
            *state = static_cast<ClientState>(s);
            return true;
        }
    return false;
}

}  // namespace cs
