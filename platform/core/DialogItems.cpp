// The dialog-control calls of WindowSystem, on the records of ControlTable: the whole of
// them for the headless backend, the fallback of the desktop one.
#include <algorithm>

#include "platform/core/WindowSystem.h"

namespace plat {

namespace {

// Tabs take a row this high over the page area; the frame around it is this wide.
constexpr int kTabRowHeight = 20;
constexpr int kTabFrame = 2;

// The sign is tested before the cast, so -1, the mark for no selection, is out of range.
bool InRange(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

}  // namespace

// The other calls reach the records through here, so a handle that Local does not resolve, or a
// window that is no dialog, makes them return their failure value.
ControlTable* WindowSystem::ControlsOf(HWND dialog) {
    Window* w = Local(dialog);
    return w == nullptr || !w->isDialog ? nullptr : &w->controls;
}

// The pointer leads into the table's vector and holds only until a control is added or removed.
ControlRecord* WindowSystem::ControlOf(HWND dialog, int controlId) {
    ControlTable* table = ControlsOf(dialog);
    return table == nullptr ? nullptr : table->Find(controlId);
}

bool WindowSystem::CheckDlgButton(HWND dialog, int controlId, int state) {
    ControlTable* table = ControlsOf(dialog);
    return table != nullptr && table->SetCheck(controlId, state);
}

// A missing control and one that cannot be checked both read as unchecked, so this answer does not
// show whether the control exists.
int WindowSystem::IsDlgButtonChecked(HWND dialog, int controlId) {
    ControlRecord* c = ControlOf(dialog, controlId);
    return c == nullptr || !c->IsButtonLike() ? BST_UNCHECKED : c->check;
}

// The control's place is taken as pixels, because Add does not scale; only ControlTable::Build
// converts dialog units.
bool WindowSystem::CreateDlgItem(HWND dialog, const DialogControl& control) {
    ControlTable* table = ControlsOf(dialog);
    return table != nullptr && table->Add(control);
}

bool WindowSystem::DestroyDlgItem(HWND dialog, int controlId) {
    ControlTable* table = ControlsOf(dialog);
    return table != nullptr && table->Remove(controlId);
}

// The table may shorten what it stores, so reading the text back can give less than was passed in.
bool WindowSystem::SetDlgItemText(HWND dialog, int controlId, std::string_view text) {
    ControlTable* table = ControlsOf(dialog);
    return table != nullptr && table->SetText(controlId, text);
}

std::string WindowSystem::GetDlgItemText(HWND dialog, int controlId) {
    ControlTable* table = ControlsOf(dialog);
    return table == nullptr ? std::string() : table->Text(controlId);
}

// The answer is whether the control exists, not whether its state changed. Enabling a control does
// not move the focus.
bool WindowSystem::EnableDlgItem(HWND dialog, int controlId, bool enable) {
    ControlTable* table = ControlsOf(dialog);
    ControlRecord* c = table == nullptr ? nullptr : table->Find(controlId);
    if (c == nullptr)
        return false;
    // The flag is cleared before the search for the next stop; otherwise the search could come
    // round the ring to this same control and hand the focus back to it.
    c->enabled = enable;
    // A control that loses its input loses the focus too: to the next tab stop.
    if (!enable && table->focus == controlId) {
        int next = table->NextTabStop(controlId, false);
        // MoveDialogFocus sends EN_KILLFOCUS for the edit it leaves. Only when there is nowhere to
        // go must the focus be cleared and the message sent here, so that the dialog hears of it
        // once.
        if (next < 0 || !MoveDialogFocus(dialog, next)) {
            table->focus = -1;
            if (c->IsEdit())
                SendMessage(dialog, WM_COMMAND, MakeWParam(controlId, EN_KILLFOCUS), 0);
        }
    }
    return true;
}

bool WindowSystem::IsDlgItemEnabled(HWND dialog, int controlId) {
    ControlRecord* c = ControlOf(dialog, controlId);
    return c != nullptr && c->enabled;
}

bool WindowSystem::SetDlgItemFont(HWND dialog, int controlId, const CellFont& font) {
    ControlRecord* c = ControlOf(dialog, controlId);
    if (c == nullptr)
        return false;
    // The record keeps its own copy of the font, so the caller's object need not outlive the call.
    c->font = font;
    return true;
}

// A disabled control, or a label, group box or frame, is refused and the focus stays where it was.
// Moving to the control that already has it succeeds without a message.
bool WindowSystem::MoveDialogFocus(HWND dialog, int controlId) {
    ControlTable* table = ControlsOf(dialog);
    if (table == nullptr || !table->TakesFocus(controlId))
        return false;
    int lost = table->focus;
    // The new focus is stored before the message goes out, so a handler that looks at the table
    // already finds the focus moved.
    table->focus = controlId;
    // With no earlier focus the id is -1, which Find answers with null, so no message is sent. A
    // control that was just disabled is still found and still gets its notice.
    const ControlRecord* left = table->Find(lost);
    if (lost != controlId && left != nullptr && left->IsEdit())
        SendMessage(dialog, WM_COMMAND, MakeWParam(lost, EN_KILLFOCUS), 0);
    return true;
}

bool WindowSystem::SetDlgItemFocus(HWND dialog, int controlId) {
    return MoveDialogFocus(dialog, controlId);
}

bool WindowSystem::GetDlgItemRect(HWND dialog, int controlId, RECT* rect) {
    ControlRecord* c = ControlOf(dialog, controlId);
    if (c == nullptr || rect == nullptr)
        return false;
    // Right and bottom lie one past the last pixel: x 10 with width 50 gives left 10 and right 60.
    const DialogControl& d = c->control;
    *rect = {d.x, d.y, d.x + d.width, d.y + d.height};
    return true;
}

// --- combo boxes ---------------------------------------------------------------------------

int WindowSystem::ComboBoxAddString(HWND dialog, int controlId, std::string_view text,
                                    const DialogPicture* picture) {
    // The new item goes to the end and its index is returned; the selection does not change, so a
    // box just filled still has nothing chosen.
    ControlRecord* c = ControlOf(dialog, controlId);
    if (c == nullptr || c->kind() != ControlKind::ComboBox)
        return -1;
    ControlRecord::Item item{std::string(text), 0, 0};
    // Only the picture's size is recorded, not its pixels. A picture without pixels counts as none
    // and leaves both sizes at 0.
    if (picture != nullptr && picture->picture.pixels != nullptr) {
        item.pictureWidth = picture->picture.width;
        item.pictureHeight = picture->picture.height;
    }
    c->items.push_back(std::move(item));
    return static_cast<int>(c->items.size()) - 1;
}

bool WindowSystem::ComboBoxResetContent(HWND dialog, int controlId) {
    ControlRecord* c = ControlOf(dialog, controlId);
    if (c == nullptr || c->kind() != ControlKind::ComboBox)
        return false;
    c->items.clear();
    // The selection must go with the items, since ControlTable::Text uses it as an index without
    // checking the range.
    c->current = -1;
    return true;
}

// An empty box gives 0, while -1 means there is no such combo box.
int WindowSystem::ComboBoxGetCount(HWND dialog, int controlId) {
    ControlRecord* c = ControlOf(dialog, controlId);
    return c == nullptr || c->kind() != ControlKind::ComboBox ? -1
                                                              : static_cast<int>(c->items.size());
}

std::string WindowSystem::ComboBoxGetItemText(HWND dialog, int controlId, int index) {
    ControlRecord* c = ControlOf(dialog, controlId);
    if (c == nullptr || c->kind() != ControlKind::ComboBox || !InRange(index, c->items.size()))
        return {};
    return c->items[static_cast<std::size_t>(index)].text;
}

int WindowSystem::ComboBoxGetCurSel(HWND dialog, int controlId) {
    ControlRecord* c = ControlOf(dialog, controlId);
    return c == nullptr || c->kind() != ControlKind::ComboBox ? -1 : c->current;
}

// Index -1 is accepted and clears the choice, unlike in TabCtrlSetCurSel, which needs an existing
// tab.
bool WindowSystem::ComboBoxSetCurSel(HWND dialog, int controlId, int index) {
    ControlRecord* c = ControlOf(dialog, controlId);
    if (c == nullptr || c->kind() != ControlKind::ComboBox ||
        (index != -1 && !InRange(index, c->items.size())))
        return false;
    c->current = index;
    return true;
}

// --- tab controls --------------------------------------------------------------------------

int WindowSystem::TabCtrlInsertItem(HWND dialog, int controlId, int index, std::string_view text) {
    ControlRecord* c = ControlOf(dialog, controlId);
    if (c == nullptr || c->kind() != ControlKind::TabControl || index < 0)
        return -1;
    // An index past the end is brought back to the end: asking for 9 among 3 tabs inserts at 3,
    // and 3 is returned.
    auto at = std::min(static_cast<std::size_t>(index), c->items.size());
    c->items.insert(c->items.begin() + static_cast<std::ptrdiff_t>(at), {std::string(text), 0, 0});
    // The chosen tab stays the same one when others go in before it: with tab 1 chosen, inserting
    // at 0 or 1 makes the choice 2, and inserting at 2 leaves it at 1.
    if (c->current < 0)
        c->current = 0;  // the first tab is chosen
    else if (static_cast<std::size_t>(c->current) >= at && c->items.size() > 1)
        ++c->current;
    return static_cast<int>(at);
}

int WindowSystem::TabCtrlGetItemCount(HWND dialog, int controlId) {
    ControlRecord* c = ControlOf(dialog, controlId);
    return c == nullptr || c->kind() != ControlKind::TabControl ? -1
                                                                : static_cast<int>(c->items.size());
}

int WindowSystem::TabCtrlGetCurSel(HWND dialog, int controlId) {
    ControlRecord* c = ControlOf(dialog, controlId);
    return c == nullptr || c->kind() != ControlKind::TabControl ? -1 : c->current;
}

bool WindowSystem::TabCtrlSetCurSel(HWND dialog, int controlId, int index) {
    ControlRecord* c = ControlOf(dialog, controlId);
    if (c == nullptr || c->kind() != ControlKind::TabControl || !InRange(index, c->items.size()))
        return false;
    c->current = index;
    return true;
}

// For a control at (10, 10) of 200 by 100 the page runs from (12, 32) to (208, 108). A control
// smaller than the row and frame gives an inverted rectangle, as nothing is clamped.
bool WindowSystem::TabCtrlGetPageRect(HWND dialog, int controlId, RECT* rect) {
    ControlRecord* c = ControlOf(dialog, controlId);
    if (c == nullptr || c->kind() != ControlKind::TabControl || rect == nullptr)
        return false;
    const DialogControl& d = c->control;
    *rect = {d.x + kTabFrame, d.y + kTabRowHeight + kTabFrame, d.x + d.width - kTabFrame,
             d.y + d.height - kTabFrame};
    return true;
}

// --- list views ----------------------------------------------------------------------------

int WindowSystem::ListViewInsertColumn(HWND dialog, int controlId, int column,
                                       std::string_view header, int width) {
    ControlRecord* c = ControlOf(dialog, controlId);
    if (c == nullptr || c->kind() != ControlKind::ListView || column < 0)
        return -1;
    auto at = std::min(static_cast<std::size_t>(column), c->columns.size());
    c->columns.insert(c->columns.begin() + static_cast<std::ptrdiff_t>(at),
                      {std::string(header), width});
    // Each row gets an empty cell at the same place, so it keeps as many cells as there are
    // columns. The item calls check a column against the columns alone and index the row by it.
    for (auto& row : c->rows) row.insert(row.begin() + static_cast<std::ptrdiff_t>(at), "");
    return static_cast<int>(at);
}

int WindowSystem::ListViewInsertItem(HWND dialog, int controlId, int row, std::string_view text) {
    ControlRecord* c = ControlOf(dialog, controlId);
    // A list without columns takes no rows, because the text goes into cell 0 and that cell must
    // exist.
    if (c == nullptr || c->kind() != ControlKind::ListView || row < 0 || c->columns.empty())
        return -1;
    auto at = std::min(static_cast<std::size_t>(row), c->rows.size());
    std::vector<std::string> cells(c->columns.size());
    cells[0] = std::string(text);
    c->rows.insert(c->rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(cells));
    // The selection follows its row: with row 2 selected, inserting at 0 makes it 3, and inserting
    // at 3 leaves it at 2.
    if (c->current >= 0 && static_cast<std::size_t>(c->current) >= at)
        ++c->current;
    return static_cast<int>(at);
}

bool WindowSystem::ListViewSetItemText(HWND dialog, int controlId, int row, int column,
                                       std::string_view text) {
    ControlRecord* c = ControlOf(dialog, controlId);
    if (c == nullptr || c->kind() != ControlKind::ListView || !InRange(row, c->rows.size()) ||
        !InRange(column, c->columns.size()))
        return false;
    c->rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::string(text);
    return true;
}

// An empty answer stands for an empty cell as well as for a row or column out of range.
std::string WindowSystem::ListViewGetItemText(HWND dialog, int controlId, int row, int column) {
    ControlRecord* c = ControlOf(dialog, controlId);
    if (c == nullptr || c->kind() != ControlKind::ListView || !InRange(row, c->rows.size()) ||
        !InRange(column, c->columns.size()))
        return {};
    return c->rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

int WindowSystem::ListViewGetItemCount(HWND dialog, int controlId) {
    ControlRecord* c = ControlOf(dialog, controlId);
    return c == nullptr || c->kind() != ControlKind::ListView ? -1
                                                              : static_cast<int>(c->rows.size());
}

bool WindowSystem::ListViewDeleteAllItems(HWND dialog, int controlId) {
    ControlRecord* c = ControlOf(dialog, controlId);
    if (c == nullptr || c->kind() != ControlKind::ListView)
        return false;
    // The columns stay, so rows can be inserted again at once; the selection is dropped because
    // its row is gone.
    c->rows.clear();
    c->current = -1;
    return true;
}

int WindowSystem::ListViewGetSelection(HWND dialog, int controlId) {
    ControlRecord* c = ControlOf(dialog, controlId);
    return c == nullptr || c->kind() != ControlKind::ListView ? -1 : c->current;
}

// --- painting ------------------------------------------------------------------------------

bool WindowSystem::FillRect(HWND, const RECT&, Rgb) {
    return false;
}

bool WindowSystem::DrawPicture(HWND, const DialogPicture&, const RECT&) {
    return false;
}

// The caller supplies the measuring function, so the same line breaking works with any way of
// sizing characters. The rectangle's width matters only for text that may break between words.
WindowSystem::TextLayout WindowSystem::LayoutText(
    std::string_view text, const RECT& rect, UINT format, int lineHeight,
    const std::function<int(std::string_view)>& measure) {
    TextLayout layout;
    layout.lineHeight = lineHeight;
    if (format & DT_SINGLELINE) {
        std::string one(text);
        // A line feed turns into a space and a carriage return vanishes, so "a\r\nb" becomes "a b"
        // with one space.
        std::replace(one.begin(), one.end(), '\n', ' ');
        std::erase(one, '\r');
        layout.lines.push_back(std::move(one));
    } else {
        layout.lines = LayoutLines(text, rect.Width(), (format & DT_WORDBREAK) != 0, measure);
    }
    return layout;
}

int WindowSystem::DrawText(HWND dialog, std::string_view text, RECT* rect, UINT format,
                           const CellFont& font, Rgb) {
    // Only the measuring request is answered here; without DT_CALCRECT nothing is drawn, the
    // rectangle is left alone and the result is 0.
    if (rect == nullptr || (format & DT_CALCRECT) == 0 || ControlsOf(dialog) == nullptr)
        return 0;
    int advance = PlainAdvance(font);
    // Each byte counts as one cell of equal width: with an advance of 8, "abc" is 24 wide.
    auto measure = [advance](std::string_view s) { return static_cast<int>(s.size()) * advance; };
    return MeasuredRect(LayoutText(text, *rect, format, font.height, measure), rect, format,
                        measure);
}

int WindowSystem::MeasuredRect(const TextLayout& layout, RECT* rect, UINT format,
                               const std::function<int(std::string_view)>& measure) {
    int widest = 0;
    for (const std::string& line : layout.lines) widest = std::max(widest, measure(line));
    // The top left corner stays fixed and the bottom is moved to fit the lines. The right edge
    // follows the widest line for single-line text only; otherwise the width given by the caller
    // is kept, even where a long word sticks out.
    rect->bottom = rect->top + layout.Height();
    if (format & DT_SINGLELINE)
        rect->right = rect->left + widest;
    return layout.Height();
}

}  // namespace plat
