// The controls of a running dialog as plain records: what each holds, its state and its
// place in pixels. The headless backend keeps its dialogs here; the rules a control obeys
// (a radio button's group, an edit's limit, the Tab order) are the same on the desktop.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dialog.h"

namespace plat {

struct ControlRecord {
    DialogControl control;  // placed in pixels
    std::string text;       // an edit's, static's or button's
    bool enabled = true;
    int check = BST_UNCHECKED;
    std::optional<CellFont> font;
    struct Item {
        std::string text;
        int pictureWidth = 0, pictureHeight = 0;  // 0: no picture
    };
    std::vector<Item> items;  // combo box items, or the tabs of a tab control
    int current = -1;         // the chosen item or tab, the selected row
    struct Column {
        std::string header;
        int width = 0;
    };
    std::vector<Column> columns;                 // list view
    std::vector<std::vector<std::string>> rows;  // list view, one text per column

    int id() const { return control.id; }
    ControlKind kind() const { return control.kind; }
    bool Is(UINT style) const { return (control.style & style) != 0; }
    bool ReadOnly() const { return Is(ES_READONLY); }
    bool IsEdit() const { return kind() == ControlKind::Edit; }
    bool IsButtonLike() const;  // checked and unchecked: check boxes and radio buttons
};

class ControlTable {
  public:
    // baseX and baseY: pixels of 4 dialog units across and 8 down.
    void Build(const DialogTemplate& dialog, int baseX, int baseY);

    bool Add(const DialogControl& pixels);
    bool Remove(int id);
    ControlRecord* Find(int id);
    const ControlRecord* Find(int id) const;
    const std::vector<ControlRecord>& InOrder() const { return controls_; }

    // The radio buttons of a radio button's group: from the nearest control at or before it
    // with WS_GROUP to the next control with WS_GROUP, in creation order.
    std::vector<int> GroupOf(int id) const;
    // Checking a radio button clears the rest of its group.
    bool SetCheck(int id, int state);
    // Cut to an edit's limit.
    bool SetText(int id, std::string_view text);
    std::string Text(int id) const;
    // What a click does to the control's own state (a check box toggles, a radio button
    // checks); false for a control a click cannot reach.
    bool ApplyClick(int id);
    // Typed at the end of an edit's text, as far as its limit allows; false when the edit
    // takes no typing (read-only, disabled).
    bool Type(int id, std::string_view text);

    // The control Tab moves to from `from` (-1: from before the first); radio buttons of a
    // group are one stop, their checked one (else the first). -1 when there is none.
    int NextTabStop(int from, bool backwards) const;
    int FirstTabStop() const { return NextTabStop(-1, false); }
    bool TakesFocus(int id) const;

    int focus = -1;

  private:
    bool IsStop(const ControlRecord& c) const;
    int StopOf(const ControlRecord& c) const;  // the control a radio group is entered at
    std::ptrdiff_t IndexOf(int id) const;

    std::vector<ControlRecord> controls_;
};

// Line breaks of a text drawn into a width: at line feeds ("\r\n" counts once) and, with
// wordBreak, at the last space that lets the line fit. A word wider than the line stays
// whole on a line of its own.
std::vector<std::string> LayoutLines(std::string_view text, int width, bool wordBreak,
                                     const std::function<int(std::string_view)>& measure);

// The character cell of a face where no real one is at hand: a fixed advance per character.
int PlainAdvance(const CellFont& font);

}  // namespace plat
