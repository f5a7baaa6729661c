// Help viewer, resource cursors, and waiting: a wait ends on a posted message, on a frame
// from another process and on its timeout, and sleeps meanwhile; waits inside waits keep
// their own timeouts and end together.
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/headless/HeadlessPlatform.h"
#include "platform/posix/SocketTransport.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/sound/SoundFixtures.h"

namespace plat::testing {
namespace {

using Clock = std::chrono::steady_clock;

class QtHelpTest : public QtTest {};

TEST_F(QtHelpTest, OpensThePageInAWindowTitledAfterTheModuleAndClosesIt) {
    const std::string page =
        "<html><body><h1>Black Jack rules</h1><p>Dealer stands.</p></body></html>";
    WriteFile("TARVONA.HLP", std::vector<std::uint8_t>(page.begin(), page.end()));
    std::filesystem::create_directories(dir_ / "a/b");
    QtPlatform::Options options;
    options.fileRoot = dir_ / "a/b";  // the module sits two levels below the help file
    options.silent = true;
    platform_.reset();  // one mixer at a time
    platform_ = std::make_unique<QtPlatform>(std::move(options));
    HWND hwnd = MakeWindow(WS_OVERLAPPEDWINDOW, 640, 480, "Black Jack");

    ASSERT_TRUE(platform_->WinHelp(hwnd, "..\\..\\TARVONA.HLP", HELP_FINDER));
    QWidget* viewer = platform_->HelpViewerOf(hwnd);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), QString("Black Jack Help"));
    auto* browser = viewer->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains("Dealer stands."));

    EXPECT_TRUE(platform_->WinHelp(hwnd, "..\\..\\TARVONA.HLP", HELP_QUIT));
    EXPECT_EQ(platform_->HelpViewerOf(hwnd), nullptr);
}

TEST_F(QtHelpTest, EscapeClosesTheHelpAndItOpensAgain) {
    WriteFile("help.htm", {'<', 'p', '>', 'x'});
    HWND hwnd = MakeWindow();
    ASSERT_TRUE(platform_->WinHelp(hwnd, "help.htm", HELP_FINDER));
    QWidget* viewer = platform_->HelpViewerOf(hwnd);
    ASSERT_NE(viewer, nullptr);
    auto* browser = viewer->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    // The key goes to the page, which has the focus; it leaves it to the window.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(browser, &press);
    EXPECT_FALSE(viewer->isVisible());
    ASSERT_TRUE(platform_->WinHelp(hwnd, "help.htm", HELP_FINDER));
    EXPECT_TRUE(platform_->HelpViewerOf(hwnd)->isVisible());
}

TEST_F(QtHelpTest, MissingFileFailsSoTheModuleCanSaySo) {
    HWND hwnd = MakeWindow();
    EXPECT_FALSE(platform_->WinHelp(hwnd, "..\\..\\TARVONA.HLP", HELP_FINDER));
    EXPECT_EQ(platform_->HelpViewerOf(hwnd), nullptr);
}

TEST_F(QtHelpTest, DestroyingTheWindowClosesItsHelp) {
    WriteFile("help.htm", {'<', 'p', '>', 'x'});
    HWND hwnd = MakeWindow();
    ASSERT_TRUE(platform_->WinHelp(hwnd, "help.htm", HELP_FINDER));
    platform_->DestroyWindow(hwnd);
    EXPECT_EQ(platform_->HelpViewerOf(hwnd), nullptr);
}

std::vector<std::uint8_t> Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

class QtCursorTest : public QtTest {};

TEST_F(QtCursorTest, ResourceCursorHasItsPictureAndHotSpot) {
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 255, 0, 255));
    WriteFile("res/Cursor106.png", Png(picture));
    WriteFile("res/Cursor106.hot", {'5', ' ', '7', '\n'});
    HWND hwnd = MakeWindow();
    HCURSOR hand = platform_->LoadCursor(106);
    ASSERT_NE(hand, 0u);
    platform_->SetCursor(hand);
    QCursor shown = Widget(hwnd)->cursor();
    EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
    EXPECT_EQ(shown.hotSpot(), QPoint(5, 7));
    EXPECT_EQ(shown.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(platform_->CurrentCursor(), hand);

    platform_->SetCursor(platform_->LoadCursor(IDC_ARROW));
    EXPECT_EQ(Widget(hwnd)->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(QtCursorTest, MissingOrDamagedCursorsDoNotLoad) {
    EXPECT_EQ(platform_->LoadCursor(107), 0u);
    WriteFile("res/Cursor108.png", {1, 2, 3});
    EXPECT_EQ(platform_->LoadCursor(108), 0u);
    // A hot spot file that says nothing usable leaves the corner.
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    WriteFile("res/Cursor109.png", Png(picture));
    WriteFile("res/Cursor109.hot", {'9', '9', ' ', '9', '9'});
    HWND hwnd = MakeWindow();
    platform_->SetCursor(platform_->LoadCursor(109));
    EXPECT_EQ(Widget(hwnd)->cursor().hotSpot(), QPoint(0, 0));
}

class QtWaitTest : public QtTest {
  protected:
    // Process CPU time, to see that a wait sleeps.
    static double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }
};

TEST_F(QtWaitTest, TimeoutPassesAsleep) {
    HWND hwnd = MakeWindow();
    (void)hwnd;
    auto start = Clock::now();
    double cpu = CpuSeconds();
    EXPECT_FALSE(platform_->WaitMessage(300));
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GE(elapsed, 0.29);
    EXPECT_LT(CpuSeconds() - cpu, elapsed / 2);  // not spinning
}

TEST_F(QtWaitTest, PostedMessageEndsTheWait) {
    HWND hwnd = MakeWindow();
    QTimer::singleShot(50, [&] { platform_->PostMessage(hwnd, WM_USER + 5, 1, 2); });
    auto start = Clock::now();
    EXPECT_TRUE(platform_->WaitMessage(5000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    Drain();
    ASSERT_EQ(Of(WM_USER + 5).size(), 1u);
}

TEST_F(QtWaitTest, InputEndsTheWait) {
    HWND hwnd = MakeWindow();
    platform_->ShowWindow(hwnd, SW_SHOWNORMAL);
    Drain();
    QTimer::singleShot(50, [&] { Widget(hwnd)->close(); });
    EXPECT_TRUE(platform_->WaitMessage(5000));
    Drain();
    EXPECT_EQ(Of(WM_CLOSE).size(), 1u);
}

TEST_F(QtWaitTest, MessagePostedFromAnotherThreadsQueuedCallEndsTheWaitAtOnce) {
    HWND hwnd = MakeWindow();
    // As the mixer reports the end of a piece: a queued call that posts on our thread.
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QMetaObject::invokeMethod(
            qApp, [&] { platform_->PostMessage(hwnd, WM_USER + 6, 0, 0); }, Qt::QueuedConnection);
    });
    auto start = Clock::now();
    EXPECT_TRUE(platform_->WaitMessage(3000));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(800));
    other.join();
}

// A procedure may wait while the loop waits (a send from another process handled inside a
// wait, say): inner and outer wait each keep their timeout, and the message that ends the
// inner one ends the outer one too.
TEST_F(QtWaitTest, WaitsInsideAWaitKeepTheirTimeoutsAndEndTogether) {
    HWND hwnd = MakeWindow();
    struct Case {
        bool postDuringInner;
        std::uint32_t innerMs, outerMs;
    };
    for (Case c : {Case{false, 60, 250}, Case{true, 2000, 3000}}) {
        SCOPED_TRACE(c.postDuringInner ? "posted during the inner wait" : "timeouts only");
        Drain();
        bool innerWoken = false;
        double innerSeconds = 0;
        QTimer::singleShot(20, [&] {
            if (c.postDuringInner)
                QTimer::singleShot(20, [&] { platform_->PostMessage(hwnd, WM_USER + 7, 0, 0); });
            auto start = Clock::now();
            innerWoken = platform_->WaitMessage(c.innerMs);
            innerSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        });
        auto start = Clock::now();
        bool outerWoken = platform_->WaitMessage(c.outerMs);
        double outerSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_EQ(innerWoken, c.postDuringInner);
        EXPECT_EQ(outerWoken, c.postDuringInner);
        if (c.postDuringInner) {
            EXPECT_LT(innerSeconds, 0.8);
            EXPECT_LT(outerSeconds, 0.8);
        } else {
            EXPECT_GE(innerSeconds, 0.055);
            EXPECT_GE(outerSeconds, 0.245);
            EXPECT_LT(outerSeconds, 0.9);
        }
    }
}

TEST_F(QtWaitTest, WhatQtWasGivenRightAfterAWaitEndedReachesTheNextPeek) {
    HWND hwnd = MakeWindow();
    platform_->ShowWindow(hwnd, SW_SHOWNORMAL);
    Drain();
    Forget();
    EXPECT_FALSE(platform_->WaitMessage(20));
    QCoreApplication::postEvent(Widget(hwnd), new QCloseEvent);
    Drain();
    EXPECT_EQ(Of(WM_CLOSE).size(), 1u);
}

TEST_F(QtWaitTest, APieceThatPlayedToItsEndNotifiesItsWindowOnOurThread) {
    WriteFile("midi/piece.mid", sound_fixtures::Piece(150));
    HWND hwnd = MakeWindow();
    MidiDevice device = 0;
    ASSERT_EQ(platform_->audio().OpenMidi("midi\\piece.mid", &device), MidiError::kNone);
    ASSERT_EQ(platform_->audio().PlayMidi(device, 0, hwnd), MidiError::kNone);
    // The mixer's thread reports the end; the window hears of it through the queue.
    ASSERT_TRUE(DrainUntil([&] { return !Of(MM_MCINOTIFY).empty(); }));
    EXPECT_EQ(Of(MM_MCINOTIFY)[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(Of(MM_MCINOTIFY)[0].lParam, static_cast<LPARAM>(device));
    platform_->audio().CloseMidi(device);
}

// Our platform on a socket transport, and peers in the same runtime directory.
class QtSocketTest : public QtTest {
  protected:
    QtSocketTest() {
        QtPlatform::Options options;
        options.transport = &ours_;
        options.fileRoot = dir_.Path();
        options.silent = true;
        platform_.reset();  // one mixer at a time
        platform_ = std::make_unique<QtPlatform>(std::move(options));
    }
    ~QtSocketTest() override { platform_.reset(); }  // before the transport it uses

    // Another process's window system.
    struct Peer {
        explicit Peer(const ScratchDir& runtime)
            : transport(runtime.Path(), [](std::string_view) {}), platform([this] {
                  HeadlessPlatform::Options options;
                  options.virtualClock = false;
                  options.transport = &transport;
                  return options;
              }()) {}
        SocketTransport transport;
        HeadlessPlatform platform;
    };

    ScratchDir runtime_;
    SocketTransport ours_{runtime_.Path(), [](std::string_view) {}};
};

TEST_F(QtSocketTest, FrameFromAnotherProcessEndsTheWaitAndSentOnesAreAnsweredInsideABox) {
    HWND hwnd = MakeWindow(WS_OVERLAPPEDWINDOW, 640, 480, "Lobby Window");

    // The peer: a window system of its own on the same runtime directory.
    Peer other(runtime_);
    HeadlessPlatform& peer = other.platform;
    HWND lobby = peer.FindWindow("Lobby Window");
    ASSERT_NE(lobby, 0u);
    UINT wake = peer.RegisterWindowMessage("casino wake");

    ASSERT_TRUE(DrainUntil([&] { return ours_.Descriptors().size() == 2; }));  // accepted

    QTimer::singleShot(50, [&] { peer.PostMessage(lobby, wake, 3, 4); });
    auto start = Clock::now();
    EXPECT_TRUE(platform_->WaitMessage(5000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    Drain();
    UINT ourWake = platform_->RegisterWindowMessage("casino wake");
    ASSERT_EQ(Of(ourWake).size(), 1u);
    EXPECT_EQ(Of(ourWake)[0].lParam, 4);

    // While a modal box is up, a message the peer sends is still answered.
    replies_[WM_USER + 9] = 42;
    LRESULT answer = 0;
    QTimer::singleShot(50, [&] {
        peer.SendMessageCallback(lobby, WM_USER + 9, 0, 0, [&](LRESULT r) { answer = r; });
    });
    QTimer::singleShot(20, [&] {
        // The peer waits for the answer in its own loop, served from ours.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            peer.PeekMessage(nullptr, false);
            if (Of(WM_USER + 9).size() == 1 && answer != 0) {
                poll->stop();
                poll->deleteLater();
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QMessageBox*>(w))
                        box->accept();
            }
        });
        poll->start(5);
    });
    platform_->MessageBox(hwnd, "waiting", "Lobby", MB_OK);
    EXPECT_EQ(Of(WM_USER + 9).size(), 1u);
    EXPECT_EQ(answer, 42);
}

TEST_F(QtSocketTest, ASecondCopyBringsTheFirstBackFromAnotherProcess) {
    HWND hwnd = MakeWindow(WS_OVERLAPPEDWINDOW, 640, 480, "Black Jack");
    platform_->ShowWindow(hwnd, SW_SHOWNORMAL);
    platform_->ShowWindow(hwnd, SW_MINIMIZE);
    Drain();
    ASSERT_TRUE(platform_->IsIconic(hwnd));

    // The second copy starts in a process of its own: here a thread with its own window
    // system, asking ours over the socket as a module's start-up does.
    std::atomic<bool> done = false;
    bool wasIconic = false, broughtForward = false;
    std::thread second([&] {
        Peer other(runtime_);
        HeadlessPlatform& peer = other.platform;
        HWND first = peer.FindWindow("Black Jack");
        wasIconic = first != 0 && peer.IsIconic(first);
        if (wasIconic)
            peer.ShowWindow(first, SW_RESTORE);
        broughtForward = peer.SetForegroundWindow(first);
        done = true;
    });
    bool finished = DrainUntil([&] { return done.load(); });
    second.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(wasIconic);
    EXPECT_TRUE(broughtForward);
    EXPECT_FALSE(platform_->IsIconic(hwnd));
    EXPECT_FALSE(Widget(hwnd)->isMinimized());
    EXPECT_TRUE(Widget(hwnd)->isVisible());
}

}  // namespace
}  // namespace plat::testing
