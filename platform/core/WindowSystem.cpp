/*
 * Keeps one program's windows, message queue, focus, accelerators and dialogs, and lets windows of
 * other processes be used through the same calls. A handle is either a local window in windows_ or
 * a proxy in remotes_, and most calls branch on that. SendMessage runs a local procedure at once,
 * or turns the message into a WireMessage for the transport. Incoming wire messages reach
 * DeliverFromWire, which puts the proxy in place of the sender's window and feeds the normal send
 * or post path. Top-level windows publish their class name so that a peer's FindWindow can connect
 * to them.
 */
#include "platform/core/WindowSystem.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace plat {

namespace {

// Window operations on another process's window travel as messages in a private range
// that the receiving window system handles itself.
constexpr UINT kOpIsIconic = 0xBF00;
constexpr UINT kOpShowWindow = 0xBF01;
constexpr UINT kOpForeground = 0xBF02;
constexpr UINT kOpFocus = 0xBF03;
constexpr UINT kOpIsZoomed = 0xBF04;
// SendMessage, DispatchMessage and DeliverFromWire test only these inclusive bounds, so a new
// operation must lie between them or it would go to the window procedure instead of
// HandlePlatformOp.
constexpr UINT kOpFirst = kOpIsIconic;
constexpr UINT kOpLast = kOpIsZoomed;

bool SameClass(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters: tolower is undefined for a negative char, which bytes above 127
               // can be.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Gives the lower-case key under which names are published, connected to and remembered, so
// "Viewer" and "VIEWER" both become "viewer" and meet in maps that compare exactly.
std::string PublishedClassName(std::string_view className) {
    std::string name(className);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// A null transport is allowed and leaves a purely local window system. Otherwise the transport
// must outlive this object, as the destructor still calls it.
WindowSystem::WindowSystem(Transport* transport) : transport_(transport) {
    if (transport_ != nullptr)
        transport_->SetHandler(this);
}

WindowSystem::~WindowSystem() {
    if (transport_ == nullptr)
        return;
    // Names go first so that no new peer connects while the channels are being closed. The handler
    // is cleared last, after which the transport no longer points at this object.
    for (auto& [name, hwnd] : published_) transport_->Unpublish(name);
    for (auto& [hwnd, remote] : remotes_) transport_->Close(remote.channel);
    transport_->SetHandler(nullptr);
}

// --- windows -------------------------------------------------------------------------------

WindowSystem::Window* WindowSystem::Local(HWND hwnd) {
    // Null means the handle is unknown or is a proxy. The window is held by a unique_ptr, so the
    // pointer survives changes to the map until this window itself is erased.
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.get();
}

const WindowSystem::Window* WindowSystem::Local(HWND hwnd) const {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.get();
}

WindowSystem::Remote* WindowSystem::RemoteOf(HWND hwnd) {
    // The result points into remotes_ and dangles once ForgetRemote erases the entry, so copy what
    // is needed before any call that can close the channel.
    auto it = remotes_.find(hwnd);
    return it == remotes_.end() ? nullptr : &it->second;
}

std::optional<std::int64_t> WindowSystem::ProcessOfWindow(HWND hwnd) {
    const Remote* remote = RemoteOf(hwnd);
    if (remote == nullptr || transport_ == nullptr)
        return std::nullopt;
    return transport_->PeerProcess(remote->channel);
}

bool WindowSystem::IsRemote(HWND hwnd) const {
    return remotes_.count(hwnd) != 0;
}

bool WindowSystem::RegisterClass(const WindowClass& cls) {
    // The first registration of a name stands; a duplicate is refused, not replaced.
    if (cls.name.empty() || classes_.count(cls.name) != 0)
        return false;
    classes_[cls.name] = cls;
    return true;
}

HWND WindowSystem::CreateWindow(const CreateWindowParams& params) {
    auto cls = classes_.find(params.className);
    // The built-in static class needs no registration, but a registered class found under the
    // requested name takes precedence over it.
    bool isStatic = cls == classes_.end() && SameClass(params.className, kStaticClass);
    if (cls == classes_.end() && !isStatic)
        return 0;
    bool child = (params.style & WS_CHILD) != 0;
    // A child's parent must be a window of this process; a proxy is refused because Local does not
    // find it.
    if (child && Local(params.parent) == nullptr)
        return 0;
    auto w = std::make_unique<Window>();
    w->id = nextLocal_;
    // The counter moves on even if WM_CREATE later refuses the window, so a failed handle is not
    // given out again.
    nextLocal_ += 4;
    w->className = params.className;
    w->title = params.title;
    w->style = params.style;
    w->normalRect = {params.x, params.y, params.x + params.width, params.y + params.height};
    w->maximized = (params.style & WS_MAXIMIZE) != 0;
    // Only a child becomes visible here. A top-level window starts hidden so that the ShowWindow
    // call at the end sees a change and sends the first WM_SIZE.
    w->visible = child && (params.style & WS_VISIBLE) != 0;
    w->parent = child ? params.parent : 0;
    // A static window is left without a procedure, and its messages fall through to DefWindowProc.
    if (!isStatic)
        w->proc = cls->second.proc;
    HWND id = w->id;
    windows_[id] = std::move(w);
    // The window must already be in windows_, since SendMessage finds it by handle. A result of -1
    // vetoes the creation, and the window is dropped without a WM_DESTROY.
    if (SendMessage(id, WM_CREATE, 0, 0) == -1) {
        windows_.erase(id);
        return 0;
    }
    if (child)
        return id;
    std::string published = PublishedClassName(params.className);
    // One window stands for each published name: a second window of the same class leaves the
    // entry alone, and peers that connect are still tied to the first.
    if (transport_ != nullptr && published_.count(published) == 0 && transport_->Publish(published))
        published_[published] = id;
    if (params.style & WS_VISIBLE)
        ShowWindow(id, (params.style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    return id;
}

// Drops everything that refers to the window before freeing it: published names, peer connections,
// queued messages and focus. It sends no message; DestroyWindow has done that by then.
void WindowSystem::ForgetWindow(HWND hwnd) {
    for (auto it = published_.begin(); it != published_.end();) {
        if (it->second == hwnd) {
            if (transport_ != nullptr)
                transport_->Unpublish(it->first);
            it = published_.erase(it);
        } else {
            ++it;
        }
    }
    // Peers that talked to this window see it gone, as they would when its process ends.
    std::vector<HWND> talkedTo;
    // Proxies are gathered first because ForgetRemote erases from remotes_, which would invalidate
    // this loop.
    for (auto& [proxy, remote] : remotes_)
        if (remote.localWindow == hwnd)
            talkedTo.push_back(proxy);
    for (HWND proxy : talkedTo) {
        // The channel is read from the entry, so closing comes before forgetting.
        if (transport_ != nullptr)
            transport_->Close(remotes_[proxy].channel);
        ForgetRemote(proxy);
    }
    // Otherwise PeekMessage would still hand out messages for a window that no longer exists.
    std::erase_if(queue_, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
    if (focus_ == hwnd)
        focus_ = 0;
    windows_.erase(hwnd);
}

bool WindowSystem::DestroyWindow(HWND hwnd) {
    if (Local(hwnd) == nullptr)
        return false;
    // A window takes its children with it, before itself.
    std::vector<HWND> children;
    // The handles are collected before any is destroyed, because each recursive call erases from
    // windows_.
    for (auto& [id, w] : windows_)
        if (w->parent == hwnd)
            children.push_back(id);
    for (HWND childWindow : children) DestroyWindow(childWindow);
    // Sent while the window is still registered, so its procedure can use the handle a last time;
    // ForgetWindow then frees it.
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    ForgetWindow(hwnd);
    return true;
}

// Looks in three places in turn: this process's own top-level windows, peers already connected
// under that class, then a new connection. Dialogs and children are not matched.
HWND WindowSystem::FindWindow(std::string_view className) {
    for (auto& [id, w] : windows_)
        if (!w->isDialog && w->parent == 0 && SameClass(w->className, className))
            return id;
    // Reusing the proxy keeps one handle and one channel per class, however often a caller looks
    // the window up.
    if (auto it = connectedByClass_.find(PublishedClassName(className));
        it != connectedByClass_.end())
        return it->second;
    if (transport_ == nullptr)
        return 0;
    auto channel = transport_->Connect(PublishedClassName(className));
    if (!channel)
        return 0;
    // No local window is tied to the connection yet. The first message that names one of ours
    // fills it in; until then incoming messages go to DefaultLocalWindow.
    return NewProxy(*channel, std::string(className), 0);
}

bool WindowSystem::IsWindow(HWND hwnd) {
    if (Local(hwnd) != nullptr)
        return true;
    return RemoteOf(hwnd) != nullptr;
}

// Derives the client size from the outer size, with its origin at 0,0. With frames of 4 and a
// caption of 20, a framed and captioned 640 by 480 window gives 640 - 8 = 632 by 480 - 8 - 20 =
// 452. A minimised window gives an empty rectangle.
RECT WindowSystem::ClientRectOf(const Window& w) {
    if (w.minimized)
        return {0, 0, 0, 0};
    SystemInfo si = GetSystemInfo();
    // A maximised window fills the screen unless it is a popup, which keeps the size from
    // normalRect.
    if (w.maximized && (w.style & WS_POPUP) == 0)
        return {0, 0, si.screenWidth, si.screenHeight};
    int width = w.normalRect.Width();
    int height = w.normalRect.Height();
    if (w.style & WS_THICKFRAME) {
        width -= 2 * si.frameWidth;
        height -= 2 * si.frameHeight;
    }
    // WS_CAPTION is made of two bits, so both must be set; a plain border shares one of them and
    // takes no caption height.
    if ((w.style & WS_CAPTION) == WS_CAPTION)
        height -= si.captionHeight;
    // A window smaller than its own frame gets zero, not a negative size.
    return {0, 0, std::max(width, 0), std::max(height, 0)};
}

// Changes only the state flags; normalRect is left alone so that the window can return to it. The
// caller works out whether a WM_SIZE is due.
void WindowSystem::ApplyShowCommand(Window& w, int showCmd) {
    switch (showCmd) {
        case SW_HIDE:
            w.visible = false;
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            w.visible = true;
            // Restoring a minimised window brings back the state it had before.
            if (showCmd == SW_RESTORE && w.minimized)
                w.minimized = false;
            else
                w.minimized = w.maximized = false;
            break;
        case SW_SHOWMAXIMIZED:
            w.visible = true;
            w.minimized = false;
            w.maximized = true;
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            w.visible = true;
            // The maximized flag is kept, so SW_RESTORE brings a window that was maximised before
            // back to that state.
            w.minimized = true;
            break;
        // SW_SHOW arrives here: the window becomes visible and stays minimised or maximised as it
        // was.
        default:
            w.visible = true;
            break;
    }
}

bool WindowSystem::ShowWindow(HWND hwnd, int showCmd) {
    if (RemoteOf(hwnd) != nullptr) {
        // For a proxy the result means that the peer handled the request, as HandlePlatformOp
        // answers 1 whatever the earlier visibility. For a local window it is the earlier
        // visibility.
        return SendMessage(hwnd, kOpShowWindow, static_cast<WPARAM>(showCmd), 0) != 0;
    }
    Window* w = Local(hwnd);
    if (w == nullptr)
        return false;
    // The old state is saved so that WM_SIZE goes out only when a visible window really changed; a
    // repeated SW_SHOW sends nothing.
    bool wasVisible = w->visible;
    RECT before = ClientRectOf(*w);
    bool wasMax = w->maximized, wasMin = w->minimized;
    ApplyShowCommand(*w, showCmd);
    RECT after = ClientRectOf(*w);
    if (w->visible &&
        (!wasVisible || wasMax != w->maximized || wasMin != w->minimized || !(before == after))) {
        // Minimised is tested first because a window can carry both flags at once.
        WPARAM kind = w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessage(hwnd, WM_SIZE, kind, MakeLParam(after.Width(), after.Height()));
    }
    return wasVisible;
}

bool WindowSystem::UpdateWindow(HWND hwnd) {
    Window* w = Local(hwnd);
    if (w == nullptr)
        return false;
    // Painting happens at once inside this call, not through the queue. A hidden window is
    // skipped, and the call still returns true.
    if (w->visible)
        SendMessage(hwnd, WM_PAINT, 0, 0);
    return true;
}

bool WindowSystem::IsIconic(HWND hwnd) {
    // The question travels to the peer, whose HandlePlatformOp calls IsIconic on its own window.
    // If the send fails, the answer is false.
    if (RemoteOf(hwnd) != nullptr)
        return SendMessage(hwnd, kOpIsIconic, 0, 0) != 0;
    Window* w = Local(hwnd);
    return w != nullptr && w->visible && w->minimized;
}

bool WindowSystem::IsZoomed(HWND hwnd) {
    if (RemoteOf(hwnd) != nullptr)
        return SendMessage(hwnd, kOpIsZoomed, 0, 0) != 0;
    Window* w = Local(hwnd);
    // A window minimised from the maximised state has both flags set and does not count as zoomed.
    return w != nullptr && w->maximized && !w->minimized;
}

bool WindowSystem::IsWindowVisible(HWND hwnd) {
    Window* w = Local(hwnd);
    return w != nullptr && w->visible;
}

bool WindowSystem::SetForegroundWindow(HWND hwnd) {
    if (RemoteOf(hwnd) != nullptr)
        return SendMessage(hwnd, kOpForeground, 0, 0) != 0;
    Window* w = Local(hwnd);
    if (w == nullptr)
        return false;
    ++w->foregroundCount;
    return true;
}

HWND WindowSystem::SetFocus(HWND hwnd) {
    // Read before anything changes, as the old focus is the return value in every branch. An
    // unknown handle leaves the focus where it was.
    HWND previous = focus_;
    if (RemoteOf(hwnd) != nullptr) {
        // Focus cannot be taken across processes; the peer is asked to take it itself.
        PostMessage(hwnd, kOpFocus, 0, 0);
        // No window of this process has the focus once a peer has been asked to take it.
        focus_ = 0;
    } else if (Local(hwnd) != nullptr) {
        focus_ = hwnd;
    }
    return previous;
}

bool WindowSystem::SetWindowText(HWND hwnd, std::string_view text) {
    Window* w = Local(hwnd);
    if (w == nullptr)
        return false;
    w->title = std::string(text);
    return true;
}

std::string WindowSystem::GetWindowText(HWND hwnd) {
    Window* w = Local(hwnd);
    return w == nullptr ? std::string() : w->title;
}

bool WindowSystem::GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = Local(hwnd);
    if (w == nullptr || rect == nullptr)
        return false;
    *rect = ClientRectOf(*w);
    return true;
}

bool WindowSystem::GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = Local(hwnd);
    if (w == nullptr || rect == nullptr)
        return false;
    // A maximised window reports the whole screen; a minimised one reports normalRect, the place
    // it would return to.
    if (w->maximized && !w->minimized) {
        SystemInfo si = GetSystemInfo();
        *rect = {0, 0, si.screenWidth, si.screenHeight};
    } else {
        *rect = w->normalRect;
    }
    return true;
}

bool WindowSystem::MoveWindow(HWND hwnd, int x, int y, int width, int height) {
    Window* w = Local(hwnd);
    if (w == nullptr)
        return false;
    RECT before = ClientRectOf(*w);
    // The rectangle holds edges, not sizes: x 10 with width 200 gives a right edge of 210.
    w->normalRect = {x, y, x + width, y + height};
    w->maximized = w->minimized = false;
    RECT after = ClientRectOf(*w);
    // Only a change of client size is announced, so moving a window without resizing it sends
    // nothing.
    if (!(before == after))
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MakeLParam(after.Width(), after.Height()));
    return true;
}

bool WindowSystem::GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    Window* w = Local(hwnd);
    if (w == nullptr || placement == nullptr)
        return false;
    // Minimised wins over maximised, since both flags may be set. The normal position is reported
    // in each state because show commands do not alter it.
    placement->showCmd = w->minimized   ? SW_SHOWMINIMIZED
                         : w->maximized ? SW_SHOWMAXIMIZED
                                        : SW_SHOWNORMAL;
    placement->normalPosition = w->normalRect;
    return true;
}

bool WindowSystem::InvalidateRect(HWND hwnd, const RECT*) {
    return Local(hwnd) != nullptr;
}

// --- messages ------------------------------------------------------------------------------

std::optional<std::string> WindowSystem::RegisteredName(UINT id) const {
    // The map is keyed by name, so finding a name from its number takes a walk over the entries.
    for (auto& [name, value] : registered_)
        if (value == id)
            return name;
    return std::nullopt;
}

// Returns the same id for the same name throughout this window system, and 0 for an empty name or
// a full table. Another process may number the name differently, which is why ToWire sends the
// name.
UINT WindowSystem::RegisterWindowMessage(std::string_view name) {
    if (name.empty())
        return 0;
    auto it = registered_.find(name);
    if (it != registered_.end())
        return it->second;
    if (registered_.size() >= 0x3FFF)
        return 0;
    // Ids follow the order of registration: the first name gets kFirstRegisteredMessage, the
    // second one more. With the cap above, the highest is kFirstRegisteredMessage + 0x3FFE.
    UINT id = kFirstRegisteredMessage + static_cast<UINT>(registered_.size());
    registered_.emplace(std::string(name), id);
    return id;
}

std::optional<WireMessage> WindowSystem::ToWire(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    WireMessage m;
    if (msg >= kFirstRegisteredMessage) {
        auto name = RegisteredName(msg);
        // An id in the registered range without a name cannot be explained to a peer, so the
        // message is not sent.
        if (!name)
            return std::nullopt;
        m.registeredName = *name;
    } else {
        m.msg = msg;
    }
    m.wParam = wParam;
    m.lParam = lParam;
    // A local handle means nothing in another process. The flag tells the receiver to replace the
    // value with its own proxy for this side.
    if (Local(static_cast<HWND>(wParam)) != nullptr && wParam != 0)
        m.windowRefs |= WireMessage::kWParamIsSender;
    if (msg == WM_COPYDATA) {
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // A null data pointer is accepted only together with a zero length.
        if (cds == nullptr || (cds->cbData > 0 && cds->lpData == nullptr))
            return std::nullopt;
        m.hasCopyData = true;
        m.copyKind = cds->dwData;
        const auto* bytes = static_cast<const std::uint8_t*>(cds->lpData);
        // The bytes are copied into the message, which then no longer depends on the caller's
        // block. The pointer in lParam is cleared below, as it has no meaning to the peer.
        m.copyData.assign(bytes, bytes + cds->cbData);
        m.lParam = 0;
    } else if (lParam != 0 && Local(static_cast<HWND>(lParam)) != nullptr) {
        m.windowRefs |= WireMessage::kLParamIsSender;
    }
    return m;
}

HWND WindowSystem::DefaultLocalWindow() const {
    // Takes the first top-level window that is not a dialog, as the receiver for peers that have
    // not been tied to a particular window.
    for (auto& [id, w] : windows_)
        if (!w->isDialog && w->parent == 0)
            return id;
    return 0;
}

bool WindowSystem::PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (Remote* r = RemoteOf(hwnd)) {
        // Copy data cannot be posted: its block is promised only for the length of a send, and
        // DeliverFromWire rejects it on the other side too.
        if (transport_ == nullptr || msg == WM_COPYDATA)
            return false;
        auto wire = ToWire(hwnd, msg, wParam, lParam);
        if (!wire)
            return false;
        // A post ties the connection to a local window only if none is set, whereas ToRemote
        // replaces the tie on each send that names one. If both parameters name windows, wParam is
        // used.
        if (wire->windowRefs != 0 && r->localWindow == 0)
            r->localWindow = static_cast<HWND>((wire->windowRefs & WireMessage::kWParamIsSender)
                                                   ? wParam
                                                   : static_cast<WPARAM>(lParam));
        return transport_->Post(r->channel, *wire);
    }
    // Handle 0 is accepted and queued for the program's own loop; DispatchMessage ignores such a
    // message.
    if (hwnd != 0 && Local(hwnd) == nullptr)
        return false;
    queue_.push_back({hwnd, msg, wParam, lParam, timeGetTime()});
    return true;
}

std::optional<WireMessage> WindowSystem::ToRemote(Remote& r, UINT msg, WPARAM wParam,
                                                  LPARAM lParam) {
    if (transport_ == nullptr)
        return std::nullopt;
    // Prepares a send for SendMessage and SendMessageCallback. No result means that there is no
    // transport or that ToWire refused the message.
    auto wire = ToWire(0, msg, wParam, lParam);
    if (!wire)
        return std::nullopt;
    // The peer answers to the window we name as ourselves.
    if (wire->windowRefs & WireMessage::kWParamIsSender)
        r.localWindow = static_cast<HWND>(wParam);
    else if (wire->windowRefs & WireMessage::kLParamIsSender)
        r.localWindow = static_cast<HWND>(lParam);
    return wire;
}

LRESULT WindowSystem::SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (Remote* r = RemoteOf(hwnd)) {
        auto wire = ToRemote(*r, msg, wParam, lParam);
        if (!wire)
            return 0;
        // Taken out of the entry first, because nested calls during the send can close the channel
        // and erase what r points to.
        ChannelId channel = r->channel;
        auto result = transport_->Send(channel, *wire, sendTimeoutMs_);
        // A failed send gives 0, which the caller cannot tell from a peer that answered 0.
        return result.value_or(0);
    }
    Window* w = Local(hwnd);
    if (w == nullptr)
        return 0;
    // Platform operations are answered here and do not reach the window's own procedure.
    if (msg >= kOpFirst && msg <= kOpLast)
        return HandlePlatformOp(hwnd, msg, wParam);
    WindowProc proc = w->proc;  // the window may go away inside its own procedure
    return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

// For a local window done runs before this returns. For a proxy the transport decides when it
// runs, and a send that fails after being accepted is reported as 0.
bool WindowSystem::SendMessageCallback(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                       std::function<void(LRESULT)> done) {
    if (!done)
        return false;
    if (Remote* r = RemoteOf(hwnd)) {
        auto wire = ToRemote(*r, msg, wParam, lParam);
        if (!wire)
            return false;
        return transport_->SendAsync(
            r->channel, *wire, sendTimeoutMs_,
            [done = std::move(done)](std::optional<LRESULT> result) { done(result.value_or(0)); });
    }
    if (Local(hwnd) == nullptr)
        return false;
    done(SendMessage(hwnd, msg, wParam, lParam));
    return true;
}

// Sends can nest, so the senders form a stack and the top one belongs to the message being handled
// now. It is 0 outside a send from a peer.
HWND WindowSystem::CurrentSender() {
    return senders_.empty() ? 0 : senders_.back();
}

bool WindowSystem::PeekMessage(MSG* msg, bool remove) {
    // The transport is pumped only when nothing is waiting, so queued messages are handed out
    // first.
    if (transport_ != nullptr && queue_.empty())
        transport_->Pump(0);
    if (!queue_.empty()) {
        if (msg != nullptr)
            *msg = queue_.front();
        if (remove)
            queue_.pop_front();
        return true;
    }
    // Quit is reported only once the queue is empty, so messages posted before or after
    // PostQuitMessage still come out ahead of it. Peeking without removal leaves it pending.
    if (quitPending_) {
        if (msg != nullptr)
            *msg = {0, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, timeGetTime()};
        if (remove)
            quitPending_ = false;
        return true;
    }
    return false;
}

bool WindowSystem::WaitMessage(std::optional<std::uint32_t> timeoutMs) {
    if (HasQueuedMessages())
        return true;
    WaitForEvents(timeoutMs);
    // Checked again because the wait can end by timeout, or by an event that queued nothing.
    return HasQueuedMessages();
}

void WindowSystem::PostQuitMessage(int exitCode) {
    // Quit is a flag, not a queue entry, so a second call only replaces the exit code.
    quitPending_ = true;
    quitCode_ = exitCode;
}

int WindowSystem::CharForKey(const MSG& keyDown) {
    WPARAM vk = keyDown.wParam;
    // Letters become lower case without regard to Shift: 'A' is 65, and 65 - 65 + 97 gives 'a'.
    // The keys below have a code equal to their character; the rest give -1 and produce no
    // WM_CHAR.
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<int>(vk - 'A' + 'a');
    if ((vk >= '0' && vk <= '9') || vk == VK_SPACE || vk == VK_RETURN || vk == VK_ESCAPE ||
        vk == 0x08)
        return static_cast<int>(vk);
    return -1;
}

bool WindowSystem::TranslateMessage(const MSG& msg) {
    if (msg.message != WM_KEYDOWN)
        return false;
    int ch = CharForKey(msg);
    if (ch < 0)
        return false;
    // Put at the front so that the character follows its key press directly, ahead of messages
    // that were already waiting.
    queue_.push_front({msg.hwnd, WM_CHAR, static_cast<WPARAM>(ch), msg.lParam, msg.time});
    return true;
}

LRESULT WindowSystem::DispatchMessage(const MSG& msg) {
    if (msg.hwnd == 0)
        return 0;
    Window* w = Local(msg.hwnd);
    if (w == nullptr)
        return 0;
    if (msg.message >= kOpFirst && msg.message <= kOpLast)
        return HandlePlatformOp(msg.hwnd, msg.message, msg.wParam);
    // A key released here whose press went elsewhere (a box or dialog that took it, another
    // window) is not this window's.
    if (msg.message == WM_KEYDOWN)
        w->keysDown.insert(msg.wParam);
    else if (msg.message == WM_KEYUP && w->keysDown.erase(msg.wParam) == 0)
        return 0;
    // The procedure is copied because the window, and the copy stored in it, may be destroyed
    // while it runs.
    WindowProc proc = w->proc;
    return proc ? proc(msg.hwnd, msg.message, msg.wParam, msg.lParam)
                : DefWindowProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

void WindowSystem::KeyboardTakenByBox() {
    // Forgetting held keys makes DispatchMessage drop their release: if Return is pressed in a
    // window and a box then opens, the later WM_KEYUP finds no entry and does not reach the
    // procedure.
    for (auto& [id, window] : windows_) window->keysDown.clear();
}

LRESULT WindowSystem::DefWindowProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    switch (msg) {
        case WM_CLOSE:
            // Closing destroys by default, so a procedure that wants to keep its window must
            // handle WM_CLOSE and not pass it on.
            DestroyWindow(hwnd);
            return 0;
        case WM_SETCURSOR:
            SetCursor(LoadCursor(IDC_ARROW));
            return 1;
        default:
            return 0;
    }
}

// Runs in the process that owns the window. The handle is local here, so the calls below take
// their local branch and are not sent on again.
LRESULT WindowSystem::HandlePlatformOp(HWND local, UINT op, WPARAM wParam) {
    switch (op) {
        case kOpIsIconic:
            return IsIconic(local) ? 1 : 0;
        case kOpIsZoomed:
            return IsZoomed(local) ? 1 : 0;
        case kOpShowWindow:
            ShowWindow(local, static_cast<int>(wParam));
            return 1;
        case kOpForeground:
            return SetForegroundWindow(local) ? 1 : 0;
        case kOpFocus:
            SetFocus(local);
            SetForegroundWindow(local);
            return 1;
        default:
            return 0;
    }
}

// --- accelerators, cursors, dialogs, pictures ---------------------------------------------------

void WindowSystem::DefineAccelerators(int resourceId, std::vector<Accelerator> table) {
    accelResources_[resourceId] = std::move(table);
}

HACCEL WindowSystem::LoadAccelerators(int resourceId) {
    auto it = accelResources_.find(resourceId);
    if (it == accelResources_.end())
        return 0;
    HACCEL id = nextAccel_++;
    // Each load stores its own copy under a new handle, so destroying one handle or redefining the
    // resource leaves the other loaded tables as they are.
    accelTables_[id] = it->second;
    return id;
}

bool WindowSystem::DestroyAcceleratorTable(HACCEL table) {
    return accelTables_.erase(table) != 0;
}

bool WindowSystem::TranslateAccelerator(HWND hwnd, HACCEL table, const MSG& msg) {
    if (msg.message != WM_KEYDOWN)
        return false;
    auto it = accelTables_.find(table);
    if (it == accelTables_.end())
        return false;
    for (const Accelerator& a : it->second) {
        if (a.virtualKey == msg.wParam) {
            // The 1 in the high word marks the command as coming from an accelerator: command
            // 40001 (0x9C41) is sent as 0x19C41. The first matching entry wins, and true tells the
            // caller that the key has been used.
            SendMessage(hwnd, WM_COMMAND, (1u << 16) | (a.command & 0xFFFF), 0);
            return true;
        }
    }
    return false;
}

HCURSOR WindowSystem::LoadCursor(int id) {
    return id > 0 ? static_cast<HCURSOR>(id) : 0;
}

HCURSOR WindowSystem::SetCursor(HCURSOR cursor) {
    HCURSOR previous = cursor_;
    cursor_ = cursor;
    return previous;
}

// Builds the window record only: no WM_CREATE is sent, no class name is published and nothing is
// shown. The isDialog mark keeps it out of FindWindow and DefaultLocalWindow.
HWND WindowSystem::CreateDialogWindow(const DialogTemplate& dialog, DialogProc proc, int baseX,
                                      int baseY) {
    auto w = std::make_unique<Window>();
    w->id = nextLocal_;
    nextLocal_ += 4;
    w->className = "#32770";
    w->title = dialog.title;
    w->isDialog = true;
    w->proc = std::move(proc);
    w->controls.Build(dialog, baseX, baseY);
    // Framed and captioned, its client area the template's size, until the backend places it.
    SystemInfo si = GetSystemInfo();
    w->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    // Template sizes are in quarters of baseX and eighths of baseY. With bases 8 and 16, a 200 by
    // 80 template gives a client area of 400 by 160; frames of 4 and a caption of 20 make the
    // outer size 408 by 188, which ClientRectOf turns back into 400 by 160.
    w->normalRect = {0, 0, dialog.width * baseX / 4 + 2 * si.frameWidth,
                     dialog.height * baseY / 8 + 2 * si.frameHeight + si.captionHeight};
    HWND id = w->id;
    windows_[id] = std::move(w);
    return id;
}

bool WindowSystem::EndDialog(HWND dialog, LRESULT result) {
    Window* w = Local(dialog);
    if (w == nullptr || !w->isDialog)
        return false;
    // Only the result is recorded; the window stays until it is destroyed separately.
    w->dialogResult = result;
    return true;
}

bool WindowSystem::SetPalette(HWND hwnd, const PaletteEntries& palette) {
    Window* w = Local(hwnd);
    if (w == nullptr)
        return false;
    w->palette = palette;
    return true;
}

bool WindowSystem::PresentRect(HWND hwnd, const IndexedPicture& picture, const RECT& src, int dstX,
                               int dstY) {
    Window* w = Local(hwnd);
    if (w == nullptr || picture.pixels == nullptr)
        return false;
    RECT client = ClientRectOf(*w);
    // A new client size replaces the stored picture with zeros, so earlier content is lost and
    // must be presented again.
    if (w->pictureWidth != client.Width() || w->pictureHeight != client.Height()) {
        w->pictureWidth = client.Width();
        w->pictureHeight = client.Height();
        w->picture.assign(static_cast<std::size_t>(w->pictureWidth) * w->pictureHeight, 0);
    }
    // Clip the source to the picture and the destination to the client area, then copy rows.
    int x0 = std::max({src.left, 0, src.left - dstX});
    // With dstX -10, a source of 0 to 100, a picture 80 wide and a client 50 wide, x0 is 10 and x1
    // is 60, so columns 10 to 59 land on 0 to 49.
    int x1 = std::min({src.right, picture.width, src.left + (w->pictureWidth - dstX)});
    // Having nothing visible to copy still counts as success.
    if (x1 <= x0)
        return true;
    for (int y = std::max(src.top, 0); y < std::min(src.bottom, picture.height); ++y) {
        // Rows are placed relative to src.top even when it is negative: with src.top -3 the first
        // row copied is 0, and it lands at dstY + 3. Rows outside the client area are skipped.
        int ty = dstY + (y - src.top);
        if (ty < 0 || ty >= w->pictureHeight)
            continue;
        std::memcpy(
            &w->picture[static_cast<std::size_t>(ty) * w->pictureWidth + (dstX + x0 - src.left)],
            picture.Row(y) + x0, static_cast<std::size_t>(x1 - x0));
    }
    return true;
}

// --- other processes ----------------------------------------------------------------------------

HWND WindowSystem::NewProxy(ChannelId channel, std::string className, HWND localWindow) {
    // Proxies are numbered from their own counter, apart from local windows.
    HWND proxy = nextProxy_++;
    // The name is empty when the peer connected to us, and such a proxy is not offered by
    // FindWindow.
    if (!className.empty())
        connectedByClass_[PublishedClassName(className)] = proxy;
    // The name is moved away here, so its use as a key has to come first.
    remotes_[proxy] = Remote{channel, std::move(className), localWindow};
    proxyOfChannel_[channel] = proxy;
    return proxy;
}

// Removes a proxy from all three maps without closing its channel. An unknown proxy is ignored, so
// a repeated call does no harm.
void WindowSystem::ForgetRemote(HWND proxy) {
    auto it = remotes_.find(proxy);
    if (it == remotes_.end())
        return;
    if (!it->second.className.empty()) {
        auto byClass = connectedByClass_.find(PublishedClassName(it->second.className));
        // The class may by now lead to a newer proxy, whose entry must stay.
        if (byClass != connectedByClass_.end() && byClass->second == proxy)
            connectedByClass_.erase(byClass);
    }
    auto byChannel = proxyOfChannel_.find(it->second.channel);
    if (byChannel != proxyOfChannel_.end() && byChannel->second == proxy)
        proxyOfChannel_.erase(byChannel);
    // Erased last, because the lookups above still read the class name and channel through it.
    remotes_.erase(it);
}

HWND WindowSystem::ProxyFor(ChannelId channel) {
    auto it = proxyOfChannel_.find(channel);
    return it == proxyOfChannel_.end() ? 0 : it->second;
}

void WindowSystem::OnAccepted(ChannelId channel, std::string_view className) {
    auto it = published_.find(std::string(className));
    // Ties the connection to the window published under the name the peer asked for, so its
    // messages go there and not to the default window.
    NewProxy(channel, std::string(), it == published_.end() ? 0 : it->second);
}

void WindowSystem::OnClosed(ChannelId channel) {
    // The channel is already gone on the transport's side, so only the proxy is dropped. A channel
    // without a proxy gives 0 and is ignored.
    if (HWND proxy = ProxyFor(channel))
        ForgetRemote(proxy);
}

// Turns a wire message back into a local one. A send runs at once and returns the window's answer;
// a post is queued, or carried out directly if it is a platform operation, and its result is not
// used by OnPost.
LRESULT WindowSystem::DeliverFromWire(ChannelId channel, const WireMessage& m, bool sent) {
    HWND proxy = ProxyFor(channel);
    Remote* r = RemoteOf(proxy);
    if (r == nullptr)
        return 0;
    HWND target = r->localWindow != 0 ? r->localWindow : DefaultLocalWindow();
    if (target == 0)
        return 0;
    // The name is registered here on first sight, giving this process's own number for it. A 0 for
    // a name that is not empty means the table is full.
    UINT msg = m.registeredName.empty() ? m.msg : RegisterWindowMessage(m.registeredName);
    if (msg == 0 && !m.registeredName.empty())
        return 0;
    // The receiver sees the peer's window as the proxy, so it can answer by sending to the handle
    // it was given.
    WPARAM wParam = (m.windowRefs & WireMessage::kWParamIsSender) ? proxy : m.wParam;
    LPARAM lParam =
        (m.windowRefs & WireMessage::kLParamIsSender) ? static_cast<LPARAM>(proxy) : m.lParam;
    COPYDATASTRUCT cds;
    if (m.hasCopyData) {
        if (msg != WM_COPYDATA || !sent)
            return 0;  // copy data is only ever sent
        // The block lives on this stack frame and points into the wire message, so the receiver
        // must copy what it wants to keep before its procedure returns.
        cds.dwData = m.copyKind;
        cds.cbData = static_cast<std::uint32_t>(m.copyData.size());
        cds.lpData = m.copyData.empty() ? nullptr : m.copyData.data();
        lParam = reinterpret_cast<LPARAM>(&cds);
    } else if (msg == WM_COPYDATA) {
        return 0;  // a copy-data message without its block is malformed
    }
    if (!sent) {
        if (msg >= kOpFirst && msg <= kOpLast)
            return HandlePlatformOp(target, msg, wParam);
        PostMessage(target, msg, wParam, lParam);
        return 0;
    }
    // Makes the proxy visible through CurrentSender for exactly the length of this call, including
    // any sends nested in it.
    senders_.push_back(proxy);
    LRESULT result = SendMessage(target, msg, wParam, lParam);
    senders_.pop_back();
    return result;
}

LRESULT WindowSystem::OnSend(ChannelId channel, const WireMessage& message) {
    return DeliverFromWire(channel, message, true);
}

void WindowSystem::OnPost(ChannelId channel, const WireMessage& message) {
    DeliverFromWire(channel, message, false);
}

}  // namespace plat
