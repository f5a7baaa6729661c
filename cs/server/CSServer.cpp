/*
 * Builds the game server around one record that holds its name and state, starting in the state
 * that waits for the client's first request.
 */
#include "cs/server/CSServer.h"

#include <cstring>
#include <new>

#include "cs/server/CSTexts.h"

namespace cs {

CSServer::CSServer(std::string_view gameName, gk::ServerEnv& env) : env_(env) {
    gk::InitGameName(record_.gameName, gameName, env_);
    record_.state = kWaitClientInit;
}

std::string_view CSServer::GameId() const {
    // A loaded record need not hold its terminator.
    return {record_.gameName, strnlen(record_.gameName, sizeof record_.gameName)};
}

void CSServer::ForfeitStake(int) {}

// The span aliases the live record: bytes written through it change the game's state directly.
std::span<std::uint8_t> CSServer::RecordImage() {
    return {reinterpret_cast<std::uint8_t*>(&record_), sizeof record_};
}

std::string_view CSServer::DataKey() const {
    return txt::kDataKey;
}

// Yields an empty pointer when allocation fails, so callers must check it.
std::unique_ptr<gk::GameServer> ServerInit(std::string_view gameName, gk::ServerEnv& env) {
    return std::unique_ptr<gk::GameServer>(new (std::nothrow) CSServer(gameName, env));
}

}  // namespace cs
