// The payment dialog, its confirmation and the account log dialog on the headless backend:
// the script types, tabs, clicks and chooses as a player would, and reads back what the
// dialog shows, what it asked in boxes and what it saved into the order form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Cash/dialogs/AccountLogDialog.h"
#include "Cash/dialogs/DialogIds.h"
#include "Cash/dialogs/DialogTexts.h"
#include "Cash/dialogs/PageTexts.h"
#include "Cash/dialogs/PaymentDialog.h"
#include "Cash/dialogs/Validation.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using namespace cash;
using namespace cash::dlg;
using plat::HeadlessDialog;
using plat::PaintRecord;
using ::testing::ElementsAre;

// Fixture for the payment dialog tests. A test fills the input members, sets onPayment_ and
// onConfirm_, and calls Open, which blocks until the dialog has ended. Members keep their values
// between two Open calls in one test, so form_, confirmations_ and the recorded message boxes
// carry over unless the test resets them; GoogleTest builds a new fixture for the next test.
class PaymentDialogTest : public ::testing::Test {
  public:
    // Opens the dialog; onPayment acts in it, onConfirm in the confirmation (left open, the
    // confirmation is cancelled, as is the dialog).
    DialogResult Open(DialogMode mode, bool offline) {
        // One script serves both dialogs, and the resource id tells them apart. The confirmation
        // opens while the payment script is still inside its Press(IDOK), so this lambda is
        // entered a second time before the first call has returned.
        platform_.SetDialogScript([this](HeadlessDialog& d) {
            if (d.dialog().resourceId == kConfirmDialog) {
                ++confirmations_;
                // Cleared first, so that after several confirmations the vector holds the texts of
                // the last one and not a growing list.
                confirmTexts_.clear();
                for (const auto& c : d.dialog().controls) confirmTexts_.push_back(c.text);
                // Painted before onConfirm_ acts, because its Press may end the confirmation.
                confirmPaint_ = d.Paint();
                if (onConfirm_)
                    onConfirm_(d);
                return;
            }
            if (onPayment_)
                onPayment_(d);
        });
        // The request is filled by position, so the order here must follow the struct's fields. It
        // is built anew at each Open, which is how a change to limits_ or figures_ between two
        // calls takes effect.
        const PaymentDialogRequest request{mode,    offline,   "Player One", figures_,
                                           limits_, accepted_, user_};
        return RunPaymentDialog(platform_, 0, request, form_, art_);
    }
    // The tab of a page in the open dialog.
    static int TabOf(HeadlessDialog& d, std::string_view tabText) {
        // Looks the tab up by its exact text, since the same page sits at different places in the
        // two modes: "Security Code" is tab 5 for a deposit and tab 0 for a withdrawal. A text
        // that is not there gives -1; "Bank Draft" is not found in deposit mode, where the tab
        // reads "Bank Draft/Check".
        const auto& tabs = d.Control(kTabs)->items;
        for (std::size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i].text == tabText)
                return static_cast<int>(i);
        return -1;
    }
    // Keeps the painted texts whose record names the given control, in paint order. The tests pass
    // kTabs for what is drawn over the tab control and 0 for the rest of the dialog; other kinds
    // of paint record are dropped.
    static std::vector<std::string> Texts(const std::vector<PaintRecord>& paint, int over) {
        std::vector<std::string> texts;
        for (const auto& r : paint)
            if (r.kind == PaintRecord::Kind::Text && r.over == over)
                texts.push_back(r.text);
        return texts;
    }
    // A valid card deposit typed on the first page.
    static void TypeCard(HeadlessDialog& d) {
        // 150 lies above the fixture's security limit of 100, so a deposit typed here needs the
        // code as well. Type replaces what a field holds, which lets a test call this first and
        // then spoil a single field.
        d.Type(kAmount, "150");
        d.SelectItem(kCardType, 0);  // VISA
        d.Type(kCardNumber, "4111222233334444");
        // Month and year as mmyy: September 2029.
        d.Type(kExpiryDate, "0929");
        d.Type(kCardholder, "Ann Player");
        // Seven characters, the full length of a code; the rules refuse six, and the field cuts
        // off an eighth.
        d.Type(kSecurityCode, "AB12CD3");
    }
    std::vector<plat::MessageBoxRecord> Boxes() const { return platform_.MessageBoxes(); }

    plat::HeadlessPlatform platform_;
    // The two thresholds that the amounts in the tests are set against: a withdrawal of 1001
    // exceeds the balance, and a card deposit of 101 needs a security code where 100 does not.
    AccountFigures figures_{.balance = 1000, .securityLimit = 100};
    // All zeros, and a zero limit means that none is set, so a test has to set a limit before an
    // amount can break it.
    PageLimits limits_{};
    AcceptedCards accepted_ = kAllCardsAccepted;
    UserInfo user_;
    // Both input and output: the dialog starts from what is in here and writes back into it, so a
    // second Open in the same test sees what the first one saved.
    OrderForm form_;
    DialogArt art_;  // none: the dialog works without its pictures
    // Either may stay empty; Open then does nothing in that dialog, which counts as cancelling it.
    // A deposit test that expects acceptance must therefore set onConfirm_ too.
    std::function<void(HeadlessDialog&)> onPayment_, onConfirm_;
    int confirmations_ = 0;
    std::vector<std::string> confirmTexts_;
    std::vector<PaintRecord> confirmPaint_;
};

TEST_F(PaymentDialogTest, EachModeShowsItsPagesOnItsTabsAndItsTitle) {
    // Each vector collects two runs, online and then offline, so the six deposit tabs are expected
    // twice in a row and the three withdrawal tabs likewise.
    std::vector<std::string> deposit, withdraw;
    int depositTab = -1, withdrawTab = -1;
    struct Seen {
        DialogMode mode;
        std::vector<std::string>* into;
        int* tab;
    };
    for (Seen seen : {Seen{DialogMode::kDeposit, &deposit, &depositTab},
                      Seen{DialogMode::kWithdrawal, &withdraw, &withdrawTab}}) {
        const DialogMode mode = seen.mode;
        // The mode and the two pointers are captured by value because onPayment_ is a member and
        // outlives this pass of the loop.
        onPayment_ = [mode, into = seen.into, tab = seen.tab](HeadlessDialog& d) {
            for (const auto& item : d.Control(kTabs)->items) into->push_back(item.text);
            *tab = d.Control(kTabs)->current;
            // The amount field and the request check box stand on different pages, so which of
            // them exists shows the page the dialog opened on: the card page for a deposit, the
            // security code page for a withdrawal.
            EXPECT_EQ(d.Exists(kAmount), mode == DialogMode::kDeposit);
            EXPECT_EQ(d.Exists(kRequestCode), mode == DialogMode::kWithdrawal);
        };
        // Online before offline: the list of shown titles checked at the end follows this order.
        Open(mode, false);
        Open(mode, true);
    }
    EXPECT_THAT(deposit, ElementsAre("CreditCard", "Bank Draft/Check", "Wire Transfer",
                                     "Western Union Quick Pay", "Western Union Money Transfer",
                                     "Security Code", "CreditCard", "Bank Draft/Check",
                                     "Wire Transfer", "Western Union Quick Pay",
                                     "Western Union Money Transfer", "Security Code"));
    EXPECT_THAT(withdraw, ElementsAre("Security Code", "Bank Draft", "Wire Transfer",
                                      "Security Code", "Bank Draft", "Wire Transfer"));
    EXPECT_EQ(depositTab, 0);
    EXPECT_EQ(withdrawTab, 0);
    // Four titles for four runs. OK is not pressed in any of them, so no confirmation adds a title
    // of its own.
    EXPECT_THAT(platform_.DialogsShown(),
                ElementsAre("DEPOSIT",
                            "DEPOSIT (You are playing in LOCAL MODE - No real money will be "
                            "transfered)",
                            "WITHDRAW",
                            "WITHDRAW (You are playing in LOCAL MODE - No real money will be "
                            "transfered)"));
}

TEST_F(PaymentDialogTest, InWithdrawalModeOkOnTheOpeningSecurityCodePageSendsNothing) {
    // With an amount already in the form, accepting on the strength of a non-empty amount would
    // show up here as kAccepted.
    form_.amount = "20";  // left from an earlier dialog
    onPayment_ = [](HeadlessDialog& d) { d.Press(plat::IDOK); };
    EXPECT_EQ(Open(DialogMode::kWithdrawal, false), DialogResult::kNotAccepted);
    // The page is expected in the form although the result is kNotAccepted, so a caller must not
    // take a set page as a sign that there is an order to send.
    EXPECT_EQ(form_.page, kPageSecurityCode);
    EXPECT_FALSE(form_.securityCodeRequest);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PaymentDialogTest, TheCardAmountKeepsItsWholeDollarsWhenTheFieldIsLeft) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    // The leading digits are kept and reading stops at the first other character: "1,000" becomes
    // 1, not 1000, and text that is empty or starts with a comma becomes 0. Of the 23 digits in
    // the long case the first 19 stay.
    for (Case c : {Case{"150.75", "150"}, Case{"1,000", "1"}, Case{"", "0"}, Case{",5", "0"},
                   Case{"12345678901234567890123", "1234567890123456789"}, Case{"300", "300"}}) {
        std::string left;
        onPayment_ = [&](HeadlessDialog& d) {
            d.Type(kAmount, c.typed);
            // The trimming happens when the focus leaves the amount, so another field is clicked
            // before the text is read back.
            d.Click(kCardNumber);
            left = d.Text(kAmount);
        };
        Open(DialogMode::kDeposit, false);
        EXPECT_EQ(left, c.kept) << c.typed;
    }
}

TEST_F(PaymentDialogTest, ACardDepositTypedIsNormalisedConfirmedAndSaved) {
    std::string left, initial;
    onPayment_ = [&](HeadlessDialog& d) {
        // Read before anything is typed, to catch the amount the card page starts with.
        initial = d.Text(kAmount);
        TypeCard(d);
        d.Type(kAmount, "150.75");
        // Leaves the amount by keyboard, where the test above does it with a click; both must cut
        // "150.75" to "150".
        d.Tab();
        left = d.Text(kAmount);
        d.Type(kStartDate, "0124");
        d.Type(kIssueNumber, "123");  // two at most
        d.Type(kBankName, "Northbank");
        d.Type(kBankPhone, "+44 1632 960000");
        d.SelectItem(kCardType, 0);
        d.Press(plat::IDOK);
    };
    // Runs inside the Press(IDOK) of the payment script, so the payment dialog learns the answer
    // before that Press returns.
    onConfirm_ = [](HeadlessDialog& d) { d.Press(plat::IDOK); };
    EXPECT_EQ(Open(DialogMode::kDeposit, false), DialogResult::kAccepted);
    EXPECT_EQ(initial, "20");
    EXPECT_EQ(left, "150");
    EXPECT_EQ(confirmations_, 1);
    // These are the texts of the confirmation's controls. The sentence with the amount is painted
    // instead of being a control, which is why it is looked for in confirmPaint_ next.
    EXPECT_THAT(confirmTexts_, ElementsAre(txt::kConfirmHeading, txt::kNoticeHeading, txt::kNotice,
                                           "Ok", "Cancel"));
    EXPECT_THAT(Texts(confirmPaint_, 0),
                ElementsAre("The amount of $150 will be deposited to your Kiravault account."));
    EXPECT_EQ(form_.page, kPageCreditCard);
    // The form gets the trimmed amount, the same one the confirmation named, and not the "150.75"
    // that was typed.
    EXPECT_EQ(form_.amount, "150");
    EXPECT_EQ(form_.cardType, "VISA");
    EXPECT_EQ(form_.cardNumber, "4111222233334444");
    EXPECT_EQ(form_.expiryDate, "0929");
    EXPECT_EQ(form_.startDate, "0124");
    EXPECT_EQ(form_.cardholderName, "Ann Player");
    EXPECT_EQ(form_.issueNumber, "12");
    EXPECT_EQ(form_.bankName, "Northbank");
    EXPECT_EQ(form_.bankPhone, "+44 1632 960000");
    EXPECT_EQ(form_.securityCode, "AB12CD3");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PaymentDialogTest, RefusingTheConfirmationKeepsTheDialogAsTyped) {
    std::string amountAfter, numberAfter;
    bool openAfter = false;
    onPayment_ = [&](HeadlessDialog& d) {
        TypeCard(d);
        d.Press(plat::IDOK);
        // By now the confirmation has opened and been refused within the Press above, so this
        // tells whether the refusal also closed the payment dialog.
        openAfter = !d.Ended();
        amountAfter = d.Text(kAmount);
        numberAfter = d.Text(kCardNumber);
        // Ends the dialog from the script, so the kNotAccepted below comes from this Cancel; the
        // refusal itself must not have ended anything.
        d.Press(plat::IDCANCEL);
    };
    onConfirm_ = [](HeadlessDialog& d) { d.Press(plat::IDCANCEL); };
    EXPECT_EQ(Open(DialogMode::kDeposit, false), DialogResult::kNotAccepted);
    EXPECT_EQ(confirmations_, 1);
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(amountAfter, "150");
    EXPECT_EQ(numberAfter, "4111222233334444");
}

// Every refusal, its text and its title; the dialog stays open with the fields as typed.
TEST_F(PaymentDialogTest, EachRuleRefusesWithItsTextAndLeavesTheDialogOpen) {
    // One refusal: setUp changes the fixture before the dialog opens, type fills the fields, and
    // text and caption are those of the one box expected. The input is otherwise valid, so that
    // the rule under test is the one that speaks.
    struct Case {
        const char* name;
        DialogMode mode;
        std::function<void(PaymentDialogTest&)> setUp;
        std::function<void(HeadlessDialog&)> type;
        const char* text;
        const char* caption;
    };
    const auto none = [](PaymentDialogTest&) {};
    // A complete wire withdrawal that cases below spoil in one field. Tab 2 is the wire page in
    // withdrawal mode, and the bank code counts as SWIFT unless another kind is clicked. Several
    // cases capture this lambda by reference, so it has to live as long as the list of cases.
    const auto wire = [](HeadlessDialog& d) {
        d.SelectTab(kTabs, 2);
        // Within the balance of 1000, but above the maximum of 80 that one case sets; that case
        // can use this lambda unchanged.
        d.Type(kAmount, "100");
        d.Type(kBankCode, "NBKLCI22");
        d.Type(kAccountNumber, "401180227");
        d.Type(kBankName, "Northbank");
        d.Type(kBankAddress1, "1 Quay Street");
        d.Type(kBankTown, "Port Alder");
        d.Type(kBankCountry, "CI");
        d.Type(kSecurityCode, "AB12CD3");
    };
    const std::vector<Case> cases = {
        {"below the minimum deposit", DialogMode::kDeposit,
         [](PaymentDialogTest& t) { t.limits_[kPageCreditCard].minDeposit = 20; },
         [](HeadlessDialog& d) {
             TypeCard(d);
             // One dollar under the minimum of 20, so a comparison that is off by one is noticed.
             d.Type(kAmount, "19");
         },
         "The minimum you can deposit using CreditCard is $20", "Minimum amount"},
        {"above the maximum deposit", DialogMode::kDeposit,
         [](PaymentDialogTest& t) { t.limits_[kPageCreditCard].maxDeposit = 100; },
         [](HeadlessDialog& d) { TypeCard(d); },
         "The maximum you can deposit using CreditCard is $100", "Maximum amount"},
        {"no code above the security limit", DialogMode::kDeposit, none,
         [](HeadlessDialog& d) {
             TypeCard(d);
             d.Type(kSecurityCode, "");
             // One above the security limit of 100. The test after this one covers exactly 100,
             // which passes without a code.
             d.Type(kAmount, "101");
         },
         "In order to deposit more than $100 you must specify your security code.",
         "Maximum amount"},
        {"a short code", DialogMode::kDeposit, none,
         [](HeadlessDialog& d) {
             TypeCard(d);
             // Six characters instead of seven. The amount stays at 150, above the security limit;
             // below the limit a short code would not be looked at.
             d.Type(kSecurityCode, "AB12CD");
         },
         "Please check so the security code is entred correctly.", "Malformed security code"},
        {"no expiry date", DialogMode::kDeposit, none,
         [](HeadlessDialog& d) {
             TypeCard(d);
             // Three digits cannot hold mmyy, and a date that is too short is reported as missing.
             d.Type(kExpiryDate, "929");
         },
         "The expiery date is missing (mmyy).\n", "Missing date"},
        {"no cardholder", DialogMode::kDeposit, none,
         [](HeadlessDialog& d) {
             TypeCard(d);
             // Two letters are not enough for a name: the field is filled, yet the text says it is
             // missing.
             d.Type(kCardholder, "Al");
         },
         "The cardholders name is missing.\n", "Malformed cardholder data"},
        {"a nine-digit number", DialogMode::kDeposit, none,
         [](HeadlessDialog& d) {
             TypeCard(d);
             // Digits only but too few for a card number, so this is refused as missing and not as
             // malformed.
             d.Type(kCardNumber, "411122223");
         },
         "The creditcard number is missing.", "Missing credit card nr"},
        {"a number in groups", DialogMode::kDeposit, none,
         [](HeadlessDialog& d) {
             TypeCard(d);
             // The spaces make it long enough to get past the refusal for a short number, so the
             // digits-only rule is the one that answers.
             d.Type(kCardNumber, "4111 2222 3333");
         },
         "There should be only digits in the creditcard number.", "Malformed creditcard nr"},
        {"a MasterCard number for VISA", DialogMode::kDeposit, none,
         [](HeadlessDialog& d) {
             TypeCard(d);
             // Sixteen digits, so length and characters are fine; what is wrong is the first
             // digit, 5, while VISA is still selected.
             d.Type(kCardNumber, "5111222233334444");
         },
         "The creditcard number doesnt match the specified creditcard type.",
         "Malformed credit card nr"},
        {"below the minimum withdrawal", DialogMode::kWithdrawal,
         [](PaymentDialogTest& t) { t.limits_[kPageBankDraft].minWithdraw = 50; },
         [](HeadlessDialog& d) {
             // Tab 1 is the bank draft page in withdrawal mode, the page whose minimum setUp has
             // raised to 50.
             d.SelectTab(kTabs, 1);
             d.Type(kAmount, "49");
         },
         "The minimum you can withdraw using Bank Draft is $50", "Minimum amount"},
        {"above the maximum withdrawal", DialogMode::kWithdrawal,
         [](PaymentDialogTest& t) { t.limits_[kPageWireTransferWithdraw].maxWithdraw = 80; }, wire,
         "The maximum you can withdraw using Wire Transfer is $80", "Maximum amount"},
        {"more than the balance", DialogMode::kWithdrawal, none,
         [](HeadlessDialog& d) {
             d.SelectTab(kTabs, 1);
             // One more than the balance of 1000. The limits are all zero here, so neither a
             // minimum nor a maximum can refuse first.
             d.Type(kAmount, "1001");
         },
         "You don't have enough money on your account to withdraw that much", "Error"},
        {"an eight-digit ROUTING#", DialogMode::kWithdrawal, none,
         [&](HeadlessDialog& d) {
             wire(d);
             d.Click(kRouting);
             // Eight digits, one short of the nine in the routing number that the wire transfer
             // test below gets accepted.
             d.Type(kBankCode, "02100002");
         },
         "The ROUTING# is malformed please check so it's entered correctly", "Error"},
        {"an ABA# with a letter", DialogMode::kWithdrawal, none,
         [&](HeadlessDialog& d) {
             wire(d);
             d.Click(kAba);
             // Nine characters, so the length is right and the letter at the end is what gets it
             // refused.
             d.Type(kBankCode, "02100002X");
         },
         "The ABA# is malformed please check so its entered correctly", "Error"},
        {"no bank code", DialogMode::kWithdrawal, none,
         [&](HeadlessDialog& d) {
             wire(d);
             // The code kind is still SWIFT here; an empty code gets a text of its own, different
             // from the malformed ones.
             d.Type(kBankCode, "");
         },
         "You must specify a SWIFT-Code (or ROUTING# / ABA# if within USA)", "Error"},
        {"an account number with a dash", DialogMode::kWithdrawal, none,
         [&](HeadlessDialog& d) {
             wire(d);
             d.Type(kAccountNumber, "40-118");
         },
         "The account number is malformed please check so its entered correctly", "Error"},
        {"no account number", DialogMode::kWithdrawal, none,
         [&](HeadlessDialog& d) {
             wire(d);
             d.Type(kAccountNumber, "");
         },
         "You must specify an account number", "Error"},
        {"no bank town", DialogMode::kWithdrawal, none,
         [&](HeadlessDialog& d) {
             wire(d);
             // The street and the country are still filled in: a missing town is enough for the
             // whole address to be refused.
             d.Type(kBankTown, "");
         },
         "You must specify the bank address", "Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the limit a previous case has set; otherwise the minimum of 20 or the maximum of
        // 100 would go on into the next cases.
        limits_ = {};
        c.setUp(*this);
        // The platform keeps its boxes across dialogs, and the check below counts exactly one.
        platform_.ClearMessageBoxes();
        bool open = false;
        std::string typedAmount;
        onPayment_ = [&](HeadlessDialog& d) {
            c.type(d);
            typedAmount = d.Text(kAmount);
            d.Press(plat::IDOK);
            open = !d.Ended();
            // Compared with the text as it stood before OK, so a refusal that resets the amount to
            // the page's starting value is caught.
            EXPECT_EQ(d.Text(kAmount), typedAmount);
        };
        // Says Ok on purpose. If a rule failed to refuse, the deposit would go through and give
        // kAccepted; with a cancelling confirmation the result would be kNotAccepted either way
        // and hide the mistake.
        onConfirm_ = [](HeadlessDialog& d) { d.Press(plat::IDOK); };
        confirmations_ = 0;
        // The script returns with the dialog still open, and a dialog left that way ends as
        // cancelled.
        EXPECT_EQ(Open(c.mode, false), DialogResult::kNotAccepted);
        EXPECT_TRUE(open);
        EXPECT_EQ(confirmations_, 0);
        // ASSERT and not EXPECT, because the lines below index the first box and would read past
        // the end if there were none.
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, c.text);
        EXPECT_EQ(Boxes()[0].caption, c.caption);
        EXPECT_TRUE(Boxes()[0].Foreground());
    }
}

TEST_F(PaymentDialogTest, TheLimitsTheRulesLeaveOpenPass) {
    struct Case {
        const char* name;
        std::function<void(HeadlessDialog&)> type;
    };
    // Holds for all the cases below; their amounts, 50 to 1000000, stay above it.
    limits_[kPageCreditCard].minDeposit = 20;
    const std::vector<Case> cases = {
        {"no maximum",
         [](HeadlessDialog& d) {
             TypeCard(d);
             // The maximum is left at zero, which means none, so a million passes. The security
             // code from TypeCard is still there, as an amount this high needs it.
             d.Type(kAmount, "1000000");
         }},
        {"exactly the security limit, no code",
         [](HeadlessDialog& d) {
             TypeCard(d);
             // Equal to the security limit: the code is required for more than 100, not from 100
             // on.
             d.Type(kAmount, "100");
             d.Type(kSecurityCode, "");
         }},
        {"below the limit the code is not looked at",
         [](HeadlessDialog& d) {
             TypeCard(d);
             d.Type(kAmount, "50");
             // The same kind of short code is refused when the amount is 150; at 50 it passes
             // unread.
             d.Type(kSecurityCode, "AB");
         }},
        {"JCB starts with 3",
         [](HeadlessDialog& d) {
             TypeCard(d);
             // Index 3 is JCB while all four card types are accepted; with fewer accepted types
             // the same index would mean something else.
             d.SelectItem(kCardType, 3);
             d.Type(kCardNumber, "3528000011112222");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform_.ClearMessageBoxes();
        onPayment_ = [&](HeadlessDialog& d) {
            c.type(d);
            d.Press(plat::IDOK);
        };
        onConfirm_ = [](HeadlessDialog& d) { d.Press(plat::IDOK); };
        // Accepted needs both dialogs to agree: the rules let the amount through and the
        // confirmation is answered with Ok.
        EXPECT_EQ(Open(DialogMode::kDeposit, false), DialogResult::kAccepted);
        EXPECT_TRUE(Boxes().empty());
    }
}

TEST_F(PaymentDialogTest, AWireTransferWithdrawalKeepsOnlyTheChosenBankCode) {
    onPayment_ = [&](HeadlessDialog& d) {
        EXPECT_TRUE(d.SelectTab(kTabs, TabOf(d, "Wire Transfer")));
        EXPECT_EQ(d.IsChecked(kSwift), plat::BST_CHECKED);
        d.Type(kAmount, "250");
        // Typed while SWIFT is still chosen and switched to ROUTING# afterwards. One field serves
        // the three kinds, and the kind chosen when OK is pressed decides which form field gets
        // the text.
        d.Type(kBankCode, "021000021");
        d.Click(kRouting);
        d.Type(kAccountNumber, "401180227");
        d.Type(kAccountName, "Ann Player");
        d.Type(kBankName, "Northbank");
        d.Type(kBankAddress1, "1 Quay Street");
        d.Type(kBankAddress2, "Harbour side");
        d.Type(kBankZipCode, "PA2 7QT");
        d.Type(kBankTown, "Port Alder");
        // The state field takes two characters, so "CI" is what gets saved.
        d.Type(kBankState, "CIX");
        d.Type(kBankCountry, "Channel Islands");
        d.Type(kSecurityCode, "AB12CD3");
        EXPECT_TRUE(d.Control(kSecurityCode)->Is(plat::ES_PASSWORD));
        d.Press(plat::IDOK);
    };
    // A code from an earlier order. It must be emptied when the routing number is saved, or the
    // order would carry two bank codes of different kinds.
    form_.swift = "OLDSWIFT";
    EXPECT_EQ(Open(DialogMode::kWithdrawal, false), DialogResult::kAccepted);
    // onConfirm_ is not set in this test, so a confirmation would have been cancelled and the
    // result above would not be kAccepted.
    EXPECT_EQ(confirmations_, 0);  // only deposits are confirmed
    EXPECT_EQ(form_.page, kPageWireTransferWithdraw);
    EXPECT_EQ(form_.amount, "250");
    EXPECT_EQ(form_.routing, "021000021");
    EXPECT_TRUE(form_.swift.empty());
    EXPECT_TRUE(form_.aba.empty());
    EXPECT_EQ(form_.accountNumber, "401180227");
    EXPECT_EQ(form_.accountName, "Ann Player");
    EXPECT_EQ(form_.bankAddress2, "Harbour side");
    EXPECT_EQ(form_.bankState, "CI");
    EXPECT_EQ(form_.bankCountry, "Channel Islands");
    EXPECT_EQ(form_.securityCode, "AB12CD3");
}

TEST_F(PaymentDialogTest, ABankDraftShowsTheAddressOnlineAndTheOfflineLinesOffline) {
    user_.name = "Ann Player";
    user_.address1 = "2 Mill Lane";
    user_.zipCode = "NF1 2AB";
    user_.town = "Norfield";
    user_.country = "Utopia";
    std::vector<std::string> online, offline;
    for (auto [offlineNow, shown] : {std::pair{false, &online}, std::pair{true, &offline}}) {
        // A plain copy for the lambda to capture, since a structured binding cannot be captured by
        // name before C++20.
        const bool isOffline = offlineNow;
        onPayment_ = [isOffline, into = shown](HeadlessDialog& d) {
            d.SelectTab(kTabs, TabOf(d, "Bank Draft"));
            *into = Texts(d.Paint(), kTabs);
            EXPECT_EQ(d.ReadOnly(kSecurityCode), isOffline);
            // Five times the balance, so the two runs must differ: online this is refused, offline
            // it is accepted.
            d.Type(kAmount, "5000");
            d.Press(plat::IDOK);
        };
        // Offline the dialog does not look at the balance: the server decides.
        EXPECT_EQ(Open(DialogMode::kWithdrawal, isOffline),
                  isOffline ? DialogResult::kAccepted : DialogResult::kNotAccepted);
    }
    EXPECT_THAT(online, ::testing::IsSupersetOf({"Bank Draft", "Ann Player", "2 Mill Lane",
                                                 "NF1 2AB", "Norfield", "Utopia"}));
    // Counts the painted empty strings, which an IsSupersetOf check would let pass in any number.
    EXPECT_EQ(std::count(online.begin(), online.end(), ""), 1);  // the state; no empty lines
    EXPECT_THAT(offline, ::testing::IsSupersetOf({"You are playing offline.",
                                                  "The amount will only be decreased from",
                                                  "your play-for-fun account"}));
    // IsSupersetOf allows extra texts, so the absence of the address needs a check of its own.
    EXPECT_THAT(offline, ::testing::Not(::testing::Contains("Ann Player")));
}

TEST_F(PaymentDialogTest, TheSecurityCodePageAsksBeforeItChecksAndSavesTheRequest) {
    // Differs from the fixture's 100, so the painted text can name 250 only if it is built from
    // the figures.
    figures_.securityLimit = 250;
    std::vector<int> states;
    std::vector<std::string> texts;
    // Two answers are queued for three questions. When the queue has run out the box is answered
    // with its first button, here Ok.
    platform_.QueueMessageBoxAnswer(plat::IDCANCEL);
    platform_.QueueMessageBoxAnswer(plat::IDOK);
    onPayment_ = [&](HeadlessDialog& d) {
        d.SelectTab(kTabs, TabOf(d, "Security Code"));
        texts = Texts(d.Paint(), kTabs);
        d.Click(kRequestCode);  // asked, Cancel
        states.push_back(d.IsChecked(kRequestCode));
        d.Click(kRequestCode);  // asked, Ok
        states.push_back(d.IsChecked(kRequestCode));
        // Taking the check off asks nothing: four clicks, but three boxes.
        d.Click(kRequestCode);  // unchecked at once
        states.push_back(d.IsChecked(kRequestCode));
        d.Click(kRequestCode);  // asked again: Ok (the first button)
        d.Press(plat::IDOK);
    };
    // The request is saved in the form although the result is kNotAccepted, because no order is to
    // be sent. A caller has to look at securityCodeRequest separately from the result.
    EXPECT_EQ(Open(DialogMode::kDeposit, false), DialogResult::kNotAccepted);
    EXPECT_THAT(states, ElementsAre(0, 1, 0));
    EXPECT_TRUE(form_.securityCodeRequest);
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[0].text, std::string(txt::kRequestWarning));
    EXPECT_EQ(Boxes()[0].caption, "Security Code Request");
    // The type also carries icon and other flags, so the mask leaves just the button set to
    // compare.
    EXPECT_EQ(Boxes()[0].type & plat::kMbTypeMask, plat::MB_OKCANCEL);
    EXPECT_THAT(texts, ::testing::Contains(::testing::HasSubstr(
                           "deposit more than $250 using creditcard. (I.e. you can start playing "
                           "immediately and deposit up to $250 without")));

    // Offline the box cannot be checked and the text names the play-for-fun limit.
    bool enabled = true;
    // The second run is in withdrawal mode, where the page is tab 0 and not tab 5; TabOf finds it
    // in both.
    onPayment_ = [&](HeadlessDialog& d) {
        d.SelectTab(kTabs, TabOf(d, "Security Code"));
        texts = Texts(d.Paint(), kTabs);
        enabled = d.Enabled(kRequestCode);
        // Click reports false when the control does not take it, here because the box is disabled.
        EXPECT_FALSE(d.Click(kRequestCode));
    };
    Open(DialogMode::kWithdrawal, true);
    EXPECT_FALSE(enabled);
    // $500 although securityLimit is still 250: offline the text does not use the account's own
    // limit.
    EXPECT_THAT(texts, ::testing::Contains(::testing::HasSubstr("deposit more than $500 using")));
}

TEST_F(PaymentDialogTest, ChangingPagesLosesWhatWasTypedAndTheCardPageStartsAgainAt20) {
    std::string back;
    bool wireGone = false;
    onPayment_ = [&](HeadlessDialog& d) {
        d.Type(kAmount, "75");
        d.SelectTab(kTabs, TabOf(d, "Wire Transfer"));
        // The card page's controls are gone and not merely hidden, and the wire page for deposits
        // has no amount field of its own, so nothing can carry the 75 over.
        wireGone = !d.Exists(kAmount) && !d.Exists(kCardNumber) && d.Exists(kBanks);
        d.SelectTab(kTabs, 0);
        // The page is made anew on return, so it shows its starting 20 and not the 75 typed
        // before.
        back = d.Text(kAmount);
    };
    Open(DialogMode::kDeposit, false);
    EXPECT_TRUE(wireGone);
    EXPECT_EQ(back, "20");
}

TEST_F(PaymentDialogTest, ThePanelShowsTheNameBalanceAndThePagesTextsFromTheLimits) {
    limits_[kPageCreditCard] = {.depositService = 3, .minDeposit = 20, .maxDeposit = 500};
    // The zeros are here on purpose: they turn into wordings of their own, "No minimum amount is
    // set." and "None, except the local bank fee for wire transfer."
    limits_[kPageWireTransferDeposit] = {.depositService = 0, .minDeposit = 0, .maxDeposit = 900};
    // One decimal place, to see that the panel paints two: $1234.50.
    figures_.balance = 1234.5;
    figures_.max24HourCardDeposit = 400;
    figures_.max24HourCardDepositCount = 3;
    std::vector<std::string> card, wire;
    onPayment_ = [&](HeadlessDialog& d) {
        // 0 leaves out what is drawn over the tab control, so the name and balance and the panel
        // texts remain.
        card = Texts(d.Paint(), 0);
        d.SelectTab(kTabs, TabOf(d, "Wire Transfer"));
        wire = Texts(d.Paint(), 0);
    };
    Open(DialogMode::kDeposit, false);
    // The list is exact and in paint order. The "Important:" part, with the 24-hour count and
    // amount from figures_, belongs to the card page; the wire page below ends after its service
    // charge.
    EXPECT_THAT(
        card,
        ElementsAre("Player One", "$1234.50", "Amount:",
                    "The minimum amount is $20 USD.The maximum amount is $500 USD per 30 "
                    "days.",
                    "Time:", "2-3 minutes, usually about 30 seconds.", "Service charge:", "$3",
                    "Important:", "Maximum number of transactions is set at 3 per 24 hours.",
                    "Maximum deposit is set at $400 per transaction and 24 hours."));
    EXPECT_THAT(
        wire, ElementsAre("Player One", "$1234.50", "Amount:",
                          "No minimum amount is set.The maximum amount is $900 USD per "
                          "30 days.",
                          "Time:",
                          "Available at your account immediately as we receive "
                          "confirmation from bank. Usually 1 day, in some cases 2-3 days.",
                          "Service charge:", "None, except the local bank fee for wire transfer."));
}

TEST_F(PaymentDialogTest, ServiceChargesFillTheirPlaceholdersAndKeepOtherCurrencySigns) {
    // The six values are chosen so that a mix-up shows: deposit and withdrawal differ in each
    // pair, and the zeros on the deposit side must come out as "None".
    const OrderTypeLimits l{.depositService = 2,
                            .minDeposit = 0,
                            .maxDeposit = 0,
                            .withdrawService = 15,
                            .minWithdraw = 10,
                            .maxWithdraw = 700};
    // A placeholder is a name between two \xA4 signs, and the signs are replaced along with it:
    // withss gives $15, minwith $10, maxwith $700, and maxdep, being zero, None.
    EXPECT_EQ(
        FillPlaceholders("\xA4withss\xA4 USD, \xA4minwith\xA4-\xA4maxwith\xA4, \xA4maxdep\xA4", l),
        "$15 USD, $10-$700, None");
    // What is not a complete, known placeholder stays as written: a lone sign, an unknown name,
    // and a name without its closing sign. The literal is split before "depss" because d and e are
    // hex digits and would otherwise be read as part of the \xA4 escape.
    EXPECT_EQ(FillPlaceholders("a \xA4 b \xA4nope\xA4 \xA4"
                               "depss",
                               l),
              "a \xA4 b \xA4nope\xA4 \xA4"
              "depss");
    // The first sign has no name before the next one, so it stays as text, and the second sign
    // opens the placeholder: mindep is zero and gives None.
    EXPECT_EQ(FillPlaceholders("\xA4\xA4mindep\xA4", l), "\xA4None");
    // A withdrawal page takes the withdrawal pair, 10 and 700; the deposit values in the same
    // struct are zero and would have read as no limit.
    EXPECT_EQ(LimitsText(kPageBankDraft, l),
              "The minimum amount is $10 USD.The maximum amount is $700 USD per 30 days. This "
              "does not include the deposited amount.");
    EXPECT_EQ(LimitsText(kPageSecurityCode, l), "-");
    // One entry for each of the eight pages. The result is indexed by the same page constants as
    // the limits.
    const auto texts = BuildPanelTexts(PageLimits{l, l, l, l, l, l, l, l});
    // The first ten characters are enough to see the withdrawal charge of 15 and not the deposit
    // charge of 2.
    EXPECT_EQ(texts[kPageWireTransferWithdraw].service.substr(0, 10), "$15 USD. A");
    EXPECT_EQ(texts[kPageWuQuickPay].service,
              "WU charges $15 USD for transfers up to $3000 USD, and $25 USD between $3001-$5000.");
}

TEST_F(PaymentDialogTest, OfflineTheCardFieldsAreEmptyAndReadOnlyAndOnlyTheAmountIsChecked) {
    form_.cardNumber = "4111222233334444";  // never shown offline
    struct Case {
        const char* amount;
        DialogResult result;
    };
    // Offline the one rule left is that there must be an amount: 0 and text without digits are
    // refused, while 999999999 passes in spite of the balance of 1000 and the security limit. The
    // refusals are silent, with no message box.
    for (Case c :
         {Case{"20", DialogResult::kAccepted}, Case{"0", DialogResult::kNotAccepted},
          Case{"abc", DialogResult::kNotAccepted}, Case{"999999999", DialogResult::kAccepted}}) {
        SCOPED_TRACE(c.amount);
        onPayment_ = [&](HeadlessDialog& d) {
            EXPECT_EQ(d.Text(kCardType), "PLAY FOR FUN MODE");
            for (int id : {kCardType, kCardNumber, kStartDate, kExpiryDate, kCardholder,
                           kIssueNumber, kBankName, kBankPhone, kSecurityCode}) {
                EXPECT_TRUE(d.ReadOnly(id)) << id;
                // Type reports false on a read-only field, so this checks that typing has no way
                // in, beyond the style alone.
                EXPECT_FALSE(d.Type(id, "1234"));
                // The card type is left out because it shows the play-for-fun text in place of an
                // empty field.
                if (id != kCardType) {
                    EXPECT_EQ(d.Text(id), "") << id;
                }
            }
            d.Type(kAmount, c.amount);
            d.Press(plat::IDOK);
        };
        EXPECT_EQ(Open(DialogMode::kDeposit, true), c.result);
        EXPECT_EQ(confirmations_, 0);
        EXPECT_TRUE(Boxes().empty());
    }
    // Two of the runs were accepted with an empty number field on screen; saving must not have
    // written that over the number in the form.
    EXPECT_EQ(form_.cardNumber, "4111222233334444");
}

TEST_F(PaymentDialogTest, ACardOnFileIsShownMaskedReadOnlyAndNotChecked) {
    form_.cardOnFile = true;
    form_.cardType = "MasterCard";
    form_.cardNumber = "5111222233334444";
    form_.expiryDate = "1130";
    form_.cardholderName = "Ann Player";
    std::string type, number, holder;
    onPayment_ = [&](HeadlessDialog& d) {
        type = d.Text(kCardType);
        number = d.Text(kCardNumber);
        holder = d.Text(kCardholder);
        EXPECT_TRUE(d.ReadOnly(kCardNumber));
        EXPECT_FALSE(d.ReadOnly(kSecurityCode));
        // Below the security limit of 100, so the security code, the one card field still open for
        // typing, may stay empty.
        d.Type(kAmount, "60");
        // The number field holds asterisks now, which the digits-only rule would refuse;
        // acceptance shows that a card on file skips the card rules.
        d.Press(plat::IDOK);
    };
    onConfirm_ = [](HeadlessDialog& d) { d.Press(plat::IDOK); };
    EXPECT_EQ(Open(DialogMode::kDeposit, false), DialogResult::kAccepted);
    EXPECT_EQ(type, "MasterCard");
    // Twelve asterisks and the last four of sixteen digits.
    EXPECT_EQ(number, "************4444");
    EXPECT_EQ(holder, "Ann Player");
    EXPECT_EQ(form_.cardNumber, "5111222233334444");  // what is on file stays
    EXPECT_EQ(form_.amount, "60");
}

TEST_F(PaymentDialogTest, TheCardListHoldsTheAcceptedTypesAndSavesTheChosenOnesTag) {
    // One flag per card type in the full order, which begins with VISA, then MasterCard, and ends
    // with JCB. The list therefore has two entries, and their indexes no longer match the full
    // order.
    accepted_ = {false, true, false, true};
    std::vector<std::string> listed;
    onPayment_ = [&](HeadlessDialog& d) {
        for (const auto& item : d.Control(kCardType)->items) listed.push_back(item.text);
        // The first accepted type is selected from the start.
        EXPECT_EQ(d.Text(kCardType), "MasterCard");
        // Picks item 0, which is MasterCard in this shorter list and not VISA, so the type and the
        // number are both set again below.
        TypeCard(d);
        // Entry 1 of the shortened list is JCB; taken as an index into the full order it would
        // save MasterCard.
        d.SelectItem(kCardType, 1);
        d.Type(kCardNumber, "3528000011112222");
        d.Press(plat::IDOK);
    };
    onConfirm_ = [](HeadlessDialog& d) { d.Press(plat::IDOK); };
    EXPECT_EQ(Open(DialogMode::kDeposit, false), DialogResult::kAccepted);
    EXPECT_THAT(listed, ElementsAre("MasterCard", "JCB"));
    EXPECT_EQ(form_.cardType, "JCB");
}

TEST_F(PaymentDialogTest, TheInstructionPagesShowThePinAndSendNothing) {
    user_.pin = "PIN4242";
    std::vector<std::string> pins;
    onPayment_ = [&](HeadlessDialog& d) {
        // Tabs 1 to 4 of deposit mode are the instruction pages, between the card page at 0 and
        // the security code page at 5.
        for (int tab = 1; tab <= 4; ++tab) {
            d.SelectTab(kTabs, tab);
            pins.push_back(d.Text(kPin));
            EXPECT_TRUE(d.ReadOnly(kPin));
        }
        EXPECT_TRUE(d.Exists(kPin));
        d.Press(plat::IDOK);
    };
    form_.amount = "20";  // left from an earlier dialog
    EXPECT_EQ(Open(DialogMode::kDeposit, false), DialogResult::kNotAccepted);
    EXPECT_THAT(pins, ElementsAre("PIN4242", "PIN4242", "PIN4242", "PIN4242"));
    // OK was pressed on tab 4, the last one visited, and that page is what the form keeps.
    EXPECT_EQ(form_.page, kPageWuMoneyTransfer);
    onPayment_ = [&](HeadlessDialog& d) {
        d.SelectTab(kTabs, 2);
        pins.push_back(d.Text(kPin));
    };
    Open(DialogMode::kDeposit, true);
    // Offline the pin of the user is not shown, although user_.pin is still set.
    EXPECT_EQ(pins.back(), "OFFLINE");
}

TEST_F(PaymentDialogTest, CancelEndsWithoutSavingAndHelpThatFailsSaysSo) {
    form_.amount = "35";
    onPayment_ = [&](HeadlessDialog& d) {
        d.Type(kAmount, "999");
        // The help call fails on this platform, and the dialog has to answer with a message and
        // stay open.
        d.Press(kHelpButton);
        EXPECT_FALSE(d.Ended());
        d.Click(plat::IDCANCEL);
    };
    EXPECT_EQ(Open(DialogMode::kDeposit, false), DialogResult::kNotAccepted);
    // The 999 typed before Cancel must not reach the form.
    EXPECT_EQ(form_.amount, "35");
    ASSERT_EQ(platform_.HelpRequests().size(), 1u);
    EXPECT_EQ(platform_.HelpRequests()[0].file, "../../Tarvona.hlp");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Unable to activate help");
    EXPECT_EQ(Boxes()[0].caption, "Cashier");
    EXPECT_TRUE(Boxes()[0].HasIcon(plat::MB_ICONERROR));

    // A dialog that cannot be created gives a result of its own, so the caller can tell it from
    // one that was cancelled.
    platform_.SetDialogsFail(true);
    EXPECT_EQ(Open(DialogMode::kDeposit, false), DialogResult::kNotShown);
}

TEST_F(PaymentDialogTest, TheFieldsTakeTheirLimitsAndTheKeyboardWalksThemInOrder) {
    std::vector<int> order;
    std::string number, code;
    bool masked = false;
    onPayment_ = [&](HeadlessDialog& d) {
        // Ten more than the field takes; the rest is dropped while typing and no box appears. The
        // security code below is cut the same way, from ten characters to seven.
        d.Type(kCardNumber, std::string(40, '4'));
        number = d.Text(kCardNumber);
        d.Type(kSecurityCode, "ABCDEFGHIJ");
        code = d.Text(kSecurityCode);
        masked = d.Control(kSecurityCode)->Is(plat::ES_PASSWORD);
        // Sets a known starting point, since the typing above has moved the focus.
        d.Click(kAmount);
        // Ten steps: nine lead through the remaining card fields and the tenth reaches the tab
        // control.
        for (int i = 0; i < 10; ++i) {
            d.Tab();
            order.push_back(d.Focused());
        }
    };
    Open(DialogMode::kDeposit, false);
    EXPECT_EQ(number, std::string(30, '4'));
    EXPECT_TRUE(masked);
    EXPECT_EQ(code, "ABCDEFG");
    EXPECT_THAT(order, ElementsAre(kCardType, kCardNumber, kStartDate, kExpiryDate, kCardholder,
                                   kIssueNumber, kBankName, kBankPhone, kSecurityCode, kTabs));
}

TEST(AccountLogDialogTest, ListsTheRowsUnderTheirColumnsAndPaintsTheUserAndBalance) {
    plat::HeadlessPlatform platform;
    AccountLogView log{"Player One", "$975.00", {}};
    LogRow newest{"2026-12-03", "3", "deposit", "done", "$25.00", "$0", "by card"};
    LogRow oldest{"2026-12-01", "1", "withdraw", "sent", "-$25.00", "$1", ""};
    // The dialog lists the rows in the order given here and does not sort them, so newest first is
    // up to the caller.
    log.rows = {newest, oldest};
    std::vector<std::string> headers, top, bottom;
    std::vector<int> widths;
    std::vector<PaintRecord> paint;
    std::string title;
    bool ended = false;
    platform.SetDialogScript([&](HeadlessDialog& d) {
        title = d.dialog().title;
        const auto* list = d.Control(kLogList);
        for (const auto& c : list->columns) {
            headers.push_back(c.header);
            widths.push_back(c.width);
        }
        // at() throws on a missing row where [] would be undefined behaviour, and it runs before
        // the size is checked.
        top = list->rows.at(0);
        bottom = list->rows.at(1);
        EXPECT_EQ(list->rows.size(), 2u);
        paint = d.Paint();
        d.Click(plat::IDOK);
        ended = d.Ended();
    });
    RunAccountLogDialog(platform, 0, log);
    EXPECT_EQ(title, "Account log");
    EXPECT_THAT(headers,
                ElementsAre("Date", "Id#", "Type", "State", "Amount", "Charge", "Comment"));
    EXPECT_THAT(widths, ElementsAre(110, 55, 80, 80, 55, 50, 150));
    // A row's fields can be walked in order, one for each column, so the listed cells compare
    // directly with the record.
    EXPECT_EQ(top, std::vector<std::string>(newest.begin(), newest.end()));
    EXPECT_EQ(bottom, std::vector<std::string>(oldest.begin(), oldest.end()));
    EXPECT_TRUE(ended);
    std::vector<std::string> texts;
    for (const auto& r : paint) texts.push_back(r.text);
    EXPECT_THAT(texts, ElementsAre("User: ", "Player One", "Current balance: ", "$975.00"));
    // ASSERT, because the lines below index up to the fourth record.
    ASSERT_EQ(paint.size(), 4u);
    EXPECT_TRUE(paint[0].font.bold);
    EXPECT_FALSE(paint[1].font.bold);
    // The distance from the label's left edge to the value's; the longer label "Current balance: "
    // needs 97 where "User: " needs 35.
    EXPECT_EQ(paint[1].rect.left - paint[0].rect.left, 35);
    EXPECT_EQ(paint[3].rect.left - paint[2].rect.left, 97);

    // No records: an empty list, and Esc closes it.
    log.rows.clear();
    platform.SetDialogScript([&](HeadlessDialog& d) {
        EXPECT_TRUE(d.Control(kLogList)->rows.empty());
        d.Press(plat::IDCANCEL);
        ended = d.Ended();
    });
    // Still true from the first run; without the reset the last check would pass even if Esc did
    // nothing.
    ended = false;
    RunAccountLogDialog(platform, 0, log);
    EXPECT_TRUE(ended);
}

}  // namespace
