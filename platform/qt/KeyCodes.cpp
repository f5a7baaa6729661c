/*
 * Translates Qt keys into Windows virtual-key codes and builds the lParam bits that go with them.
 * Digits, letters and function keys are computed from their offset in a contiguous range; the rest
 * are looked up in two tables. Nothing here keeps state.
 */
#include "platform/qt/KeyCodes.h"

namespace plat {

namespace {

struct KeyPair {
    int qt;
    WPARAM vk;
};

constexpr KeyPair kNamedKeys[] = {
    {Qt::Key_Backspace, 0x08},
    {Qt::Key_Tab, 0x09},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},
    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
    // The punctuation keys of a US layout, shifted or not.
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
};

// The arithmetic keys of the number pad.
constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},   {Qt::Key_Slash, 0x6F},
};

constexpr WPARAM kNumpad0 = 0x60;

}  // namespace

WPARAM VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        auto digit = static_cast<WPARAM>(qtKey - Qt::Key_0);
        // Key_7 gives 0x60 + 7 = 0x67 on the number pad and '7', 0x37, elsewhere.
        return (modifiers & Qt::KeypadModifier) ? kNumpad0 + digit : '0' + digit;
    }
    // Qt reports a letter by its capital whether or not Shift is down, and the virtual key is that
    // capital too: Key_C gives 'A' + 2 = 0x43.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + static_cast<WPARAM>(qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + static_cast<WPARAM>(qtKey - Qt::Key_F1);
    // Searched first because plus, minus, period and slash are in both tables: keypad plus must
    // give 0x6B, not 0xBB. A keypad key missing from this table, such as Enter, falls through to
    // the named keys.
    if (modifiers & Qt::KeypadModifier)
        for (const KeyPair& pair : kKeypadKeys)
            if (pair.qt == qtKey)
                return pair.vk;
    for (const KeyPair& pair : kNamedKeys)
        if (pair.qt == qtKey)
            return pair.vk;
    return 0;
}

LPARAM KeyDownFlags(bool autoRepeat) {
    return 1 | (autoRepeat ? (LPARAM{1} << 30) : 0);
}

LPARAM KeyUpFlags() {
    // The three parts add up to 0xC0000001 in the low 32 bits.
    return 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31);
}

}  // namespace plat
