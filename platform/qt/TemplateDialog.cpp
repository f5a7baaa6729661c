#include "platform/qt/TemplateDialog.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace plat {

namespace {

QString Text(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QFont DialogFont(const std::string& name, int points) {
    // Faces of the same metrics where the named ones are not installed.
    QString face = Text(name);
    if (name == "MS Sans Serif" || name == "Arial")
        face = QStringLiteral("Liberation Sans");
    QFont font(face);
    font.setPointSize(points > 0 ? points : 8);
    return font;
}

TemplateDialog::TemplateDialog(QWidget* owner, const DialogTemplate& dialog,
                               std::function<void(int)> command)
    : QDialog(owner), command_(std::move(command)) {
    setFont(DialogFont(dialog.fontName, dialog.fontPoints));
    QFontMetrics metrics(font());
    // The average character width as the desktop computes it for dialog units.
    int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX_ = (alphabet / 26 + 1) / 2;
    baseY_ = metrics.height();
    setWindowTitle(Text(dialog.title));
    setFixedSize(dialog.width * baseX_ / 4, dialog.height * baseY_ / 8);
    for (const DialogControl& control : dialog.controls) {
        QWidget* widget = Build(control);
        widget->setGeometry(control.x * baseX_ / 4, control.y * baseY_ / 8,
                            control.width * baseX_ / 4, control.height * baseY_ / 8);
        if (control.kind == ControlKind::GroupBox)
            widget->lower();
        if (control.id >= 0)
            controls_[control.id] = widget;
    }
}

QWidget* TemplateDialog::Build(const DialogControl& control) {
    int id = control.id;
    switch (control.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* button = new QPushButton(Text(control.text), this);
            button->setAutoDefault(false);
            button->setDefault(control.kind == ControlKind::DefPushButton);
            connect(button, &QPushButton::clicked, this, [this, id] { command_(id); });
            return button;
        }
        case ControlKind::AutoCheckBox: {
            auto* box = new QCheckBox(Text(control.text), this);
            connect(box, &QCheckBox::clicked, this, [this, id] { command_(id); });
            return box;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(Text(control.text), this);
        case ControlKind::Edit:
            return new QLineEdit(Text(control.text), this);
        case ControlKind::Static:
            break;
    }
    return new QLabel(Text(control.text), this);
}

QWidget* TemplateDialog::Control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

int TemplateDialog::CheckState(int id) const {
    auto* box = qobject_cast<QCheckBox*>(Control(id));
    if (box == nullptr)
        return -1;
    return box->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

bool TemplateDialog::SetCheckState(int id, int state) {
    auto* box = qobject_cast<QCheckBox*>(Control(id));
    if (box == nullptr)
        return false;
    box->setChecked(state == BST_CHECKED);
    return true;
}

void TemplateDialog::reject() {
    // Escape and the close box are the Cancel command; the dialog's procedure ends it.
    command_(IDCANCEL);
}

}  // namespace plat
