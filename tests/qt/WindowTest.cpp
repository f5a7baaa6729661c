// Windows as the modules make them: size and place, framed or popup, shown in each state,
// titled, with their icon; the close box and resizing reach the procedure as messages.
#include <QApplication>
#include <QBuffer>

#include "tests/qt/QtTestSupport.h"

namespace plat::testing {
namespace {

// Each test looks at a window from two sides: platform_ answers as it would to a module, while
// Widget(hwnd) is the Qt widget the player sees. Of() reads what the procedure got since the start
// of the test or the last Forget, so a count is only meaningful with that starting point in mind.
class QtWindowTest : public QtTest {};

TEST_F(QtWindowTest, FramedWindowGetsTheAskedClientAreaAndReportsItOnFirstShow) {
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, 0u);
    // Checked before any Drain, so WM_CREATE has to arrive inside the creating call and not
    // through the queue.
    EXPECT_EQ(Of(WM_CREATE).size(), 1u);
    EXPECT_FALSE(Widget(hwnd)->isVisible());  // hidden until shown
    EXPECT_EQ(Widget(hwnd)->size(), QSize(640, 480));

    platform_->ShowWindow(hwnd, SW_SHOWNORMAL);
    Drain();
    EXPECT_TRUE(Widget(hwnd)->isVisible());
    RECT client;
    ASSERT_TRUE(platform_->GetClientRect(hwnd, &client));
    EXPECT_EQ(client, (RECT{0, 0, 640, 480}));
    // Nothing was forgotten since creation, so a WM_SIZE sent while the window was still hidden
    // would make this two.
    auto sizes = Of(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(LoWord(sizes[0].lParam), 640);
    EXPECT_EQ(HiWord(sizes[0].lParam), 480);
    EXPECT_FALSE(Of(WM_PAINT).empty());  // the new client area is painted by the module

    // The outer rectangle wraps the client area in the frame the module reckons with.
    RECT outer;
    ASSERT_TRUE(platform_->GetWindowRect(hwnd, &outer));
    SystemInfo si = platform_->GetSystemInfo();
    // The frame counts on both sides, the caption only once at the top. With a frame of 4 and a
    // caption of 20, say, the outer size would be 648 x 508.
    EXPECT_EQ(outer.Width(), 640 + 2 * si.frameWidth);
    EXPECT_EQ(outer.Height(), 480 + 2 * si.frameHeight + si.captionHeight);
}

TEST_F(QtWindowTest, PopupHasNoFrameAndFramedOneHas) {
    HWND popup = MakeWindow(WS_POPUP, 640, 480, "Popup Table");
    HWND framed = MakeWindow(WS_OVERLAPPEDWINDOW, 640, 480, "Framed Table");
    EXPECT_TRUE(Widget(popup)->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(Widget(framed)->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(Widget(popup)->size(), QSize(640, 480));
}

TEST_F(QtWindowTest, ShowStatesFollowTheShowCommand) {
    HWND hwnd = MakeWindow();
    platform_->ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    // The widget may turn maximised only after some Qt events have run, so the test polls.
    // DrainUntil gives up after 200 rounds, and the assertion then ends the test before the later
    // checks can mislead.
    ASSERT_TRUE(DrainUntil([&] { return Widget(hwnd)->isMaximized(); }));
    EXPECT_TRUE(platform_->IsZoomed(hwnd));
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(platform_->GetWindowPlacement(hwnd, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    // Guards the back() below, which is undefined on an empty vector.
    ASSERT_FALSE(Of(WM_SIZE).empty());
    EXPECT_EQ(Of(WM_SIZE).back().wParam, SIZE_MAXIMIZED);

    platform_->ShowWindow(hwnd, SW_SHOWNORMAL);
    ASSERT_TRUE(DrainUntil([&] { return !Widget(hwnd)->isMaximized(); }));
    ASSERT_TRUE(platform_->GetWindowPlacement(hwnd, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));

    // No Drain follows: hiding has to take effect within the call, for both the widget and the
    // platform's own answer.
    platform_->ShowWindow(hwnd, SW_HIDE);
    EXPECT_FALSE(Widget(hwnd)->isVisible());
    EXPECT_FALSE(platform_->IsWindowVisible(hwnd));
}

TEST_F(QtWindowTest, MaximisedClientSizeIsWhatTheModuleCentresIn) {
    HWND hwnd = MakeWindow();
    platform_->ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(DrainUntil([&] { return Widget(hwnd)->isMaximized(); }));
    Drain();
    // Read only after the extra Drain, so that the comparison uses the settled size and the last
    // WM_SIZE has been dispatched.
    QSize real = Widget(hwnd)->size();
    RECT client;
    platform_->GetClientRect(hwnd, &client);
    // The offscreen screen is smaller than twice the table: no scaling, the real size.
    EXPECT_EQ(client.Width(), real.width());
    EXPECT_EQ(client.Height(), real.height());
    // The message carries the width in the low word and the height in the high word. It must agree
    // with GetClientRect, or a module would centre differently depending on which of the two it
    // used.
    EXPECT_EQ(LoWord(Of(WM_SIZE).back().lParam), real.width());
    EXPECT_EQ(HiWord(Of(WM_SIZE).back().lParam), real.height());
}

TEST_F(QtWindowTest, MoveWindowPlacesAndResizesAndReportsTheNewClientSize) {
    HWND hwnd = MakeWindow();
    platform_->ShowWindow(hwnd, SW_SHOWNORMAL);
    Drain();
    // Drops the WM_SIZE of the first show, so the ones read below can only come from the move.
    Forget();
    SystemInfo si = platform_->GetSystemInfo();
    // MoveWindow takes the outer size, so the frame and caption are added to end up with a client
    // area of 700 x 500.
    ASSERT_TRUE(platform_->MoveWindow(hwnd, 50, 60, 700 + 2 * si.frameWidth,
                                      500 + 2 * si.frameHeight + si.captionHeight));
    ASSERT_TRUE(DrainUntil([&] { return Widget(hwnd)->size() == QSize(700, 500); }));
    // The widget can have its new size while the message about it is still queued; this dispatches
    // it before the checks.
    Drain();
    ASSERT_FALSE(Of(WM_SIZE).empty());
    EXPECT_EQ(LoWord(Of(WM_SIZE).back().lParam), 700);
    EXPECT_EQ(HiWord(Of(WM_SIZE).back().lParam), 500);
}

TEST_F(QtWindowTest, ThePlayersOwnMaximiseAndRestoreShowInThePlacement) {
    HWND hwnd = MakeWindow();
    platform_->ShowWindow(hwnd, SW_SHOWNORMAL);
    Drain();
    RECT before;
    platform_->GetWindowRect(hwnd, &before);
    Forget();
    // Goes to the widget and past platform_, so the platform can learn of the change only from Qt.
    Widget(hwnd)->showMaximized();  // the maximise box
    ASSERT_TRUE(DrainUntil([&] { return !Of(WM_SIZE).empty(); }));
    EXPECT_EQ(Of(WM_SIZE).back().wParam, SIZE_MAXIMIZED);
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(platform_->GetWindowPlacement(hwnd, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_TRUE(platform_->IsZoomed(hwnd));

    Widget(hwnd)->showNormal();
    // The maximise message is still recorded because nothing was forgotten, so back() always has
    // an element here.
    ASSERT_TRUE(DrainUntil([&] { return Of(WM_SIZE).back().wParam == SIZE_RESTORED; }));
    Drain();
    ASSERT_TRUE(platform_->GetWindowPlacement(hwnd, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    // The normal position is an outer rectangle, frame included, hence the comparison with
    // GetWindowRect and not with 640 x 480.
    EXPECT_EQ(placement.normalPosition.Width(), before.Width());
    EXPECT_EQ(placement.normalPosition.Height(), before.Height());
    EXPECT_EQ(LoWord(Of(WM_SIZE).back().lParam), 640);
}

TEST_F(QtWindowTest, CloseBoxAsksTheProcedureAndLeavesTheWindowAlone) {
    HWND hwnd = MakeWindow();
    platform_->ShowWindow(hwnd, SW_SHOWNORMAL);
    Drain();
    Widget(hwnd)->close();
    Drain();
    EXPECT_EQ(Of(WM_CLOSE).size(), 1u);
    EXPECT_TRUE(platform_->IsWindow(hwnd));
    // Qt hides a widget whose close event is accepted, so staying visible shows that the event was
    // turned into WM_CLOSE and then ignored.
    EXPECT_TRUE(Widget(hwnd)->isVisible());

    // The default procedure destroys it; the widget goes with the window.
    destroyOnClose_ = true;
    Widget(hwnd)->close();
    Drain();
    EXPECT_FALSE(platform_->IsWindow(hwnd));
    EXPECT_EQ(Widget(hwnd), nullptr);
    EXPECT_EQ(Of(WM_DESTROY).size(), 1u);
}

TEST_F(QtWindowTest, TitleAndIconComeFromTheModule) {
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(qRgb(200, 10, 10));
    QByteArray png;
    {
        // The buffer writes into png and goes out of scope before the bytes are copied to the
        // file.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.save(&buffer, "PNG");
    }
    // Written before the window exists, since nothing later in the test asks for an icon.
    WriteFile("res/Icon133.png", std::vector<std::uint8_t>(png.begin(), png.end()));
    HWND hwnd = MakeWindow();
    // The two trailing blanks are deliberate: neither the widget's title nor the text read back
    // may be trimmed.
    platform_->SetWindowText(hwnd, "Black Jack  ");
    EXPECT_EQ(Widget(hwnd)->windowTitle(), QString("Black Jack  "));
    EXPECT_EQ(platform_->GetWindowText(hwnd), "Black Jack  ");
    QImage shown = Widget(hwnd)->windowIcon().pixmap(16, 16).toImage();
    // PNG is lossless, so the middle pixel can be compared exactly.
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(200, 10, 10));
}

TEST_F(QtWindowTest, DamagedIconFileLeavesTheDefault) {
    WriteFile("res/Icon133.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, 0u);
    // Equal cache keys mean the same icon and not merely a similar one: the window falls back to
    // the application's.
    EXPECT_EQ(Widget(hwnd)->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

TEST_F(QtWindowTest, ApplicationActivationReachesEveryWindow) {
    HWND first = MakeWindow(WS_OVERLAPPEDWINDOW, 640, 480, "First Table");
    HWND second = MakeWindow(WS_OVERLAPPEDWINDOW, 640, 480, "Second Table");
    platform_->ShowWindow(first, SW_SHOWNORMAL);
    platform_->ShowWindow(second, SW_SHOWNORMAL);
    Drain();
    // Showing the windows may already have activated the application; the counts below must start
    // from zero.
    Forget();
    // What the desktop reports when the player switches to another program and back.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);  // told once only
    // Two windows with one message each; a repeated report would make four. There is no Drain, so
    // the messages must arrive while the signal is being handled.
    ASSERT_EQ(Of(WM_ACTIVATEAPP).size(), 2u);
    EXPECT_EQ(Of(WM_ACTIVATEAPP)[0].wParam, 0u);
    EXPECT_EQ(Of(WM_ACTIVATEAPP)[1].wParam, 0u);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_EQ(Of(WM_ACTIVATEAPP).size(), 4u);
    // Entries 2 and 3 belong to the activation, one for each window.
    EXPECT_EQ(Of(WM_ACTIVATEAPP)[3].wParam, 1u);
}

}  // namespace
}  // namespace plat::testing
