/*
 * Builds a dialog of Qt widgets from a template and reports to its procedure through deliver_ in
 * the form of window messages. The constructor scales each control to pixels and passes it to Add,
 * which has Build create the widget and records it in controls_ by id. Clicks, selections and lost
 * focus come back through Notify as WM_COMMAND, tab changes as WM_NOTIFY, and painting as
 * WM_PAINT. Once ending_ is set, none of these is delivered any more.
 */
#include "platform/qt/TemplateDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

#include "platform/qt/PictureList.h"
#include "platform/qt/TabFrame.h"

namespace plat {

namespace {

// Each byte becomes one character; the explicit length means no terminator is looked for.
QString Text(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A check box that only reports its clicks: the dialog's procedure sets its state.
class PlainCheckBox final : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

  protected:
    // Qt calls this on a click to toggle the box. Doing nothing leaves the state alone, while
    // clicked is still emitted.
    void nextCheckState() override {}
};

// A read-only field looks it: the window's colour behind its text.
void ShowReadOnly(QWidget* field, bool readOnly) {
    QPalette colours = field->palette();
    QWidget* parent = field->parentWidget();
    colours.setBrush(QPalette::Base, readOnly && parent != nullptr
                                         ? parent->palette().brush(QPalette::Window)
                                         : QPalette().brush(QPalette::Base));
    field->setPalette(colours);
}

}  // namespace

TemplateDialog::TemplateDialog(QWidget* owner, const DialogTemplate& dialog, Deliver deliver)
    : QDialog(owner), deliver_(std::move(deliver)) {
    // Set before measuring, since the base units are taken from font(), and before the children
    // are built, so that they inherit it.
    setFont(DialogFont(dialog.fontName, dialog.fontPoints));
    const QSize base = DialogBaseUnits(font(), dialog.fontName, dialog.fontPoints);
    baseX_ = base.width();
    baseY_ = base.height();
    setWindowTitle(Text(dialog.title));
    // Template units are quarters of baseX_ and eighths of baseY_: with baseX_ 6, a width of 200
    // becomes 300 pixels.
    setFixedSize(dialog.width * baseX_ / 4, dialog.height * baseY_ / 8);
    // Taken by value: the copy is scaled in place and leaves the template untouched. Add therefore
    // expects pixels, and Description returns them.
    for (DialogControl control : dialog.controls) {
        control.x = control.x * baseX_ / 4;
        control.y = control.y * baseY_ / 8;
        control.width = control.width * baseX_ / 4;
        control.height = control.height * baseY_ / 8;
        Add(control);
    }
}

TemplateDialog::~TemplateDialog() {
    // The child widgets are deleted by the base class destructor, after controls_ is gone, so
    // nothing they do on the way out may reach this object.
    ending_ = true;
    for (auto& [id, entry] : controls_) entry.widget->removeEventFilter(this);
}

bool TemplateDialog::Add(const DialogControl& control) {
    // Negative ids may repeat: such controls are shown but not recorded, so Control and Remove
    // cannot find them.
    if (control.id >= 0 && controls_.count(control.id) != 0)
        return false;
    // Must come before Build, because BuildRadio picks its button group by this number.
    if (control.style & WS_GROUP)
        ++groupSerial_;
    QWidget* widget = Build(control);
    widget->setGeometry(control.x, control.y, control.width, control.height);
    widget->setEnabled((control.style & WS_DISABLED) == 0);
    // Radio buttons: Qt lets Tab stop at the checked one of each group.
    QWidget* focus = widget->focusProxy() != nullptr ? widget->focusProxy() : widget;
    // A tab control takes focus through its bar, so the policy has to go to the proxy. Without
    // WS_TABSTOP a control can still be focused by a click.
    if (focus->focusPolicy() != Qt::NoFocus && control.kind != ControlKind::RadioButton)
        focus->setFocusPolicy((control.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    // Put at the bottom of the stack, or it would cover the controls it surrounds when it is added
    // after them.
    if (control.kind == ControlKind::GroupBox)
        widget->lower();
    // Qt does not show a child by itself when its parent is already visible.
    widget->show();
    if (control.id >= 0)
        controls_[control.id] = {widget, control};
    return true;
}

bool TemplateDialog::Remove(int id) {
    auto it = controls_.find(id);
    if (it == controls_.end())
        return false;
    QWidget* widget = it->second.widget;
    // Erasing the entry also silences a tab control, whose callbacks are no Qt connections but
    // look up their id here first.
    controls_.erase(it);
    // Silent from now on; deleted once the event that asked for it is done with it.
    widget->removeEventFilter(this);
    widget->disconnect(this);
    widget->hide();
    widget->deleteLater();
    return true;
}

QWidget* TemplateDialog::Build(const DialogControl& control) {
    int id = control.id;
    switch (control.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* button = new QPushButton(Text(control.text), this);
            // Otherwise Qt would make whichever button has focus the default, and Enter would no
            // longer go to the DefPushButton.
            button->setAutoDefault(false);
            button->setDefault(control.kind == ControlKind::DefPushButton);
            // The id is captured by value, as control is gone by the time of a click.
            connect(button, &QPushButton::clicked, this, [this, id] { Notify(id, BN_CLICKED); });
            return button;
        }
        case ControlKind::AutoCheckBox:
        case ControlKind::CheckBox: {
            QCheckBox* box = control.kind == ControlKind::CheckBox
                                 ? new PlainCheckBox(Text(control.text), this)
                                 : new QCheckBox(Text(control.text), this);
            connect(box, &QCheckBox::clicked, this, [this, id] { Notify(id, BN_CLICKED); });
            return box;
        }
        case ControlKind::RadioButton:
            return BuildRadio(control);
        case ControlKind::GroupBox:
            return new QGroupBox(Text(control.text), this);
        case ControlKind::Frame: {
            auto* frame = new QFrame(this);
            frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
            return frame;
        }
        case ControlKind::Edit:
            return BuildEdit(control);
        case ControlKind::ComboBox: {
            auto* box = new QComboBox(this);
            box->setItemDelegate(new PictureList(box, baseX_));
            box->setIconSize(QSize(28, 17));
            // Turns the height of the open list into a count of rows, at least one.
            if (control.dropHeight > 0)
                box->setMaxVisibleItems(
                    std::max(1, control.dropHeight / PictureList::kMinRowHeight));
            // Emitted for the user's choice only, so setting the index from code sends no notice.
            connect(box, &QComboBox::activated, this, [this, id] { Notify(id, CBN_SELCHANGE); });
            return box;
        }
        case ControlKind::TabControl:
            return BuildTabs(control);
        case ControlKind::ListView: {
            auto* list = new QTreeWidget(this);
            list->setRootIsDecorated(false);
            list->setItemsExpandable(false);
            list->setUniformRowHeights(true);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setSelectionBehavior(QAbstractItemView::SelectRows);
            list->setAllColumnsShowFocus(true);
            list->setColumnCount(0);
            list->header()->setStretchLastSection(false);
            list->header()->setSectionsMovable(false);
            list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            return list;
        }
        // Leaves the switch for the label below.
        case ControlKind::Static:
            break;
    }
    auto* label = new QLabel(Text(control.text), this);
    label->setWordWrap(true);
    label->setAlignment(((control.style & SS_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft) |
                        Qt::AlignTop);
    return label;
}

// Both kinds of field end in the same way: coloured by ShowReadOnly and watched by eventFilter.
// The other controls get no filter, so only edit fields report a lost focus.
QWidget* TemplateDialog::BuildEdit(const DialogControl& control) {
    const bool readOnly = (control.style & ES_READONLY) != 0;
    QWidget* field = nullptr;
    if (control.style & ES_MULTILINE) {
        auto* text = new QPlainTextEdit(this);
        // Line ends are left as bare line feeds, so a carriage return does not count towards the
        // limit.
        QString initial = Text(control.text).remove(QLatin1Char('\r'));
        if (control.limit > 0) {
            initial.truncate(control.limit);
            // What is typed past the limit is taken back at once.
            connect(text, &QPlainTextEdit::textChanged, this, [text, limit = control.limit] {
                QTextCursor cursor = text->textCursor();
                // characterCount includes the final paragraph mark, hence the 1 taken off. With a
                // limit of 5 and 7 characters present, the two before the cursor go. At position 0
                // there is nothing left to delete backwards, and the loop must stop.
                while (text->document()->characterCount() - 1 > limit && cursor.position() > 0)
                    cursor.deletePreviousChar();
            });
        }
        // This fires the handler above, which finds nothing to remove because the text was already
        // cut to the limit.
        text->setPlainText(initial);
        text->setReadOnly(readOnly);
        text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        text->setVerticalScrollBarPolicy((control.style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAsNeeded);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tab moves on to the next control instead of being typed into the text.
        text->setTabChangesFocus(true);
        field = text;
    } else {
        auto* line = new QLineEdit(this);
        // Set before the text, so the initial text is cut to it as well.
        if (control.limit > 0)
            line->setMaxLength(control.limit);
        line->setText(Text(control.text));
        line->setReadOnly(readOnly);
        if (control.style & ES_PASSWORD)
            line->setEchoMode(QLineEdit::Password);
        // setText leaves the cursor at the end, which would scroll a long text to its tail.
        line->setCursorPosition(0);
        field = line;
    }
    ShowReadOnly(field, readOnly);
    field->installEventFilter(this);
    return field;
}

QWidget* TemplateDialog::BuildRadio(const DialogControl& control) {
    int id = control.id;
    auto* radio = new QRadioButton(Text(control.text), this);
    // The map entry starts as null, and the first radio button of a group creates the
    // QButtonGroup. Later ones share it until a control with WS_GROUP raises groupSerial_. Without
    // groups, Qt would treat all radio buttons of the dialog as one exclusive set.
    QButtonGroup*& group = groups_[groupSerial_];
    if (group == nullptr)
        group = new QButtonGroup(this);
    group->addButton(radio);
    radio->setFocusPolicy(Qt::StrongFocus);
    connect(radio, &QRadioButton::clicked, this, [this, id] { Notify(id, BN_CLICKED); });
    return radio;
}

QWidget* TemplateDialog::BuildTabs(const DialogControl& control) {
    int id = control.id;
    auto* frame = new TabFrame(
        this,
        [this, id](bool after) {
            if (ending_ || controls_.count(id) == 0)
                return;
            // The notice lives on this stack frame, so the pointer is valid only during the call.
            NMHDR notice{0, id, after ? TCN_SELCHANGE : TCN_SELCHANGING};
            deliver_(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&notice));
        },
        [this, id](QPainter& painter) {
            auto it = controls_.find(id);
            if (it == controls_.end())
                return;
            // Moves the origin from the tab control to the dialog, so the procedure paints in
            // dialog coordinates either way. With the control at (10, 20), dialog point (15, 30)
            // lands at (5, 10) inside it.
            painter.translate(-it->second.widget->pos());
            PaintWith(painter, id);
        });
    return frame;
}

void TemplateDialog::Notify(int id, int code) {
    if (!ending_)
        deliver_(WM_COMMAND, MakeWParam(id, code), 0);
}

// Only observes: the event goes on to the base class whether or not a notice was sent.
bool TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !ending_) {
        auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving the window or opening a menu keeps the field the dialog's focus.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (auto& [id, entry] : controls_) {
                if (watched == entry.widget) {
                    Notify(id, EN_KILLFOCUS);
                    // Leaving the loop here also matters because the procedure may have removed
                    // controls during the notice, which would invalidate the iteration.
                    break;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TemplateDialog::PaintWith(QPainter& painter, int over) {
    if (ending_)
        return;
    // painter_ is set only while WM_PAINT is being delivered. The message's first parameter says
    // which surface is painted: 0 for the dialog itself, otherwise the id of a tab control.
    painter_ = &painter;
    deliver_(WM_PAINT, static_cast<WPARAM>(over), 0);
    painter_ = nullptr;
}

void TemplateDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // Child widgets are drawn after their parent, so what is painted here ends up beneath them.
    // Texts on a tab page therefore need the second pass that TabFrame asks for.
    QPainter painter(this);
    PaintWith(painter, 0);
}

QWidget* TemplateDialog::Control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second.widget;
}

// The result points into controls_, so it must not be kept across a Remove of the same id.
const DialogControl* TemplateDialog::Description(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second.control;
}

int TemplateDialog::CheckState(int id) const {
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    // A plain push button is not checkable and gives -1, as an unknown id does.
    if (button == nullptr || !button->isCheckable())
        return -1;
    return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

bool TemplateDialog::SetCheckState(int id, int state) {
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    if (button == nullptr || !button->isCheckable())
        return false;
    QButtonGroup* group = button->group();
    // An exclusive group keeps one button checked; the procedure may clear them all.
    if (group != nullptr && state != BST_CHECKED)
        group->setExclusive(false);
    // setChecked does not emit clicked, so the procedure gets no notice of its own change. A state
    // other than BST_CHECKED clears the button.
    button->setChecked(state == BST_CHECKED);
    if (group != nullptr)
        group->setExclusive(true);
    return true;
}

void TemplateDialog::done(int result) {
    // Set first, because closing the window moves the focus and would otherwise send EN_KILLFOCUS
    // to a procedure that has already finished.
    ending_ = true;
    QDialog::done(result);
}

void TemplateDialog::reject() {
    // Escape and the close box are the Cancel command; the dialog's procedure ends it.
    Notify(IDCANCEL, BN_CLICKED);
}

}  // namespace plat
