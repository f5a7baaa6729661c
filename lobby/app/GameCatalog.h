// The games the lobby offers, as the modules registered themselves: each module's shell
// parameters (title, game id, option file), the program that runs it and the directory it
// runs in below the casino root.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "gamekit/module/ModuleInfo.h"
#include "gamekit/shell/ModuleParams.h"

namespace lobby {

struct GameEntry {
    const gk::ModuleParams* params = nullptr;
    std::string_view code;            // the module directory's name ("BJ")
    std::string_view executable;      // the program's file name
    std::string_view blurb;           // one line on the game card
    std::filesystem::path buildPath;  // where this build tree made it, if it did
    bool testOnly = false;            // a module of the tests: no card for players
    const gk::ModuleInfo* info = nullptr;

    std::string_view title() const { return params->title; }
};

// Every registered module, those of the tests included.
const std::vector<GameEntry>& Games();
const GameEntry* FindGame(std::string_view code);

// The game's icon in the casino data, as the art generator names it.
std::filesystem::path IconPath(const GameEntry& game, const std::filesystem::path& data);

// The program for a game: beside the lobby's own, else where the build tree made it;
// empty when neither exists.
std::filesystem::path LocateProgram(const GameEntry& game, const std::filesystem::path& lobbyDir);

}  // namespace lobby
