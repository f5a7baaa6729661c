// The options of the test module executables and the line they end with.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gamekit/shell/ModuleShell.h"
#include "tests/support/TestGame.h"

namespace testing_support {

struct TestModuleArgs {
    int rounds = 1;
    double idleSeconds = 0;
    std::string title = "Test Module";
    std::string shot;         // where the desktop one saves what its window shows
    bool background = false;  // the desktop one goes to the background after its rounds
    // The desktop one's client size for its shot, when not the one it was made with.
    int shotWidth = 0, shotHeight = 0;
};

inline TestModuleArgs ParseTestModuleArgs(int argc, char** argv) {
    TestModuleArgs args;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            args.rounds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--idle-seconds") == 0)
            args.idleSeconds = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--title") == 0)
            args.title = argv[i + 1];
        if (std::strcmp(argv[i], "--shot") == 0)
            args.shot = argv[i + 1];
        if (std::strcmp(argv[i], "--shot-size") == 0)
            std::sscanf(argv[i + 1], "%dx%d", &args.shotWidth, &args.shotHeight);
        if (std::strcmp(argv[i], "--background") == 0)
            args.background = std::atoi(argv[i + 1]) != 0;
    }
    return args;
}

// Plays the rounds, idles, leaves once they are played; prints what happened.
inline int RunTestModule(plat::Platform& platform, TestGame& game, const TestModuleArgs& args) {
    for (int i = 0; i < args.rounds; ++i) game.script.push_back("WIN");
    gk::ModuleParams params = TestParams(args.title);
    gk::ModuleContext ctx(platform, params, game);
    game.quitAtMs = platform.timeGetTime() + static_cast<std::uint32_t>(args.idleSeconds * 1000);
    game.canLeave = true;
    int code = gk::WinMain(ctx, plat::SW_SHOWNORMAL);
    std::printf("answers %zu balance %.2f exit %d\n", game.answers.size(),
                game.amounts.empty() ? 0.0 : game.amounts.back(), code);
    return code;
}

}  // namespace testing_support
