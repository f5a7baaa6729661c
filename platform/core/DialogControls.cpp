/*
 * Keeps a dialog's controls in one vector in creation order and applies the rules of checking,
 * typing and tabbing to it. Build scales a template to pixels and passes its controls to Add;
 * later calls find a record by id through IndexOf and change it in place. The vector's order
 * carries meaning: GroupOf reads radio groups from neighbouring records, and NextTabStop walks the
 * same order as a ring. SetCheck, IsStop and StopOf rest on GroupOf, so a change to grouping
 * reaches both checking and tabbing. The free functions at the end serve text measuring.
 */
#include "platform/core/DialogControls.h"

#include <algorithm>

namespace plat {

// The plain CheckBox counts here too, although ApplyClick toggles only the automatic kind; the
// plain one changes through SetCheck.
bool ControlRecord::IsButtonLike() const {
    return kind() == ControlKind::AutoCheckBox || kind() == ControlKind::CheckBox ||
           kind() == ControlKind::RadioButton;
}

void ControlTable::Build(const DialogTemplate& dialog, int baseX, int baseY) {
    controls_.clear();
    focus = -1;
    for (DialogControl c : dialog.controls) {
        // Multiplying before dividing holds the fraction to the last step: 7 units at baseX 6 give
        // 42 / 4 = 10 pixels, where 7 * (6 / 4) would give 7.
        c.x = c.x * baseX / 4;
        c.y = c.y * baseY / 8;
        c.width = c.width * baseX / 4;
        c.height = c.height * baseY / 8;
        if (c.id < 0 || Find(c.id) == nullptr)
            Add(c);
    }
}

// Several controls may share a negative id, but an id of zero or more must be unique and a second
// one is refused. Growing the vector can move the records, so a pointer from an earlier Find must
// not be used after this call.
bool ControlTable::Add(const DialogControl& pixels) {
    if (pixels.id >= 0 && Find(pixels.id) != nullptr)
        return false;
    ControlRecord record;
    record.control = pixels;
    // The style bit only seeds the flag; enabling or disabling later changes the flag and leaves
    // the style as it was.
    record.enabled = (pixels.style & WS_DISABLED) == 0;
    controls_.push_back(std::move(record));
    // Going through SetText puts the opening text under the edit rules too. It looks the record up
    // by id, so it cannot reach a negative one, whose text is stored directly below.
    SetText(pixels.id, pixels.text);
    if (pixels.id < 0)
        controls_.back().text = pixels.text;
    return true;
}

// Erasing shifts the later records, so pointers to them no longer hold. Taking out a control with
// WS_GROUP can also join the radio buttons after it to the group before.
bool ControlTable::Remove(int id) {
    std::ptrdiff_t at = IndexOf(id);
    if (at < 0)
        return false;
    controls_.erase(controls_.begin() + at);
    if (focus == id)
        focus = -1;
    return true;
}

// Negative ids are turned away before the search, so controls sharing -1 are never found by it.
std::ptrdiff_t ControlTable::IndexOf(int id) const {
    if (id < 0)
        return -1;
    auto it = std::find_if(controls_.begin(), controls_.end(),
                           [id](const ControlRecord& c) { return c.id() == id; });
    return it == controls_.end() ? -1 : it - controls_.begin();
}

ControlRecord* ControlTable::Find(int id) {
    std::ptrdiff_t at = IndexOf(id);
    return at < 0 ? nullptr : &controls_[static_cast<std::size_t>(at)];
}

const ControlRecord* ControlTable::Find(int id) const {
    std::ptrdiff_t at = IndexOf(id);
    return at < 0 ? nullptr : &controls_[static_cast<std::size_t>(at)];
}

// With radio buttons 1 (WS_GROUP), 2 and 3 (WS_GROUP), asking for 2 walks back to 1 and stops
// before 3, giving {1, 2}. If no control at or before the button has WS_GROUP, the group starts at
// the first control. Other kinds in between are passed over.
std::vector<int> ControlTable::GroupOf(int id) const {
    std::ptrdiff_t at = IndexOf(id);
    if (at < 0 || controls_[static_cast<std::size_t>(at)].kind() != ControlKind::RadioButton)
        return {};
    auto n = static_cast<std::ptrdiff_t>(controls_.size());
    std::ptrdiff_t first = at;
    while (first > 0 && !controls_[static_cast<std::size_t>(first)].Is(WS_GROUP)) --first;
    std::vector<int> group;
    for (std::ptrdiff_t i = first; i < n; ++i) {
        const ControlRecord& c = controls_[static_cast<std::size_t>(i)];
        // The starting control normally has WS_GROUP itself, so only a later one ends the group.
        if (i > first && c.Is(WS_GROUP))
            break;
        if (c.kind() == ControlKind::RadioButton)
            group.push_back(c.id());
    }
    return group;
}

bool ControlTable::SetCheck(int id, int state) {
    ControlRecord* c = Find(id);
    if (c == nullptr || !c->IsButtonLike())
        return false;
    // The group list includes this button, so it is cleared with the rest and gets its state
    // afterwards; the other order would wipe the new check.
    if (c->kind() == ControlKind::RadioButton && state == BST_CHECKED)
        for (int other : GroupOf(id))
            if (ControlRecord* member = Find(other))
                member->check = BST_UNCHECKED;
    c->check = state;
    return true;
}

bool ControlTable::SetText(int id, std::string_view text) {
    ControlRecord* c = Find(id);
    if (c == nullptr)
        return false;
    std::string kept(text);
    if (c->IsEdit() && c->Is(ES_MULTILINE))
        std::erase(kept, '\r');  // lines end in a line feed alone, as the desktop keeps them
    // The cut comes after the carriage returns are dropped, so they do not use up the limit. A
    // limit of 0 or less means none.
    if (c->IsEdit() && c->control.limit > 0 &&
        kept.size() > static_cast<std::size_t>(c->control.limit))
        kept.resize(static_cast<std::size_t>(c->control.limit));
    c->text = std::move(kept);
    return true;
}

std::string ControlTable::Text(int id) const {
    const ControlRecord* c = Find(id);
    if (c == nullptr)
        return {};
    if (c->kind() == ControlKind::ComboBox)
        return c->current >= 0 ? c->items[static_cast<std::size_t>(c->current)].text : "";
    return c->text;
}

// True means the click reached an enabled control, not that its state changed.
bool ControlTable::ApplyClick(int id) {
    ControlRecord* c = Find(id);
    if (c == nullptr || !c->enabled)
        return false;
    if (c->kind() == ControlKind::AutoCheckBox)
        c->check = c->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    else if (c->kind() == ControlKind::RadioButton)
        SetCheck(id, BST_CHECKED);
    return true;
}

// With limit 3 and text "ab", typing "cd\be" adds c, refuses d, takes c back at the backspace and
// adds e, leaving "abe".
bool ControlTable::Type(int id, std::string_view typed) {
    ControlRecord* c = Find(id);
    if (c == nullptr || !c->IsEdit() || c->ReadOnly() || !c->enabled)
        return false;
    std::string text = c->text;
    for (char ch : typed) {
        if (ch == '\b') {
            if (!text.empty())
                text.pop_back();
            continue;
        }
        if (c->control.limit > 0 && static_cast<int>(text.size()) >= c->control.limit)
            continue;  // the field is full: the key is refused
        text.push_back(ch);
    }
    c->text = std::move(text);
    return true;
}

bool ControlTable::TakesFocus(int id) const {
    const ControlRecord* c = Find(id);
    if (c == nullptr || !c->enabled)
        return false;
    switch (c->kind()) {
        case ControlKind::Static:
        case ControlKind::GroupBox:
        case ControlKind::Frame:
            return false;
        default:
            return true;
    }
}

// For a radio button WS_TABSTOP is not consulted; it is a stop only when StopOf picks it for its
// group.
bool ControlTable::IsStop(const ControlRecord& c) const {
    if (!TakesFocus(c.id()))
        return false;
    if (c.kind() != ControlKind::RadioButton)
        return c.Is(WS_TABSTOP);
    return StopOf(c) == c.id();
}

// A checked member that is disabled is passed over: in group 10, 11, 12 with 11 checked but
// disabled, the answer is 10 if that one is enabled.
int ControlTable::StopOf(const ControlRecord& c) const {
    std::vector<int> group = GroupOf(c.id());
    for (int id : group)
        if (const ControlRecord* member = Find(id);
            member != nullptr && member->check == BST_CHECKED && TakesFocus(id))
            return id;
    for (int id : group)
        if (TakesFocus(id))
            return id;
    return -1;
}

int ControlTable::NextTabStop(int from, bool backwards) const {
    auto n = static_cast<std::ptrdiff_t>(controls_.size());
    if (n == 0)
        return -1;
    std::ptrdiff_t at = IndexOf(from);
    // A radio button stands for its group: Tab leaves the group from its checked member.
    if (at < 0)
        at = backwards ? 0 : n - 1;
    // The remainder is made non-negative so that walking back wraps: with 5 controls, one step
    // back from 0 gives (-1 + 5) % 5 = 4. The n-th step lands on the start again, so a lone tab
    // stop is its own successor.
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        std::ptrdiff_t i = ((backwards ? at - step : at + step) % n + n) % n;
        const ControlRecord& c = controls_[static_cast<std::size_t>(i)];
        if (!IsStop(c))
            continue;
        if (from >= 0 && c.kind() == ControlKind::RadioButton) {
            std::vector<int> group = GroupOf(c.id());
            if (std::find(group.begin(), group.end(), from) != group.end())
                continue;  // still the group Tab starts from
        }
        return c.id();
    }
    return -1;
}

std::vector<std::string> LayoutLines(std::string_view text, int width, bool wordBreak,
                                     const std::function<int(std::string_view)>& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The comparison includes the end of the text, so an empty text gives one empty line at a
    // width of 0 or more, and "a\n" gives "a" and an empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        if (!wordBreak || measure(paragraph) <= width) {
            lines.emplace_back(paragraph);
        } else {
            std::string_view rest = paragraph;
            while (!rest.empty()) {
                // The longest run of whole words that fits; a single long word alone.
                std::size_t cut = std::string_view::npos;
                for (std::size_t space = rest.find(' '); space != std::string_view::npos;
                     space = rest.find(' ', space + 1)) {
                    if (measure(rest.substr(0, space)) > width)
                        break;
                    cut = space;
                }
                // With one unit per character and width 6, "aa bbb c" is cut at index 6 into "aa
                // bbb" and "c". When not even the first word fits, the cut falls on the first
                // space, and that word overflows alone.
                if (measure(rest) <= width || cut == std::string_view::npos) {
                    std::size_t space = rest.find(' ');
                    if (measure(rest) <= width || space == std::string_view::npos) {
                        lines.emplace_back(rest);
                        break;
                    }
                    cut = space;
                }
                lines.emplace_back(rest.substr(0, cut));
                rest = rest.substr(cut);
                while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            }
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Without a width the advance is two fifths of the height: 20 gives 8. The floor of 1 keeps tiny
// heights from measuring every text as zero wide.
int PlainAdvance(const CellFont& font) {
    if (font.width > 0)
        return font.width;
    return std::max(1, font.height * 2 / 5);
}

}  // namespace plat
