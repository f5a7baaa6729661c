#include "platform/qt/MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace plat {

namespace {

QString Text(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon IconOf(UINT type) {
    switch (type & kMbIconMask) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

struct Choice {
    QMessageBox::StandardButton button;
    int answer;
};

// The buttons of a box type, first one the default.
std::vector<Choice> ChoicesOf(UINT type) {
    switch (type & kMbTypeMask) {
        case MB_OKCANCEL:
            return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNOCANCEL:
            return {{QMessageBox::Yes, IDYES},
                    {QMessageBox::No, IDNO},
                    {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNO:
            return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        default:
            return {{QMessageBox::Ok, IDOK}};
    }
}

}  // namespace

int RunMessageBox(QWidget* owner, std::string_view text, std::string_view caption, UINT type,
                  bool unattended) {
    QMessageBox box(IconOf(type), Text(caption), Text(text), QMessageBox::NoButton, owner);
    std::vector<Choice> choices = ChoicesOf(type);
    QMessageBox::StandardButtons buttons;
    for (const Choice& choice : choices) buttons |= choice.button;
    box.setStandardButtons(buttons);
    box.setDefaultButton(choices.front().button);
    // Escape answers Cancel where there is one, OK in a box with OK alone; a yes/no box has
    // no escape, as on the desktop the modules were made for.
    if (buttons & QMessageBox::Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (choices.size() == 1)
        box.setEscapeButton(QMessageBox::Ok);
    // Like a dialog, a box holds its owner only.
    if (owner != nullptr)
        box.setWindowModality(Qt::WindowModal);
    if (type & MB_SETFOREGROUND) {
        box.show();
        box.raise();
        box.activateWindow();
    }
    if (unattended) {
        // Nobody may be watching: what the box said stays in the output.
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
        // Clicked from the box's own loop, so the modal path runs as with a player.
        const int answer = UnattendedAnswer(type);
        QTimer::singleShot(50, &box, [&box, &choices, answer] {
            for (const Choice& choice : choices)
                if (choice.answer == answer)
                    box.button(choice.button)->click();
        });
    }
    box.exec();
    auto* clicked = box.clickedButton();
    for (const Choice& choice : choices)
        if (clicked == box.button(choice.button))
            return choice.answer;
    // Closed some other way: the last choice, which is the one that changes nothing.
    return choices.back().answer;
}

}  // namespace plat
