/*
 * Makes the lobby's list of games from the registered modules on first use and finds a game's
 * entry, icon and program from it. The list does not change after that, so the pointers FindGame
 * returns stay good and LobbyCore can keep them in its sessions.
 */
#include "lobby/app/GameCatalog.h"

#include <string>
#include <system_error>

#include "gamekit/module/ModuleInfo.h"

namespace lobby {

namespace {

std::vector<GameEntry> MakeGames() {
    std::vector<GameEntry> games;
    for (const gk::RegisteredModule& m : gk::RegisteredModules())
        games.push_back({&m.info->params, m.info->code, m.info->program, m.info->blurb,
                         std::filesystem::path(m.buildPath), m.info->testOnly, m.info});
    return games;
}

// The error_code form does not throw: a path that cannot be examined simply counts as no program.
bool IsProgram(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

const std::vector<GameEntry>& Games() {
    static const std::vector<GameEntry> games = MakeGames();
    return games;
}

// The code has to match exactly: "bj" does not find "BJ". An unknown code gives null.
const GameEntry* FindGame(std::string_view code) {
    for (const GameEntry& game : Games())
        if (game.code == code)
            return &game;
    return nullptr;
}

// With code "BJ" and icon id 7 this gives games/BJ/res/Icon7.png below data.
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
