// What a window shows: the presented rectangles through its palette, only what changed,
// and on a large client area the picture scaled by a whole factor with the mouse mapped
// back to the module's coordinates.
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWindow>
#include <cstdio>

#include "platform/qt/Scaling.h"
#include "tests/qt/QtTestSupport.h"

namespace plat::testing {
namespace {

constexpr Rgb kRed{200, 0, 0};
constexpr Rgb kGreen{0, 150, 0};

class QtPictureTest : public QtTest {
  protected:
    HWND ShownWindow(int clientWidth = 640, int clientHeight = 480) {
        HWND hwnd = MakeWindow(WS_OVERLAPPEDWINDOW, clientWidth, clientHeight);
        platform_->ShowWindow(hwnd, SW_SHOWNORMAL);
        Drain();
        return hwnd;
    }
};

QColor ColourOf(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

TEST_F(QtPictureTest, PresentedRectanglesShowThroughThePalette) {
    HWND hwnd = ShownWindow();
    platform_->SetPalette(hwnd, GreyRampWith({{1, kRed}, {2, kGreen}}));
    TestPicture picture(640, 480);
    picture.Fill(1);
    ASSERT_TRUE(platform_->PresentRect(hwnd, picture.View(), {0, 0, 640, 480}, 0, 0));
    // A second rectangle, taken from another place of the picture, lands where asked.
    for (int y = 100; y < 110; ++y)
        for (int x = 300; x < 320; ++x) picture.Set(x, y, 2);
    ASSERT_TRUE(platform_->PresentRect(hwnd, picture.View(), {300, 100, 320, 110}, 10, 20));
    Drain();
    QImage shown = Shown(hwnd);
    EXPECT_EQ(shown.pixelColor(0, 0), ColourOf(kRed));
    EXPECT_EQ(shown.pixelColor(639, 479), ColourOf(kRed));
    EXPECT_EQ(shown.pixelColor(10, 20), ColourOf(kGreen));
    EXPECT_EQ(shown.pixelColor(29, 29), ColourOf(kGreen));
    EXPECT_EQ(shown.pixelColor(30, 20), ColourOf(kRed));
    // Where the picture was not changed it is still red, not the green of its source.
    EXPECT_EQ(shown.pixelColor(305, 105), ColourOf(kRed));
}

TEST_F(QtPictureTest, BottomUpPicturesAndClippingAtEveryEdge) {
    HWND hwnd = ShownWindow();
    platform_->SetPalette(hwnd, GreyRampWith({{1, kRed}, {2, kGreen}}));
    TestPicture picture(64, 32);
    picture.Fill(1);
    for (int x = 0; x < 64; ++x) picture.Set(x, 0, 2);  // stored first: the bottom row
    IndexedPicture bottomUp = picture.View();
    bottomUp.bottomUp = true;
    ASSERT_TRUE(platform_->PresentRect(hwnd, bottomUp, {0, 0, 64, 32}, 0, 0));
    // Half outside on the left and the bottom: only the part inside is copied.
    ASSERT_TRUE(platform_->PresentRect(hwnd, bottomUp, {0, 0, 64, 32}, -32, 464));
    ASSERT_TRUE(platform_->PresentRect(hwnd, bottomUp, {0, 0, 64, 32}, 700, 0));  // all out
    Drain();
    QImage shown = Shown(hwnd);
    EXPECT_EQ(shown.pixelColor(5, 31), ColourOf(kGreen));  // last row shown
    EXPECT_EQ(shown.pixelColor(5, 30), ColourOf(kRed));
    EXPECT_EQ(shown.pixelColor(31, 470), ColourOf(kRed));
    EXPECT_EQ(shown.pixelColor(32, 470), QColor(Qt::black));
}

TEST_F(QtPictureTest, ANewPaletteRecoloursWhatIsShown) {
    HWND hwnd = ShownWindow();
    platform_->SetPalette(hwnd, GreyRampWith({{7, kRed}}));
    TestPicture picture(640, 480);
    picture.Fill(7);
    platform_->PresentRect(hwnd, picture.View(), {0, 0, 640, 480}, 0, 0);
    Drain();
    EXPECT_EQ(Shown(hwnd).pixelColor(100, 100), ColourOf(kRed));
    platform_->SetPalette(hwnd, GreyRampWith({{7, kGreen}}));
    Drain();
    EXPECT_EQ(Shown(hwnd).pixelColor(100, 100), ColourOf(kGreen));
}

TEST_F(QtPictureTest, OnlyTheChangedAreaIsRepainted) {
    HWND hwnd = ShownWindow();
    platform_->SetPalette(hwnd, GreyRampWith({{1, kRed}}));
    Drain();
    QRegion painted;
    struct Spy : QObject {
        QRegion* into;
        explicit Spy(QRegion* r) : into(r) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                *into += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } spy(&painted);
    Widget(hwnd)->installEventFilter(&spy);
    TestPicture picture(640, 480);
    picture.Fill(1);
    Forget();
    platform_->PresentRect(hwnd, picture.View(), {100, 50, 150, 80}, 100, 50);
    ASSERT_TRUE(DrainUntil([&] { return !painted.isEmpty(); }));
    EXPECT_EQ(painted.boundingRect(), QRect(100, 50, 50, 30));
    EXPECT_TRUE(Of(WM_PAINT).empty());  // our own repaint is not the module's business
}

struct ScalingCase {
    int realWidth, realHeight;
    int factor, logicalWidth, logicalHeight, offsetX, offsetY;
};

// Test names show the client size instead of the case's bytes.
void PrintTo(const ScalingCase& c, std::ostream* os) {
    *os << c.realWidth << "x" << c.realHeight;
}

class ScalingTable : public ::testing::TestWithParam<ScalingCase> {};

TEST_P(ScalingTable, LargestWholeFactorThatFits) {
    const ScalingCase& c = GetParam();
    Scaling s(c.realWidth, c.realHeight, 640, 480);
    EXPECT_EQ(s.factor(), c.factor);
    EXPECT_EQ(s.logicalWidth(), c.logicalWidth);
    EXPECT_EQ(s.logicalHeight(), c.logicalHeight);
    EXPECT_EQ(s.offsetX(), c.offsetX);
    EXPECT_EQ(s.offsetY(), c.offsetY);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScalingTable,
                         ::testing::Values(ScalingCase{640, 480, 1, 640, 480, 0, 0},
                                           ScalingCase{1024, 768, 1, 1024, 768, 0, 0},
                                           ScalingCase{1279, 1000, 1, 1279, 1000, 0, 0},
                                           ScalingCase{1280, 960, 2, 640, 480, 0, 0},
                                           ScalingCase{1920, 1080, 2, 960, 540, 0, 0},
                                           ScalingCase{1921, 1081, 2, 960, 540, 0, 0},
                                           ScalingCase{2560, 1440, 3, 853, 480, 0, 0},
                                           ScalingCase{0, 0, 1, 0, 0, 0, 0},
                                           ScalingCase{300, 200, 1, 300, 200, 0, 0}));

TEST(ScalingMapping, RealPointsMapToTheLogicalPixelUnderThem) {
    Scaling s(1925, 1445, 640, 480);  // factor 3, two pixels left over each way
    ASSERT_EQ(s.factor(), 3);
    EXPECT_EQ(s.offsetX(), 1);
    EXPECT_EQ(s.ToLogicalX(1), 0);
    EXPECT_EQ(s.ToLogicalX(3), 0);
    EXPECT_EQ(s.ToLogicalX(4), 1);
    EXPECT_EQ(s.ToLogicalX(0), -1);  // in the border: outside the picture, not on pixel 0
    EXPECT_EQ(s.ToReal({2, 3, 4, 5}), (PixelRect{7, 10, 12, 15}));
    EXPECT_EQ(s.CoveringLogical({5, 5, 2, 2}), (PixelRect{1, 1, 1, 1}));
    EXPECT_EQ(s.CoveringLogical({5, 5, 3, 3}), (PixelRect{1, 1, 2, 2}));
    EXPECT_EQ(s.CoveringLogical({-50, -50, 10, 10}), (PixelRect{0, 0, 0, 0}));
}

TEST_F(QtPictureTest, TwiceTheSizeShowsEveryPixelAsTwoByTwoAndMapsTheMouseBack) {
    HWND hwnd = ShownWindow();
    SystemInfo si = platform_->GetSystemInfo();
    Forget();
    platform_->MoveWindow(hwnd, 0, 0, 1280 + 2 * si.frameWidth,
                          960 + 2 * si.frameHeight + si.captionHeight);
    ASSERT_TRUE(DrainUntil([&] { return Widget(hwnd)->size() == QSize(1280, 960); }));
    Drain();
    RECT client;
    platform_->GetClientRect(hwnd, &client);
    EXPECT_EQ(client, (RECT{0, 0, 640, 480}));  // the module keeps its geometry
    for (const Received& size : Of(WM_SIZE)) EXPECT_EQ(size.lParam, MakeLParam(640, 480));

    platform_->SetPalette(hwnd, GreyRampWith({{1, kRed}, {2, kGreen}}));
    TestPicture picture(640, 480);
    picture.Fill(1);
    picture.Set(10, 20, 2);
    platform_->PresentRect(hwnd, picture.View(), {0, 0, 640, 480}, 0, 0);
    Drain();
    QImage shown = Shown(hwnd);
    ASSERT_EQ(shown.size(), QSize(1280, 960));
    for (QPoint p : {QPoint(20, 40), QPoint(21, 40), QPoint(20, 41), QPoint(21, 41)})
        EXPECT_EQ(shown.pixelColor(p), ColourOf(kGreen)) << p.x() << "," << p.y();
    EXPECT_EQ(shown.pixelColor(22, 40), ColourOf(kRed));
    EXPECT_EQ(shown.pixelColor(19, 41), ColourOf(kRed));
    EXPECT_EQ(shown.pixelColor(1279, 959), ColourOf(kRed));

    Forget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(21, 41), QPointF(21, 41), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Widget(hwnd), &press);
    Drain();
    ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(LoWord(Of(WM_LBUTTONDOWN)[0].lParam), 10);
    EXPECT_EQ(HiWord(Of(WM_LBUTTONDOWN)[0].lParam), 20);
}

TEST_F(QtPictureTest, BorderAroundAScaledPictureIsBlack) {
    HWND hwnd = ShownWindow();
    SystemInfo si = platform_->GetSystemInfo();
    platform_->MoveWindow(hwnd, 0, 0, 1925 + 2 * si.frameWidth,
                          1445 + 2 * si.frameHeight + si.captionHeight);
    ASSERT_TRUE(DrainUntil([&] { return Widget(hwnd)->size() == QSize(1925, 1445); }));
    platform_->SetPalette(hwnd, GreyRampWith({{1, kRed}}));
    TestPicture picture(641, 481);
    picture.Fill(1);
    platform_->PresentRect(hwnd, picture.View(), {0, 0, 641, 481}, 0, 0);
    Drain();
    QImage shown = Shown(hwnd);
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::black));  // factor 3 at offset (1, 1)
    EXPECT_EQ(shown.pixelColor(1, 1), ColourOf(kRed));
    EXPECT_EQ(shown.pixelColor(1923, 1443), ColourOf(kRed));
    EXPECT_EQ(shown.pixelColor(1924, 1444), QColor(Qt::black));
}

}  // namespace
}  // namespace plat::testing
