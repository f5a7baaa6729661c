// The small window a module shows while it replays an interrupted game: a light grey
// window of its own class with a static text, made through the platform interface.
#include <QLabel>

#include "platform/headless/HeadlessPlatform.h"
#include "tests/qt/QtTestSupport.h"

namespace plat::testing {
namespace {

constexpr char kRestoreClass[] = "Tarvona Casino - Restore old game";
constexpr char kRestoreText[] = "Please wait. Restoring old game.";

// The restore window as a game opens it: 300 x 150 centred, its text at (30, 30).
HWND OpenRestoreWindow(Platform& platform, HWND* text) {
    WindowClass cls;
    cls.name = kRestoreClass;
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.blackBackground = false;
    cls.lightGreyBackground = true;
    platform.RegisterClass(cls);
    SystemInfo si = platform.GetSystemInfo();
    CreateWindowParams params;
    params.className = kRestoreClass;
    params.title = "Restoring";
    params.style = WS_VISIBLE | WS_DLGFRAME;
    params.width = 300;
    params.height = 150;
    params.x = (si.screenWidth - 300) / 2;
    params.y = (si.screenHeight - 150) / 2;
    HWND window = platform.CreateWindow(params);
    CreateWindowParams label;
    label.className = kStaticClass;
    label.title = kRestoreText;
    label.style = WS_CHILD | WS_VISIBLE;
    label.x = 30;
    label.y = 30;
    label.width = 240;
    label.height = 70;
    label.parent = window;
    *text = platform.CreateWindow(label);
    return window;
}

class QtRestoreWindowTest : public QtTest {};

TEST_F(QtRestoreWindowTest, LightGreyWindowWithItsTextAndNoButtons) {
    HWND text = 0;
    HWND window = OpenRestoreWindow(*platform_, &text);
    ASSERT_NE(window, 0u);
    ASSERT_NE(text, 0u);
    Drain();
    QWidget* shown = Widget(window);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), QString("Restoring"));
    EXPECT_EQ(shown->size(), QSize(300, 150));
    EXPECT_EQ(shown->minimumSize(), shown->maximumSize());  // not resizable
    EXPECT_FALSE(shown->windowFlags() & Qt::WindowCloseButtonHint);
    auto* label = qobject_cast<QLabel*>(Widget(text));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parentWidget(), shown);
    EXPECT_EQ(label->text(), QString(kRestoreText));
    EXPECT_EQ(label->geometry(), QRect(30, 30, 240, 70));

    QImage image = Shown(window);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(192, 192, 192));
    EXPECT_EQ(image.pixelColor(295, 145), QColor(192, 192, 192));
    int dark = 0;  // the text is drawn
    for (int y = 30; y < 100; ++y)
        for (int x = 30; x < 270; ++x) dark += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    EXPECT_GT(dark, 50);

    platform_->SetWindowText(text, "Almost done.");
    EXPECT_EQ(label->text(), QString("Almost done."));
    // Closing the restore window takes its text with it.
    EXPECT_TRUE(platform_->DestroyWindow(window));
    EXPECT_FALSE(platform_->IsWindow(text));
    EXPECT_EQ(Widget(text), nullptr);
}

TEST(HeadlessRestoreWindow, ChildTextLivesAndDiesWithItsWindowAndIsNotFoundByClass) {
    HeadlessPlatform platform;
    HWND text = 0;
    HWND window = OpenRestoreWindow(platform, &text);
    ASSERT_NE(window, 0u);
    ASSERT_NE(text, 0u);
    EXPECT_TRUE(platform.IsWindowVisible(window));
    EXPECT_TRUE(platform.IsWindowVisible(text));
    EXPECT_EQ(platform.GetWindowText(text), kRestoreText);
    EXPECT_EQ(platform.FindWindow(kStaticClass), 0u);
    EXPECT_EQ(platform.FindWindow(kRestoreClass), window);
    // A child needs a parent of this process.
    CreateWindowParams orphan;
    orphan.className = kStaticClass;
    orphan.style = WS_CHILD;
    orphan.parent = 0x7777;
    EXPECT_EQ(platform.CreateWindow(orphan), 0u);
    platform.DestroyWindow(window);
    EXPECT_FALSE(platform.IsWindow(text));
}

}  // namespace
}  // namespace plat::testing
