/*
 * Puts the window system's messages and waits on top of Qt's event loop, with a window record in
 * the base class and, for top-level windows, a Qt widget beside it. Qt events arrive through the
 * WindowEvents callbacks, update the record, and become posted or sent messages; calls from a
 * module go the other way, usually to the base class first and then to the widget. PeekMessage and
 * WaitForEvents are where Qt gets to run, so input turns into messages only there or in a modal
 * loop. A post bumps a wake counter that ends the waits in progress. Sizes reported to a module
 * are logical ones, after scaling.
 */
#include "platform/qt/QtPlatform.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "platform/posix/PosixFiles.h"
#include "platform/posix/SocketTransport.h"
#include "platform/qt/CursorLibrary.h"
#include "platform/qt/HelpViewers.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/SocketWatch.h"
#include "platform/qt/TabFrame.h"
#include "platform/qt/TemplateDialog.h"
#include "platform/sdl/SdlAudio.h"

namespace plat {

namespace {

// Asynchronous sends expire on the transport's own clock; an idle wait looks again this often.
constexpr std::uint32_t kLongestWaitMs = 1000;
// Dialogs have a caption and a fixed frame.
constexpr UINT kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
// Goes in the low word of WM_SETCURSOR's lParam, the place Windows uses for the hit-test code; the
// mouse message goes in the high word.
constexpr LPARAM kHitClient = 1;
// The desktop's light grey brush.
const QColor kLightGrey(192, 192, 192);

// The length is passed on explicitly, so the text need not end in a zero byte. Each byte becomes
// the character of the same code, 0 to 255.
QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The QApplication has to exist before the timer, the cursors and the widgets, so it comes first
// in the body. One that the process already has is used as it is and not owned here.
QtPlatform::QtPlatform(Options options)
    : WindowSystem(options.transport),
      options_(std::move(options)),
      start_(std::chrono::steady_clock::now()) {
    if (QApplication::instance() == nullptr) {
        if (options_.argc <= 0 || options_.argv == nullptr) {
            // QApplication keeps references to argc and argv for its whole life, so both are
            // stored in members and not in locals of this constructor.
            appArgv_ = {appName_.data(), nullptr};
            options_.argc = 1;
            options_.argv = appArgv_.data();
        }
        ownApp_ = std::make_unique<QApplication>(options_.argc, options_.argv);
    }
    // Audio, cursors and help each hold a reference to these files, so they are made after them.
    files_ = std::make_unique<PosixFiles>(options_.fileRoot);
    SdlAudio::Options sound;
    sound.silent = options_.silent;
    // The callback may come from a mixer thread; MidiEnded moves the work over to ours.
    audio_ = std::make_unique<SdlAudio>(
        *files_, [this](HWND notify, MidiDevice device) { MidiEnded(notify, device); }, sound);
    waitTimer_ = std::make_unique<QTimer>();
    waitTimer_->setSingleShot(true);
    waitTimer_->setTimerType(Qt::PreciseTimer);
    cursors_ = std::make_unique<CursorLibrary>(*files_);
    help_ = std::make_unique<HelpViewers>(*files_);
    // With another kind of transport, or none, watch_ stays null, and its users test for that.
    if (auto* sockets = dynamic_cast<SocketTransport*>(options_.transport)) {
        watch_ = std::make_unique<SocketWatch>(*sockets, [this] { TransportReady(); });
        watch_->Sync();
    }
    // With context_ as the receiver, the connection ends when context_ is destroyed, so the lambda
    // cannot run on a platform that is gone.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &context_,
                     [this](Qt::ApplicationState state) {
                         ApplicationStateChanged(state == Qt::ApplicationActive);
                     });
}

QtPlatform::~QtPlatform() {
    // Taken down here and not left to member order: the widgets go while the maps their callbacks
    // use still exist, and the audio goes before context_, which its callback posts to. By
    // declaration order alone context_ would be destroyed before audio_.
    help_.reset();
    pictures_.clear();
    watch_.reset();
    audio_.reset();
}

std::unique_ptr<Platform> CreateQtPlatform(QtPlatform::Options options) {
    return std::make_unique<QtPlatform>(std::move(options));
}

// --- geometry ----------------------------------------------------------------------------------

namespace {

// The frame a window of that style has around its client area, in the metrics the
// modules size their windows with.
struct FrameSize {
    // A style without a sizing border counts as having no border at all. WS_CAPTION is made of two
    // bits, so both are compared; testing for non-zero would also accept a window that has just
    // one of them.
    explicit FrameSize(UINT style) {
        // The metrics are the defaults of a fresh SystemInfo, not the frame the real desktop
        // draws, so the sums agree with those the modules make.
        SystemInfo si;
        side = (style & WS_THICKFRAME) ? si.frameWidth : 0;
        top = (style & WS_THICKFRAME) ? si.frameHeight : 0;
        caption = (style & WS_CAPTION) == WS_CAPTION ? si.captionHeight : 0;
    }
    int side = 0, top = 0, caption = 0;
};

}  // namespace

// With a side and top of 4 and a caption of 18, a 640 x 480 client at (100, 100) gives left 96,
// top 78, right 744, bottom 584. ClientOf undoes exactly this.
RECT QtPlatform::OuterOf(UINT style, const QRect& client) const {
    FrameSize f(style);
    return {client.x() - f.side, client.y() - f.top - f.caption,
            client.x() + client.width() + f.side, client.y() + client.height() + f.top};
}

// An outer rectangle smaller than its own frame gives a client size of 0, never a negative one.
QRect QtPlatform::ClientOf(UINT style, const RECT& outer) const {
    FrameSize f(style);
    return {outer.left + f.side, outer.top + f.top + f.caption,
            std::max(outer.Width() - 2 * f.side, 0),
            std::max(outer.Height() - 2 * f.top - f.caption, 0)};
}

// The answer is in the module's coordinates: the widget's real size goes through the same kind of
// Scaling, with the design size and mode of the window. Minimised windows and those without a
// picture get the base class's answer.
RECT QtPlatform::ClientRectOf(const Window& w) {
    PictureWindow* window = PictureOf(w.id);
    if (window == nullptr || w.minimized)
        return WindowSystem::ClientRectOf(w);
    QSize real = window->size();
    // A widget not yet shown may not have the size its state calls for, so the size expected from
    // the window record stands in for it.
    if (!window->isVisible()) {
        RECT expected = WindowSystem::ClientRectOf(w);
        real = QSize(expected.Width(), expected.Height());
    }
    Scaling scaling(real.width(), real.height(), window->designWidth(), window->designHeight(),
                    window->mode());
    return {0, 0, scaling.logicalWidth(), scaling.logicalHeight()};
}

SystemInfo QtPlatform::GetSystemInfo() {
    SystemInfo si;
    si.platformId = kPlatformNT;
    // Without a screen the defaults of SystemInfo remain.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        si.screenWidth = screen->geometry().width();
        si.screenHeight = screen->geometry().height();
        si.bitsPerPixel = screen->depth();
    }
    return si;
}

// Counts from the construction of this object. The cast keeps the low 32 bits, so the value wraps
// to 0 after about 49.7 days; unsigned differences between two readings stay right across the
// wrap.
std::uint32_t QtPlatform::timeGetTime() {
    auto since = std::chrono::steady_clock::now() - start_;
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// --- windows ----------------------------------------------------------------------------------

PictureWindow* QtPlatform::PictureOf(HWND hwnd) const {
    // Null for dialogs and static labels too, which have maps of their own. Many callers take null
    // as the sign to leave the call to the base class.
    auto it = pictures_.find(hwnd);
    return it == pictures_.end() ? nullptr : it->second.get();
}

QWidget* QtPlatform::WidgetOf(HWND hwnd) const {
    if (auto it = dialogs_.find(hwnd); it != dialogs_.end())
        return it->second.view;
    if (auto it = statics_.find(hwnd); it != statics_.end())
        return it->second;
    return PictureOf(hwnd);
}

QWidget* QtPlatform::HelpViewerOf(HWND hwnd) const {
    return help_->ViewerOf(hwnd);
}

bool QtPlatform::RegisterClass(const WindowClass& cls) {
    if (!WindowSystem::RegisterClass(cls))
        return false;
    // Kept by class name for CreateWindow, which gives each new window its icon and background
    // from here.
    classLooks_[cls.name] = {cls.iconId, cls.lightGreyBackground ? kLightGrey : QColor(Qt::black)};
    return true;
}

// Has to run before the widget is shown, because setWindowFlags hides a visible widget. A popup
// returns early: it has no frame, and its size is not fixed here.
void QtPlatform::ApplyStyle(PictureWindow& window, UINT style, const QRect& client) {
    if (style & WS_POPUP) {
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        return;
    }
    // Without a system menu there are no buttons on the caption; without a sizing border
    // the player cannot resize.
    if ((style & WS_SYSMENU) == 0)
        window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if ((style & WS_THICKFRAME) == 0)
        window.setFixedSize(client.size());
}

// Icon 3 is read from "res\Icon3.png". If the file is missing or is no valid PNG, the window keeps
// its default icon.
void QtPlatform::ApplyIcon(PictureWindow& window, int iconId) {
    auto png = files_->Read("res\\Icon" + std::to_string(iconId) + ".png");
    QPixmap picture;
    if (png && picture.loadFromData(png->data(), static_cast<uint>(png->size()), "PNG"))
        window.setWindowIcon(QIcon(picture));
}

HWND QtPlatform::CreateWindow(const CreateWindowParams& params) {
    if (params.style & WS_CHILD)
        return CreateChild(params);
    // The record comes first: the widget needs its handle, and the client size is worked out from
    // its normalRect.
    HWND hwnd = WindowSystem::CreateWindow(params);
    Window* w = Local(hwnd);
    if (w == nullptr)
        return 0;
    // This client size becomes the design size, which stays the base for scaling however large the
    // window grows later.
    QRect client = ClientOf(params.style, w->normalRect);
    auto window = std::make_unique<PictureWindow>(
        static_cast<WindowEvents&>(*this), hwnd, client.width(), client.height(), options_.scaling);
    ApplyStyle(*window, params.style, client);
    window->setWindowTitle(Latin1(w->title));
    // QWidget::move places the corner of the frame, not of the client area, so the module's outer
    // x and y go in unchanged.
    window->move(params.x, params.y);
    const ClassLook& look = classLooks_[params.className];
    window->SetBackground(look.background);
    ApplyIcon(*window, look.iconId);
    if (auto cursor = cursors_->CursorOf(CurrentCursor()))
        window->setCursor(*cursor);
    window->picture().SetPalette(w->palette);
    // The reference stays good after the move below, since only the pointer changes hands. The
    // window must be in pictures_ before ReportSize, which finds it there by handle.
    PictureWindow& shown = *window;
    pictures_[hwnd] = std::move(window);
    // Created visible: the window system has shown it already, the widget follows.
    if (w->visible) {
        ApplyShow(shown, *w);
        ReportSize(hwnd);
    }
    return hwnd;
}

// Only a static text in a picture window gets a widget, a label. For other children the record in
// the window system is all there is, and its handle is still returned.
HWND QtPlatform::CreateChild(const CreateWindowParams& params) {
    HWND hwnd = WindowSystem::CreateWindow(params);
    PictureWindow* parent = PictureOf(params.parent);
    if (hwnd == 0 || parent == nullptr || params.className != kStaticClass)
        return hwnd;
    auto* label = new QLabel(Latin1(params.title), parent);
    label->setFont(DialogFont("MS Sans Serif", 8));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The module gives logical coordinates, but a label lies in the parent's real pixels, so the
    // rectangle passes through the parent's scaling.
    PixelRect at = parent->scaling().ToReal({params.x, params.y, params.width, params.height});
    label->setGeometry(at.x, at.y, at.width, at.height);
    label->setVisible((params.style & WS_VISIBLE) != 0);
    statics_[hwnd] = label;
    return hwnd;
}

bool QtPlatform::DestroyWindow(HWND hwnd) {
    // The widgets are removed only after the base class has agreed, so a refused call leaves
    // everything in place.
    if (!WindowSystem::DestroyWindow(hwnd))
        return false;
    if (auto it = statics_.find(hwnd); it != statics_.end()) {
        // Deleting the label also takes it out of its parent's list of children, so the parent
        // does not delete it a second time.
        delete it->second;
        statics_.erase(it);
    }
    help_->Close(hwnd);
    if (underMouse_ == hwnd)
        underMouse_ = 0;
    pictures_.erase(hwnd);
    return true;
}

// The order of the tests matters: a window can be minimised and maximised at once, as
// OnPlacementChanged leaves it, and then it must show as minimised.
void QtPlatform::ApplyShow(PictureWindow& window, const Window& w) {
    if (!w.visible)
        window.hide();
    else if (w.minimized)
        window.showMinimized();
    else if (w.maximized)
        window.showMaximized();
    else
        window.showNormal();
}

// Returns whether the window was visible before the call, not whether the call worked. A static
// label is handled in both places: its widget here, its record by the base class below.
bool QtPlatform::ShowWindow(HWND hwnd, int showCmd) {
    if (auto it = statics_.find(hwnd); it != statics_.end())
        it->second->setVisible(showCmd != SW_HIDE);
    Window* w = Local(hwnd);
    PictureWindow* window = PictureOf(hwnd);
    if (w == nullptr || window == nullptr)
        return WindowSystem::ShowWindow(hwnd, showCmd);
    bool wasVisible = w->visible;
    ApplyShowCommand(*w, showCmd);
    // Shown anew: the size is reported once, by Qt's first resize or else here.
    if (!wasVisible && w->visible)
        window->reported = false;
    ApplyShow(*window, *w);
    // Qt may already have reported the size through OnPlacementChanged during ApplyShow; then this
    // call finds nothing changed and sends nothing.
    ReportSize(hwnd);
    return wasVisible;
}

// Can be called as often as one likes: a message goes out only for a visible window whose logical
// size differs from the last one told, or which was shown anew.
void QtPlatform::ReportSize(HWND hwnd) {
    Window* w = Local(hwnd);
    PictureWindow* window = PictureOf(hwnd);
    if (w == nullptr || window == nullptr || !w->visible)
        return;
    RECT client = ClientRectOf(*w);
    bool changed = !window->reported || client.Width() != window->reportedWidth ||
                   client.Height() != window->reportedHeight;
    if (!changed)
        return;
    // Noted before the message is sent. A WM_SIZE handler that moves its window comes back here,
    // and must be compared with the size it is just being told.
    window->reported = true;
    window->reportedWidth = client.Width();
    window->reportedHeight = client.Height();
    WPARAM kind = w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessage(hwnd, WM_SIZE, kind, MakeLParam(client.Width(), client.Height()));
    if (!w->minimized)
        PostPaint(hwnd);
}

// At most one WM_PAINT per window waits in the queue. Five invalidations in a row post one
// message, and DispatchMessage clears the flag when that message is delivered.
void QtPlatform::PostPaint(HWND hwnd) {
    PictureWindow* window = PictureOf(hwnd);
    if (window == nullptr || window->paintPosted)
        return;
    window->paintPosted = true;
    PostMessage(hwnd, WM_PAINT, 0, 0);
}

// The result is the base class's; whether the desktop really brings the window forward is not
// reflected in it.
bool QtPlatform::SetForegroundWindow(HWND hwnd) {
    bool done = WindowSystem::SetForegroundWindow(hwnd);
    if (QWidget* widget = WidgetOf(hwnd)) {
        widget->raise();
        widget->activateWindow();
    }
    return done;
}

HWND QtPlatform::SetFocus(HWND hwnd) {
    HWND previous = WindowSystem::SetFocus(hwnd);
    if (QWidget* widget = WidgetOf(hwnd)) {
        // Qt gives the keyboard only to a widget in the active window, so the window is activated
        // before the widget takes the focus.
        widget->activateWindow();
        widget->setFocus();
    }
    return previous;
}

bool QtPlatform::SetWindowText(HWND hwnd, std::string_view text) {
    if (!WindowSystem::SetWindowText(hwnd, text))
        return false;
    if (auto it = statics_.find(hwnd); it != statics_.end())
        it->second->setText(Latin1(text));
    else if (QWidget* widget = WidgetOf(hwnd))
        widget->setWindowTitle(Latin1(text));
    return true;
}

bool QtPlatform::GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = Local(hwnd);
    QWidget* widget = WidgetOf(hwnd);
    // The real position is used only while the window is on screen and not minimised; otherwise
    // the record answers. Qt's geometry() leaves out the frame, so OuterOf adds the one the
    // modules reckon with.
    if (w == nullptr || rect == nullptr || widget == nullptr || !widget->isVisible() ||
        w->minimized)
        return WindowSystem::GetWindowRect(hwnd, rect);
    *rect = OuterOf(w->style, widget->geometry());
    return true;
}

bool QtPlatform::MoveWindow(HWND hwnd, int x, int y, int width, int height) {
    Window* w = Local(hwnd);
    QWidget* widget = WidgetOf(hwnd);
    if (w == nullptr || widget == nullptr)
        return WindowSystem::MoveWindow(hwnd, x, y, width, height);
    bool wasZoomed = w->maximized || w->minimized;
    // The record is brought up to date before the widget moves, because the move and resize events
    // read it on their way back through OnPlacementChanged.
    w->normalRect = {x, y, x + width, y + height};
    w->maximized = w->minimized = false;
    QRect client = ClientOf(w->style, w->normalRect);
    // A dialog's size is fixed, so it is changed by fixing it anew. No WM_SIZE is reported for it.
    if (w->isDialog) {
        widget->setFixedSize(client.size());
        widget->move(x, y);
        return true;
    }
    // showNormal would also make a hidden window appear, hence the test for visibility.
    if (wasZoomed && widget->isVisible())
        widget->showNormal();
    widget->move(x, y);
    widget->resize(client.size());
    ReportSize(hwnd);
    return true;
}

bool QtPlatform::InvalidateRect(HWND hwnd, const RECT* rect) {
    if (TemplateDialog* dialog = DialogOf(hwnd)) {
        // A dialog paints from its own paint events, tab controls over it included.
        dialog->update();
        for (TabFrame* tabs : dialog->findChildren<TabFrame*>()) tabs->update();
        return true;
    }
    if (!WindowSystem::InvalidateRect(hwnd, rect))
        return false;
    PostPaint(hwnd);
    return true;
}

// --- window events ---------------------------------------------------------------------------

void QtPlatform::OnPlacementChanged(HWND hwnd) {
    Window* w = Local(hwnd);
    PictureWindow* window = PictureOf(hwnd);
    if (w == nullptr || window == nullptr)
        return;
    // The state of a hidden widget says nothing about the window yet, so the record is not
    // overwritten from it.
    if (!window->isVisible()) {
        ReportSize(hwnd);
        return;
    }
    Qt::WindowStates state = window->windowState();
    w->minimized = (state & Qt::WindowMinimized) != 0;
    // While minimised, the old maximised flag is kept. A window that was maximised, then
    // minimised, is thus still known as maximised behind its icon.
    if (!w->minimized)
        w->maximized = (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
    // normalRect follows the window only in its normal state, so it keeps the place to return to
    // while the window is maximised or minimised.
    if (!w->minimized && !w->maximized)
        w->normalRect = OuterOf(w->style, window->geometry());
    ReportSize(hwnd);
}

void QtPlatform::OnExposed(HWND hwnd) {
    PostPaint(hwnd);
}

void QtPlatform::OnMouse(HWND hwnd, UINT message, int x, int y, WPARAM keys) {
    // Sent, not posted, so the module has chosen its cursor before the mouse message even enters
    // the queue. The cursor therefore does not lag behind a busy queue.
    SendMessage(hwnd, WM_SETCURSOR, hwnd, MakeLParam(kHitClient, static_cast<int>(message)));
    PostMessage(hwnd, message, keys, MakeLParam(x, y));
}

// Qt knows the typed character now, but the module asks for it later through CharForKey, so it is
// stored per virtual key. "A" stores 65 and "é" 233; "€" has code 8364, above 255, and stores -1,
// as does a key without text. A later press of the same key replaces the value.
void QtPlatform::OnKey(HWND hwnd, UINT message, WPARAM vk, LPARAM flags, const QString& text) {
    if (message == WM_KEYDOWN) {
        int typed = -1;
        if (!text.isEmpty() && text.at(0).unicode() < 256)
            typed = text.at(0).unicode();
        typed_[vk] = typed;
    }
    PostMessage(hwnd, message, vk, flags);
}

int QtPlatform::CharForKey(const MSG& keyDown) {
    auto it = typed_.find(keyDown.wParam);
    // A key never pressed in these windows, such as one from a message a program posted itself, is
    // left to the base class.
    if (it == typed_.end())
        return WindowSystem::CharForKey(keyDown);
    return it->second;
}

void QtPlatform::OnCloseRequested(HWND hwnd) {
    // Posted, because the module may answer by destroying the window, and that deletes the very
    // widget whose close event is still being handled.
    PostMessage(hwnd, WM_CLOSE, 0, 0);
}

void QtPlatform::OnMouseEntered(HWND hwnd, bool inside) {
    // A leave clears the handle only if it still names that window. When the pointer crosses from
    // one window to another, the result is right in whichever order the two events come.
    if (inside)
        underMouse_ = hwnd;
    else if (underMouse_ == hwnd)
        underMouse_ = 0;
}

void QtPlatform::ApplicationStateChanged(bool active) {
    // Qt has several states that are not active; passing from one to another changes nothing for
    // the modules and sends nothing.
    if (active == applicationActive_)
        return;
    applicationActive_ = active;
    // The handles are copied first, since a handler may create or destroy windows and so change
    // pictures_ during the loop.
    std::vector<HWND> windows;
    for (const auto& [hwnd, window] : pictures_) windows.push_back(hwnd);
    for (HWND hwnd : windows) SendMessage(hwnd, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

// --- messages and waiting ----------------------------------------------------------------------

void QtPlatform::MidiEnded(HWND notify, MidiDevice device) {
    // Called on a thread of the mixer: the window system is only touched on ours.
    QMetaObject::invokeMethod(
        &context_,
        [this, notify, device] {
            // Goes through our own PostMessage, which also ends a wait in progress. If context_ is
            // destroyed first, Qt drops the queued call.
            PostMessage(notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(device));
        },
        Qt::QueuedConnection);
}

void QtPlatform::Wake() {
    // A counter and not a flag, because waits nest: each compares it with the value it saw at its
    // start, so an inner wait that ends does not use up the wake of the outer one.
    ++wakes_;
    // A message posted from one of Qt's posted events would otherwise leave the dispatcher
    // free to sleep on before the wait looks again.
    if (waiting_ > 0)
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->interrupt();
}

void QtPlatform::TransportReady() {
    // Pumps without waiting, then syncs the watch, since pumping may have opened or closed
    // channels. The wake comes last even if no message was posted, so that whoever waits on the
    // transport looks again.
    if (transport() != nullptr)
        transport()->Pump(0);
    if (watch_)
        watch_->Sync();
    Wake();
}

bool QtPlatform::PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!WindowSystem::PostMessage(hwnd, msg, wParam, lParam))
        return false;
    Wake();
    return true;
}

void QtPlatform::PostQuitMessage(int exitCode) {
    WindowSystem::PostQuitMessage(exitCode);
    Wake();
}

// Qt's events are handled before the queue is read, so input that has just arrived can be returned
// by this same call.
bool QtPlatform::PeekMessage(MSG* msg, bool remove) {
    // The transport may have closed channels while it waited on its own; Qt must not
    // watch their descriptors any more.
    if (watch_)
        watch_->Sync();
    // Input and window events become messages only while Qt handles its events. Right
    // after a wait that ran to its end they were handled as late as could be; only what
    // was posted since is new.
    if (std::exchange(eventsJustHandled_, false))
        QCoreApplication::sendPostedEvents();
    else
        QCoreApplication::processEvents();
    return WindowSystem::PeekMessage(msg, remove);
}

// The flag is cleared before the handler runs. An invalidation made during painting then posts a
// new WM_PAINT; cleared afterwards, it would be lost.
LRESULT QtPlatform::DispatchMessage(const MSG& msg) {
    if (msg.message == WM_PAINT)
        if (PictureWindow* window = PictureOf(msg.hwnd))
            window->paintPosted = false;
    return WindowSystem::DispatchMessage(msg);
}

// Called on each round of a wait, so a timer already set for this deadline is left alone. The time
// left is rounded up: with 2.3 ms to go it is set to 3, since at 2 it would fire early and cost
// another round. A deadline already past gives 0.
void QtPlatform::ArmWaitTimer(std::chrono::steady_clock::time_point deadline) {
    if (waitTimer_->isActive() && armedFor_ == deadline)
        return;
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    waitTimer_->start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    armedFor_ = deadline;
}

// May return before the caller's time is up: a timeout of 5000 is cut to 1000, and no timeout at
// all also means 1000. The caller has to look again and wait anew.
void QtPlatform::WaitForEvents(std::optional<std::uint32_t> timeoutMs) {
    eventsJustHandled_ = false;
    if (watch_)
        watch_->Sync();
    // Only an explicit 0 takes this path; an empty optional does not compare equal to it.
    if (timeoutMs == 0u) {
        QCoreApplication::processEvents();
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() +
        std::chrono::milliseconds(std::min(timeoutMs.value_or(kLongestWaitMs), kLongestWaitMs));
    // Taken before the first round, so whatever calls Wake while events are handled ends the loop.
    // Messages already in the queue are caught by HasQueuedMessages.
    const std::uint64_t wakes = wakes_;
    ++waiting_;
    // Each round handles what is there, or sleeps until something arrives: input, a
    // socket, a posted event, the timer.
    bool timedOut = false;
    while (wakes_ == wakes && !HasQueuedMessages()) {
        if (Clock::now() >= deadline) {
            timedOut = true;
            break;
        }
        // Armed on every round, because an event handler may have run a nested wait that set the
        // one shared timer to its own deadline and then stopped it.
        ArmWaitTimer(deadline);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    --waiting_;
    // Ended early: the timer must not wake whoever waits next. An outer wait re-arms it.
    if (waitTimer_->isActive() && armedFor_ == deadline)
        waitTimer_->stop();
    // What was deleted later from outside any event handler goes now, as an event loop
    // would have done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Qt looked at the sockets a moment ago; what only a pump notices is something past its
    // time (an asynchronous send, a stalled peer, accepting again).
    bool pumped =
        transport() != nullptr &&
        (!timedOut || transport()->AsyncSendsOutstanding() || transport()->TimersPending()) &&
        transport()->Pump(0);
    // Set only when the outermost wait ran to its end and the pump did nothing. After an early end
    // or a pump with results, the next PeekMessage has to let Qt handle its events in full.
    eventsJustHandled_ = timedOut && !pumped && waiting_ == 0;
}

// --- cursors, help -----------------------------------------------------------------------------

HCURSOR QtPlatform::LoadCursor(int id) {
    return cursors_->Load(id);
}

// Handle 0 hides the pointer. For a handle the library has no shape for, the base class still
// notes the change, but the widgets keep what they show.
HCURSOR QtPlatform::SetCursor(HCURSOR cursor) {
    HCURSOR previous = WindowSystem::SetCursor(cursor);
    std::optional<QCursor> shape =
        cursor == 0 ? QCursor(Qt::BlankCursor) : cursors_->CursorOf(cursor);
    if (!shape)
        return previous;
    auto apply = [&](PictureWindow& window) {
        if (window.cursorShown == cursor && window.testAttribute(Qt::WA_SetCursor))
            return;
        window.cursorShown = cursor;
        window.setCursor(*shape);
    };
    // Normally only the window under the pointer is touched. With the pointer over none of them,
    // all get the shape, so it is right whichever one is entered next.
    if (PictureWindow* window = PictureOf(underMouse_)) {
        apply(*window);
        return previous;
    }
    for (auto& [hwnd, window] : pictures_) apply(*window);
    return previous;
}

bool QtPlatform::WinHelp(HWND hwnd, std::string_view helpFile, UINT command) {
    // A dialog's help is its owner's: titled after the module's window, and still open
    // once the dialog has gone.
    for (auto it = dialogs_.find(hwnd); it != dialogs_.end() && it->second.owner != 0;
         it = dialogs_.find(hwnd))
        hwnd = it->second.owner;
    // Comes after the walk to the owner, so a dialog that quits help closes the same viewer it
    // would have opened.
    if (command == HELP_QUIT) {
        help_->Close(hwnd);
        return true;
    }
    Window* w = Local(hwnd);
    return help_->Open(hwnd, helpFile, w == nullptr ? std::string() : w->className);
}

// --- boxes and dialogs -------------------------------------------------------------------------

int QtPlatform::MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
    KeyboardTakenByBox();
    return RunMessageBox(WidgetOf(owner), text, caption, type, options_.unattended);
}

// Runs the whole life of a dialog and returns only once it has ended. The widget lives on this
// stack frame, and dialogs_ points to it just for that time. Without a procedure nothing is
// created and the result is -1.
LRESULT QtPlatform::DialogBox(HWND owner, const DialogTemplate& dialog, DialogProc proc) {
    if (!proc)
        return -1;
    KeyboardTakenByBox();
    HWND hwnd = CreateDialogWindow(dialog, proc);
    Window* w = Local(hwnd);
    w->style = kDialogStyle;
    TemplateDialog view(WidgetOf(owner), dialog,
                        [this, hwnd](UINT msg, WPARAM wParam, LPARAM lParam) {
                            SendMessage(hwnd, msg, wParam, lParam);
                        });
    // Entered before WM_INITDIALOG, so the calls the procedure makes on its dialog already find
    // the widget.
    dialogs_[hwnd] = {&view, owner};
    // Centred over the owner, or the screen, until the procedure places it.
    QRect around = WidgetOf(owner) != nullptr ? WidgetOf(owner)->geometry()
                                              : QGuiApplication::primaryScreen()->geometry();
    QRect client(QPoint(0, 0), view.size());
    client.moveCenter(around.center());
    w->normalRect = OuterOf(w->style, client);
    view.move(w->normalRect.left, w->normalRect.top);
    // The procedure may move the dialog here, or end it, before it has ever been shown.
    SendMessage(hwnd, WM_INITDIALOG, 0, 0);
    // Held by its owner alone, as the desktop the modules were made for has it: a help
    // window opened meanwhile stays usable.
    if (WidgetOf(owner) != nullptr)
        view.setWindowModality(Qt::WindowModal);
    // A dialog ended during WM_INITDIALOG already has its result. No loop was running then for
    // done() to stop, so exec would open it after all.
    if (!Local(hwnd)->dialogResult)
        view.exec();
    // If the loop ended without EndDialog storing a result, the dialog counts as cancelled.
    LRESULT result = Local(hwnd)->dialogResult.value_or(IDCANCEL);
    // Removed before the widget goes out of scope, so the map never holds a pointer to a destroyed
    // dialog.
    dialogs_.erase(hwnd);
    ForgetWindow(hwnd);
    return result;
}

bool QtPlatform::EndDialog(HWND dialog, LRESULT result) {
    if (!WindowSystem::EndDialog(dialog, result))
        return false;
    // done only ends the loop in DialogBox. Its 0 is not read: the result travels in the window
    // record, where the base class has put it.
    if (auto it = dialogs_.find(dialog); it != dialogs_.end())
        it->second.view->done(0);
    return true;
}

// --- pictures --------------------------------------------------------------------------------

bool QtPlatform::SetPalette(HWND hwnd, const PaletteEntries& palette) {
    if (!WindowSystem::SetPalette(hwnd, palette))
        return false;
    // Any pixel may use a changed entry, so the whole window is repainted, not just a part.
    if (PictureWindow* window = PictureOf(hwnd)) {
        window->picture().SetPalette(palette);
        window->update();
    }
    return true;
}

bool QtPlatform::PresentRect(HWND hwnd, const IndexedPicture& picture, const RECT& src, int dstX,
                             int dstY) {
    PictureWindow* window = PictureOf(hwnd);
    if (window == nullptr)
        return WindowSystem::PresentRect(hwnd, picture, src, dstX, dstY);
    if (picture.pixels == nullptr)
        return false;
    // Copy returns the rectangle it changed, in logical pixels, and only the part of the screen
    // showing it is repainted.
    window->ShowChanged(window->picture().Copy(picture, src, dstX, dstY));
    return true;
}

}  // namespace plat
