// The Cashier's cursor and icon as the desktop backend loads them from the generated res
// folder.
#include <QImage>
#include <QPixmap>

#include "Cash/screen/ScreenLayout.h"
#include "tests/qt/QtTestSupport.h"

namespace plat::testing {
namespace {

namespace L = cash::layout;

const std::string kCashDir = std::string(CASINO_DATA_DIR) + "/games/Cash";

class CashArtQtTest : public QtTest {
  protected:
    // The base's platform is destroyed before the new one is built, so the two don't exist side by
    // side; plain assignment would construct the second first.
    CashArtQtTest() {
        QtPlatform::Options options;
        options.fileRoot = kCashDir;
        options.silent = true;
        platform_.reset();
        platform_ = std::make_unique<QtPlatform>(std::move(options));
    }
    HWND CashierWindow() {
        WindowClass cls;
        cls.name = "Cashier";
        // The same number as in Icon101.png, the file the icon test compares with.
        cls.iconId = 101;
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
    // Converted to one format so that pixels compare directly. A missing file gives a null image,
    // which the caller's size check catches.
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
    ASSERT_EQ(picture.size(), QSize(32, 32));
    const QPoint hot = shown.hotSpot();
    EXPECT_NE(hot, QPoint(0, 0));  // the hot spot file was read
    // The hot spot must lie on a visible pixel of the hand, while the top right corner must be
    // clear, which shows that the transparency survived loading.
    EXPECT_GT(qAlpha(picture.pixel(hot)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(31, 0)), 0);
}

TEST_F(CashArtQtTest, TheWindowShowsTheCashiersIcon) {
    HWND hwnd = CashierWindow();
    ASSERT_NE(hwnd, 0u);
    const QIcon icon = Widget(hwnd)->windowIcon();
    ASSERT_FALSE(icon.isNull());
    // Asked for at the file's own size, so that no scaling blurs the pixel compared below.
    const QImage shown = icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage file = Picture("Icon101.png");
    ASSERT_EQ(file.size(), QSize(64, 64));
    EXPECT_EQ(shown.pixel(40, 50), file.pixel(40, 50));
    // The compared pixel is nearly opaque, so the equality above can't come from two empty pixels.
    EXPECT_GT(qAlpha(file.pixel(40, 50)), 200);
}

}  // namespace
}  // namespace plat::testing
