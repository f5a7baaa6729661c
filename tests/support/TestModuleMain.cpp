// casino-testmodule: the test game as a real module process over the socket transport.
// Plays CLIENTINIT and the given number of "WIN" rounds, idles, then leaves.
#include <cstdio>

#include "platform/headless/HeadlessPlatform.h"
#include "platform/posix/SocketTransport.h"
#include "tests/support/TestModuleArgs.h"

int main(int argc, char** argv) {
    testing_support::TestModuleArgs args = testing_support::ParseTestModuleArgs(argc, argv);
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
    return testing_support::RunTestModule(platform, game, args);
}
