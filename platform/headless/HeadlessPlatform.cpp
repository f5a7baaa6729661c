#include "platform/headless/HeadlessPlatform.h"

#include <chrono>
#include <thread>

#include "platform/posix/PosixFiles.h"

namespace plat {

namespace {

std::uint64_t SteadyMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

int FirstButton(UINT type) {
    switch (type & kMbTypeMask) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return IDYES;
        default:
            return IDOK;
    }
}

// With nothing to wait for and no limit, virtual time still moves so loops progress.
constexpr std::uint32_t kIdleStepMs = 1000;

}  // namespace

HeadlessPlatform::HeadlessPlatform() : HeadlessPlatform(Options{}) {}

HeadlessPlatform::HeadlessPlatform(Options options)
    : WindowSystem(options.transport),
      options_(std::move(options)),
      files_(std::make_unique<PosixFiles>(options_.fileRoot)),
      virtualNow_(options_.startTime),
      realStart_(SteadyMs()),
      audio_(*this, [this](std::uint32_t ms) { virtualNow_ += options_.virtualClock ? ms : 0; }) {}

HeadlessPlatform::~HeadlessPlatform() = default;

std::uint32_t HeadlessPlatform::timeGetTime() {
    if (options_.virtualClock)
        return virtualNow_;
    return static_cast<std::uint32_t>(SteadyMs() - realStart_ + options_.startTime);
}

int HeadlessPlatform::MessageBox(HWND owner, std::string_view text, std::string_view caption,
                                 UINT type) {
    KeyboardTakenByBox();
    MessageBoxRecord record{owner, std::string(text), std::string(caption), type, 0, timeGetTime()};
    if (!answers_.empty()) {
        record.answer = answers_.front();
        answers_.pop_front();
    } else if (responder_) {
        record.answer = responder_(record);
    } else {
        record.answer = FirstButton(type);
    }
    boxes_.push_back(record);
    return record.answer;
}

LRESULT HeadlessPlatform::DialogBox(HWND, const DialogTemplate& dialog, DialogProc proc) {
    if (dialogsFail_ || !proc)
        return -1;
    KeyboardTakenByBox();
    dialogsShown_.push_back(dialog.title);
    HWND hwnd = CreateDialogWindow(dialog, proc);
    proc(hwnd, WM_INITDIALOG, 0, 0);
    HeadlessDialog view(*this, hwnd, dialog);
    if (!view.Ended() && dialogScript_)
        dialogScript_(view);
    if (!view.Ended())
        view.Press(IDCANCEL);
    if (!view.Ended())
        EndDialog(hwnd, IDCANCEL);  // never leave a test stuck in a dialog
    LRESULT result = *Local(hwnd)->dialogResult;
    ForgetWindow(hwnd);
    return result;
}

bool HeadlessPlatform::WinHelp(HWND hwnd, std::string_view helpFile, UINT command) {
    bool opened = command == HELP_QUIT || files_->Exists(helpFile);
    help_.push_back({hwnd, std::string(helpFile), command, opened});
    return opened;
}

void HeadlessPlatform::WaitForEvents(std::optional<std::uint32_t> timeoutMs) {
    if (audio_.Poll())
        return;
    if (Transport* t = transport()) {
        // A real peer may be on the other end: wait for it in real time only.
        t->Pump(options_.virtualClock ? 0 : timeoutMs.value_or(kIdleStepMs));
        if (HasQueuedMessages())
            return;
    }
    if (idleHook_) {
        idleHook_();
        if (HasQueuedMessages())
            return;
    }
    if (options_.virtualClock) {
        virtualNow_ += audio_.WaitLimit(timeoutMs.value_or(kIdleStepMs));
        audio_.Poll();
    } else if (transport() == nullptr && timeoutMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(*timeoutMs));
    }
}

void HeadlessPlatform::InjectMouse(HWND hwnd, UINT message, int x, int y, WPARAM keys) {
    PostMessage(hwnd, message, keys, MakeLParam(x, y));
}

void HeadlessPlatform::Click(HWND hwnd, int x, int y) {
    InjectMouse(hwnd, WM_MOUSEMOVE, x, y);
    InjectMouse(hwnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    InjectMouse(hwnd, WM_LBUTTONUP, x, y);
}

void HeadlessPlatform::InjectKeyDown(HWND hwnd, WPARAM vk, bool autoRepeat) {
    LPARAM flags = 1 | (autoRepeat ? (LPARAM{1} << 30) : 0);
    PostMessage(hwnd, WM_KEYDOWN, vk, flags);
}

void HeadlessPlatform::InjectKeyUp(HWND hwnd, WPARAM vk) {
    PostMessage(hwnd, WM_KEYUP, vk, 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

void HeadlessPlatform::InjectChar(HWND hwnd, char ch, bool autoRepeat) {
    LPARAM flags = 1 | (autoRepeat ? (LPARAM{1} << 30) : 0);
    PostMessage(hwnd, WM_CHAR, static_cast<unsigned char>(ch), flags);
}

bool HeadlessPlatform::IsMaximized(HWND hwnd) const {
    const Window* w = Local(hwnd);
    return w != nullptr && w->maximized;
}

bool HeadlessPlatform::IsMinimized(HWND hwnd) const {
    const Window* w = Local(hwnd);
    return w != nullptr && w->minimized;
}

int HeadlessPlatform::ForegroundCount(HWND hwnd) const {
    const Window* w = Local(hwnd);
    return w == nullptr ? 0 : w->foregroundCount;
}

const std::vector<std::uint8_t>* HeadlessPlatform::Picture(HWND hwnd, int* width,
                                                           int* height) const {
    const Window* w = Local(hwnd);
    if (w == nullptr)
        return nullptr;
    if (width != nullptr)
        *width = w->pictureWidth;
    if (height != nullptr)
        *height = w->pictureHeight;
    return &w->picture;
}

const PaletteEntries* HeadlessPlatform::PaletteOf(HWND hwnd) const {
    const Window* w = Local(hwnd);
    return w == nullptr ? nullptr : &w->palette;
}

// --- dialogs ----------------------------------------------------------------------------------

int HeadlessDialog::IsChecked(int controlId) {
    return platform_.IsDlgButtonChecked(hwnd_, controlId);
}

void HeadlessDialog::SetChecked(int controlId, bool checked) {
    platform_.CheckDlgButton(hwnd_, controlId, checked ? BST_CHECKED : BST_UNCHECKED);
    Press(controlId);
}

void HeadlessDialog::Press(int controlId) {
    if (Ended())
        return;
    platform_.SendMessage(hwnd_, WM_COMMAND, static_cast<WPARAM>(controlId & 0xFFFF), 0);
}

bool HeadlessDialog::Ended() const {
    const auto* w = platform_.Local(hwnd_);
    return w == nullptr || w->dialogResult.has_value();
}

}  // namespace plat
