// casino-testmodule: the test game as a real module process over the socket transport.
// Plays CLIENTINIT and the given number of "WIN" rounds, idles, then leaves.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TestGame.h"
#include "gamekit/shell/ModuleShell.h"
#include "headless/HeadlessPlatform.h"
#include "posix/SocketTransport.h"

int main(int argc, char** argv) {
    int rounds = 1;
    double idleSeconds = 0;
    std::string title = "Test Module";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--idle-seconds") == 0)
            idleSeconds = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--title") == 0)
            title = argv[i + 1];
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    plat::SocketTransport transport;
    plat::HeadlessPlatform::Options options;
    options.virtualClock = false;
    options.transport = &transport;
    plat::HeadlessPlatform platform(options);
    // Boxes have no one to answer them here: show them on stderr and take the default.
    platform.SetMessageBoxResponder([](const plat::MessageBoxRecord& box) {
        std::fprintf(stderr, "[%s] %s\n", box.caption.c_str(), box.text.c_str());
        return plat::IDOK;
    });

    testing_support::TestGame game;
    for (int i = 0; i < rounds; ++i) game.script.push_back("WIN");
    gk::ModuleParams params = testing_support::TestParams(title);
    gk::ModuleContext ctx(platform, params, game);
    game.quitAtMs = platform.timeGetTime() + static_cast<std::uint32_t>(idleSeconds * 1000);
    // Leave only once the rounds are played.
    game.canLeave = true;
    int code = gk::WinMain(ctx, plat::SW_SHOWNORMAL);
    std::printf("answers %zu balance %.2f exit %d\n", game.answers.size(),
                game.amounts.empty() ? 0.0 : game.amounts.back(), code);
    return code;
}
