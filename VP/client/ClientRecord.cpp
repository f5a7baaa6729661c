/*
 * Turns client states into text and back. ClientStateFromName has no table of its own: it asks
 * ClientStateName about each state number in turn, so the two directions agree, and a row added to
 * kNames is at once readable as well as writable.
 */
#include "VP/client/ClientRecord.h"

#include <string_view>

namespace vp {

namespace {

// The states the texts name; the others are called by their number.
struct Named {
    ClientState state;
    std::string_view name;
};
constexpr Named kNames[] = {
    {ClientState::kFinalDealAnimBack, "FINALDEALANIMBACK"},
    {ClientState::kWaitClientInitAnswer, "WAITCLIENTINITANSWER"},
    {ClientState::kWaitBeginPlay, "WAITBEGINPLAY"},
    {ClientState::kBetting, "BETTING"},
    {ClientState::kWaitFirstDeal, "WAITFIRSTDEAL"},
    {ClientState::kHolding, "HOLDING"},
    {ClientState::kWaitFinalDealAnswer, "WAITFINALDEALANSWER"},
    {ClientState::kWaitEndPlayAnswer, "WAITENDPLAYANSWER"},
    {ClientState::kWaitEndPlayQuitAnswer, "WAITENDPLAYQUITANSWER"},
    {ClientState::kWaitClientExitAnswer, "WAITCLIENTEXITANSWER"},
    {ClientState::kFatal, "FATAL"},
};

}  // namespace

std::string ClientStateName(ClientState state) {
    for (const auto& n : kNames)
        if (n.state == state)
            return std::string(n.name);
    // kBetSetup, number 12, has no row in kNames and comes out as "STATE12".
    return "STATE" + std::to_string(static_cast<int>(state));
}

// Matches the exact spelling ClientStateName gives, case included, so a state with a row in kNames
// is not found by its number.
bool ClientStateFromName(const std::string& name, ClientState* state) {
    for (int s = 0; s < kClientStateCount; ++s)
        if (ClientStateName(static_cast<ClientState>(s)) == name) {
            *state = static_cast<ClientState>(s);
            return true;
        }
    // *state keeps its former value here.
    return false;
}

}  // namespace vp
