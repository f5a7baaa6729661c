/*
 * Runs one game module as a process of its own. RunModuleProgram checks the arguments, opens the
 * transport to the main client, has a headless or a Qt platform made over it, lets the module make
 * its game and then stays in the shell's WinMain until the module ends. Wrong arguments give exit
 * code 2 and an unusable transport gives 1, both before a window system is touched.
 */
#include "launch/ModuleMain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gamekit/shell/ModuleContext.h"
#include "gamekit/shell/ModuleLaunch.h"
#include "gamekit/shell/ModuleShell.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/posix/SocketTransport.h"
#include "platform/qt/QtPlatform.h"

namespace launch {

namespace {

std::unique_ptr<plat::Platform> MakeHeadlessPlatform(plat::Transport& transport) {
    plat::HeadlessPlatform::Options options;
    // The main client at the other end of the transport lives in real time, so the module's waits
    // have to be real as well.
    options.virtualClock = false;
    // The platform gets a plain pointer and does not own the transport, which has to outlive it.
    options.transport = &transport;
    auto platform = std::make_unique<plat::HeadlessPlatform>(options);
    // Without a screen nobody answers the boxes: they go to standard error and take their
    // default answer.
    platform->SetMessageBoxResponder([](const plat::MessageBoxRecord& box) {
        std::fprintf(stderr, "[%s] %s\n", box.caption.c_str(), box.text.c_str());
        return plat::UnattendedAnswer(box.type);
    });
    return platform;
}

// The one place that decides which window system a module runs on.
std::unique_ptr<plat::Platform> MakePlatform(plat::Transport& transport, bool headless, int argc,
                                             char** argv) {
    if (headless)
        return MakeHeadlessPlatform(transport);
    plat::QtPlatform::Options options;
    options.transport = &transport;
    options.argc = argc;
    options.argv = argv;
    // Automated runs (the lobby's end-to-end test) have nobody to answer the boxes.
    options.unattended = gk::UnattendedFromText(std::getenv(gk::kUnattendedVariable));
    options.scaling = plat::ScaleModeFromText(std::getenv(gk::kScalingVariable));
    return plat::CreateQtPlatform(std::move(options));
}

}  // namespace

int RunModuleProgram(int argc, char** argv, const gk::ModuleInfo& module) {
    const std::string program(module.program);
    // Only the single argument --headless is taken. With a second word after it argc is 3,
    // headless stays false and the usage text follows.
    const bool headless = argc == 2 && std::strcmp(argv[1], "--headless") == 0;
    if (argc > 1 && !headless) {
        std::fprintf(stderr, "usage: %s [--headless]\n", program.c_str());
        return 2;
    }
    plat::SocketTransport transport;
    if (!transport.DirError().empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), transport.DirError().c_str());
        return 1;
    }
    // Each of these uses the ones before it. Locals are destroyed in reverse, so the context goes
    // first, then the game, the platform and last the transport.
    auto platform = MakePlatform(transport, headless, argc, argv);
    auto game = module.makeGame(*platform);
    gk::ModuleContext ctx(*platform, module.params, *game);
    return gk::WinMain(ctx, gk::ShowCommandFromText(std::getenv(gk::kShowCommandVariable)));
}

}  // namespace launch
