// What a window shows: the presented rectangles through its palette, only what changed,
// and on a large client area the picture scaled (by whole steps, sharp between borders, or
// smooth to fill the window) with the mouse mapped back to the module's coordinates.
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWindow>
#include <cstdio>

#include "platform/qt/Scaling.h"
#include "platform/qt/SmoothScale.h"
#include "tests/qt/QtTestSupport.h"

namespace plat::testing {
namespace {

// Neither colour has three equal channels, so neither can be mistaken for a grey left in the
// palette by GreyRampWith or for the black around a picture.
constexpr Rgb kRed{200, 0, 0};
constexpr Rgb kGreen{0, 150, 0};

class QtPictureTest : public QtTest {
  protected:
    // The scale mode goes into the platform's options when the fixture is built, so a test in
    // another mode needs a derived fixture such as QtSmoothTest.
    explicit QtPictureTest(ScaleMode scaling = ScaleMode::kWholeSteps) : QtTest(scaling) {}
    // Resizes the client area as a player would; false when the widget does not get it.
    bool ResizeClient(HWND hwnd, int width, int height) {
        // MoveWindow takes the outer size, so the frame is added twice each way and the caption
        // once to the height. The wait compares the widget's size in real pixels, not the logical
        // size the module is told.
        SystemInfo si = platform_->GetSystemInfo();
        platform_->MoveWindow(hwnd, 0, 0, width + 2 * si.frameWidth,
                              height + 2 * si.frameHeight + si.captionHeight);
        return DrainUntil([&] { return Widget(hwnd)->size() == QSize(width, height); });
    }
    // Draining here gets the messages of creating and showing out of the queue. They stay in the
    // record, so a test that counts messages calls Forget first.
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
    // Index 1 shows red and index 2 green; the other indices stay grey, so a wrong index would not
    // pass for either.
    platform_->SetPalette(hwnd, GreyRampWith({{1, kRed}, {2, kGreen}}));
    TestPicture picture(640, 480);
    picture.Fill(1);
    ASSERT_TRUE(platform_->PresentRect(hwnd, picture.View(), {0, 0, 640, 480}, 0, 0));
    // A second rectangle, taken from another place of the picture, lands where asked.
    for (int y = 100; y < 110; ++y)
        for (int x = 300; x < 320; ++x) picture.Set(x, y, 2);
    // The source rectangle is left, top, right, bottom, so it is 20 by 10 pixels. Placed at (10,
    // 20) it covers columns 10 to 29 and rows 20 to 29, which makes (29, 29) its last pixel and
    // (30, 20) the first one beside it.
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
    // Only the flag differs from the plain view; the bytes stay in place. Stored row 0, the green
    // one, must now show as row 31.
    bottomUp.bottomUp = true;
    ASSERT_TRUE(platform_->PresentRect(hwnd, bottomUp, {0, 0, 64, 32}, 0, 0));
    // Half outside on the left and the bottom: only the part inside is copied.
    ASSERT_TRUE(platform_->PresentRect(hwnd, bottomUp, {0, 0, 64, 32}, -32, 464));
    // Column 700 is beyond the 640 wide client area, so nothing is copied, yet the call must still
    // report success.
    ASSERT_TRUE(platform_->PresentRect(hwnd, bottomUp, {0, 0, 64, 32}, 700, 0));  // all out
    Drain();
    QImage shown = Shown(hwnd);
    EXPECT_EQ(shown.pixelColor(5, 31), ColourOf(kGreen));  // last row shown
    EXPECT_EQ(shown.pixelColor(5, 30), ColourOf(kRed));
    // At (-32, 464) picture columns 32 to 63 land on 0 to 31 and the top 16 rows on 464 to 479.
    // Column 31 is thus the last one painted, and column 32 keeps its black.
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
    // Nothing is presented again before the second check, so the window has to keep palette
    // indices, or otherwise recolour by itself, and repaint on a palette change alone.
    platform_->SetPalette(hwnd, GreyRampWith({{7, kGreen}}));
    Drain();
    EXPECT_EQ(Shown(hwnd).pixelColor(100, 100), ColourOf(kGreen));
}

TEST_F(QtPictureTest, OnlyTheChangedAreaIsRepainted) {
    HWND hwnd = ShownWindow();
    platform_->SetPalette(hwnd, GreyRampWith({{1, kRed}}));
    // Paints caused by showing the window and setting the palette must be over before the spy is
    // installed, or they would widen the recorded region.
    Drain();
    QRegion painted;
    // Adds up the regions of all paint events the widget gets. Returning false passes each event
    // on, so the widget still paints. The spy is declared after the region it writes to and is
    // therefore destroyed first, and Qt drops an event filter when its object goes.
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
    // The presented rectangle runs from (100, 50) to (150, 80) with right and bottom exclusive,
    // which as a QRect is 50 wide and 30 high.
    EXPECT_EQ(painted.boundingRect(), QRect(100, 50, 50, 30));
    EXPECT_TRUE(Of(WM_PAINT).empty());  // our own repaint is not the module's business
}

// A client size in real pixels and what Scaling must make of it for a 640 by 480 design. The
// logical size is the real size divided by the factor, rounded down, and the offset is half of
// what is left over.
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
    // No mode is passed, so this table also pins down what the constructor does by default.
    Scaling s(c.realWidth, c.realHeight, 640, 480);
    EXPECT_EQ(s.factor(), c.factor);
    EXPECT_EQ(s.logicalWidth(), c.logicalWidth);
    EXPECT_EQ(s.logicalHeight(), c.logicalHeight);
    EXPECT_EQ(s.offsetX(), c.offsetX);
    EXPECT_EQ(s.offsetY(), c.offsetY);
}

// The tighter direction decides: 1279x1000 has room for two in height but not in width, so it
// stays at 1. For 2560x1440 the height allows 3, 2560 / 3 gives 853 columns, and the one spare
// pixel halves to offset 0. An empty or too small client area still gets factor 1, never 0.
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
    // 1925 / 3 gives 641 logical columns, which take 1923 real pixels; the two spare ones put one
    // pixel of border on each side.
    Scaling s(1925, 1445, 640, 480);  // factor 3, two pixels left over each way
    ASSERT_EQ(s.factor(), 3);
    EXPECT_EQ(s.offsetX(), 1);
    EXPECT_EQ(s.ToLogicalX(1), 0);
    EXPECT_EQ(s.ToLogicalX(3), 0);
    EXPECT_EQ(s.ToLogicalX(4), 1);
    // Plain integer division would turn (0 - 1) / 3 into 0, so the mapping has to round down
    // rather than towards zero.
    EXPECT_EQ(s.ToLogicalX(0), -1);  // in the border: outside the picture, not on pixel 0
    // Position is offset plus three times the logical one, 1 + 2 * 3 = 7 and 1 + 3 * 3 = 10; sizes
    // are only multiplied.
    EXPECT_EQ(s.ToReal({2, 3, 4, 5}), (PixelRect{7, 10, 12, 15}));
    // Real columns 5 and 6 both lie in logical column 1, which covers 4 to 6. One column more
    // reaches 7, the start of logical column 2, so the next case needs two. The result has to
    // cover each touched pixel, or a repaint would leave stale edges.
    EXPECT_EQ(s.CoveringLogical({5, 5, 2, 2}), (PixelRect{1, 1, 1, 1}));
    EXPECT_EQ(s.CoveringLogical({5, 5, 3, 3}), (PixelRect{1, 1, 2, 2}));
    // An area wholly outside the picture gives an empty rectangle at the origin, not one with
    // negative values.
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
    // The size in each WM_SIZE must be the logical one. The loop also passes when no message came,
    // because the logical size did not change.
    for (const Received& size : Of(WM_SIZE)) EXPECT_EQ(size.lParam, MakeLParam(640, 480));

    platform_->SetPalette(hwnd, GreyRampWith({{1, kRed}, {2, kGreen}}));
    TestPicture picture(640, 480);
    picture.Fill(1);
    // Logical pixel (10, 20) becomes real columns 20 and 21 in rows 40 and 41; the checks below
    // take all four and a neighbour on either side.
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
    // (21, 41) is the lower right pixel of the green two by two block, so halving has to round
    // down to give (10, 20). sendEvent hands the event over at once, and the drain then brings the
    // resulting message to the window procedure.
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
    // In whole steps the logical area grows with the window: 1925x1445 at factor 3 leaves room for
    // 641 by 481. The picture has that size so that only the true border stays black.
    TestPicture picture(641, 481);
    picture.Fill(1);
    platform_->PresentRect(hwnd, picture.View(), {0, 0, 641, 481}, 0, 0);
    Drain();
    QImage shown = Shown(hwnd);
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::black));  // factor 3 at offset (1, 1)
    EXPECT_EQ(shown.pixelColor(1, 1), ColourOf(kRed));
    // The picture ends before 1 + 641 * 3 = 1924 across and 1 + 481 * 3 = 1444 down, so this is
    // its last pixel and the next check is in the border.
    EXPECT_EQ(shown.pixelColor(1923, 1443), ColourOf(kRed));
    EXPECT_EQ(shown.pixelColor(1924, 1444), QColor(Qt::black));
}

// One window size, design size and mode with the expected layout. The shown rectangle is in real
// pixels, the logical size in the module's own.
struct ModeCase {
    ScaleMode mode;
    int realWidth, realHeight, designWidth, designHeight;
    int factor;  // 0: filtered
    PixelRect shown;
    int logicalWidth, logicalHeight;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << TextOf(c.mode) << " " << c.designWidth << "x" << c.designHeight << " in " << c.realWidth
        << "x" << c.realHeight;
}

class ScaleModeTable : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ScaleModeTable, ShowsThePictureWhereTheModeSays) {
    const ModeCase& c = GetParam();
    Scaling s(c.realWidth, c.realHeight, c.designWidth, c.designHeight, c.mode);
    EXPECT_EQ(s.factor(), c.factor);
    // Offsets and shown size are compared as one rectangle, so a failure shows the whole placement
    // together.
    EXPECT_EQ((PixelRect{s.offsetX(), s.offsetY(), s.shownWidth(), s.shownHeight()}), c.shown);
    EXPECT_EQ(s.logicalWidth(), c.logicalWidth);
    EXPECT_EQ(s.logicalHeight(), c.logicalHeight);
}

// Every real pixel of the shown picture maps back to the picture pixel shown under it, each
// picture pixel is reached, and the borders map outside the picture.
TEST_P(ScaleModeTable, EveryShownPixelMapsBackToThePicturePixelUnderIt) {
    const ModeCase& c = GetParam();
    Scaling s(c.realWidth, c.realHeight, c.designWidth, c.designHeight, c.mode);
    // With fewer real than picture pixels the walk below would have to skip some, and in an empty
    // window there is nothing to walk.
    if (s.shownWidth() < s.logicalWidth() || s.shownWidth() == 0)
        return;  // smaller than the picture: several pixels under one
    // Holds the picture column reached so far. Each real pixel may stay on it or move on by one,
    // so no column is skipped or visited twice; ending on the last column then proves that all
    // were reached.
    int expected = 0;
    for (int x = s.offsetX(); x < s.offsetX() + s.shownWidth(); ++x) {
        int logical = s.ToLogicalX(x);
        ASSERT_TRUE(logical == expected || logical == expected + 1) << x;
        expected = logical;
        // Checks that both directions agree: the real span of this one column must contain the
        // pixel it was looked up from. Clicks and repaints would otherwise disagree about where a
        // picture pixel lies.
        PixelRect under = s.ToReal({logical, 0, 1, 1});
        ASSERT_TRUE(under.x <= x && x < under.x + under.width) << x;
    }
    EXPECT_EQ(expected, s.logicalWidth() - 1);
    // The first real pixel on either side must fall outside the picture, even where the offset is
    // 0 and that pixel is at -1.
    EXPECT_LT(s.ToLogicalX(s.offsetX() - 1), 0);
    EXPECT_GE(s.ToLogicalX(s.offsetX() + s.shownWidth()), s.logicalWidth());
    // The same walk down the rows, which have their own offset and size.
    expected = 0;
    for (int y = s.offsetY(); y < s.offsetY() + s.shownHeight(); ++y) {
        int logical = s.ToLogicalY(y);
        ASSERT_TRUE(logical == expected || logical == expected + 1) << y;
        expected = logical;
        PixelRect under = s.ToReal({0, logical, 1, 1});
        ASSERT_TRUE(under.y <= y && y < under.y + under.height) << y;
    }
    EXPECT_EQ(expected, s.logicalHeight() - 1);
}

// Smooth takes the smaller ratio: 1080 / 480 = 2.25 makes 640 columns 1440 wide, with 240 left on
// each side. At 1300x960 that ratio is exactly 2, so the factor is 2 and nothing is filtered.
// Sharp rounds the ratio down: 1080 / 259 is a little over 4, so 400x259 shows as 1600x1036 at
// (160, 22). A window below the design size makes sharp shrink the logical area to the window,
// while smooth shrinks the picture.
INSTANTIATE_TEST_SUITE_P(
    Modes, ScaleModeTable,
    ::testing::Values(
        // Smooth fills the window with the table's proportions; whole factors stay sharp.
        ModeCase{ScaleMode::kSmooth, 1000, 750, 640, 480, 0, {0, 0, 1000, 750}, 640, 480},
        ModeCase{ScaleMode::kSmooth, 1920, 1080, 640, 480, 0, {240, 0, 1440, 1080}, 640, 480},
        ModeCase{ScaleMode::kSmooth, 1300, 960, 640, 480, 2, {10, 0, 1280, 960}, 640, 480},
        ModeCase{ScaleMode::kSmooth, 1920, 1080, 400, 259, 0, {126, 0, 1668, 1080}, 400, 259},
        ModeCase{ScaleMode::kSmooth, 320, 240, 640, 480, 0, {0, 0, 320, 240}, 640, 480},
        ModeCase{ScaleMode::kSmooth, 0, 0, 640, 480, 1, {0, 0, 0, 0}, 0, 0},
        // Sharp keeps the table's size at the largest whole factor, between borders.
        ModeCase{ScaleMode::kSharp, 1000, 750, 640, 480, 1, {180, 135, 640, 480}, 640, 480},
        ModeCase{ScaleMode::kSharp, 1920, 1080, 640, 480, 2, {320, 60, 1280, 960}, 640, 480},
        ModeCase{ScaleMode::kSharp, 1920, 1080, 400, 259, 4, {160, 22, 1600, 1036}, 400, 259},
        ModeCase{ScaleMode::kSharp, 600, 400, 640, 480, 1, {0, 0, 600, 400}, 600, 400},
        // Whole steps hands the module the room to centre its table itself.
        ModeCase{ScaleMode::kWholeSteps, 1000, 750, 640, 480, 1, {0, 0, 1000, 750}, 1000, 750},
        ModeCase{ScaleMode::kWholeSteps, 1920, 1080, 640, 480, 2, {0, 0, 1920, 1080}, 960, 540}));

TEST(ScaleModeText, LaunchTextsNameTheModesAndAnythingElseIsWholeSteps) {
    // Each mode must survive the way to text and back. The temporary string gives a terminated
    // pointer and lives until the call is done.
    for (ScaleMode mode : {ScaleMode::kWholeSteps, ScaleMode::kSharp, ScaleMode::kSmooth})
        EXPECT_EQ(ScaleModeFromText(std::string(TextOf(mode)).c_str()), mode);
    // Matching is exact, so another case or a trailing space already falls back to whole steps,
    // and so does a null pointer. The message replaces null by a word because a null text must not
    // be streamed.
    for (const char* text : {static_cast<const char*>(nullptr), "", "Smooth", "smooth ", "2"})
        EXPECT_EQ(ScaleModeFromText(text), ScaleMode::kWholeSteps) << (text ? text : "null");
}

// The same seed gives the same picture on each run, so a failure can be repeated. Neighbouring
// pixels differ strongly, which makes a sample taken from the wrong place show up.
QImage RandomPicture(int width, int height, unsigned seed) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            // Shifting by 8 leaves 24 bits, just enough for the three channels below the opaque
            // alpha byte. Unsigned arithmetic makes the overflow in the step above well defined.
            image.setPixel(x, y, 0xff000000u | (seed >> 8));
        }
    return image;
}

// What the smooth scale claims to be: nearest neighbour to a whole factor (here 3), then an
// area average down to the target (here two by two).
TEST(SmoothScaleTest, IsANearestWholeScaleAveragedDownByArea) {
    const int width = 8, height = 6, factor = 3;
    QImage source = RandomPicture(width, height, 7);
    QImage big = source.scaled(width * factor, height * factor);  // nearest neighbour
    // 8 * 3 / 2 = 12 and 6 * 3 / 2 = 9 divide evenly, so each target pixel covers exactly two by
    // two pixels of the enlarged picture, and the average can be worked out by hand.
    const int targetWidth = width * factor / 2, targetHeight = height * factor / 2;
    SmoothScale smooth;
    // Prepare fixes the source and target sizes; Scale is then called with images of just those
    // sizes.
    smooth.Prepare(width, height, targetWidth, targetHeight);
    QImage target(targetWidth, targetHeight, QImage::Format_RGB32);
    target.fill(Qt::black);
    smooth.Scale(source, target, {0, 0, targetWidth, targetHeight});
    for (int y = 0; y < targetHeight; ++y)
        for (int x = 0; x < targetWidth; ++x) {
            int sums[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    QColor c = big.pixelColor(2 * x + dx, 2 * y + dy);
                    sums[0] += c.red();
                    sums[1] += c.green();
                    sums[2] += c.blue();
                }
            QColor got = target.pixelColor(x, y);
            // The tolerance leaves room for rounding inside the scaler: a sum of 602 means 150.5,
            // and 149 to 152 are accepted.
            EXPECT_NEAR(got.red(), sums[0] / 4.0, 1.5) << x << "," << y;
            EXPECT_NEAR(got.green(), sums[1] / 4.0, 1.5) << x << "," << y;
            EXPECT_NEAR(got.blue(), sums[2] / 4.0, 1.5) << x << "," << y;
        }
}

// A part scaled on its own matches the same part of the whole picture scaled: no seams
// where a frame repaints only what changed.
TEST(SmoothScaleTest, APartScalesAsInTheWhole) {
    QImage source = RandomPicture(64, 48, 11);
    SmoothScale smooth;
    smooth.Prepare(64, 48, 150, 112);
    QImage whole(150, 112, QImage::Format_RGB32), parts(150, 112, QImage::Format_RGB32);
    smooth.Scale(source, whole, {0, 0, 150, 112});
    parts.fill(Qt::black);
    // The tiles do not divide the target evenly. The last column starts at 138 and would run to
    // 161, the last row at 102 and would run to 119, so Scale also has to clip to the target's
    // edge.
    for (int y = 0; y < 112; y += 17)
        for (int x = 0; x < 150; x += 23) smooth.Scale(source, parts, {x, y, 23, 17});
    // Exact equality, with no tolerance: a pixel's value must not depend on which part it was
    // scaled in.
    EXPECT_EQ(parts, whole);
}

// Runs the same window helpers with a platform in smooth mode, set before any window exists.
class QtSmoothTest : public QtPictureTest {
  protected:
    QtSmoothTest() : QtPictureTest(ScaleMode::kSmooth) {}
};

class QtSharpTest : public QtPictureTest {
  protected:
    QtSharpTest() : QtPictureTest(ScaleMode::kSharp) {}
};

// Red with a green four-by-four block at (10, 20).
void PresentMarkedPicture(QtPlatform& platform, HWND hwnd) {
    platform.SetPalette(hwnd, GreyRampWith({{1, kRed}, {2, kGreen}}));
    TestPicture picture(640, 480);
    picture.Fill(1);
    // The block is four pixels wide so that it keeps a flat inside when scaled by a fraction; a
    // single pixel could end up wholly blended with its neighbours.
    for (int y = 20; y < 24; ++y)
        for (int x = 10; x < 14; ++x) picture.Set(x, y, 2);
    platform.PresentRect(hwnd, picture.View(), {0, 0, 640, 480}, 0, 0);
}

TEST_F(QtSmoothTest, FillsAWindowOfNoWholeMultipleKeepingProportionsAndMapsClicksBack) {
    HWND hwnd = ShownWindow();
    Forget();
    ASSERT_TRUE(ResizeClient(hwnd, 1000, 750));
    Drain();
    RECT client;
    platform_->GetClientRect(hwnd, &client);
    EXPECT_EQ(client, (RECT{0, 0, 640, 480}));  // the module keeps its picture's geometry
    for (const Received& size : Of(WM_SIZE)) EXPECT_EQ(size.lParam, MakeLParam(640, 480));
    PresentMarkedPicture(*platform_, hwnd);
    Drain();
    QImage shown = Shown(hwnd);
    ASSERT_EQ(shown.size(), QSize(1000, 750));
    // Edge to edge, no border: 1.5625 real pixels per picture pixel.
    for (QPoint p : {QPoint(0, 0), QPoint(999, 0), QPoint(0, 749), QPoint(999, 749)})
        EXPECT_EQ(shown.pixelColor(p), ColourOf(kRed)) << p.x() << "," << p.y();
    // The green block covers [15.6, 21.9) x [31.25, 37.5): flat inside, blended at its edges.
    EXPECT_EQ(shown.pixelColor(18, 34), ColourOf(kGreen));
    // Real pixel 14 ends at 15, before the block starts at 15.625, so it must be pure red.
    EXPECT_EQ(shown.pixelColor(14, 34), ColourOf(kRed));
    // Pixel 15 straddles the block's left edge. Red has no green part and green no red one, so
    // both channels above zero prove a blend.
    QColor edge = shown.pixelColor(15, 34);
    EXPECT_GT(edge.red(), 0);
    EXPECT_GT(edge.green(), 0);

    // A click reaches the picture pixel under it: the block's corners, beside it, the far
    // corner.
    for (auto [x, y, px, py] : {std::array{16, 32, 10, 20}, std::array{21, 36, 13, 23},
                                std::array{15, 33, 9, 21}, std::array{999, 749, 639, 479}}) {
        // Clicks divide by 1.5625 and round down: 16 gives 10.24, thus column 10, and 15 gives
        // 9.6, thus column 9, although that pixel is shown blended. The record is emptied each
        // round so that exactly one press is counted.
        Forget();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Widget(hwnd), &press);
        Drain();
        ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
        EXPECT_EQ(LoWord(Of(WM_LBUTTONDOWN)[0].lParam), px) << x << "," << y;
        EXPECT_EQ(HiWord(Of(WM_LBUTTONDOWN)[0].lParam), py) << x << "," << y;
    }
}

TEST_F(QtSmoothTest, AWideWindowGetsBordersBesideTheFilledHeight) {
    HWND hwnd = ShownWindow();
    ASSERT_TRUE(ResizeClient(hwnd, 1920, 1080));
    PresentMarkedPicture(*platform_, hwnd);
    Drain();
    QImage shown = Shown(hwnd);
    // The height sets the scale at 1080 / 480 = 2.25, so the picture is 1440 wide and takes
    // columns 240 to 1679; the checks sit on both sides of each edge.
    EXPECT_EQ(shown.pixelColor(239, 540), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(240, 0), ColourOf(kRed));
    EXPECT_EQ(shown.pixelColor(1679, 1079), ColourOf(kRed));
    EXPECT_EQ(shown.pixelColor(1680, 540), QColor(Qt::black));
    // 2.25 per picture pixel: the block's inside [262.5, 271.5) x [45, 54) is flat green.
    EXPECT_EQ(shown.pixelColor(265, 50), ColourOf(kGreen));
    Forget();
    // The offset comes off before dividing: (263 - 240) / 2.25 is 10.2 and 45 / 2.25 is 20. Column
    // 263 is the first one wholly inside the block.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(263, 45), QPointF(263, 45), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Widget(hwnd), &press);
    Drain();
    ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(LoWord(Of(WM_LBUTTONDOWN)[0].lParam), 10);
    EXPECT_EQ(HiWord(Of(WM_LBUTTONDOWN)[0].lParam), 20);
}

TEST_F(QtSharpTest, StaysAWholeFactorBetweenBlackBorders) {
    HWND hwnd = ShownWindow();
    Forget();
    ASSERT_TRUE(ResizeClient(hwnd, 1920, 1080));
    Drain();
    for (const Received& size : Of(WM_SIZE)) EXPECT_EQ(size.lParam, MakeLParam(640, 480));
    PresentMarkedPicture(*platform_, hwnd);
    Drain();
    QImage shown = Shown(hwnd);
    // Twice the size at (320, 60); every shown pixel is a picture colour, none blended.
    EXPECT_EQ(shown.pixelColor(319, 60), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(320, 59), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(320, 60), ColourOf(kRed));
    EXPECT_EQ(shown.pixelColor(1599, 1019), ColourOf(kRed));
    EXPECT_EQ(shown.pixelColor(1600, 1019), QColor(Qt::black));
    // Picture columns 10 to 13 become 320 + 2 * 10 = 340 up to 347, and row 101 is one of the two
    // showing picture row 20. The loop starts two pixels before and ends two after, so a blended
    // edge on either side would be caught.
    for (int x = 338; x < 350; ++x) {
        QColor c = shown.pixelColor(x, 101);
        EXPECT_TRUE(c == ColourOf(kRed) || c == ColourOf(kGreen)) << x;
        EXPECT_EQ(c == ColourOf(kGreen), x >= 340 && x < 348) << x;
    }
    Forget();
    // (341 - 320) / 2 rounds down to 10 and (107 - 60) / 2 to 23, the last row of the block.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(341, 107), QPointF(341, 107),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Widget(hwnd), &press);
    Drain();
    ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(LoWord(Of(WM_LBUTTONDOWN)[0].lParam), 10);
    EXPECT_EQ(HiWord(Of(WM_LBUTTONDOWN)[0].lParam), 23);
}

}  // namespace
}  // namespace plat::testing
