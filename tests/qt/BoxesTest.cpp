// Message boxes and template dialogs run modal; the test answers them as a player would,
// from a timer while the box is up.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <functional>

#include "platform/qt/MessageBoxes.h"
#include "platform/qt/TemplateDialog.h"
#include "tests/qt/QtTestSupport.h"

namespace plat::testing {
namespace {

// Answers modal boxes from a timer while they are up (QtTest::WhenShown).
class QtModalTest : public QtTest {};

// One row of the table: the flags handed to MessageBox, how the player closes the box, and the
// return value and icon expected from those flags.
struct BoxCase {
    UINT type;
    QMessageBox::StandardButton press;  // NoButton: Escape
    int answer;
    QMessageBox::Icon icon;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter.
// Without it a failing row would be shown as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << "type " << c.type << " press " << c.press;
}

// Joins the modal fixture with GetParam, so one test body runs once for each BoxCase row.
class QtMessageBoxTable : public QtModalTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(QtMessageBoxTable, ButtonsIconsAndAnswers) {
    const BoxCase& c = GetParam();
    HWND owner = MakeWindow();
    platform_->ShowWindow(owner, SW_SHOWNORMAL);
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    // Armed before MessageBox, because that call does not return until the box is answered. What
    // the box shows is copied into locals here, while it is up, and compared only after the call
    // has returned.
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        parent = box->parentWidget();
        // An Escape row has no button to look up, so the key press is sent straight to the box.
        if (c.press == QMessageBox::NoButton) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
        } else {
            box->button(c.press)->click();
        }
    });
    int answer = platform_->MessageBox(owner, "Return to main menu?", "Black Jack", c.type);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(caption, QString("Black Jack"));
    EXPECT_EQ(text, QString("Return to main menu?"));
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(parent, Widget(owner));
}

// Escape is tried on two layouts: with OK alone it gives IDOK, while with OK and Cancel it gives
// IDCANCEL. The first row also carries MB_SETFOREGROUND, which must change neither the button nor
// the icon.
INSTANTIATE_TEST_SUITE_P(
    Boxes, QtMessageBoxTable,
    ::testing::Values(
        BoxCase{MB_OK | MB_ICONERROR | MB_SETFOREGROUND, QMessageBox::Ok, IDOK,
                QMessageBox::Critical},
        BoxCase{MB_OK, QMessageBox::NoButton, IDOK, QMessageBox::NoIcon},
        BoxCase{MB_OKCANCEL, QMessageBox::Ok, IDOK, QMessageBox::NoIcon},
        BoxCase{MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Cancel, IDCANCEL, QMessageBox::Warning},
        BoxCase{MB_OKCANCEL, QMessageBox::NoButton, IDCANCEL, QMessageBox::NoIcon},
        BoxCase{MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes, IDYES, QMessageBox::Question},
        BoxCase{MB_YESNO, QMessageBox::No, IDNO, QMessageBox::NoIcon},
        BoxCase{MB_YESNOCANCEL | MB_ICONINFORMATION, QMessageBox::Cancel, IDCANCEL,
                QMessageBox::Information}));

// Automated runs: the box still comes up, then answers as the headless backend would.
TEST_F(QtModalTest, UnattendedBoxesShowThenAnswerNoToQuestionsElseTheFirstButton) {
    struct Case {
        UINT type;
        int answer;
    };
    // The two question types expect IDNO although Yes is among their buttons. The other two expect
    // IDOK, even where Cancel is offered.
    for (Case c : {Case{MB_OK, IDOK}, Case{MB_OKCANCEL, IDOK}, Case{MB_YESNO, IDNO},
                   Case{MB_YESNOCANCEL, IDNO}}) {
        bool shown = false;
        // The callback only notes that the box appeared and presses nothing, so RunMessageBox has
        // to come back with an answer by itself.
        WhenShown<QMessageBox>([&](QMessageBox*) { shown = true; });
        EXPECT_EQ(RunMessageBox(nullptr, "Do you want to insurance?", "Insurance available",
                                c.type | MB_SETFOREGROUND, true),
                  c.answer)
            << c.type;
        EXPECT_TRUE(shown) << c.type;
    }
}

// The order of the controls matters to the tests: they take the first check box as 1008 and the
// first push button as Ok, and expect the commands of 1008 and 1009 in that order.
DialogTemplate OptionsLike() {
    DialogTemplate t;
    t.resourceId = 106;
    t.title = "Black Jack Configuration";
    t.width = 151;
    t.height = 119;
    // Each entry gives id, kind, text, then x, y, width and height in dialog units. Ids 1 and 2
    // are the values of IDOK and IDCANCEL, which is how the procedure recognises the two buttons.
    t.controls = {{-1, ControlKind::GroupBox, "", 7, 7, 137, 84},
                  {1008, ControlKind::AutoCheckBox, "Show &animations", 15, 19, 119, 10},
                  {1009, ControlKind::AutoCheckBox, "Play &midi music", 15, 33, 119, 10},
                  {1, ControlKind::DefPushButton, "&Ok", 22, 98, 50, 14},
                  {2, ControlKind::PushButton, "&Cancel", 78, 98, 50, 14}};
    return t;
}

class QtDialogTest : public QtModalTest {
  protected:
    // What the procedure records for the test to check. It is filled through a reference, so it
    // must outlive the DialogBox call.
    struct Seen {
        std::vector<std::pair<UINT, int>> messages;  // message, control id
        // Stays -1 until an OK or Cancel command arrives, a value that is neither BST_UNCHECKED
        // nor BST_CHECKED. Cancel fills both fields too.
        int animationsAtOk = -1;
        int musicAtOk = -1;
    };
    // A procedure like the options dialog's: ticks at start, reads the boxes on OK.
    DialogProc Proc(Seen& seen) {
        return [this, &seen](HWND dialog, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
            // The low word of wParam is the control id only for WM_COMMAND. For other messages it
            // means something else, so 0 is recorded in its place.
            int id = LoWord(static_cast<LPARAM>(wParam));
            if (msg == WM_PAINT)
                return 0;  // whenever the screen asks: not part of the order checked here
            seen.messages.push_back({msg, msg == WM_COMMAND ? id : 0});
            if (msg == WM_INITDIALOG) {
                // Only 1008 is ticked, so the two boxes start in different states and a mix-up
                // between them would show in the results.
                platform_->CheckDlgButton(dialog, 1008, BST_CHECKED);
                return 1;
            }
            if (msg == WM_COMMAND && (id == IDOK || id == IDCANCEL)) {
                // The boxes are read before EndDialog, while the dialog is still running. The id
                // given to EndDialog then becomes the result of DialogBox.
                seen.animationsAtOk = platform_->IsDlgButtonChecked(dialog, 1008);
                seen.musicAtOk = platform_->IsDlgButtonChecked(dialog, 1009);
                platform_->EndDialog(dialog, id);
                return 1;
            }
            return 0;
        };
    }
};

TEST_F(QtDialogTest, ControlsSitAtTheirDialogUnitsAndClicksReachTheProcedure) {
    HWND owner = MakeWindow();
    platform_->ShowWindow(owner, SW_SHOWNORMAL);
    Seen seen;
    QRect okGeometry, groupGeometry;
    QSize dialogSize;
    bool startedTicked = false;
    WhenShown<QDialog>([&](QDialog* dialog) {
        dialogSize = dialog->size();
        startedTicked = dialog->findChildren<QCheckBox*>().at(0)->isChecked();
        okGeometry = dialog->findChildren<QPushButton*>().at(0)->geometry();
        groupGeometry = dialog->findChild<QGroupBox*>()->geometry();
        // One click flips each box: 1008 goes from ticked to clear and 1009 from clear to ticked.
        // Ok has to come last because its command ends the dialog.
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) box->click();
        dialog->findChildren<QPushButton*>().at(0)->click();  // "&Ok"
    });
    LRESULT result = platform_->DialogBox(owner, OptionsLike(), Proc(seen));
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(startedTicked);
    EXPECT_EQ(seen.animationsAtOk, BST_UNCHECKED);
    EXPECT_EQ(seen.musicAtOk, BST_CHECKED);
    // An assertion, since the next lines index the first four entries. More messages may follow
    // them, so the exact count is left open.
    ASSERT_GE(seen.messages.size(), 4u);
    EXPECT_EQ(seen.messages[0].first, WM_INITDIALOG);
    EXPECT_EQ(seen.messages[1], (std::pair<UINT, int>{WM_COMMAND, 1008}));
    EXPECT_EQ(seen.messages[2], (std::pair<UINT, int>{WM_COMMAND, 1009}));
    EXPECT_EQ(seen.messages[3], (std::pair<UINT, int>{WM_COMMAND, IDOK}));

    // Dialog units of the 8-point sans face: x * averageWidth / 4, y * 13 / 8, the desktop's
    // cell of that face.
    QFontMetrics metrics(DialogFont("MS Sans Serif", 8));
    // The average letter width, rounded: the 52 letters divided by 26 give twice the average, and
    // adding 1 before halving rounds to nearest. A string 312 pixels wide gives 12, then 13 / 2 =
    // 6.
    int baseX =
        (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 +
         1) /
        2;
    int baseY = std::max(metrics.height(), 13);
    // With a baseX of 6 and a baseY of 13 the size is 151 * 6 / 4 = 226 by 119 * 13 / 8 = 193.
    // Multiplying before the integer division keeps the precision, and the remainder is dropped.
    EXPECT_EQ(dialogSize, QSize(151 * baseX / 4, 119 * baseY / 8));
    EXPECT_EQ(okGeometry, QRect(22 * baseX / 4, 98 * baseY / 8, 50 * baseX / 4, 14 * baseY / 8));
    EXPECT_EQ(groupGeometry.topLeft(), QPoint(7 * baseX / 4, 7 * baseY / 8));
    EXPECT_EQ(platform_->WidgetOf(owner), Widget(owner));  // the dialog is gone again
}

// As on the desktop the modules were made for, a dialog holds its owner only: the help it
// opens is a window of its own that the player can use beside it, the owner's help, which
// stays when the dialog ends.
TEST_F(QtDialogTest, HelpOpenedFromADialogTakesTheMouseWhileTheOwnerWaits) {
    // The link sits at the very top and its target below 200 paragraphs, so following it must
    // scroll the view. That makes the scroll bar a witness that the click arrived.
    std::string page = "<h1><a href=\"#end\">To the end</a></h1>";
    for (int i = 0; i < 200; ++i) page += "<p>Line " + std::to_string(i) + "</p>";
    page += "<h2><a name=\"end\"></a>End</h2>";
    WriteFile("help.htm", std::vector<std::uint8_t>(page.begin(), page.end()));
    HWND owner = MakeWindow(WS_OVERLAPPEDWINDOW, 640, 480, "Cashier");
    platform_->ShowWindow(owner, SW_SHOWNORMAL);
    Drain();
    Forget();
    // Set by the wrapper around the procedure below, because the callback is given the QDialog but
    // WinHelp needs the window handle.
    HWND dialog = 0;
    int scrolled = -1;
    QString title;
    WhenShown<QDialog>([&](QDialog* shown) {
        ASSERT_TRUE(platform_->WinHelp(dialog, "help.htm", HELP_FINDER));
        // Help is asked for with the dialog's handle, yet the viewer is looked up under the owner.
        QWidget* viewer = platform_->HelpViewerOf(owner);
        ASSERT_NE(viewer, nullptr);
        title = viewer->windowTitle();
        // The click goes through the viewer's native window, so that window has to be on screen
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
        auto* browser = viewer->findChild<QTextBrowser*>();
        ASSERT_NE(browser, nullptr);
        // The link, through the window system as the mouse would reach it.
        const QPoint link = browser->viewport()->mapTo(viewer, QPoint(30, 20));
        QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, {}, link);
        QApplication::processEvents();
        scrolled = browser->verticalScrollBar()->value();
        // The owner does not take the mouse meanwhile.
        QTest::mouseClick(Widget(owner)->windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
        QApplication::processEvents();
        shown->reject();
    });
    Seen seen;
    const DialogProc proc = Proc(seen);
    platform_->DialogBox(owner, OptionsLike(), [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        dialog = h;
        return proc(h, m, w, l);
    });
    // The starting -1 also fails this check, so it covers a callback that stopped early as well as
    // a link that did not respond.
    EXPECT_GT(scrolled, 0);
    EXPECT_EQ(title, "Cashier Help");
    ASSERT_NE(platform_->HelpViewerOf(owner), nullptr);
    EXPECT_TRUE(platform_->HelpViewerOf(owner)->isVisible());
    Drain();
    // The click sent to the owner while the dialog was up must not turn up even after the queue
    // has been drained.
    EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
}

TEST_F(QtDialogTest, EscapeIsTheCancelCommand) {
    Seen seen;
    WhenShown<QDialog>([](QDialog* dialog) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog, &escape);
    });
    EXPECT_EQ(platform_->DialogBox(0, OptionsLike(), Proc(seen)), IDCANCEL);
    // The cancel command must also be the last message recorded. Paint messages are left out by
    // the procedure, so a late repaint cannot upset this.
    EXPECT_EQ(seen.messages.back(), (std::pair<UINT, int>{WM_COMMAND, IDCANCEL}));
}

TEST_F(QtDialogTest, TheEscapeThatClosedADialogNeverReachesTheWindowBehind) {
    HWND owner = MakeWindow();
    platform_->ShowWindow(owner, SW_SHOWNORMAL);
    Drain();
    Forget();
    Seen seen;
    WhenShown<QDialog>([](QDialog* dialog) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog, &escape);
    });
    ASSERT_EQ(platform_->DialogBox(owner, OptionsLike(), Proc(seen)), IDCANCEL);
    // The key is let go over the table once the dialog has gone.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    // A release whose press went to the dialog: the owner's widget receives it, but no WM_KEYUP
    // may come of it.
    QApplication::sendEvent(Widget(owner), &release);
    Drain();
    EXPECT_TRUE(Of(WM_KEYUP).empty());
    // A key pressed and let go over the table still reaches it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The same release is sent again, this time after a press of its own, and must give exactly
    // one WM_KEYUP. This shows that only the stray release is swallowed, not Escape in general.
    QApplication::sendEvent(Widget(owner), &press);
    QApplication::sendEvent(Widget(owner), &release);
    Drain();
    EXPECT_EQ(Of(WM_KEYUP).size(), 1u);
}

TEST_F(QtDialogTest, ADialogEndedWhileStartingIsNeverShown) {
    bool shown = false;
    WhenShown<QDialog>([&](QDialog* dialog) {
        shown = true;
        // Closes the dialog if it does appear, so that a failure is reported rather than leaving
        // the modal call waiting.
        dialog->reject();
    });
    LRESULT result = platform_->DialogBox(0, OptionsLike(),
                                          [this](HWND dialog, UINT msg, WPARAM, LPARAM) -> LRESULT {
                                              // Ending the dialog during WM_INITDIALOG still sets
                                              // the result: DialogBox returns the 77 given here.
                                              if (msg == WM_INITDIALOG)
                                                  platform_->EndDialog(dialog, 77);
                                              return 1;
                                          });
    EXPECT_EQ(result, 77);
    // Gives pending events a chance to run, so a dialog that appeared late would still be noticed.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    // Without a procedure DialogBox returns -1, which differs from both IDOK and IDCANCEL.
    EXPECT_EQ(platform_->DialogBox(0, OptionsLike(), nullptr), -1);
}

TEST_F(QtDialogTest, TheProcedureCanMoveItsDialog) {
    RECT before{}, after{};
    QPoint shownAt;
    WhenShown<QDialog>([&](QDialog* dialog) {
        // Read once the dialog is up, to show that the position set during WM_INITDIALOG is kept
        // when it is shown.
        shownAt = dialog->pos();
        dialog->reject();
    });
    platform_->DialogBox(0, OptionsLike(), [&](HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
        if (msg == WM_INITDIALOG) {
            platform_->GetWindowRect(dialog, &before);
            // Moves the dialog but keeps its measured size. For a size of 200 by 100 the rectangle
            // read back would be 40, 50, 240, 150.
            platform_->MoveWindow(dialog, 40, 50, before.Width(), before.Height());
            platform_->GetWindowRect(dialog, &after);
        } else if (msg == WM_COMMAND && LoWord(static_cast<LPARAM>(wParam)) == IDCANCEL) {
            platform_->EndDialog(dialog, IDCANCEL);
        }
        return LRESULT{1};
    });
    // Guards the next check: if GetWindowRect had left the rectangle at zero, an empty one at 40,
    // 50 could pass for a correct move.
    EXPECT_GT(before.Width(), 0);
    EXPECT_EQ(after, (RECT{40, 50, 40 + before.Width(), 50 + before.Height()}));
    EXPECT_EQ(shownAt, QPoint(40, 50));
}

}  // namespace
}  // namespace plat::testing
