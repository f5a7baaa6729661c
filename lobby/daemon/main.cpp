// casino-relayd: a main client without a window. Modules started while it runs bind to
// it and play offline against their own built-in servers; it keeps the player's balance
// in memory and reports what happens on standard output.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "gamekit/messaging/MainClientLink.h"
#include "gamekit/messaging/MessageTags.h"
#include "gamekit/messaging/TagList.h"
#include "gamekit/module/ModuleInfo.h"
#include "gamekit/server/FrameTexts.h"
#include "lobby/relay/RelayCore.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/posix/SocketTransport.h"

namespace {

volatile std::sig_atomic_t gStop = 0;  // set by the signal handler only
// Writing a sig_atomic_t flag is among the few things a signal handler may do. The loop in main
// tests it before each pass and ends there, so the final balance is still printed.
void OnSignal(int) {
    gStop = 1;
}

// The balance is more than a start value: the callbacks in main overwrite it with each balance a
// module reports, and the next module to bind is given that figure.
struct Settings {
    std::string user = "Player";
    double balance = 1000.0;
    bool verbose = false;  // print every relayed message
};

void Usage() {
    std::fprintf(stderr,
                 "usage: casino-relayd [--user NAME] [--balance DOLLARS] [--verbose]\n"
                 "Runs the main client for offline play until interrupted.\n");
}

// Returns false for an unknown word, and also for "--user" or "--balance" as the last word,
// because the i + 1 test fails and control falls to the final else. When an option is repeated the
// last one counts. After false the settings may be partly changed.
bool ParseArgs(int argc, char** argv, Settings* settings) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--verbose") {
            settings->verbose = true;
        } else if ((arg == "--user" || arg == "--balance") && i + 1 < argc) {
            std::string value = argv[++i];
            if (arg == "--user") {
                // The limit counts bytes, not letters: a UTF-8 name of two-byte letters reaches it
                // after ten.
                if (value.empty() || value.size() > 20)
                    return false;
                settings->user = value;
            } else {
                char* end = nullptr;
                settings->balance = std::strtod(value.c_str(), &end);
                // Equal pointers mean no number was read, and a character left at end means
                // trailing text, as in "100x". The negated comparison also refuses NaN, which
                // strtod accepts and for which a plain "< 0" test would be false.
                if (end == value.c_str() || *end != '\0' || !(settings->balance >= 0))
                    return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!ParseArgs(argc, argv, &settings)) {
        Usage();
        return 2;
    }
    // Line buffering makes each report appear at once when the output goes to a pipe or file,
    // where it would otherwise wait for a full buffer.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // Declared before the platform, which is given a pointer to it, so that it is destroyed after
    // the platform.
    plat::SocketTransport transport;
    if (!transport.DirError().empty()) {
        std::fprintf(stderr, "casino-relayd: %s\n", transport.DirError().c_str());
        return 1;
    }
    plat::HeadlessPlatform::Options options;
    options.virtualClock = false;
    options.transport = &transport;
    plat::HeadlessPlatform platform(options);

    lobby::RelayCore::Callbacks callbacks;
    // Reads the settings at bind time rather than copying them now, so a module that binds later
    // gets the balance last reported.
    callbacks.accountFor = [&settings](plat::HWND) {
        gk::AccountRecord record;
        std::strncpy(record.user, settings.user.c_str(), sizeof record.user - 1);
        std::strncpy(record.mode, std::string(gk::kOfflineMode).c_str(), sizeof record.mode - 1);
        record.balance = settings.balance;
        return record;
    };
    callbacks.onBound = [](plat::HWND module) { std::printf("module %u bound\n", module); };
    callbacks.onBalance = [&settings](plat::HWND module, const gk::AccountRecord& record) {
        settings.balance = record.balance;
        std::printf("module %u balance %.2f\n", module, record.balance);
    };
    // A settled round ends with the answer to "ENDPLAY": the balance is fetched then.
    std::set<plat::HWND> wantBalance;
    // Runs inside the handler for the module's own message, so it only notes who needs asking; the
    // main loop sends the request later. As a set, it turns several finished rounds of one module
    // into one request.
    callbacks.onRelayed = [&wantBalance, &settings](plat::HWND module, std::uintptr_t kind,
                                                    std::string_view text) {
        if (settings.verbose)
            std::printf("module %u %s %s\n", module, kind == gk::kKindClient ? "request" : "answer",
                        gk::MaskedForLog(text).c_str());
        if (kind != gk::kKindServer)
            return;  // only an answer settles a round
        gk::TagList message;
        message.Decode(text);
        const std::string* command = message.ValueOf(gk::msg::kCommand);
        if (kind == gk::kKindServer && command != nullptr &&
            gk::EqualsNoCase(*command, gk::frame::kEndPlayAnswer))
            wantBalance.insert(module);
    };
    callbacks.onHandedBack = [](plat::HWND module) {
        std::printf("module %u handed back\n", module);
    };
    callbacks.onGone = [](plat::HWND module, bool handedBack) {
        std::printf("module %u %s\n", module,
                    handedBack ? "left" : "vanished without handing back");
    };
    lobby::RelayCore core(platform, callbacks);
    if (!core.Open()) {
        std::fprintf(stderr, "casino-relayd: another main client is already running in %s\n",
                     transport.RuntimeDir().c_str());
        return 1;
    }
    // Installed only once the window stands; until then an interrupt ends the process in the
    // default way.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("casino-relayd: main client ready in %s (offline play, user %s, balance %.2f)\n",
                transport.RuntimeDir().c_str(), settings.user.c_str(), settings.balance);

    constexpr std::uint32_t kRetryMs = lobby::RelayCore::kRetryMs;
    std::uint32_t lastFlush = platform.timeGetTime();
    while (gStop == 0) {
        plat::MSG msg;
        while (platform.PeekMessage(&msg, true)) platform.DispatchMessage(msg);
        // Refused deliveries go again on the timer, not after every event: a refusal's
        // own result is one, and offering again at once would spin against a busy module.
        std::uint32_t now = platform.timeGetTime();
        // With nothing pending, Flush still runs on each pass, because it also notices modules
        // that went away. The unsigned subtraction stays right when the millisecond counter wraps.
        if (!core.HasPending() || now - lastFlush >= kRetryMs) {
            core.Flush();
            lastFlush = now;
        }
        // The exchange empties the set first, so an answer relayed while a balance is being
        // fetched goes into the new set for the next pass and does not alter the one being walked.
        for (plat::HWND module : std::exchange(wantBalance, {})) core.RequestBalance(module);
        now = platform.timeGetTime();
        // The cap keeps the unsigned subtraction below from wrapping: 7 ms after a flush the wait
        // is 13 ms, and 35 ms after it is 0. With nothing pending the wait is 500 ms at a time,
        // after which the stop flag is tested again.
        const std::uint32_t sinceFlush = std::min(now - lastFlush, kRetryMs);
        platform.WaitMessage(core.HasPending() ? kRetryMs - sinceFlush : 500u);
    }
    std::printf("casino-relayd: stopped, balance %.2f\n", settings.balance);
    return 0;
}
