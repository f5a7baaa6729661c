#include "ModuleRig.h"

#include <cstdlib>
#include <cstring>
#include <random>

namespace testing_support {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("casino-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(path_))
            break;
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ModuleRig::ModuleRig(gk::ModuleParams moduleParams, bool withRelay) : params(moduleParams) {
    std::filesystem::create_directories(ModuleDir());
    relayTransport = network.NewTransport();
    moduleTransport = network.NewTransport();
    std::strcpy(account.user, "Alice");
    std::strcpy(account.mode, "OFFLINE");
    account.balance = 1234.5;
    if (withRelay) {
        plat::HeadlessPlatform::Options relayOptions;
        relayOptions.transport = relayTransport.get();
        relayPlatform = std::make_unique<plat::HeadlessPlatform>(relayOptions);
        lobby::RelayCore::Callbacks cb;
        cb.accountFor = [this](plat::HWND) { return account; };
        cb.onBound = [this](plat::HWND m) { events.bound.push_back(m); };
        cb.onBalance = [this](plat::HWND, const gk::AccountRecord& r) {
            events.balances.push_back(r);
        };
        cb.onRelayed = [this](plat::HWND, std::uintptr_t, std::string_view text) {
            events.relayed.emplace_back(text);
        };
        cb.onHandedBack = [this](plat::HWND) { ++events.handedBack; };
        cb.onGone = [this](plat::HWND, bool handedBack) { events.gone.push_back(handedBack); };
        relay = std::make_unique<lobby::RelayCore>(*relayPlatform, cb);
        relay->Open();
    }
    platform = std::make_unique<plat::HeadlessPlatform>(ModuleOptions());
    platform->SetIdleHook([this] { PumpRelay(); });
    ctx = std::make_unique<gk::ModuleContext>(*platform, params, game);
}

ModuleRig::~ModuleRig() {
    // The module's windows go before the relay, as when its process exits.
    ctx.reset();
    platform.reset();
    relay.reset();
    relayPlatform.reset();
}

plat::HeadlessPlatform::Options ModuleRig::ModuleOptions() {
    plat::HeadlessPlatform::Options options;
    options.transport = moduleTransport.get();
    options.fileRoot = ModuleDir().string();
    return options;
}

void ModuleRig::PumpRelay() {
    if (!relayPlatform)
        return;
    plat::MSG msg;
    while (relayPlatform->PeekMessage(&msg, true)) relayPlatform->DispatchMessage(msg);
    relay->Flush();
}

int ModuleRig::Run(std::uint32_t ms) {
    std::uint32_t deadline = platform->timeGetTime() + ms;
    while (!ended && static_cast<std::int32_t>(deadline - platform->timeGetTime()) > 0) {
        if (!gk::PumpOnce(*ctx, &exitCode))
            ended = true;
    }
    return exitCode;
}

bool ModuleRig::Start(int showCommand) {
    started = gk::StartModule(*ctx, showCommand);
    if (started)
        gk::EnterMainLoop(*ctx);
    return started;
}

}  // namespace testing_support
