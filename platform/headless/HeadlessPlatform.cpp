/*
 * Runs the window system without a screen or a user: boxes answer themselves, dialogs are driven
 * by a script, and input arrives as posted messages. Time is either virtual, moved by waits and
 * synchronous waves, or real time counted from construction. DialogBox hands the script a
 * HeadlessDialog, which acts on the control table and sends the dialog procedure the messages a
 * user's action would cause. Drawing calls are recorded only while HeadlessDialog::Paint has
 * painting_ set. Handlers may end the dialog or change its controls at any message, so the dialog
 * methods check again after moving the focus or sending.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <chrono>
#include <thread>

#include "platform/posix/PosixFiles.h"

namespace plat {

namespace {

// The steady clock does not jump when the system time is set, but its starting point is arbitrary,
// so only differences between two readings mean something.
std::uint64_t SteadyMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// The answer when neither a queued answer nor a responder supplies one: IDYES for the two yes/no
// types, IDOK for the rest. Bits outside kMbTypeMask play no part.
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

// The base class is built first, so it reads options.transport before options is moved from. The
// later initialisers read options_, which must therefore be declared ahead of those members. The
// audio callback adds nothing in real-time mode, where the clock moves by itself.
HeadlessPlatform::HeadlessPlatform(Options options)
    : WindowSystem(options.transport),
      options_(std::move(options)),
      files_(std::make_unique<PosixFiles>(options_.fileRoot)),
      virtualNow_(options_.startTime),
      realStart_(SteadyMs()),
      audio_(*this, [this](std::uint32_t ms) { virtualNow_ += options_.virtualClock ? ms : 0; }) {}

HeadlessPlatform::~HeadlessPlatform() = default;

// Both modes begin at startTime. The real-time value is cut to 32 bits and wraps, so intervals
// should be taken by unsigned subtraction.
std::uint32_t HeadlessPlatform::timeGetTime() {
    if (options_.virtualClock)
        return virtualNow_;
    return static_cast<std::uint32_t>(SteadyMs() - realStart_ + options_.startTime);
}

int HeadlessPlatform::MessageBox(HWND owner, std::string_view text, std::string_view caption,
                                 UINT type) {
    KeyboardTakenByBox();
    // The responder sees this record with answer still 0.
    MessageBoxRecord record{owner, std::string(text), std::string(caption), type, 0, timeGetTime()};
    // A queued answer wins over the responder and is used up by one box; the responder is asked
    // only when the queue is empty.
    if (!answers_.empty()) {
        record.answer = answers_.front();
        answers_.pop_front();
    } else if (responder_) {
        record.answer = responder_(record);
    } else {
        record.answer = FirstButton(type);
    }
    // Added only once answered, so a box opened from within the responder is listed before this
    // one.
    boxes_.push_back(record);
    return record.answer;
}

// Runs the whole dialog inside this call, without a message loop: WM_INITDIALOG, then the script,
// then a forced close if it is still open. A simulated failure or an empty procedure returns -1
// before a window is made or the title is recorded.
LRESULT HeadlessPlatform::DialogBox(HWND, const DialogTemplate& dialog, DialogProc proc) {
    if (dialogsFail_ || !proc)
        return -1;
    KeyboardTakenByBox();
    dialogsShown_.push_back(dialog.title);
    HWND hwnd = CreateDialogWindow(dialog, proc);
    proc(hwnd, WM_INITDIALOG, 0, 0);
    // The first tab stop has the focus unless the procedure gave it to another.
    if (ControlTable* controls = ControlsOf(hwnd); controls != nullptr && controls->focus < 0)
        controls->focus = controls->FirstTabStop();
    HeadlessDialog view(*this, hwnd, dialog);
    // The procedure may have ended the dialog during WM_INITDIALOG; the script is then skipped.
    if (!view.Ended() && dialogScript_)
        dialogScript_(view);
    // A script that leaves the dialog open has it cancelled through the procedure first, so the
    // procedure's own IDCANCEL handling still runs.
    if (!view.Ended())
        view.Press(IDCANCEL);
    if (!view.Ended())
        EndDialog(hwnd, IDCANCEL);  // never leave a test stuck in a dialog
    // The result lives in the window record, so it is copied out before the window is forgotten.
    LRESULT result = *Local(hwnd)->dialogResult;
    ForgetWindow(hwnd);
    return result;
}

bool HeadlessPlatform::WinHelp(HWND hwnd, std::string_view helpFile, UINT command) {
    // HELP_QUIT counts as opened without looking for the file; other commands need it to exist.
    // Failed requests are recorded as well.
    bool opened = command == HELP_QUIT || files_->Exists(helpFile);
    help_.push_back({hwnd, std::string(helpFile), command, opened});
    return opened;
}

// Succeeds only during Paint and for the dialog being painted; at other times there is no surface
// to draw on and no record is kept.
bool HeadlessPlatform::FillRect(HWND dialog, const RECT& rect, Rgb colour) {
    if (!painting_ || painting_->dialog != dialog)
        return false;
    PaintRecord record;
    record.kind = PaintRecord::Kind::Fill;
    record.over = painting_->over;
    record.rect = rect;
    record.colour = colour;
    painting_->records.push_back(std::move(record));
    return true;
}

// Keeps the picture's size and target rectangle but not its pixels.
bool HeadlessPlatform::DrawPicture(HWND dialog, const DialogPicture& picture, const RECT& dst) {
    if (!painting_ || painting_->dialog != dialog || picture.picture.pixels == nullptr)
        return false;
    PaintRecord record;
    record.kind = PaintRecord::Kind::Picture;
    record.over = painting_->over;
    record.rect = dst;
    record.pictureWidth = picture.picture.width;
    record.pictureHeight = picture.picture.height;
    painting_->records.push_back(std::move(record));
    return true;
}

int HeadlessPlatform::DrawText(HWND dialog, std::string_view text, RECT* rect, UINT format,
                               const CellFont& font, Rgb colour) {
    if (rect == nullptr)
        return 0;
    // Measuring needs no surface, so it works outside Paint and leaves no record.
    if (format & DT_CALCRECT)
        return WindowSystem::DrawText(dialog, text, rect, format, font, colour);
    if (!painting_ || painting_->dialog != dialog)
        return 0;
    // Every byte of text has the same width, which keeps line breaks independent of installed
    // fonts: with an advance of 6, ten bytes take 60 pixels.
    int advance = PlainAdvance(font);
    TextLayout layout = LayoutText(text, *rect, format, font.height, [advance](std::string_view s) {
        return static_cast<int>(s.size()) * advance;
    });
    PaintRecord record;
    record.kind = PaintRecord::Kind::Text;
    record.over = painting_->over;
    record.rect = *rect;
    record.colour = colour;
    record.text = std::string(text);
    record.lines = layout.lines;
    record.font = font;
    record.format = format;
    painting_->records.push_back(std::move(record));
    return layout.Height();
}

// Tries the sources of new messages in turn and moves time only if none of them queued one. This
// way a message from a peer or the idle hook is handled at the current virtual time.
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
        // Stops at the end of a playing piece if that comes first. With a 500 ms timeout and 200
        // ms of music left, the clock moves 200 and the Poll below posts the notification on time.
        virtualNow_ += audio_.WaitLimit(timeoutMs.value_or(kIdleStepMs));
        // In real time, a transport has already done the waiting in Pump, so only a platform
        // without one sleeps here.
        audio_.Poll();
    } else if (transport() == nullptr && timeoutMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(*timeoutMs));
    }
}

// Posted, not sent: the window sees the input only when the program takes it from its queue.
void HeadlessPlatform::InjectMouse(HWND hwnd, UINT message, int x, int y, WPARAM keys) {
    PostMessage(hwnd, message, keys, MakeLParam(x, y));
}

// The button is flagged as held on the press but not on the release, because the key state
// describes the moment after the event.
void HeadlessPlatform::Click(HWND hwnd, int x, int y) {
    InjectMouse(hwnd, WM_MOUSEMOVE, x, y);
    InjectMouse(hwnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    InjectMouse(hwnd, WM_LBUTTONUP, x, y);
}

void HeadlessPlatform::InjectKeyDown(HWND hwnd, WPARAM vk, bool autoRepeat) {
    // Bit 0 is a repeat count of 1 and bit 30 says the key was already down, which is how a
    // handler tells auto-repeat from a first press.
    LPARAM flags = 1 | (autoRepeat ? (LPARAM{1} << 30) : 0);
    PostMessage(hwnd, WM_KEYDOWN, vk, flags);
}

void HeadlessPlatform::InjectKeyUp(HWND hwnd, WPARAM vk) {
    // A release has bits 30 and 31 set, for a key that was down and is now going up.
    PostMessage(hwnd, WM_KEYUP, vk, 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

void HeadlessPlatform::InjectChar(HWND hwnd, char ch, bool autoRepeat) {
    LPARAM flags = 1 | (autoRepeat ? (LPARAM{1} << 30) : 0);
    // The cast prevents sign extension: the byte 0xE9 arrives as 233, not as a negative char
    // widened to a huge value.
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

// Points into the window's own record, so the result must not be kept after the window is gone. An
// unknown window gives null and leaves width and height unwritten.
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

// The state is set before the command goes out, so the handler already reads the new one.
void HeadlessDialog::SetChecked(int controlId, bool checked) {
    platform_.CheckDlgButton(hwnd_, controlId, checked ? BST_CHECKED : BST_UNCHECKED);
    Press(controlId);
}

void HeadlessDialog::Press(int controlId) {
    if (Ended())
        return;
    // The id goes in the low word, leaving the notification code in the high word 0, which is a
    // button click. The mask keeps a negative id out of that word: -1 becomes 65535.
    platform_.SendMessage(hwnd_, WM_COMMAND, static_cast<WPARAM>(controlId & 0xFFFF), 0);
}

// A window that no longer exists counts as ended, which lets a script go on calling these methods
// without harm.
bool HeadlessDialog::Ended() const {
    const auto* w = platform_.Local(hwnd_);
    return w == nullptr || w->dialogResult.has_value();
}

const ControlTable* HeadlessDialog::Controls() const {
    return platform_.ControlsOf(hwnd_);
}

const ControlRecord* HeadlessDialog::Control(int controlId) const {
    const ControlTable* table = Controls();
    return table == nullptr ? nullptr : table->Find(controlId);
}

// Clicks as a user would: the focus moves first, then the control changes its own state, and only
// then does the procedure hear of it. False means the control cannot take the click or the dialog
// ended before it took effect.
bool HeadlessDialog::Click(int controlId) {
    ControlTable* table = platform_.ControlsOf(hwnd_);
    if (Ended() || table == nullptr || !table->TakesFocus(controlId))
        return false;
    platform_.MoveDialogFocus(hwnd_, controlId);
    // Moving the focus can send EN_KILLFOCUS to the edit that had it, and that handler may end the
    // dialog. If it is still open and ApplyClick declines, the click counts as made but no command
    // is sent.
    if (Ended() || !table->ApplyClick(controlId))
        return !Ended();
    const ControlRecord* c = table->Find(controlId);
    if (c->kind() == ControlKind::ComboBox || c->kind() == ControlKind::TabControl ||
        c->kind() == ControlKind::ListView || c->IsEdit())
        return true;  // a click only focuses them
    Press(controlId);
    return true;
}

bool HeadlessDialog::Type(int controlId, std::string_view text) {
    ControlTable* table = platform_.ControlsOf(hwnd_);
    const ControlRecord* c = Control(controlId);
    if (Ended() || c == nullptr || !c->IsEdit() || c->ReadOnly() || !c->enabled)
        return false;
    // Leaving the previous edit runs its handler, which may end the dialog or remove this control,
    // hence the second check.
    platform_.MoveDialogFocus(hwnd_, controlId);
    if (Ended() || table->Find(controlId) == nullptr)
        return false;
    table->SetText(controlId, "");  // the text was selected: the first key replaces it
    return table->Type(controlId, text);
}

void HeadlessDialog::Tab(bool backwards) {
    ControlTable* table = platform_.ControlsOf(hwnd_);
    if (Ended() || table == nullptr)
        return;
    // A negative result means there is no tab stop to go to, and the focus stays put.
    int next = table->NextTabStop(table->focus, backwards);
    if (next >= 0)
        platform_.MoveDialogFocus(hwnd_, next);
}

// Follows the order of a real tab change: TCN_SELCHANGING while the old page is current, then the
// switch, then TCN_SELCHANGE with the new page in place. Choosing the current page succeeds
// without either notice.
bool HeadlessDialog::SelectTab(int controlId, int index) {
    const ControlRecord* c = Control(controlId);
    if (Ended() || c == nullptr || c->kind() != ControlKind::TabControl || !c->enabled ||
        index < 0 || static_cast<std::size_t>(index) >= c->items.size())
        return false;
    platform_.MoveDialogFocus(hwnd_, controlId);  // a click on a tab takes the focus first
    c = Control(controlId);                       // the focus loss may have changed the page
    if (Ended() || c == nullptr)
        return false;
    if (c->current == index)
        return true;
    // A local is enough, since SendMessage returns only after the handler is done with the
    // pointer.
    NMHDR notice{hwnd_, controlId, TCN_SELCHANGING};
    platform_.SendMessage(hwnd_, WM_NOTIFY, static_cast<WPARAM>(controlId),
                          reinterpret_cast<LPARAM>(&notice));
    if (Ended() || !platform_.TabCtrlSetCurSel(hwnd_, controlId, index))
        return false;
    notice.code = TCN_SELCHANGE;
    platform_.SendMessage(hwnd_, WM_NOTIFY, static_cast<WPARAM>(controlId),
                          reinterpret_cast<LPARAM>(&notice));
    return true;
}

bool HeadlessDialog::SelectItem(int controlId, int index) {
    const ControlRecord* c = Control(controlId);
    if (Ended() || c == nullptr || c->kind() != ControlKind::ComboBox || !c->enabled)
        return false;
    platform_.MoveDialogFocus(hwnd_, controlId);
    // The selection is set before the sign is tested, so a negative index still reaches
    // ComboBoxSetCurSel but returns false and sends no CBN_SELCHANGE.
    if (!platform_.ComboBoxSetCurSel(hwnd_, controlId, index) || index < 0)
        return false;
    platform_.SendMessage(hwnd_, WM_COMMAND, MakeWParam(controlId, CBN_SELCHANGE), 0);
    return true;
}

bool HeadlessDialog::SelectRow(int controlId, int row) {
    ControlRecord* c = platform_.ControlOf(hwnd_, controlId);
    if (Ended() || c == nullptr || c->kind() != ControlKind::ListView || row < 0 ||
        static_cast<std::size_t>(row) >= c->rows.size() || !c->enabled)
        return false;
    platform_.MoveDialogFocus(hwnd_, controlId);
    // Looked up again because the focus change may have removed the control and left the old
    // pointer dangling.
    c = platform_.ControlOf(hwnd_, controlId);
    if (Ended() || c == nullptr)
        return false;
    // Sets the row directly; the procedure gets no message about it.
    c->current = row;
    return true;
}

// Collects what the procedure draws, first for the dialog itself with over at 0, then once for
// each tab control with its id in over and in WM_PAINT's wParam. A fresh Painting starts the
// records empty.
std::vector<PaintRecord> HeadlessDialog::Paint() {
    const ControlTable* table = Controls();
    if (Ended() || table == nullptr)
        return {};
    platform_.painting_ = HeadlessPlatform::Painting{hwnd_, 0, {}};
    platform_.SendMessage(hwnd_, WM_PAINT, 0, 0);
    // The ids are gathered before the second round of painting, so a handler that changes the
    // table cannot upset the iteration.
    std::vector<int> tabs;
    for (const ControlRecord& c : table->InOrder())
        if (c.kind() == ControlKind::TabControl)
            tabs.push_back(c.id());
    for (int id : tabs) {
        if (Ended() || Control(id) == nullptr)
            break;
        platform_.painting_->over = id;
        platform_.SendMessage(hwnd_, WM_PAINT, static_cast<WPARAM>(id), 0);
    }
    // Taken out before the reset destroys them; after it, drawing calls fail again.
    std::vector<PaintRecord> records = std::move(platform_.painting_->records);
    platform_.painting_.reset();
    return records;
}

bool HeadlessDialog::Exists(int controlId) const {
    return Control(controlId) != nullptr;
}

std::string HeadlessDialog::Text(int controlId) const {
    const ControlTable* table = Controls();
    return table == nullptr ? std::string() : table->Text(controlId);
}

bool HeadlessDialog::Enabled(int controlId) const {
    const ControlRecord* c = Control(controlId);
    return c != nullptr && c->enabled;
}

bool HeadlessDialog::ReadOnly(int controlId) const {
    const ControlRecord* c = Control(controlId);
    return c != nullptr && c->ReadOnly();
}

// A negative value means no control has the focus, and -1 is also the answer once the controls are
// gone.
int HeadlessDialog::Focused() const {
    const ControlTable* table = Controls();
    return table == nullptr ? -1 : table->focus;
}

}  // namespace plat
