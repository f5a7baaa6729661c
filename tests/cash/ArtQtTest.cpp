// The Cashier's cursor, icon and card types' pictures as the desktop backend loads them
// from the generated res folder.
#include <QImage>
#include <QPixmap>
#include <set>

#include "Cash/screen/ScreenLayout.h"
#include "tests/qt/QtTestSupport.h"

namespace plat::testing {
namespace {

namespace L = cash::layout;

const std::string kCashDir = std::string(CASINO_DATA_DIR) + "/games/Cash";

// Replaces the base fixture's platform with one whose file root is the game's folder, so cursor
// and icon ids resolve to the generated files there.
class CashArtQtTest : public QtTest {
  protected:
    CashArtQtTest() {
        QtPlatform::Options options;
        options.fileRoot = kCashDir;
        options.silent = true;
        // Destroys the old platform before the new one is built; the assignment alone would
        // construct the second while the first still existed.
        platform_.reset();
        platform_ = std::make_unique<QtPlatform>(std::move(options));
    }
    HWND CashierWindow() {
        WindowClass cls;
        cls.name = "Cashier";
        cls.iconId = 101;
        // The handler captures the fixture and reads `platform_` at each call, so the window must
        // not outlive the test.
        cls.proc = [this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            return platform_->DefWindowProc(hwnd, msg, wParam, lParam);
        };
        platform_->RegisterClass(cls);
        CreateWindowParams params;
        params.className = "Cashier";
        params.title = "Cashier";
        params.style = WS_POPUP;
        params.width = L::kScreen.width;
        params.height = L::kScreen.height;
        return platform_->CreateWindow(params);
    }
    // Reads the file directly, bypassing the platform, as an independent reference. A missing file
    // gives a null image of size 0 x 0, which the callers' size assertions catch.
    static QImage Picture(const std::string& name) {
        return QImage(QString::fromStdString(kCashDir + "/res/" + name))
            .convertToFormat(QImage::Format_ARGB32);
    }
};

TEST_F(CashArtQtTest, TheHandCursorLoadsWithItsHotSpotOnTheFingersTip) {
    HWND hwnd = CashierWindow();
    ASSERT_NE(hwnd, 0u);
    HCURSOR hand = platform_->LoadCursor(131);
    ASSERT_NE(hand, 0u);
    platform_->SetCursor(hand);
    const QCursor shown = Widget(hwnd)->cursor();
    EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
    const QImage picture = shown.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // Stops here on a wrong size, since the pixel reads below need valid coordinates: in 32
    // columns, x = 31 is the last.
    ASSERT_EQ(picture.size(), QSize(32, 32));
    const QPoint hot = shown.hotSpot();
    EXPECT_NE(hot, QPoint(0, 0));  // the hot spot file was read
    EXPECT_GT(qAlpha(picture.pixel(hot)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(31, 0)), 0);
}

TEST_F(CashArtQtTest, TheWindowShowsTheCashiersIcon) {
    HWND hwnd = CashierWindow();
    ASSERT_NE(hwnd, 0u);
    const QIcon icon = Widget(hwnd)->windowIcon();
    ASSERT_FALSE(icon.isNull());
    // Asks for the file's own 64 x 64 size, because scaling would blend pixels and break the exact
    // comparison.
    const QImage shown = icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage file = Picture("Icon101.png");
    ASSERT_EQ(file.size(), QSize(64, 64));
    EXPECT_EQ(shown.pixel(40, 50), file.pixel(40, 50));
    // Without this, two transparent pixels could match and prove nothing.
    EXPECT_GT(qAlpha(file.pixel(40, 50)), 200);
}

TEST_F(CashArtQtTest, CardTypePicturesAreCardsCutOutOfTheirCorners) {
    std::set<QByteArray> looks;
    for (int id : L::kCardTypePictureIds) {
        SCOPED_TRACE(id);
        const QImage card = Picture("Bitmap" + std::to_string(id) + ".png");
        ASSERT_EQ(card.size(), QSize(L::kCardTypePicture.width, L::kCardTypePicture.height));
        EXPECT_LT(qAlpha(card.pixel(0, 0)), 128);
        EXPECT_LT(qAlpha(card.pixel(card.width() - 1, card.height() - 1)), 128);
        EXPECT_EQ(qAlpha(card.pixel(card.width() / 2, card.height() / 2)), 255);
        std::set<QRgb> colours;
        for (int y = 0; y < card.height(); ++y)
            for (int x = 0; x < card.width(); ++x) colours.insert(card.pixel(x, y));
        // Rules out a blank or flatly filled card.
        EXPECT_GE(colours.size(), 8u);
        // Copies the whole pixel buffer as the key. At four bytes a pixel the rows carry no
        // padding, so identical pictures collapse into one entry and the final count falls short
        // of the ids.
        looks.insert(QByteArray(reinterpret_cast<const char*>(card.constBits()),
                                static_cast<qsizetype>(card.sizeInBytes())));
    }
    EXPECT_EQ(looks.size(), L::kCardTypePictureIds.size());
}

}  // namespace
}  // namespace plat::testing
