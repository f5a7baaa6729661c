// blackjack: the Black Jack module as a process of its own. The main client starts it in
// the module's directory; it binds to the main client over the socket transport and plays
// until the player leaves.
#include <cstdio>
#include <memory>

#include "bj/module/BjGame.h"
#include "headless/HeadlessPlatform.h"
#include "posix/SocketTransport.h"

namespace {

// The one place that decides which window system the module runs on.
std::unique_ptr<plat::HeadlessPlatform> MakePlatform(plat::Transport& transport) {
    plat::HeadlessPlatform::Options options;
    options.virtualClock = false;
    options.transport = &transport;
    auto platform = std::make_unique<plat::HeadlessPlatform>(options);
    // Without a screen nobody answers the boxes: they go to standard error and take their
    // default answer.
    platform->SetMessageBoxResponder([](const plat::MessageBoxRecord& box) {
        std::fprintf(stderr, "[%s] %s\n", box.caption.c_str(), box.text.c_str());
        return (box.type & 0x0F) == plat::MB_YESNO ? plat::IDNO : plat::IDOK;
    });
    return platform;
}

}  // namespace

int main() {
    plat::SocketTransport transport;
    if (!transport.DirError().empty()) {
        std::fprintf(stderr, "blackjack: %s\n", transport.DirError().c_str());
        return 1;
    }
    auto platform = MakePlatform(transport);
    return bj::RunBlackJack(*platform, plat::SW_SHOWNORMAL);
}
