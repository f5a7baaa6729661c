// Mouse and keys as the modules read them: client coordinates and key flags, virtual keys
// with the repeat bit, typed characters, and F1 reaching the accelerator table.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "tests/qt/QtTestSupport.h"

namespace plat::testing {
namespace {

// Qt mouse and key events are sent straight to a window's widget, and the messages the backend
// makes of them are compared with what Win32 code would expect. Sending an event only queues its
// messages: most tests call Drain to deliver them, after which they can be read from received_ or,
// by kind, through Of. The accelerator test runs its own message loop instead, because it has to
// step in between fetching a message and dispatching it.
class QtInputTest : public QtTest {
  protected:
    void SetUp() override {
        hwnd_ = MakeWindow();
        platform_->ShowWindow(hwnd_, SW_SHOWNORMAL);
        // Showing the window causes messages of its own. They are delivered and then forgotten, so
        // each test starts with an empty record.
        Drain();
        Forget();
    }
    // button is the one that changed and held the state after the event, as Qt has it: a press
    // includes its own button in held, a release no longer does, and a move has no button.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, Widget(hwnd_)->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(Widget(hwnd_), &event);
    }
    void Key(QEvent::Type type, int key, const QString& text, bool autoRepeat = false,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(type, key, modifiers, text, autoRepeat);
        QApplication::sendEvent(Widget(hwnd_), &event);
    }
    HWND hwnd_ = 0;
};

TEST_F(QtInputTest, MouseButtonsAndMovesCarryClientCoordinatesAndKeyFlags) {
    Mouse(QEvent::MouseMove, {5, 6}, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, {100, 200}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {101, 201}, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {102, 202}, Qt::LeftButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, {300, 400}, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, {300, 400}, Qt::RightButton, Qt::NoButton);
    Drain();

    struct Expected {
        UINT message;
        WPARAM keys;
        int x, y;
    };
    // The flags follow the buttons held after the event, so the move during the drag carries
    // MK_LBUTTON and the release that ends it carries 0.
    const Expected expected[] = {
        {WM_MOUSEMOVE, 0, 5, 6},
        {WM_LBUTTONDOWN, MK_LBUTTON, 100, 200},
        {WM_MOUSEMOVE, MK_LBUTTON, 101, 201},
        {WM_LBUTTONUP, 0, 102, 202},
        {WM_RBUTTONDOWN, MK_RBUTTON, 300, 400},
        {WM_RBUTTONUP, 0, 300, 400},
    };
    std::vector<Received> mouse;
    // The range leaves out WM_SETCURSOR and whatever else the window received, which would upset
    // the comparison by index.
    for (const Received& r : received_)
        if (r.message >= WM_MOUSEMOVE && r.message <= WM_RBUTTONUP)
            mouse.push_back(r);
    ASSERT_EQ(mouse.size(), std::size(expected));
    for (std::size_t i = 0; i < mouse.size(); ++i) {
        EXPECT_EQ(mouse[i].message, expected[i].message) << i;
        EXPECT_EQ(mouse[i].wParam, expected[i].keys) << i;
        // The position is packed into lParam, x in the low word and y in the high word.
        EXPECT_EQ(LoWord(mouse[i].lParam), expected[i].x) << i;
        EXPECT_EQ(HiWord(mouse[i].lParam), expected[i].y) << i;
    }
    // Each mouse message is preceded by the chance to set the cursor.
    EXPECT_EQ(Of(WM_SETCURSOR).size(), mouse.size());
}

struct KeyCase {
    int qtKey;
    const char* text;
    Qt::KeyboardModifiers modifiers;
    // Stays the same for d and D; only the character tells them apart.
    WPARAM vk;
    int typed;  // WM_CHAR, -1 for none
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << "key " << c.qtKey << " \"" << c.text << "\" modifiers " << c.modifiers.toInt();
}

class QtKeyTable : public QtInputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(QtKeyTable, KeyBecomesVirtualKeyAndCharacter) {
    const KeyCase& c = GetParam();
    Key(QEvent::KeyPress, c.qtKey, QString::fromLatin1(c.text), false, c.modifiers);
    Key(QEvent::KeyRelease, c.qtKey, QString::fromLatin1(c.text), false, c.modifiers);
    Drain();
    ASSERT_EQ(Of(WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(Of(WM_KEYDOWN)[0].wParam, c.vk);
    // A first press has a repeat count of 1 and no flag bits.
    EXPECT_EQ(Of(WM_KEYDOWN)[0].lParam, 1);
    ASSERT_EQ(Of(WM_KEYUP).size(), 1u);
    EXPECT_EQ(Of(WM_KEYUP)[0].wParam, c.vk);
    // A release adds bit 30, the key was down before, and bit 31, the key is going up, which makes
    // 0xC0000001.
    EXPECT_EQ(Of(WM_KEYUP)[0].lParam, 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31));
    if (c.typed < 0) {
        EXPECT_TRUE(Of(WM_CHAR).empty());
    } else {
        ASSERT_EQ(Of(WM_CHAR).size(), 1u);
        EXPECT_EQ(Of(WM_CHAR)[0].wParam, static_cast<WPARAM>(c.typed));
    }
    // In the order the modules expect: down, its character, up.
    EXPECT_EQ(received_.front().message, WM_KEYDOWN);
    // With exactly one down and one up in the record, first and last place leave the character
    // only the room between them.
    EXPECT_EQ(received_.back().message, WM_KEYUP);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, QtKeyTable,
    ::testing::Values(KeyCase{Qt::Key_D, "d", Qt::NoModifier, 'D', 'd'},
                      KeyCase{Qt::Key_D, "D", Qt::ShiftModifier, 'D', 'D'},
                      KeyCase{Qt::Key_7, "7", Qt::NoModifier, '7', '7'},
                      KeyCase{Qt::Key_7, "7", Qt::KeypadModifier, 0x67, '7'},
                      KeyCase{Qt::Key_Space, " ", Qt::NoModifier, VK_SPACE, ' '},
                      KeyCase{Qt::Key_Escape, "\x1b", Qt::NoModifier, VK_ESCAPE, 0x1b},
                      KeyCase{Qt::Key_Return, "\r", Qt::NoModifier, VK_RETURN, '\r'},
                      KeyCase{Qt::Key_Tab, "\t", Qt::NoModifier, 0x09, '\t'},
                      KeyCase{Qt::Key_F1, "", Qt::NoModifier, VK_F1, -1},
                      KeyCase{Qt::Key_Left, "", Qt::NoModifier, 0x25, -1},
                      KeyCase{Qt::Key_Plus, "+", Qt::ShiftModifier, 0xBB, '+'},
                      KeyCase{Qt::Key_Plus, "+", Qt::KeypadModifier, 0x6B, '+'},
                      KeyCase{Qt::Key_Minus, "-", Qt::NoModifier, 0xBD, '-'}));

TEST_F(QtInputTest, HeldKeyRepeatsItsKeyDownWithTheRepeatBitAndIsReleasedOnce) {
    Key(QEvent::KeyPress, Qt::Key_H, "h");
    // Qt repeats a held key as release and press pairs, both marked as repeats.
    for (int i = 0; i < 3; ++i) {
        // These releases must produce no WM_KEYUP, or the module would see the key let go while it
        // is still held.
        Key(QEvent::KeyRelease, Qt::Key_H, "h", true);
        Key(QEvent::KeyPress, Qt::Key_H, "h", true);
    }
    Key(QEvent::KeyRelease, Qt::Key_H, "h");
    Drain();
    auto downs = Of(WM_KEYDOWN);
    // One real press and three repeats; the repeats differ from the first by bit 30.
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_EQ(downs[0].lParam & (LPARAM{1} << 30), 0);
    for (std::size_t i = 1; i < downs.size(); ++i)
        EXPECT_NE(downs[i].lParam & (LPARAM{1} << 30), 0);
    EXPECT_EQ(Of(WM_KEYUP).size(), 1u);
    auto chars = Of(WM_CHAR);
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_EQ(chars[0].lParam & (LPARAM{1} << 30), 0);
    EXPECT_NE(chars[3].lParam & (LPARAM{1} << 30), 0);  // the module ignores these
}

TEST_F(QtInputTest, F1ReachesTheAcceleratorTableAsCommand104) {
    // Table 103 turns the F1 key into command 104.
    platform_->DefineAccelerators(103, {{VK_F1, 104}});
    HACCEL table = platform_->LoadAccelerators(103);
    Key(QEvent::KeyPress, Qt::Key_F1, "");
    Key(QEvent::KeyPress, Qt::Key_A, "a");
    MSG msg;
    int translated = 0;
    // The true takes each message off the queue; left there, the same one would be fetched again.
    while (platform_->PeekMessage(&msg, true)) {
        if (platform_->TranslateAccelerator(hwnd_, table, msg)) {
            ++translated;
            // A translated key has already become WM_COMMAND. Passing it on as well would deliver
            // F1 a second time, as a key press.
            continue;
        }
        platform_->TranslateMessage(msg);
        platform_->DispatchMessage(msg);
    }
    EXPECT_EQ(translated, 1);
    ASSERT_EQ(Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(LoWord(static_cast<LPARAM>(Of(WM_COMMAND)[0].wParam)), 104);
    ASSERT_EQ(Of(WM_KEYDOWN).size(), 1u);  // only 'A' went on as a key
    EXPECT_EQ(Of(WM_KEYDOWN)[0].wParam, static_cast<WPARAM>('A'));
}

}  // namespace
}  // namespace plat::testing
