#include "ShotSession.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <random>
#include <sstream>

#include "bj/module/Registration.h"
#include "gamekit/messaging/TagList.h"
#include "gamekit/shell/ModuleShell.h"
#include "headless/PngWriter.h"

namespace shot {

namespace fs = std::filesystem;

namespace {

fs::path NewRoot() {
    std::random_device rd;
    for (;;) {
        fs::path p = fs::temp_directory_path() / ("casino-shot-" + std::to_string(rd()));
        if (fs::create_directory(p))
            return p;
    }
}

void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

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

std::string CommandOf(const std::string& text) {
    gk::TagList list;
    list.Decode(text);
    const std::string* command = list.ValueOf("command");
    return command != nullptr ? *command : std::string();
}

Session::Session(SessionOptions options) : options_(std::move(options)), root_(NewRoot()) {
    relayTransport_ = network_.NewTransport();
    moduleTransport_ = network_.NewTransport();
    plat::HeadlessPlatform::Options relayOptions;
    relayOptions.transport = relayTransport_.get();
    relayPlatform_ = std::make_unique<plat::HeadlessPlatform>(relayOptions);
    lobby::RelayCore::Callbacks cb;
    cb.accountFor = [this](plat::HWND) {
        gk::AccountRecord account;
        std::strcpy(account.user, "Player");
        std::strcpy(account.mode, "OFFLINE");
        account.balance = options_.balance;
        return account;
    };
    cb.onBalance = [this](plat::HWND, const gk::AccountRecord& r) { balances_.push_back(r); };
    cb.onRelayed = [this](plat::HWND, std::uintptr_t kind, std::string_view text) {
        relayed_.push_back({kind, std::string(text)});
        if (options_.verbose)
            std::printf("%s %.*s\n", kind == 1 ? ">>" : "<<", static_cast<int>(text.size()),
                        text.data());
    };
    relay_ = std::make_unique<lobby::RelayCore>(*relayPlatform_, cb);
    relay_->Open();
}

Session::~Session() {
    ctx_.reset();
    game_.reset();
    platform_.reset();
    relay_.reset();
    relayPlatform_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void Session::LayOut() {
    // The generated data is linked in read-only; what the module writes stays in the root.
    const fs::path games = root_ / "games";
    fs::create_directories(games / "BJ");
    const fs::path data = fs::absolute(options_.dataDir);
    std::error_code ignored;
    fs::create_directory_symlink(data / "games" / "BJ" / "res", games / "BJ" / "res", ignored);
    fs::create_directory_symlink(data / "games" / "wav", games / "wav", ignored);
    fs::create_directory_symlink(data / "games" / "midi", games / "midi", ignored);
    fs::create_symlink(data / "TARVONA.HLP", root_ / "TARVONA.HLP", ignored);
    if (options_.casinoCfg)
        WriteBytes(root_ / "Casino.cfg", *options_.casinoCfg);
    if (options_.gameCfg)
        WriteBytes(games / "BJ" / "BJack.cfg", *options_.gameCfg);
}

bool Session::Start() {
    LayOut();
    plat::HeadlessPlatform::Options moduleOptions;
    moduleOptions.transport = moduleTransport_.get();
    moduleOptions.fileRoot = moduleDir().string();
    platform_ = std::make_unique<plat::HeadlessPlatform>(moduleOptions);
    platform_->SetIdleHook([this] { PumpRelay(); });
    game_ = std::make_unique<bj::BjGame>(*platform_);
    if (options_.seed)
        game_->SetSeed(*options_.seed);
    if (options_.money != nullptr)
        game_->UseMoney(*options_.money);
    if (options_.server)
        game_->UseServer(options_.server);
    ctx_ = std::make_unique<gk::ModuleContext>(*platform_, bj::kBlackJackParams, *game_);
    if (!gk::StartModule(*ctx_, plat::SW_SHOWNORMAL)) {
        ended_ = true;
        exitCode_ = 0;
        return false;
    }
    gk::EnterMainLoop(*ctx_);
    return true;
}

void Session::PumpRelay() {
    plat::MSG msg;
    while (relayPlatform_->PeekMessage(&msg, true)) relayPlatform_->DispatchMessage(msg);
    relay_->Flush();
}

void Session::Frames(int n) {
    if (ended_ || !platform_)
        return;
    const std::uint32_t deadline =
        platform_->timeGetTime() + static_cast<std::uint32_t>(n) * kFrameMs;
    while (!ended_ && static_cast<std::int32_t>(deadline - platform_->timeGetTime()) > 0) {
        if (!gk::PumpOnce(*ctx_, &exitCode_))
            ended_ = true;
    }
}

bool Session::WaitState(bj::ClientState state, int maxFrames) {
    for (int i = 0; i < maxFrames && !ended_; ++i) {
        if (this->state() == state)
            return true;
        Frames(1);
    }
    return !ended_ && this->state() == state;
}

void Session::Click(int x, int y) {
    platform_->Click(Window(), x + Origin().x, y + Origin().y);
    Frames(1);
}

void Session::RightClick(int x, int y) {
    const int cx = x + Origin().x, cy = y + Origin().y;
    platform_->InjectMouse(Window(), plat::WM_MOUSEMOVE, cx, cy);
    platform_->InjectMouse(Window(), plat::WM_RBUTTONDOWN, cx, cy, plat::MK_RBUTTON);
    platform_->InjectMouse(Window(), plat::WM_RBUTTONUP, cx, cy);
    Frames(1);
}

void Session::Key(char c) {
    const auto vk = static_cast<plat::WPARAM>(std::toupper(static_cast<unsigned char>(c)));
    // The key-down is translated into the character, as a keyboard does.
    platform_->InjectKeyDown(Window(), vk);
    platform_->InjectKeyUp(Window(), vk);
    Frames(1);
}

void Session::VirtualKey(plat::WPARAM vk) {
    platform_->InjectKeyDown(Window(), vk);
    platform_->InjectKeyUp(Window(), vk);
    Frames(1);
}

bool Session::Shot(const fs::path& file) const {
    return plat::SaveWindowPng(*platform_, ctx_->mainWindow, file.string());
}

int Session::PictureAt(int x, int y) const {
    int width = 0, height = 0;
    const auto* picture = platform_->Picture(ctx_->mainWindow, &width, &height);
    const int px = x + ctx_->pictureOrigin.x, py = y + ctx_->pictureOrigin.y;
    if (picture == nullptr || px < 0 || py < 0 || px >= width || py >= height)
        return -1;
    return (*picture)[static_cast<std::size_t>(py * width + px)];
}

std::vector<std::string> Session::Commands() const {
    std::vector<std::string> commands;
    for (const Relayed& r : relayed_) commands.push_back(CommandOf(r.text));
    return commands;
}

std::optional<std::string> Session::RunScript(std::istream& in, const fs::path& outDir) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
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
            if (!(words >> n) || n < 0)
                return bad("expected a frame count");
            Frames(n);
        } else if (command == "answer") {
            std::string name;
            auto answer = (words >> name) ? AnswerNamed(name) : std::nullopt;
            if (!answer)
                return bad("expected ok, cancel, yes or no");
            Answer(*answer);
        } else if (command == "shot") {
            std::string name;
            if (!(words >> name))
                return bad("expected a name");
            if (!Shot(outDir / (name + ".png")))
                return bad("the picture could not be written");
        } else if (command == "wait-state") {
            std::string name;
            bj::ClientState state;
            if (!(words >> name) || !bj::ClientStateFromName(name, &state))
                return bad("expected a client state name");
            int maxFrames = 3000;
            words >> maxFrames;
            if (!WaitState(state, maxFrames))
                return bad("the client never reached that state");
        } else {
            return bad("unknown command");
        }
    }
    return std::nullopt;
}

}  // namespace shot
