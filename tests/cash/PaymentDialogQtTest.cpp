// The payment dialog, its confirmation and the account log on the desktop backend, on Qt's
// offscreen display: typed into and tabbed through with the keyboard as a player would, with
// the generated pictures. Each dialog's picture is saved for a person to look at.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdlib>

#include "Cash/dialogs/AccountLogDialog.h"
#include "Cash/dialogs/DialogIds.h"
#include "Cash/dialogs/PaymentDialog.h"
#include "Cash/screen/ScreenLayout.h"
#include "platform/posix/PosixFiles.h"
#include "platform/qt/TabFrame.h"
#include "platform/qt/TemplateDialog.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using namespace cash;
using namespace cash::dlg;
using plat::TemplateDialog;

// The dialogs are modal, so a test cannot open one and then act on it. It hands its actions to
// Open or WhenTitled, which run them from inside the dialog's event loop, and looks at form_ once
// the dialog has closed.
class PaymentDialogQtTest : public plat::testing::QtTest {
  protected:
    PaymentDialogQtTest() {
        plat::PosixFiles files(CASINO_DATA_DIR "/games/Cash");
        // A constructor cannot use ASSERT, so the outcome is kept and the payment dialog tests
        // assert it before anything else.
        loaded_ = art_.Load(files) == 1;
        user_.pin = "PIN4242";
        user_.name = "Ann Player";
        user_.address1 = "2 Mill Lane";
        user_.zipCode = "NF1 2AB";
        user_.town = "Norfield";
        user_.country = "Utopia";
        limits_[kPageCreditCard] = {.depositService = 0, .minDeposit = 20, .maxDeposit = 2000};
        // The minimum of 50 is what makes the wire transfer test's 40 a refusal and its 60 an
        // order.
        limits_[kPageWireTransferWithdraw] = {.withdrawService = 25, .minWithdraw = 50};
    }

    // Acts on the visible dialog of that title once it is up and active.
    void WhenTitled(const QString& title, std::function<void(QDialog*)> act) {
        // The timer lives in timers_ for as long as the fixture. It is held by pointer, so it
        // stays in place when a nested WhenTitled makes the list grow while this one is running.
        auto& timer = timers_.emplace_back(std::make_unique<QTimer>());
        QTimer* t = timer.get();
        t->setInterval(10);
        QObject::connect(t, &QTimer::timeout, [t, title, act] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(w);
                // The title must match exactly and the dialog must be visible. Until then the
                // timer simply tries again every 10 ms.
                if (dialog == nullptr || !dialog->isVisible() || dialog->windowTitle() != title)
                    continue;
                // Stopped before act runs: act may open further dialogs with event loops of their
                // own, in which this timer would fire again and start act a second time.
                t->stop();
                dialog->activateWindow();
                // Key events go to the widget with the focus, so the dialog has to be the active
                // window before anything is typed.
                QApplication::setActiveWindow(dialog);
                EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
                act(dialog);
                return;
            }
        });
        t->start();
    }
    // Returns only when the dialog has closed. WhenTitled is set up first because RunPaymentDialog
    // blocks, and act then runs while it does.
    DialogResult Open(DialogMode mode, std::function<void(TemplateDialog&)> act,
                      bool offline = false) {
        owner_ = MakeWindow();
        platform_->ShowWindow(owner_, plat::SW_SHOWNORMAL);
        QString title = mode == DialogMode::kDeposit ? "DEPOSIT" : "WITHDRAW";
        if (offline)
            title += " (You are playing in LOCAL MODE - No real money will be transfered)";
        WhenTitled(title, [act](QDialog* shown) {
            auto* view = dynamic_cast<TemplateDialog*>(shown);
            ASSERT_NE(view, nullptr);
            act(*view);
            // Closes a dialog that act left open, since RunPaymentDialog would otherwise not
            // return and the test would hang. After an accepted OK the dialog is no longer visible
            // and no key is sent.
            if (view->isVisible())
                QTest::keyClick(view, Qt::Key_Escape);
        });
        const PaymentDialogRequest request{mode,    offline,   "Ann Player", figures_,
                                           limits_, accepted_, user_};
        // form_ is what the dialog fills in; the tests read the player's entries from it
        // afterwards.
        return RunPaymentDialog(*platform_, owner_, request, form_, art_);
    }
    // Gives null when the control is not of this class, which tests also use to see which page is
    // up or what kind of control a field is.
    template <typename T>
    static T* As(TemplateDialog& view, int id) {
        return dynamic_cast<T*>(view.Control(id));
    }
    // Sent to whatever has the focus and not to a named control, so a wrong tab order puts the
    // text into the wrong field and shows up.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    static void Type(const char* text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    // Clicks into the field and types over its text.
    static void TypeInto(TemplateDialog& view, int id, const char* text) {
        auto* field = As<QLineEdit>(view, id);
        ASSERT_NE(field, nullptr) << id;
        QTest::mouseClick(field, Qt::LeftButton);
        // Selects the old text first; without this the new text would be added to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);  // typed over what it holds
        QTest::keyClicks(field, text);
    }
    static bool Focused(TemplateDialog& view, int id) {
        QWidget* w = view.Control(id);
        QWidget* focus = QApplication::focusWidget();
        // The focus may sit in a child of the control, as it does for the tab frame, whose bar
        // takes it.
        return w != nullptr && (w == focus || w->isAncestorOf(focus));
    }
    static void Save(const QImage& picture, const std::string& name) {
        plat::testing::SaveShot(picture, name);
    }
    static QImage Grab(QWidget* w) {
        // Lets pending layout and paint events finish first, so the picture shows the current
        // state.
        QApplication::processEvents();
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    DialogArt art_;
    bool loaded_ = false;
    plat::HWND owner_ = 0;
    AccountFigures figures_{.balance = 1250,
                            .securityLimit = 300,
                            .currentSecurityLimit = 300,
                            .max24HourCardDeposit = 1000,
                            .max24HourCardDepositCount = 5};
    PageLimits limits_{};
    AcceptedCards accepted_ = kAllCardsAccepted;
    UserInfo user_;
    OrderForm form_;
};

TEST_F(PaymentDialogQtTest, ACardDepositIsTypedAndTabbedThroughThenConfirmed) {
    ASSERT_TRUE(loaded_);
    std::string left;
    // Gathered with &=, so one field out of order keeps it false to the end.
    bool tabbedInOrder = true;
    QImage shot, confirmShot;
    Open(DialogMode::kDeposit, [&](TemplateDialog& view) {
        // The size the background was made for.
        EXPECT_EQ(view.size(), QSize(cash::layout::kDialogBackground.width,
                                     cash::layout::kDialogBackground.height));
        auto* amount = As<QLineEdit>(view, kAmount);
        ASSERT_NE(amount, nullptr);
        EXPECT_EQ(amount->text(), "20");
        amount->setFocus(Qt::MouseFocusReason);
        // Selects the 20 the field opens with, so that the typing replaces it.
        Key(Qt::Key_A, Qt::ControlModifier);
        Type("150.75");
        Key(Qt::Key_Tab);
        // Read after Tab has moved the focus on: 150.75 has lost its cents and stands as 150, the
        // amount that also reaches the form.
        left = amount->text().toStdString();
        tabbedInOrder &= Focused(view, kCardType);
        Key(Qt::Key_Down);  // MasterCard
        // Listed in the tab order expected after the card type. The empty start date types nothing
        // but is still a stop that has to come in its place.
        const std::pair<int, const char*> fields[] = {
            {kCardNumber, "5111222233334444"}, {kStartDate, ""},           {kExpiryDate, "1130"},
            {kCardholder, "Ann Player"},       {kIssueNumber, "7"},        {kBankName, "Northbank"},
            {kBankPhone, "+44 1632 960000"},   {kSecurityCode, "AB12CD3"},
        };
        for (const auto& [id, text] : fields) {
            Key(Qt::Key_Tab);
            tabbedInOrder &= Focused(view, id);
            Type(text);
        }
        shot = Grab(&view);
        // Set up before the click on OK, because the click does not return until the confirmation
        // it opens has been answered.
        WhenTitled("DEPOSIT CONFIRMATION", [&](QDialog* confirm) {
            confirmShot = Grab(confirm);
            // Return takes the confirmation's default button, which accepts the order.
            QTest::keyClick(confirm, Qt::Key_Return);
        });
        QTest::mouseClick(view.Control(plat::IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(left, "150");
    EXPECT_TRUE(tabbedInOrder);
    EXPECT_EQ(form_.amount, "150");
    EXPECT_EQ(form_.cardType, "MasterCard");
    EXPECT_EQ(form_.cardNumber, "5111222233334444");
    EXPECT_EQ(form_.expiryDate, "1130");
    EXPECT_EQ(form_.issueNumber, "7");
    EXPECT_EQ(form_.securityCode, "AB12CD3");
    ASSERT_FALSE(shot.isNull());
    ASSERT_FALSE(confirmShot.isNull());
    Save(shot, "cash_payment_card.png");
    Save(confirmShot, "cash_confirmation.png");
    // The user's name in white over the stretched background's panel.
    int white = 0;
    // Looks at an area of 66 by 14 pixels and counts the bright ones. More than 15 out of 924 is
    // enough to show that text is there, without depending on the exact shape of the letters.
    for (int y = 77; y < 91; ++y)
        for (int x = 64; x < 130; ++x) white += qGray(shot.pixel(x, y)) > 200;
    EXPECT_GT(white, 15);
}

TEST_F(PaymentDialogQtTest, AWireTransferIsChosenByItsTabAndARefusalKeepsItOpen) {
    ASSERT_TRUE(loaded_);
    QImage shot;
    std::string refusal;
    bool stillOpen = false;
    const DialogResult result = Open(DialogMode::kWithdrawal, [&](TemplateDialog& view) {
        EXPECT_NE(As<QCheckBox>(view, kRequestCode), nullptr);  // it opens on Security Code
        auto* tabs = dynamic_cast<plat::TabFrame*>(view.Control(kTabs));
        ASSERT_NE(tabs, nullptr);
        // Tabs count from 0, so this is the third one. The click goes to the middle of its
        // rectangle, as a player's would.
        QTest::mouseClick(tabs->bar(), Qt::LeftButton, {}, tabs->bar()->tabRect(2).center());
        // The bank code field is there once the wire transfer page is up, so finding it proves the
        // click changed the page.
        ASSERT_NE(As<QLineEdit>(view, kBankCode), nullptr);
        TypeInto(view, kAmount, "40");
        // The choice decides where the code goes: with routing chosen it ends up in form_.routing,
        // and form_.swift stays empty.
        QTest::mouseClick(As<QRadioButton>(view, kRouting), Qt::LeftButton);
        TypeInto(view, kBankCode, "021000021");
        for (auto [id, text] : {std::pair{kAccountNumber, "401180227"},
                                {kAccountName, "Ann"},
                                {kBankName, "Northbank"},
                                {kBankAddress1, "1 Quay Street"},
                                {kBankTown, "Port Alder"},
                                {kBankCountry, "Channel Islands"},
                                {kSecurityCode, "AB12CD3"}}) {
            TypeInto(view, id, text);
        }
        shot = Grab(&view);
        // 40 is below the page's minimum of 50: refused, the dialog stays.
        WhenTitled("Minimum amount", [&](QDialog* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            if (message != nullptr)
                refusal = message->text().toStdString();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::mouseClick(view.Control(plat::IDOK), Qt::LeftButton);
        // Read after the box has gone and before the second OK, the one moment that tells whether
        // the refusal kept the dialog open.
        stillOpen = view.isVisible();
        // Only the amount is typed again. The other fields still hold their text, and 60 clears
        // the minimum of 50.
        TypeInto(view, kAmount, "60");
        QTest::mouseClick(view.Control(plat::IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(result, DialogResult::kAccepted);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(refusal, "The minimum you can withdraw using Wire Transfer is $50");
    EXPECT_EQ(form_.page, kPageWireTransferWithdraw);
    EXPECT_EQ(form_.amount, "60");
    EXPECT_EQ(form_.routing, "021000021");
    EXPECT_TRUE(form_.swift.empty());
    ASSERT_FALSE(shot.isNull());
    Save(shot, "cash_payment_wire.png");
}

TEST_F(PaymentDialogQtTest, TabPassesTheTabRowsScrollArrowsBy) {
    ASSERT_TRUE(loaded_);
    bool overflowing = false;
    // Filled while the dialog is open and compared after it has closed, so a wrong stop does not
    // cut the keyboard steps short.
    std::vector<bool> stops;
    Open(DialogMode::kDeposit, [&](TemplateDialog& view) {
        auto* tabs = dynamic_cast<plat::TabFrame*>(view.Control(kTabs));
        ASSERT_NE(tabs, nullptr);
        // Six pages do not fit the row: its arrows show.
        for (QToolButton* arrow : tabs->bar()->findChildren<QToolButton*>())
            overflowing |= arrow->isVisible();
        // From the tab row one Tab has to land on OK and one step back has to return to the row. A
        // scroll arrow that took the focus would be an extra stop either way.
        tabs->bar()->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Tab);
        stops.push_back(Focused(view, plat::IDOK));
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        stops.push_back(Focused(view, kTabs));
    });
    // Without visible arrows the two stops would prove nothing, so the overflow is checked as
    // well.
    EXPECT_TRUE(overflowing);
    EXPECT_THAT(stops, ::testing::ElementsAre(true, true));
}

TEST_F(PaymentDialogQtTest, TheOtherPagesAreTidyToo) {
    ASSERT_TRUE(loaded_);
    std::vector<std::pair<std::string, QImage>> shots;
    Open(DialogMode::kDeposit, [&](TemplateDialog& view) {
        auto* tabs = dynamic_cast<plat::TabFrame*>(view.Control(kTabs));
        ASSERT_NE(tabs, nullptr);
        // Indexed by tab, so it needs an entry for each tab in the row, in the same order.
        const char* names[] = {"card",     "bankdraft",     "wire_deposit",
                               "quickpay", "moneytransfer", "security"};
        // Starts at 1 because the dialog opens on the card page, whose picture another test saves.
        // Six tabs therefore give five pictures.
        for (int tab = 1; tab < tabs->bar()->count(); ++tab) {
            QTest::mouseClick(tabs->bar(), Qt::LeftButton, {}, tabs->bar()->tabRect(tab).center());
            shots.emplace_back(names[tab], Grab(&view));
        }
    });
    ASSERT_EQ(shots.size(), 5u);
    for (const auto& [name, shot] : shots) Save(shot, "cash_payment_" + name + ".png");
}

TEST_F(PaymentDialogQtTest, OfflineTheCardFieldsTakeNoTyping) {
    ASSERT_TRUE(loaded_);
    QImage shot;
    std::string number, mode;
    const DialogResult result = Open(
        DialogMode::kDeposit,
        [&](TemplateDialog& view) {
            // Offline the field is still there but read-only: the click and the typing below must
            // leave it empty.
            auto* field = As<QLineEdit>(view, kCardNumber);
            ASSERT_NE(field, nullptr);
            EXPECT_TRUE(field->isReadOnly());
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClicks(field, "4111");
            number = field->text().toStdString();
            // Offline the card type is a line of text that names the mode, not a list to choose
            // from.
            mode = As<QLineEdit>(view, kCardType)->text().toStdString();
            // The amount still takes typing, so an offline order can be made without any card
            // details.
            TypeInto(view, kAmount, "75");
            shot = Grab(&view);
            QTest::mouseClick(view.Control(plat::IDOK), Qt::LeftButton);
        },
        true);
    EXPECT_EQ(result, DialogResult::kAccepted);
    EXPECT_EQ(number, "");
    EXPECT_EQ(mode, "PLAY FOR FUN MODE");
    EXPECT_EQ(form_.amount, "75");
    ASSERT_FALSE(shot.isNull());
    Save(shot, "cash_payment_offline.png");
}

TEST_F(PaymentDialogQtTest, TheAccountLogListsItsRowsUnderTheUserAndBalance) {
    AccountLogView log{"Ann Player", "$1250.00", {}};
    // Given in the order they are to appear, newest first; the test checks the columns of the top
    // row.
    log.rows = {{"2026-12-03 09:05", "3", "deposit", "done", "$100.00", "$0", "by card"},
                {"2026-12-02 18:40", "2", "withdraw", "sent", "-$25.00", "$1", "bank draft"},
                {"2026-12-01 10:12", "1", "deposit", "done", "$20.00", "$0", ""}};
    QImage shot;
    QStringList top;
    // Set up before RunAccountLogDialog, which blocks until the Escape at the end of this closes
    // the log.
    WhenTitled("Account log", [&](QDialog* shown) {
        auto* view = dynamic_cast<TemplateDialog*>(shown);
        ASSERT_NE(view, nullptr);
        auto* list = dynamic_cast<QTreeWidget*>(view->Control(kLogList));
        ASSERT_NE(list, nullptr);
        // Collects the texts of the first row over all its columns, so a missing, extra or swapped
        // column makes the comparison fail.
        for (int c = 0; c < list->columnCount(); ++c) top << list->topLevelItem(0)->text(c);
        shot = Grab(shown);
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    // The log is opened with 0 as its owner, so it needs no window behind it.
    RunAccountLogDialog(*platform_, 0, log);
    EXPECT_EQ(
        top, (QStringList{"2026-12-03 09:05", "3", "deposit", "done", "$100.00", "$0", "by card"}));
    ASSERT_FALSE(shot.isNull());
    Save(shot, "cash_account_log.png");
}

}  // namespace
