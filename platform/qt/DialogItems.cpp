// The controls of a running dialog on the desktop: each call reads or changes the
// control's widget. A dialog without widgets (never shown) keeps the records of
// WindowSystem instead.
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "platform/qt/DialogFonts.h"
#include "platform/qt/DialogPictures.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/TabFrame.h"
#include "platform/qt/TemplateDialog.h"

namespace plat {

namespace {

// One byte becomes one character, so a length counted in bytes before the conversion also holds
// for the widget's text.
QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The way back from a widget. Characters that Latin-1 does not have cannot survive this, though
// the user may be able to type them.
std::string FromLatin1(const QString& text) {
    QByteArray bytes = text.toLatin1();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QColor ColourOf(Rgb c) {
    return {c.r, c.g, c.b};
}

// RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself. Left 10 and width 20 must give right 30, where QRect::right() would give 29; hence the
// sums.
RECT RectOf(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QRect QRectOf(const RECT& r) {
    return {r.left, r.top, r.Width(), r.Height()};
}

// Centre wins when both DT_CENTER and DT_RIGHT are set, and left is what remains when neither is.
// Vertical centring needs DT_SINGLELINE as well; DT_VCENTER alone leaves the text at the top.
Qt::Alignment AlignmentOf(UINT format) {
    Qt::Alignment align = (format & DT_CENTER)  ? Qt::AlignHCenter
                          : (format & DT_RIGHT) ? Qt::AlignRight
                                                : Qt::AlignLeft;
    return align |
           ((format & DT_SINGLELINE) && (format & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop);
}

}  // namespace

// Null means the dialog has no widgets here. The control methods below test this first and hand
// the call to WindowSystem, so a dialog's state is kept in one place at a time: its widgets or the
// records.
TemplateDialog* QtPlatform::DialogOf(HWND dialog) const {
    auto it = dialogs_.find(dialog);
    return it == dialogs_.end() ? nullptr : it->second.view;
}

// Null for a dialog without widgets as well, so callers that must tell that case from a missing
// control ask DialogOf first.
QWidget* QtPlatform::ControlWidget(HWND dialog, int controlId) const {
    TemplateDialog* view = DialogOf(dialog);
    return view == nullptr ? nullptr : view->Control(controlId);
}

// qobject_cast passes null through and gives null for a widget of another class, so the caller's
// one null check covers both a missing control and one of the wrong kind.
template <typename T>
T* QtPlatform::ControlAs(HWND dialog, int controlId) const {
    return qobject_cast<T*>(ControlWidget(dialog, controlId));
}

bool QtPlatform::CheckDlgButton(HWND dialog, int controlId, int state) {
    if (TemplateDialog* view = DialogOf(dialog))
        return view->SetCheckState(controlId, state);
    return WindowSystem::CheckDlgButton(dialog, controlId, state);
}

// CheckState may give a value below BST_UNCHECKED; max turns that into plain unchecked, so callers
// never see a negative state.
int QtPlatform::IsDlgButtonChecked(HWND dialog, int controlId) {
    if (TemplateDialog* view = DialogOf(dialog))
        return std::max(view->CheckState(controlId), BST_UNCHECKED);
    return WindowSystem::IsDlgButtonChecked(dialog, controlId);
}

bool QtPlatform::CreateDlgItem(HWND dialog, const DialogControl& control) {
    if (TemplateDialog* view = DialogOf(dialog))
        return view->Add(control);
    return WindowSystem::CreateDlgItem(dialog, control);
}

bool QtPlatform::DestroyDlgItem(HWND dialog, int controlId) {
    if (TemplateDialog* view = DialogOf(dialog))
        return view->Remove(controlId);
    return WindowSystem::DestroyDlgItem(dialog, controlId);
}

bool QtPlatform::SetDlgItemText(HWND dialog, int controlId, std::string_view text) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::SetDlgItemText(dialog, controlId, text);
    // The widget's class decides how the text is set. A combo box is not among the kinds handled,
    // so it gives false here, although GetDlgItemText does read one. A missing control is null,
    // fails every cast and ends in false too.
    QWidget* widget = ControlWidget(dialog, controlId);
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setText(Latin1(text));  // cut to its limit
        // setText leaves the cursor at the end, which would scroll a long text so that its start
        // is hidden.
        line->setCursorPosition(0);
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
        // QPlainTextEdit has no length limit of its own, so the cut is made here. Carriage returns
        // go first and do not count: "a\r\nb" is 4 bytes but takes 3 of the limit. A limit of 0 or
        // less, or no description, means no cut.
        std::string plain(text);
        std::erase(plain, '\r');
        const DialogControl* made = DialogOf(dialog)->Description(controlId);
        if (made != nullptr && made->limit > 0 &&
            plain.size() > static_cast<std::size_t>(made->limit))
            plain.resize(static_cast<std::size_t>(made->limit));
        lines->setPlainText(Latin1(plain));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(Latin1(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(Latin1(text));
    } else {
        return false;
    }
    return true;
}

std::string QtPlatform::GetDlgItemText(HWND dialog, int controlId) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::GetDlgItemText(dialog, controlId);
    QWidget* widget = ControlWidget(dialog, controlId);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return FromLatin1(line->text());
    if (auto* lines = qobject_cast<QPlainTextEdit*>(widget))
        return FromLatin1(lines->toPlainText());
    if (auto* label = qobject_cast<QLabel*>(widget))
        return FromLatin1(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return FromLatin1(button->text());
    // With nothing chosen the answer is empty, whatever the box may be showing.
    if (auto* box = qobject_cast<QComboBox*>(widget))
        return box->currentIndex() < 0 ? std::string() : FromLatin1(box->currentText());
    return {};
}

bool QtPlatform::EnableDlgItem(HWND dialog, int controlId, bool enable) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::EnableDlgItem(dialog, controlId, enable);
    QWidget* widget = ControlWidget(dialog, controlId);
    if (widget == nullptr)
        return false;
    // Qt also disables the children of a disabled widget, and they come back with it unless they
    // were disabled on their own.
    widget->setEnabled(enable);
    return true;
}

bool QtPlatform::IsDlgItemEnabled(HWND dialog, int controlId) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::IsDlgItemEnabled(dialog, controlId);
    QWidget* widget = ControlWidget(dialog, controlId);
    // Qt reports false as well when a parent of the widget is disabled, so this may be false for a
    // control that EnableDlgItem never touched.
    return widget != nullptr && widget->isEnabled();
}

bool QtPlatform::SetDlgItemFont(HWND dialog, int controlId, const CellFont& font) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::SetDlgItemFont(dialog, controlId, font);
    QWidget* widget = ControlWidget(dialog, controlId);
    if (widget == nullptr)
        return false;
    // The font is given by its character cell in pixels; FontOf turns that into a Qt font with a
    // matching em and stretch.
    widget->setFont(FontOf(font));
    return true;
}

bool QtPlatform::SetDlgItemFocus(HWND dialog, int controlId) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::SetDlgItemFocus(dialog, controlId);
    QWidget* widget = ControlWidget(dialog, controlId);
    // Checked beforehand because setFocus returns nothing: a disabled control, or one that takes
    // no focus at all, has to be reported as a failure here.
    if (widget == nullptr || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus)
        return false;
    widget->setFocus(Qt::OtherFocusReason);
    return true;
}

bool QtPlatform::GetDlgItemRect(HWND dialog, int controlId, RECT* rect) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::GetDlgItemRect(dialog, controlId, rect);
    QWidget* widget = ControlWidget(dialog, controlId);
    // geometry() is relative to the parent widget, so the result is a position within the parent
    // and not on the screen.
    if (widget == nullptr || rect == nullptr)
        return false;
    *rect = RectOf(widget->geometry());
    return true;
}

bool QtPlatform::GetClientRect(HWND hwnd, RECT* rect) {
    TemplateDialog* view = DialogOf(hwnd);
    // Unlike the control methods, a null rect also goes to WindowSystem here, even when the dialog
    // has a view.
    if (view == nullptr || rect == nullptr)
        return WindowSystem::GetClientRect(hwnd, rect);
    *rect = {0, 0, view->width(), view->height()};
    return true;
}

// --- combo boxes -----------------------------------------------------------------------------

int QtPlatform::ComboBoxAddString(HWND dialog, int controlId, std::string_view text,
                                  const DialogPicture* picture) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::ComboBoxAddString(dialog, controlId, text, picture);
    auto* box = ControlAs<QComboBox>(dialog, controlId);
    if (box == nullptr)
        return -1;
    // A picture that gives no image does not fail the call; the item is then added with its text
    // alone.
    QImage image = picture != nullptr ? ImageOf(*picture) : QImage();
    // Qt makes the first item added to an empty box the current one, moving the index from -1 to
    // 0. Putting the old index back keeps an untouched box without a choice.
    int current = box->currentIndex();
    if (image.isNull())
        box->addItem(Latin1(text));
    else
        box->addItem(QIcon(QPixmap::fromImage(image)), Latin1(text));
    box->setCurrentIndex(current);  // adding chooses nothing
    // addItem appends, so the new item is the last: the third one added gets index 2.
    return box->count() - 1;
}

bool QtPlatform::ComboBoxResetContent(HWND dialog, int controlId) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::ComboBoxResetContent(dialog, controlId);
    auto* box = ControlAs<QComboBox>(dialog, controlId);
    if (box == nullptr)
        return false;
    box->clear();
    return true;
}

int QtPlatform::ComboBoxGetCount(HWND dialog, int controlId) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::ComboBoxGetCount(dialog, controlId);
    auto* box = ControlAs<QComboBox>(dialog, controlId);
    // -1 tells a missing or different control from an empty box, which gives 0.
    return box == nullptr ? -1 : box->count();
}

std::string QtPlatform::ComboBoxGetItemText(HWND dialog, int controlId, int index) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::ComboBoxGetItemText(dialog, controlId, index);
    auto* box = ControlAs<QComboBox>(dialog, controlId);
    if (box == nullptr || index < 0 || index >= box->count())
        return {};
    return FromLatin1(box->itemText(index));
}

int QtPlatform::ComboBoxGetCurSel(HWND dialog, int controlId) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::ComboBoxGetCurSel(dialog, controlId);
    auto* box = ControlAs<QComboBox>(dialog, controlId);
    return box == nullptr ? -1 : box->currentIndex();
}

bool QtPlatform::ComboBoxSetCurSel(HWND dialog, int controlId, int index) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::ComboBoxSetCurSel(dialog, controlId, index);
    auto* box = ControlAs<QComboBox>(dialog, controlId);
    // -1 is allowed and clears the choice. With 3 items the accepted range is -1 to 2; anything
    // else leaves the choice as it was.
    if (box == nullptr || index < -1 || index >= box->count())
        return false;
    box->setCurrentIndex(index);
    return true;
}

// --- tab controls ----------------------------------------------------------------------------

int QtPlatform::TabCtrlInsertItem(HWND dialog, int controlId, int index, std::string_view text) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::TabCtrlInsertItem(dialog, controlId, index, text);
    auto* tabs = dynamic_cast<TabFrame*>(ControlWidget(dialog, controlId));
    // Only a negative index is refused here; one past the last tab is passed on, and the result is
    // the position that Insert reports.
    if (tabs == nullptr || index < 0)
        return -1;
    return tabs->Insert(index, Latin1(text));
}

int QtPlatform::TabCtrlGetItemCount(HWND dialog, int controlId) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::TabCtrlGetItemCount(dialog, controlId);
    auto* tabs = dynamic_cast<TabFrame*>(ControlWidget(dialog, controlId));
    return tabs == nullptr ? -1 : tabs->bar()->count();
}

int QtPlatform::TabCtrlGetCurSel(HWND dialog, int controlId) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::TabCtrlGetCurSel(dialog, controlId);
    auto* tabs = dynamic_cast<TabFrame*>(ControlWidget(dialog, controlId));
    return tabs == nullptr ? -1 : tabs->Current();
}

bool QtPlatform::TabCtrlSetCurSel(HWND dialog, int controlId, int index) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::TabCtrlSetCurSel(dialog, controlId, index);
    auto* tabs = dynamic_cast<TabFrame*>(ControlWidget(dialog, controlId));
    // Unlike a combo box, a tab control does not accept -1: one of its existing tabs must be
    // named.
    if (tabs == nullptr || index < 0 || index >= tabs->bar()->count())
        return false;
    tabs->SetCurrent(index);
    return true;
}

bool QtPlatform::TabCtrlGetPageRect(HWND dialog, int controlId, RECT* rect) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::TabCtrlGetPageRect(dialog, controlId, rect);
    // PageRect is relative to the tab control. Adding the control's own position puts it in the
    // same coordinates as GetDlgItemRect, so controls can be placed by it: a page at (2, 24) in a
    // control at (10, 10) starts at (12, 34).
    auto* tabs = dynamic_cast<TabFrame*>(ControlWidget(dialog, controlId));
    if (tabs == nullptr || rect == nullptr)
        return false;
    *rect = RectOf(tabs->PageRect().translated(tabs->pos()));
    return true;
}

// --- list views ------------------------------------------------------------------------------

int QtPlatform::ListViewInsertColumn(HWND dialog, int controlId, int column,
                                     std::string_view header, int width) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::ListViewInsertColumn(dialog, controlId, column, header, width);
    auto* list = ControlAs<QTreeWidget>(dialog, controlId);
    if (list == nullptr || column < 0)
        return -1;
    // A column past the end is appended, and the returned index tells the caller where it really
    // went.
    int at = std::min(column, list->columnCount());
    QStringList headers;
    for (int i = 0; i < list->columnCount(); ++i) headers << list->headerItem()->text(i);
    headers.insert(at, Latin1(header));
    // Headers and widths are copied before the column count changes, since Qt adds the new column
    // at the right end and not at the wanted place. Both lists are then written back whole, with
    // the new entry at its position.
    QList<int> widths;
    for (int i = 0; i < list->columnCount(); ++i) widths << list->columnWidth(i);
    widths.insert(at, width);
    // Rows keep their texts under their columns.
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        // Goes from right to left so that no text is overwritten before it has been moved.
        // Inserting at 1 into three columns copies 2 to 3, then 1 to 2, and afterwards empties 1.
        // A row may hold a text for column 3 before the list has that column.
        for (int i = list->columnCount(); i > at; --i) item->setText(i, item->text(i - 1));
        item->setText(at, QString());
    }
    list->setColumnCount(static_cast<int>(headers.size()));
    list->setHeaderLabels(headers);
    // Widths come last because a column must exist before its width can be set.
    for (int i = 0; i < static_cast<int>(widths.size()); ++i) list->setColumnWidth(i, widths[i]);
    return at;
}

int QtPlatform::ListViewInsertItem(HWND dialog, int controlId, int row, std::string_view text) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::ListViewInsertItem(dialog, controlId, row, text);
    auto* list = ControlAs<QTreeWidget>(dialog, controlId);
    // A list without columns takes no rows, as there would be no column to show the text in.
    if (list == nullptr || row < 0 || list->columnCount() == 0)
        return -1;
    // A row past the end is appended: asking for row 9 in a list of 3 gives 3.
    int at = std::min(row, list->topLevelItemCount());
    // Only column 0 gets a text; ListViewSetItemText fills the others. The list owns the item once
    // it is inserted and deletes it when cleared.
    auto* item = new QTreeWidgetItem(QStringList{Latin1(text)});
    list->insertTopLevelItem(at, item);
    return at;
}

bool QtPlatform::ListViewSetItemText(HWND dialog, int controlId, int row, int column,
                                     std::string_view text) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::ListViewSetItemText(dialog, controlId, row, column, text);
    auto* list = ControlAs<QTreeWidget>(dialog, controlId);
    if (list == nullptr || column < 0 || column >= list->columnCount())
        return false;
    // topLevelItem gives null for a row out of range, negative ones included, so only the column
    // needs a check of its own.
    QTreeWidgetItem* item = list->topLevelItem(row);
    if (item == nullptr)
        return false;
    item->setText(column, Latin1(text));
    return true;
}

std::string QtPlatform::ListViewGetItemText(HWND dialog, int controlId, int row, int column) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::ListViewGetItemText(dialog, controlId, row, column);
    auto* list = ControlAs<QTreeWidget>(dialog, controlId);
    QTreeWidgetItem* item = list == nullptr ? nullptr : list->topLevelItem(row);
    if (item == nullptr || column < 0 || column >= list->columnCount())
        return {};
    return FromLatin1(item->text(column));
}

int QtPlatform::ListViewGetItemCount(HWND dialog, int controlId) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::ListViewGetItemCount(dialog, controlId);
    auto* list = ControlAs<QTreeWidget>(dialog, controlId);
    return list == nullptr ? -1 : list->topLevelItemCount();
}

bool QtPlatform::ListViewDeleteAllItems(HWND dialog, int controlId) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::ListViewDeleteAllItems(dialog, controlId);
    auto* list = ControlAs<QTreeWidget>(dialog, controlId);
    if (list == nullptr)
        return false;
    // Removes the rows only; the columns with their headers and widths stay, so new rows can be
    // inserted at once.
    list->clear();
    return true;
}

int QtPlatform::ListViewGetSelection(HWND dialog, int controlId) {
    if (DialogOf(dialog) == nullptr)
        return WindowSystem::ListViewGetSelection(dialog, controlId);
    auto* list = ControlAs<QTreeWidget>(dialog, controlId);
    if (list == nullptr)
        return -1;
    // Only one row is reported even if the list allows several to be selected, and -1 when none
    // is.
    QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.front());
}

// --- painting --------------------------------------------------------------------------------

bool QtPlatform::FillRect(HWND dialog, const RECT& rect, Rgb colour) {
    TemplateDialog* view = DialogOf(dialog);
    // Drawing needs the painter the view holds. Without one nothing is drawn and the result is
    // false; there are no records to fall back on as there are for controls.
    QPainter* painter = view == nullptr ? nullptr : view->Painter();
    if (painter == nullptr)
        return false;
    painter->fillRect(QRectOf(rect), ColourOf(colour));
    return true;
}

bool QtPlatform::DrawPicture(HWND dialog, const DialogPicture& picture, const RECT& dst) {
    TemplateDialog* view = DialogOf(dialog);
    QPainter* painter = view == nullptr ? nullptr : view->Painter();
    QImage image = ImageOf(picture);
    if (painter == nullptr || image.isNull())
        return false;
    // The picture is scaled to fill dst, whatever its own proportions. Saving and restoring keeps
    // the smoothing hint from affecting what is drawn next with the same painter.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectOf(dst), image);
    painter->restore();
    return true;
}

int QtPlatform::DrawText(HWND dialog, std::string_view text, RECT* rect, UINT format,
                         const CellFont& font, Rgb colour) {
    TemplateDialog* view = DialogOf(dialog);
    if (view == nullptr || rect == nullptr)
        return WindowSystem::DrawText(dialog, text, rect, format, font, colour);
    QPainter* painter = view->Painter();
    // Measuring works without a painter, since it needs only the font's metrics. Drawing does not,
    // and gives 0.
    if (painter == nullptr && (format & DT_CALCRECT) == 0)
        return 0;
    QFont qfont = FontOf(font);
    QFontMetrics metrics(qfont);
    // Line breaking and drawing must agree on widths, so the layout measures with the same font
    // and the same conversion that drawText gets below.
    auto measure = [&metrics](std::string_view s) { return metrics.horizontalAdvance(Latin1(s)); };
    TextLayout layout = LayoutText(text, *rect, format, metrics.height(), measure);
    // DT_CALCRECT ends here: rect goes to MeasuredRect, and nothing is drawn.
    if (format & DT_CALCRECT)
        return MeasuredRect(layout, rect, format, measure);
    // The clip, font and pen set from here on last only until restore, so one DrawText does not
    // influence the next. Intersecting keeps any clip that is already in force instead of widening
    // it to rect.
    painter->save();
    if ((format & DT_NOCLIP) == 0)
        painter->setClipRect(QRectOf(*rect), Qt::IntersectClip);
    painter->setFont(qfont);
    painter->setPen(ColourOf(colour));
    Qt::Alignment align = AlignmentOf(format);
    int y = rect->top;
    int lineBox =
        (format & DT_SINGLELINE) && (format & DT_VCENTER) ? rect->Height() : layout.lineHeight;
    for (const std::string& line : layout.lines) {
        QRect box(rect->left, y, rect->Width(), lineBox);
        // Qt is told not to clip to the line's box, so the clip set above alone decides what is
        // cut. With DT_NOCLIP a long line may therefore run past rect.
        painter->drawText(box, static_cast<int>(align) | Qt::TextDontClip, Latin1(line));
        y += layout.lineHeight;
    }
    painter->restore();
    // The height of the text lines, not of the box they were centred in.
    return layout.Height();
}

}  // namespace plat
