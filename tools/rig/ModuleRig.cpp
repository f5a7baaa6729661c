/*
 * Runs a game module and, unless switched off, a relay in one process. The constructor lays out a
 * temporary casino root, then builds the transports, the relay, the module's platform, the game
 * and its context. Run does nothing until Start has succeeded; input, waits and scripts all come
 * down to Run, which turns the module's loop in virtual time. While the module is idle, the
 * platform's hook pumps the relay, whose callbacks record into events for the caller to read.
 */
#include "tools/rig/ModuleRig.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <random>
#include <sstream>

#include "gamekit/messaging/TagList.h"
#include "gamekit/server/SaveStore.h"
#include "gamekit/shell/ModuleShell.h"
#include "gamekit/table/TableGame.h"
#include "platform/headless/PngWriter.h"

namespace rig {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are; text mode on Windows would write each 0x0A as two
// bytes.
void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Names match exactly, in lower case; an unlisted one gives none, which RunScript reports as a bad
// line.
std::optional<plat::WPARAM> VirtualKeyNamed(const std::string& name) {
    if (name == "escape")
        return plat::VK_ESCAPE;
    if (name == "space")
        return plat::VK_SPACE;
    if (name == "f1")
        return plat::VK_F1;
    return std::nullopt;
}

std::optional<int> AnswerNamed(const std::string& name) {
    if (name == "ok")
        return plat::IDOK;
    if (name == "cancel")
        return plat::IDCANCEL;
    if (name == "yes")
        return plat::IDYES;
    if (name == "no")
        return plat::IDNO;
    return std::nullopt;
}

}  // namespace

TempDir::TempDir(std::string_view prefix) {
    std::random_device rd;
    const fs::path base = fs::temp_directory_path();
    for (;;) {
        path_ = base / (std::string(prefix) + std::to_string(rd()));
        // False means the directory already exists, so the loop draws another number instead of
        // sharing it; other failures throw.
        if (fs::create_directory(path_))
            break;
    }
}

TempDir::~TempDir() {
    // The error_code form reports a failed removal instead of throwing, which in a destructor
    // would end the program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

gk::AccountRecord RigOptions::DefaultAccount() {
    gk::AccountRecord account;
    std::strcpy(account.user, "Alice");
    std::strcpy(account.mode, "OFFLINE");
    account.balance = 1234.5;
    return account;
}

std::string CommandOf(const std::string& text) {
    gk::TagList list;
    list.Decode(text);
    const std::string* command = list.ValueOf("command");
    return command != nullptr ? *command : std::string();
}

ModuleRig::ModuleRig(RigOptions rigOptions, const GameMaker& makeGame)
    : options(std::move(rigOptions)), account(options.account), params(options.params) {
    LayOut();
    relayTransport = network.NewTransport();
    moduleTransport = network.NewTransport();
    if (options.withRelay)
        OpenRelay();
    // Order matters: ModuleOptions needs the module's transport, makeGame needs the platform, and
    // the context is built on the platform and the game.
    platform = std::make_unique<plat::HeadlessPlatform>(ModuleOptions());
    // A module waiting for an answer would never get it if its idle time did not let the relay
    // work.
    platform->SetIdleHook([this] { PumpRelay(); });
    game_ = makeGame(*platform);
    ctx = std::make_unique<gk::ModuleContext>(*platform, params, *game_);
}

ModuleRig::~ModuleRig() {
    // The module's windows go before the relay, as when its process exits.
    ctx.reset();
    // Spelled out because game_ is the last member: left to the language it would be destroyed
    // first, ahead of the context built on it.
    game_.reset();
    platform.reset();
    relay.reset();
    relayPlatform.reset();
}

// The relay, its events and the files stay, so a caller can still pump the relay and read what the
// module left.
void ModuleRig::Kill() {
    ctx.reset();
    game_.reset();
    platform.reset();
}

void ModuleRig::LayOut() {
    const fs::path dir = ModuleDir();
    fs::create_directories(dir);
    // The data path is made absolute because a relative link target is resolved from the link's
    // own directory, not the working directory. Link errors are dropped, so the session goes on
    // without that data.
    if (!options.dataDir.empty()) {
        // The generated data is linked in read-only; what the module writes stays here.
        const fs::path data = fs::absolute(options.dataDir);
        const fs::path games = root.path() / "games";
        std::error_code ignored;
        fs::create_directory_symlink(data / "games" / options.code / "res", dir / "res", ignored);
        fs::create_directory_symlink(data / "games" / "wav", games / "wav", ignored);
        fs::create_directory_symlink(data / "games" / "midi", games / "midi", ignored);
        // Two separate names on a case-sensitive file system; on any other the second link fails
        // as already there, which is ignored.
        for (const char* help : {"TARVONA.HLP", "Tarvona.hlp"})
            fs::create_symlink(data / help, root.path() / help, ignored);
    }
    if (options.casinoCfg)
        WriteBytes(CasinoCfg(), *options.casinoCfg);
    // A module whose params name no options file has no place for gameCfg, so the bytes are not
    // written.
    if (options.gameCfg && !params.optionsFile.empty())
        WriteBytes(dir / std::string(params.optionsFile), *options.gameCfg);
    if (options.saveStore)
        WriteBytes(dir / gk::kSaveStoreFile, *options.saveStore);
}

void ModuleRig::OpenRelay() {
    plat::HeadlessPlatform::Options relayOptions;
    relayOptions.transport = relayTransport.get();
    relayPlatform = std::make_unique<plat::HeadlessPlatform>(relayOptions);
    lobby::RelayCore::Callbacks cb;
    // Read when the relay asks, so a caller's change to account before that moment counts.
    cb.accountFor = [this](plat::HWND) { return account; };
    cb.onBound = [this](plat::HWND m) { events.bound.push_back(m); };
    cb.onBalance = [this](plat::HWND, const gk::AccountRecord& r) { events.balances.push_back(r); };
    cb.onRelayed = [this](plat::HWND, std::uintptr_t kind, std::string_view text) {
        events.relayed.push_back({kind, std::string(text)});
        // A string_view need not end in a null byte, so printf gets the length as well.
        if (options.verbose)
            std::printf("%s %.*s\n", kind == 1 ? ">>" : "<<", static_cast<int>(text.size()),
                        text.data());
    };
    cb.onHandedBack = [this](plat::HWND) { ++events.handedBack; };
    cb.onGone = [this](plat::HWND, bool handedBack) { events.gone.push_back(handedBack); };
    cb.onSavedGame = [this](plat::HWND, const gk::SavedGameFrame& frame) {
        events.savedGames.push_back(frame);
    };
    relay = std::make_unique<lobby::RelayCore>(*relayPlatform, cb);
    relay->Open();
}

plat::HeadlessPlatform::Options ModuleRig::ModuleOptions() {
    plat::HeadlessPlatform::Options moduleOptions;
    moduleOptions.transport = moduleTransport.get();
    moduleOptions.fileRoot = ModuleDir().string();
    return moduleOptions;
}

// The hook is installed even without a relay, hence the early return. Posted messages are handled
// before the flush, so anything they queue can go out in the same call.
void ModuleRig::PumpRelay() {
    if (!relayPlatform)
        return;
    plat::MSG msg;
    while (relayPlatform->PeekMessage(&msg, true)) relayPlatform->DispatchMessage(msg);
    relay->Flush();
}

bool ModuleRig::Start(int showCommand) {
    started = gk::StartModule(*ctx, showCommand);
    if (started)
        gk::EnterMainLoop(*ctx);
    else {
        // A module that left at once counts as ended with result 0; Run then returns 0 instead of
        // the initial -1.
        ended = true;
        exitCode = 0;
    }
    return started;
}

int ModuleRig::Run(std::uint32_t ms) {
    if (ended || !started)
        return exitCode;
    const std::uint32_t deadline = platform->timeGetTime() + ms;
    // The signed difference survives the 32-bit clock wrapping: from 0xFFFFFFF0 with ms 40 the
    // deadline is 0x18, and the difference is still 40, where a plain comparison would stop at
    // once. It holds for ms below 2^31.
    while (!ended && static_cast<std::int32_t>(deadline - platform->timeGetTime()) > 0) {
        if (!gk::PumpOnce(*ctx, &exitCode))
            ended = true;
    }
    return exitCode;
}

// The state is checked before each frame and once more after the last, so a client already there
// costs no frame and maxFrames 0 is a single check. A module that has ended gives false whatever
// its state.
bool ModuleRig::WaitState(int state, int maxFrames) {
    const auto* table = dynamic_cast<const gk::TableGame*>(game_.get());
    if (table == nullptr)
        return false;
    for (int i = 0; i < maxFrames && !ended; ++i) {
        if (table->ClientStateNumber() == state)
            return true;
        Frames(1);
    }
    return !ended && table->ClientStateNumber() == state;
}

void ModuleRig::Click(int x, int y) {
    // Picture coordinates become window coordinates: with the origin at (10, 40), a click at (5,
    // 5) lands on (15, 45).
    platform->Click(ctx->mainWindow, x + ctx->pictureOrigin.x, y + ctx->pictureOrigin.y);
    Frames(1);
}

void ModuleRig::RightClick(int x, int y) {
    const plat::HWND window = ctx->mainWindow;
    const int cx = x + ctx->pictureOrigin.x, cy = y + ctx->pictureOrigin.y;
    platform->InjectMouse(window, plat::WM_MOUSEMOVE, cx, cy);
    platform->InjectMouse(window, plat::WM_RBUTTONDOWN, cx, cy, plat::MK_RBUTTON);
    // No button flag here: the flags name the buttons still down after the event.
    platform->InjectMouse(window, plat::WM_RBUTTONUP, cx, cy);
    Frames(1);
}

// Letters and digits share their upper-case character code with their virtual key, so 'a' becomes
// 0x41. The unsigned char cast matters because toupper is undefined for negative values other than
// EOF.
void ModuleRig::Key(char c) {
    // The key-down is translated into the character, as a keyboard does.
    VirtualKey(static_cast<plat::WPARAM>(std::toupper(static_cast<unsigned char>(c))));
}

void ModuleRig::VirtualKey(plat::WPARAM vk) {
    platform->InjectKeyDown(ctx->mainWindow, vk);
    platform->InjectKeyUp(ctx->mainWindow, vk);
    Frames(1);
}

bool ModuleRig::Shot(const fs::path& file) const {
    return plat::SaveWindowPng(*platform, ctx->mainWindow, file.string());
}

int ModuleRig::PictureAt(int x, int y) const {
    int width = 0, height = 0;
    const auto* picture = platform->Picture(ctx->mainWindow, &width, &height);
    const int px = x + ctx->pictureOrigin.x, py = y + ctx->pictureOrigin.y;
    if (picture == nullptr || px < 0 || py < 0 || px >= width || py >= height)
        return -1;
    // Rows follow one another: in a picture 640 wide, px 3 and py 2 give index 2 * 640 + 3 = 1283.
    return (*picture)[static_cast<std::size_t>(py * width + px)];
}

std::vector<std::string> ModuleRig::Commands() const {
    std::vector<std::string> commands;
    // A message without a command adds an empty string, so indexes here match those of
    // events.relayed.
    for (const Relayed& r : events.relayed) commands.push_back(CommandOf(r.text));
    return commands;
}

std::optional<std::string> ModuleRig::RunScript(std::istream& in, const fs::path& outDir) {
    const auto* table = dynamic_cast<const gk::TableGame*>(game_.get());
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error is the line's place in the
        // script.
        ++number;
        std::istringstream words(line);
        std::string command;
        if (!(words >> command) || command[0] == '#')
            continue;
        auto bad = [&](const char* why) {
            return "line " + std::to_string(number) + ": " + why + ": " + line;
        };
        if (command == "click" || command == "rclick") {
            int x = 0, y = 0;
            if (!(words >> x >> y))
                return bad("expected X Y");
            command == "click" ? Click(x, y) : RightClick(x, y);
        } else if (command == "key") {
            std::string c;
            // Extraction skips white space, so the space key has to be written as "vkey space".
            if (!(words >> c) || c.size() != 1)
                return bad("expected one character");
            Key(c[0]);
        } else if (command == "vkey") {
            std::string name;
            auto vk = (words >> name) ? VirtualKeyNamed(name) : std::nullopt;
            if (!vk)
                return bad("expected escape, space or f1");
            VirtualKey(*vk);
        } else if (command == "frames") {
            int n = 0;
            // Frames casts to unsigned, so a negative count would turn into a huge wait.
            if (!(words >> n) || n < 0)
                return bad("expected a frame count");
            Frames(n);
        } else if (command == "answer") {
            std::string name;
            auto answer = (words >> name) ? AnswerNamed(name) : std::nullopt;
            if (!answer)
                return bad("expected ok, cancel, yes or no");
            // Only queues the answer; unlike a click or key, it runs no frame.
            Answer(*answer);
        } else if (command == "shot") {
            std::string name;
            if (!(words >> name))
                return bad("expected a name");
            if (!Shot(outDir / (name + ".png")))
                return bad("the picture could not be written");
        } else if (command == "wait-state") {
            std::string name;
            std::optional<int> state;
            if (words >> name && table != nullptr)
                state = table->ClientStateNamed(name);
            if (!state)
                return bad("expected a client state name");
            // With no count on the line this default stays. A word that is not a number sets it to
            // 0, leaving one check.
            int maxFrames = 3000;
            words >> maxFrames;
            if (!WaitState(*state, maxFrames))
                return bad("the client never reached that state");
        } else {
            return bad("unknown command");
        }
    }
    return std::nullopt;
}

}  // namespace rig
