#include "lobby/app/GameCatalog.h"

#include <string>
#include <system_error>

namespace lobby {

namespace {

#ifndef LOBBY_BLACKJACK_BUILD_PATH
#define LOBBY_BLACKJACK_BUILD_PATH ""
#endif
#ifndef LOBBY_CARIBBEAN_BUILD_PATH
#define LOBBY_CARIBBEAN_BUILD_PATH ""
#endif
#ifndef LOBBY_VIDEOPOKER_BUILD_PATH
#define LOBBY_VIDEOPOKER_BUILD_PATH ""
#endif
#ifndef LOBBY_CASHIER_BUILD_PATH
#define LOBBY_CASHIER_BUILD_PATH ""
#endif

std::vector<GameEntry> MakeGames() {
    return {
        {&gk::kBlackJackParams, "BJ", "blackjack", "Beat the dealer to 21",
         LOBBY_BLACKJACK_BUILD_PATH},
        {&gk::kCaribbeanParams, "CS", "caribbean", "Five-card stud against the house",
         LOBBY_CARIBBEAN_BUILD_PATH},
        {&gk::kVideoPokerParams, "VP", "videopoker", "Jacks or better",
         LOBBY_VIDEOPOKER_BUILD_PATH},
        {&gk::kCashierParams, "Cash", "cashier", "Deposits, withdrawals and your account",
         LOBBY_CASHIER_BUILD_PATH},
    };
}

bool IsProgram(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

const std::vector<GameEntry>& Games() {
    static const std::vector<GameEntry> games = MakeGames();
    return games;
}

const GameEntry* FindGame(std::string_view code) {
    for (const GameEntry& game : Games())
        if (game.code == code)
            return &game;
    return nullptr;
}

std::filesystem::path IconPath(const GameEntry& game, const std::filesystem::path& data) {
    return data / "games" / game.code / "res" /
           ("Icon" + std::to_string(game.params->iconId) + ".png");
}

std::filesystem::path LocateProgram(const GameEntry& game, const std::filesystem::path& lobbyDir) {
    std::filesystem::path beside = lobbyDir / game.executable;
    if (IsProgram(beside))
        return beside;
    if (IsProgram(game.buildPath))
        return game.buildPath;
    return {};
}

}  // namespace lobby
