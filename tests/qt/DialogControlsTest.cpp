// The dialog controls as real widgets: the sample payment dialog's procedure runs on the
// desktop backend and the test uses it with the keyboard and the mouse as a person would.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <tuple>

#include "platform/qt/TabFrame.h"
#include "platform/qt/TemplateDialog.h"
#include "tests/platform/SampleDialog.h"
#include "tests/qt/QtTestSupport.h"

namespace plat::testing {
namespace {

using ::testing::ElementsAre;

// Dialogs open on the desktop backend, are driven with synthetic keys and clicks, and are then
// checked through the platform calls, the Qt widgets and grabbed pictures. Most tests go through
// Run, which blocks in DialogBox while the act it was given works from a callback. What act sees
// is copied into locals, since the widgets are gone once Run returns, and most expectations follow
// after that. The sample dialog records the notices and paints its procedure receives, and tests
// read that record for order and counts. Two tests build their own templates with small procedures
// instead, and must register their WhenShown callback before calling DialogBox.
class QtDialogControlsTest : public QtTest {
  protected:
    // Runs the sample dialog; act uses it once it is up and active, then it is cancelled
    // unless act ended it.
    LRESULT Run(std::function<void(TemplateDialog&, HWND)> act) {
        HWND owner = MakeWindow();
        platform_->ShowWindow(owner, SW_SHOWNORMAL);
        // DialogBox does not return before the dialog has ended, so act cannot get the handle from
        // it. The procedure wrapper below fills this in as messages arrive.
        HWND dialog = 0;
        // Registered before DialogBox, which blocks. The callback may capture locals by reference
        // because this frame stays alive until the dialog ends.
        WhenShown<QDialog>([&](QDialog* shown) {
            auto* view = dynamic_cast<TemplateDialog*>(shown);
            ASSERT_NE(view, nullptr);
            // Key sends to QApplication::focusWidget(), which is null while no window of the
            // application is active, so activation has to be complete before act runs.
            view->activateWindow();
            QApplication::setActiveWindow(view);
            EXPECT_TRUE(QTest::qWaitForWindowActive(view));
            act(*view, dialog);
            // An ASSERT that fails in act returns from act alone, so this still ends the dialog
            // and DialogBox can return. The visibility test covers an act that ended the dialog
            // itself.
            if (view->isVisible())
                QTest::keyClick(view, Qt::Key_Escape);
        });
        auto proc = sample_.Proc();
        return platform_->DialogBox(owner, SampleDialog::Template(),
                                    [&dialog, proc](HWND h, UINT m, WPARAM w, LPARAM l) {
                                        // Stored before the message is passed on, so the handle is
                                        // already known while the sample procedure handles the
                                        // first one.
                                        dialog = h;
                                        return proc(h, m, w, l);
                                    });
    }
    template <typename T>
    static T* As(TemplateDialog& view, int id) {
        // Null when the id has no control at the moment, as for a control of the tab page not
        // showing, or when the widget is of another type.
        return dynamic_cast<T*>(view.Control(id));
    }
    // The id of the control holding the focus; -1 for none of ours.
    static int FocusedId(TemplateDialog& view) {
        QWidget* focus = QApplication::focusWidget();
        // The first match wins and kTabs is asked first, so a page control nested inside the
        // TabFrame would be reported as kTabs. The tab walk expects the page controls' own ids.
        for (int id :
             {static_cast<int>(kTabs), IDOK, static_cast<int>(kHelpButton), IDCANCEL,
              static_cast<int>(kAmount), static_cast<int>(kCardType), static_cast<int>(kCardNumber),
              static_cast<int>(kMode), static_cast<int>(kRequest), static_cast<int>(kBanks),
              static_cast<int>(kLog), static_cast<int>(kSwift), static_cast<int>(kRouting),
              static_cast<int>(kAba), static_cast<int>(kBankCode)}) {
            QWidget* w = view.Control(id);
            // The focus may sit on an inner widget, such as the tab bar inside the TabFrame, so an
            // ancestor counts as holding it. With no focus at all nothing matches and the result
            // is -1.
            if (w != nullptr && (w == focus || w->isAncestorOf(focus)))
                return id;
        }
        return -1;
    }
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The receiver is looked up at each call, so repeated Tab keys walk on from wherever the
        // last one led. Some widget must hold the focus.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    std::vector<Notice> Heard(UINT msg, int id) const { return sample_.Heard(msg, id); }

    static void Save(const QImage& picture, const std::string& name) { SaveShot(picture, name); }

    // Made from *platform_ while the fixture is constructed, so the base class must have set that
    // pointer by then; SetUp would be too late. Each test gets a new fixture, and with it empty
    // records.
    SampleDialog sample_{*platform_};
};

TEST_F(QtDialogControlsTest, TypingRespectsLimitsAndLeavingTheAmountNormalisesIt) {
    std::string typed, left, number, mode;
    Run([&](TemplateDialog& view, HWND h) {
        platform_->SetDlgItemFocus(h, kAmount);
        // Selects the text already in the field, so that the typing replaces it instead of adding
        // to it.
        Key(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(As<QLineEdit>(view, kAmount), "150.75");
        // Read while the field still has the focus: the fraction is there until Tab leaves the
        // field, and then 150.75 becomes 150.
        typed = platform_->GetDlgItemText(h, kAmount);
        Key(Qt::Key_Tab);
        left = platform_->GetDlgItemText(h, kAmount);
        // These are 34 digits for a field that keeps 30, so the closing 8899 is dropped and the
        // text ends in 777788.
        QTest::keyClicks(As<QLineEdit>(view, kCardNumber), "4111222233334444555566667777888899");
        number = platform_->GetDlgItemText(h, kCardNumber);
        // keyClicks sends straight to the widget, so this reaches the field although Tab would not
        // stop there. The text must stay as it was.
        QTest::keyClicks(As<QLineEdit>(view, kMode), "REAL");
        mode = platform_->GetDlgItemText(h, kMode);
    });
    EXPECT_EQ(typed, "150.75");
    EXPECT_EQ(left, "150");
    EXPECT_EQ(number, "411122223333444455556666777788");
    EXPECT_EQ(mode, "PLAY FOR FUN MODE");
    ASSERT_FALSE(Heard(WM_COMMAND, kAmount).empty());
    // Being the first notice recorded for the amount, this also shows that the typing before it
    // put none in the record.
    EXPECT_EQ(Heard(WM_COMMAND, kAmount)[0].code, EN_KILLFOCUS);
}

TEST_F(QtDialogControlsTest, TabWalksTheTabStopsAndPassesDisabledAndReadOnlyFields) {
    std::vector<int> forward, backward, withoutNumber;
    Run([&](TemplateDialog& view, HWND h) {
        platform_->SetDlgItemFocus(h, kAmount);
        // Ten steps make the full circle: the tenth lands on kAmount again, where the walk began.
        for (int i = 0; i < 10; ++i) {
            Key(Qt::Key_Tab);
            forward.push_back(FocusedId(view));
        }
        for (int i = 0; i < 3; ++i) {
            // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still
            // set.
            Key(Qt::Key_Backtab, Qt::ShiftModifier);
            backward.push_back(FocusedId(view));
        }
        platform_->EnableDlgItem(h, kCardNumber, false);
        EXPECT_FALSE(platform_->IsDlgItemEnabled(h, kCardNumber));
        platform_->SetDlgItemFocus(h, kAmount);
        Key(Qt::Key_Tab);
        withoutNumber.push_back(FocusedId(view));
        Key(Qt::Key_Tab);
        withoutNumber.push_back(FocusedId(view));
    });
    // kMode is missing from the circle although it is on the dialog, while kBanks is a stop
    // despite being read-only. Being read-only does not by itself decide whether Tab stops.
    EXPECT_THAT(forward, ElementsAre(kCardType, kCardNumber, kRequest, kBanks, kLog, kTabs, IDOK,
                                     kHelpButton, IDCANCEL, kAmount));
    EXPECT_THAT(backward, ElementsAre(IDCANCEL, kHelpButton, IDOK));
    // The same two steps led to kCardType and kCardNumber before; with the number disabled the
    // second goes on to kRequest.
    EXPECT_THAT(withoutNumber, ElementsAre(kCardType, kRequest));
}

TEST_F(QtDialogControlsTest, ClickingATabTellsTheOldTabFirstAndRadioButtonsKeepOneChecked) {
    std::vector<int> states;
    int stop = -1;
    bool page0Gone = false, backOnFirst = false;
    Run([&](TemplateDialog& view, HWND h) {
        auto* tabs = dynamic_cast<TabFrame*>(view.Control(kTabs));
        ASSERT_NE(tabs, nullptr);
        QTabBar* bar = tabs->bar();
        // The amount needs the focus first, or the click on the tab would cause no EN_KILLFOCUS to
        // compare with the tab's notices.
        platform_->SetDlgItemFocus(h, kAmount);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        page0Gone = view.Control(kCardType) == nullptr;
        // A null from Control shows only that the id is no longer found. Looking through the
        // widget tree as well catches a combo box left visible on the dialog.
        for (QComboBox* box : view.findChildren<QComboBox*>()) page0Gone &= !box->isVisible();
        auto snapshot = [&] {
            // Each snapshot adds three numbers, in the order kSwift, kRouting, kAba.
            for (int id : {kSwift, kRouting, kAba})
                states.push_back(platform_->IsDlgButtonChecked(h, id));
        };
        snapshot();
        QTest::mouseClick(As<QRadioButton>(view, kRouting), Qt::LeftButton);
        snapshot();
        Key(Qt::Key_Right);  // the arrow moves to the group's next button and checks it
        snapshot();
        // Goes back to the amount so that the next Tab enters the radio group from outside.
        platform_->SetDlgItemFocus(h, kAmount);
        Key(Qt::Key_Tab);
        stop = FocusedId(view);
        // Qt's setChecked(false) has no effect on the checked button of an exclusive group, so
        // reaching a state with none checked takes more than that call.
        platform_->CheckDlgButton(h, kAba, BST_UNCHECKED);  // the procedure may clear them all
        snapshot();
        // The keyboard changes tabs too: the arrows on the focused tab row.
        bar->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Left);
        // Both halves matter: the selection must be back at 0, and the controls of that page must
        // be found again by id.
        backOnFirst =
            platform_->TabCtrlGetCurSel(h, kTabs) == 0 && view.Control(kCardType) != nullptr;
    });
    EXPECT_TRUE(backOnFirst);
    // Clicking the tab row took the focus from the amount before the page changed.
    std::vector<Notice> order;
    // Heard filters by one message and one id, which loses the order between two controls, so the
    // raw record is filtered here.
    for (const Notice& n : sample_.notices)
        if (n.id == kAmount || n.id == kTabs)
            order.push_back(n);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], (Notice{WM_COMMAND, kAmount, EN_KILLFOCUS, 0}));
    EXPECT_EQ(order[1].code, static_cast<int>(TCN_SELCHANGING));
    EXPECT_TRUE(page0Gone);
    // Read in threes: kSwift checked at first, kRouting after the click, kAba after the arrow, and
    // none after the procedure's clearing.
    EXPECT_THAT(states, ElementsAre(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0));
    EXPECT_EQ(stop, kAba);  // the group is entered at its checked button
    // The last number runs 0, 1, 1, 0: TCN_SELCHANGING carries the tab being left and
    // TCN_SELCHANGE the one entered, once for the click and once for the arrow key.
    EXPECT_THAT(Heard(WM_NOTIFY, kTabs),
                ElementsAre(Notice{WM_NOTIFY, kTabs, static_cast<int>(TCN_SELCHANGING), 0},
                            Notice{WM_NOTIFY, kTabs, static_cast<int>(TCN_SELCHANGE), 1},
                            Notice{WM_NOTIFY, kTabs, static_cast<int>(TCN_SELCHANGING), 1},
                            Notice{WM_NOTIFY, kTabs, static_cast<int>(TCN_SELCHANGE), 0}));
    ASSERT_FALSE(Heard(WM_COMMAND, kRouting).empty());
    EXPECT_EQ(Heard(WM_COMMAND, kRouting)[0].code, BN_CLICKED);
}

TEST_F(QtDialogControlsTest, TheCardListShowsEachPictureBeforeItsTextAndTellsTheUsersChoice) {
    QImage row;
    int baseX = 0, rowHeight = 0;
    std::string chosen;
    int noticesBefore = 0, noticesAfter = 0;
    Run([&](TemplateDialog& view, HWND h) {
        auto* box = As<QComboBox>(view, kCardType);
        ASSERT_NE(box, nullptr);
        // Kept for the pixel positions worked out after the dialog has closed.
        baseX = view.baseX();
        EXPECT_EQ(box->count(), 4);
        EXPECT_FALSE(box->itemIcon(1).isNull());
        // A row of the open list, drawn as the list draws it.
        QStyleOptionViewItem option;
        // The delegate takes its font, metrics and palette from the option, not from the box, so
        // they are filled in by hand. sizeHint needs them before the picture can be made.
        option.initFrom(box->view());
        option.font = box->font();
        option.fontMetrics = QFontMetrics(box->font());
        QModelIndex index = box->model()->index(1, 0);
        rowHeight = box->itemDelegate()->sizeHint(option, index).height();
        // A new QImage has undefined pixels. The checks below take pixel (0, 0) as the row's
        // background, so they depend on the delegate filling the whole row.
        row = QImage(190, rowHeight, QImage::Format_RGB32);
        option.rect = row.rect();
        QPainter painter(&row);
        box->itemDelegate()->paint(&painter, option, index);
        painter.end();

        // Counted before the programmatic choice, so a notice wrongly sent for that would make the
        // difference 2 instead of 1.
        noticesBefore = static_cast<int>(Heard(WM_COMMAND, kCardType).size());
        platform_->ComboBoxSetCurSel(h, kCardType, 2);  // the procedure's choice: no notice
        platform_->SetDlgItemFocus(h, kCardType);
        // Moves from item 2 to item 3, the last of the four, and counts as the user's choice.
        Key(Qt::Key_Down);
        chosen = platform_->GetDlgItemText(h, kCardType);
        noticesAfter = static_cast<int>(Heard(WM_COMMAND, kCardType).size());
        EXPECT_EQ(platform_->ComboBoxGetCurSel(h, kCardType), 3);
    });
    EXPECT_GE(rowHeight, 19);
    // The picture sits a quarter unit plus one from the left, one below the top: its band
    // of colour in the middle rows, its transparent corner showing the row.
    int left = baseX / 4 + 1;
    // Picture 1 belongs to the painted row, index 1. With a baseX of 6, left is 6 / 4 + 1 = 2 and
    // the band is read at (12, 9).
    Rgb band = SamplePictures::BandColour(1);
    EXPECT_EQ(row.pixel(left + 10, 1 + 8), qRgb(band.r, band.g, band.b));
    EXPECT_EQ(row.pixel(left, 1), row.pixel(0, 0));
    EXPECT_EQ(row.pixel(left + 1, 1), qRgb(0, 0, 0));  // its frame
    // The text starts three units and 28 pixels in: nothing of it before.
    int textX = 3 * (baseX / 4) + 28;
    bool inkBefore = false, inkAfter = false;
    for (int y = 0; y < row.height(); ++y) {
        // Covers the gap from the picture's right edge towards the text. With a baseX of 6 the
        // text starts at 3 * 1 + 28 = 31, and columns up to 29 must be empty; column 30 is not
        // judged.
        for (int x = left + SamplePictures::kCardWidth; x < textX - 1; ++x)
            inkBefore |= row.pixel(x, y) != row.pixel(0, 0);
        for (int x = textX; x < 180; ++x) inkAfter |= row.pixel(x, y) != row.pixel(0, 0);
    }
    EXPECT_FALSE(inkBefore);
    EXPECT_TRUE(inkAfter);
    EXPECT_EQ(chosen, "JCB");
    EXPECT_EQ(noticesAfter - noticesBefore, 1);
    EXPECT_EQ(Heard(WM_COMMAND, kCardType).back().code, CBN_SELCHANGE);
}

TEST_F(QtDialogControlsTest, TheLogIsAReportOfColumnsWithTheLastRecordOnTop) {
    QStringList headers;
    std::vector<int> widths;
    std::string top, bottom;
    int selected = -2;
    Run([&](TemplateDialog& view, HWND h) {
        auto* list = As<QTreeWidget>(view, kLog);
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->columnCount(); ++i) {
            headers << list->headerItem()->text(i);
            widths.push_back(list->columnWidth(i));
        }
        // Row 0, column 1 is the Id# of the topmost record. The lookup after it takes the comment
        // in row 2, which belongs to the oldest.
        top = platform_->ListViewGetItemText(h, kLog, 0, 1);
        bottom = platform_->ListViewGetItemText(h, kLog, 2, 3);
        QRect second = list->visualItemRect(list->topLevelItem(1));
        // visualItemRect answers in viewport coordinates, so the click has to go to the viewport;
        // sent to the list itself, it would be off by the header's height.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        selected = platform_->ListViewGetSelection(h, kLog);
    });
    EXPECT_EQ(headers, (QStringList{"Date", "Id#", "Amount", "Comment"}));
    EXPECT_THAT(widths, ElementsAre(105, 35, 60, 120));
    EXPECT_EQ(top, "3");
    EXPECT_EQ(bottom, "first deposit");
    EXPECT_EQ(selected, 1);
}

TEST_F(QtDialogControlsTest, TheBanksFieldScrollsButTakesNoTyping) {
    std::string before, after;
    bool readOnly = false, barShown = false;
    int scrollRange = 0;
    Run([&](TemplateDialog& view, HWND h) {
        auto* banks = As<QPlainTextEdit>(view, kBanks);
        ASSERT_NE(banks, nullptr);
        readOnly = banks->isReadOnly();
        barShown = banks->verticalScrollBar()->isVisible();
        // A maximum above 0 means there are lines outside the visible part, which a visible bar
        // alone would not prove.
        scrollRange = banks->verticalScrollBar()->maximum();
        before = platform_->GetDlgItemText(h, kBanks);
        // Sent directly to the widget, so only its read-only state keeps the text unchanged.
        QTest::keyClicks(banks, "typed");
        after = platform_->GetDlgItemText(h, kBanks);
    });
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(barShown);
    EXPECT_GT(scrollRange, 0);  // more lines than the field shows
    EXPECT_EQ(before, after);
    // The platform hands the text back with a plain \n between lines.
    EXPECT_NE(before.find("Harbour Trust, 9 Mill Road, Eastwick\nAccount"), std::string::npos);
}

TEST_F(QtDialogControlsTest, APasswordFieldShowsMarksAndKeepsWhatWasTyped) {
    DialogTemplate dialog;
    dialog.title = "Code";
    dialog.width = 120;
    dialog.height = 40;
    // The closing 7 is the text limit: of the ten characters typed below, AB12CD3 stays and XYZ is
    // refused.
    dialog.controls = {{kAmount, ControlKind::Edit, "", 7, 7, 60, 12, WS_TABSTOP | ES_PASSWORD, 7}};
    std::string kept;
    QString shown;
    WhenShown<QDialog>([&](QDialog* view) {
        auto* field = view->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, "AB12CD3XYZ");
        // displayText is what the field draws, with marks in place of characters; text() would
        // give the characters themselves.
        shown = field->displayText();
        QTest::keyClick(view, Qt::Key_Escape);
    });
    HWND seen = 0;
    platform_->DialogBox(0, dialog, [&](HWND h, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        seen = h;
        if (msg == WM_COMMAND && LoWord(static_cast<LPARAM>(wParam)) == IDCANCEL) {
            // Read before EndDialog, while the field still exists. Escape arrives here as the
            // IDCANCEL command.
            kept = platform_->GetDlgItemText(h, kAmount);
            platform_->EndDialog(h, IDCANCEL);
        }
        return 1;
    });
    EXPECT_EQ(kept, "AB12CD3");
    // One mark for each of the seven characters kept; the refused three leave none.
    EXPECT_EQ(shown.size(), 7);
    EXPECT_FALSE(shown.contains(QLatin1Char('A')));
    EXPECT_FALSE(shown.contains(QLatin1Char('1')));
}

// Paints the stretched background, the panel's texts and the page's texts over the tab
// control; the picture is saved for a person to look at.
TEST_F(QtDialogControlsTest, TheDialogPaintsItsBackgroundAndTextsAndLooksLikeADialog) {
    QImage shot;
    RECT page{};
    Run([&](TemplateDialog& view, HWND h) {
        platform_->CheckDlgButton(h, kRequest, BST_CHECKED);
        platform_->ComboBoxSetCurSel(h, kCardType, 1);
        platform_->SetDlgItemFocus(h, kCardNumber);
        QTest::keyClicks(As<QLineEdit>(view, kCardNumber), "4929 1234");
        // Fetched while the dialog is open. It serves later as pixel positions in the grabbed
        // picture.
        platform_->TabCtrlGetPageRect(h, kTabs, &page);
        QApplication::processEvents();
        // Taken before the list opens and the page changes, since the checks below expect the
        // first page. RGB32 gives the pixel reads one known format.
        shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The open card list, and the other page, for a person to look at.
        auto* box = As<QComboBox>(view, kCardType);
        auto* tabs = dynamic_cast<TabFrame*>(view.Control(kTabs));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(tabs, nullptr);
        box->showPopup();
        QApplication::processEvents();
        // The open list is a top-level window of its own and would not appear in a grab of the
        // dialog.
        Save(box->view()->window()->grab().toImage(), "dialog_controls_list.png");
        box->hidePopup();
        // kRouting and kBankCode can be found only once the second page is showing.
        QTest::mouseClick(tabs->bar(), Qt::LeftButton, {}, tabs->bar()->tabRect(1).center());
        QTest::mouseClick(As<QRadioButton>(view, kRouting), Qt::LeftButton);
        QTest::keyClicks(As<QLineEdit>(view, kBankCode), "021000021");
        QApplication::processEvents();
        Save(view.grab().toImage(), "dialog_controls_wire.png");
    });
    ASSERT_FALSE(shot.isNull());
    Save(shot, "dialog_controls.png");

    // The dialog's own painting comes with 0, and the painting over the tab's page with the id of
    // the tab control.
    EXPECT_THAT(sample_.paints, ::testing::Contains(WPARAM{0}));
    EXPECT_THAT(sample_.paints, ::testing::Contains(WPARAM{kTabs}));
    // The ramp, stretched over the whole client area, top to bottom.
    Rgb top = SamplePictures::BackgroundColour(0, SamplePictures::kBackgroundSize);
    Rgb bottom = SamplePictures::BackgroundColour(SamplePictures::kBackgroundSize - 1,
                                                  SamplePictures::kBackgroundSize);
    // Stretching blends neighbouring rows of the ramp, so each channel may be off by up to 7.
    auto near = [](QRgb got, Rgb want) {
        return std::abs(qRed(got) - want.r) < 8 && std::abs(qGreen(got) - want.g) < 8 &&
               std::abs(qBlue(got) - want.b) < 8;
    };
    EXPECT_TRUE(near(shot.pixel(2, 2), top));
    EXPECT_TRUE(near(shot.pixel(2, shot.height() - 3), bottom));
    // White text in the panel, in more lines than one; dark text over the tab's page.
    auto inked = [&](QRect area, auto isInk) {
        int count = 0;
        // QRect's bottom() and right() are the last row and column inside it, so the loops include
        // them. isInk yields 0 or 1, which makes the sum a pixel count.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) count += isInk(shot.pixel(x, y));
        return count;
    };
    auto white = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200; };
    auto dark = [](QRgb c) { return qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80; };
    int panelTop = SampleDialog::kPanelTop;
    // Two strips ten rows high and 30 rows apart must both hold text, which a single unwrapped
    // line could not manage.
    EXPECT_GT(inked(QRect(22, panelTop + 20, 128, 10), white), 10);
    EXPECT_GT(inked(QRect(22, panelTop + 50, 128, 10), white), 10);
    EXPECT_GT(sample_.panelTextHeight, 28);
    // The height found when drawing must agree with the one measured beforehand, or anything laid
    // out by the measurement would be misplaced.
    EXPECT_EQ(sample_.panelTextHeight, sample_.panelMeasured);
    EXPECT_GT(inked(QRect(page.left, page.top + 6, page.right - page.left, 16), dark), 20);
}

// A confirmation of centred texts with a painted line, and a log of framed boxes over a
// report: the two smaller dialogs such a cashier shows.
TEST_F(QtDialogControlsTest, CentredTextsFramesAndAReportMakeTidySmallDialogs) {
    DialogTemplate confirm;
    confirm.title = "DEPOSIT CONFIRMATION";
    confirm.width = 253;
    confirm.height = 122;
    confirm.controls = {
        {-1, ControlKind::Static, "CONFIRM TRANSACTION", 7, 14, 239, 8, SS_CENTER},
        {-1, ControlKind::Static, "NOTICE", 7, 53, 239, 8, SS_CENTER},
        {-1, ControlKind::Static,
         "The processing of the deposited amount will be made in Pound Sterling, therefore a "
         "small difference may occur due to the exchange rate between our processing bank and "
         "your issuing bank.",
         7, 63, 239, 27, SS_CENTER},
        {IDOK, ControlKind::DefPushButton, "Ok", 78, 101, 41, 14},
        {IDCANCEL, ControlKind::PushButton, "Cancel", 131, 101, 41, 14}};
    const CellFont bold{"Arial", 14, 5, true};
    const CellFont normal{"Arial", 14, 5, false};
    auto paintLine = [&](HWND h, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg == WM_PAINT && wParam == 0) {
            RECT client{};
            platform_->GetClientRect(h, &client);
            // The caption is part of the picture and of the painted coordinates, so its height is
            // added to place the line beneath it. The scan below repeats this sum.
            int top = platform_->GetSystemInfo().captionHeight + 29;
            RECT line{0, top, client.right, top + 20};
            platform_->DrawText(h, "The amount of $150 will be deposited to your account.", &line,
                                DT_CENTER | DT_SINGLELINE | DT_VCENTER, normal, {0, 0, 0});
        }
        // The whole wParam is compared, so this matches only while its high word, the notice code,
        // is 0, as it is for BN_CLICKED.
        if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL))
            platform_->EndDialog(h, static_cast<LRESULT>(wParam));
        return 1;
    };
    QImage confirmShot;
    Qt::Alignment noticeAlign;
    WhenShown<QDialog>([&](QDialog* shown) {
        confirmShot = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The texts all have the id -1 and cannot be looked up, so the long notice is taken as the
        // third label, which relies on labels being created in template order.
        noticeAlign = shown->findChildren<QLabel*>().at(2)->alignment();
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    EXPECT_EQ(platform_->DialogBox(0, confirm, paintLine), IDCANCEL);
    ASSERT_FALSE(confirmShot.isNull());
    Save(confirmShot, "dialog_confirmation.png");
    EXPECT_TRUE(noticeAlign & Qt::AlignHCenter);
    // The painted line is centred: as much ink left of the middle as right of it.
    int top = platform_->GetSystemInfo().captionHeight + 29;
    // Starting values that cross: if no dark pixel is found, left stays at the width and right at
    // 0, and the ASSERT below fails.
    int left = confirmShot.width(), right = 0;
    for (int y = top; y < top + 20; ++y)
        for (int x = 0; x < confirmShot.width(); ++x)
            if (qGray(confirmShot.pixel(x, y)) < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LT(left, right);
    // For ink from 62 to 340 in a picture 400 wide the middle is 201, one pixel off 200. Anything
    // else dark in these 20 rows would shift the result.
    EXPECT_LE(std::abs((left + right) / 2 - confirmShot.width() / 2), 3);

    DialogTemplate log;
    log.title = "Account log";
    log.width = 362;
    log.height = 198;
    log.controls = {{1042, ControlKind::ListView, "", 7, 30, 348, 140},
                    {IDOK, ControlKind::DefPushButton, "Close", 159, 178, 43, 13},
                    {1045, ControlKind::Frame, "", 7, 7, 97, 18, 0},
                    {1046, ControlKind::Frame, "", 111, 7, 121, 18, 0}};
    auto logProc = [&](HWND h, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg == WM_INITDIALOG) {
            const char* headers[] = {"Date", "Id#", "Type", "State", "Amount", "Charge", "Comment"};
            const int widths[] = {110, 55, 80, 80, 55, 50, 150};
            for (int c = 0; c < 7; ++c)
                platform_->ListViewInsertColumn(h, 1042, c, headers[c], widths[c]);
            // Each record goes in at row 0 and pushes the earlier ones down, so the texts set next
            // for row 0 belong to the new record. The ids end up 3, 2, 1 from the top, and the
            // comment column stays empty.
            for (const char* id : {"1", "2", "3"}) {
                platform_->ListViewInsertItem(h, 1042, 0, "2026-12-03 09:05");
                platform_->ListViewSetItemText(h, 1042, 0, 1, id);
                platform_->ListViewSetItemText(h, 1042, 0, 2, "deposit");
                platform_->ListViewSetItemText(h, 1042, 0, 3, "done");
                platform_->ListViewSetItemText(h, 1042, 0, 4, "$25.00");
                platform_->ListViewSetItemText(h, 1042, 0, 5, "$0");
            }
        }
        if (msg == WM_PAINT && wParam == 0) {
            for (auto [box, label, value, gap] :
                 {std::tuple{1045, "User: ", "Player One", 35},
                  std::tuple{1046, "Current balance: ", "$1,000.00", 97}}) {
                RECT r{};
                platform_->GetDlgItemRect(h, box, &r);
                // The text starts 10 pixels in and 11 - 7 = 4 below the frame's top, so a frame at
                // (20, 30) has its label at (30, 34).
                RECT at{r.left + 10, r.top + 11 - 7, r.right, r.bottom};
                platform_->DrawText(h, label, &at, DT_LEFT | DT_SINGLELINE, bold, {0, 0, 0});
                // The value follows on the same line at a fixed distance from the label's start:
                // 10 + 35 = 45 pixels into the first frame, 10 + 97 = 107 into the second.
                at.left += gap;
                platform_->DrawText(h, value, &at, DT_LEFT | DT_SINGLELINE, normal, {0, 0, 0});
            }
        }
        if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL))
            platform_->EndDialog(h, static_cast<LRESULT>(wParam));
        return 1;
    };
    QImage logShot;
    WhenShown<QDialog>([&](QDialog* shown) {
        logShot = shown->grab().toImage();
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    EXPECT_EQ(platform_->DialogBox(0, log, logProc), IDCANCEL);
    ASSERT_FALSE(logShot.isNull());
    Save(logShot, "dialog_account_log.png");
}

}  // namespace
}  // namespace plat::testing
