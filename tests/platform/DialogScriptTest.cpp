// Dialog controls on the headless backend: the script types, tabs, clicks and chooses as a
// user would, and reads back what each control holds; the sample payment dialog's procedure
// hears what the desktop would tell it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/DialogControls.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/platform/SampleDialog.h"

namespace plat::testing {
namespace {

using ::testing::ElementsAre;

// Plays a user's script against dialogs on the headless platform and compares what the controls
// hold with what the dialog procedure was told. Run stores the script and opens the sample dialog;
// the script acts while the dialog is open, and the procedure keeps its notices and paint results
// in sample_. Values that must outlast the dialog are carried out through captured locals and
// checked after Run returns. Platform and sample live for a whole test, so notices add up over
// several runs. The last two tests do without the fixture: one nests dialogs on its own platform,
// the other calls the line layout directly.
class DialogScriptTest : public ::testing::Test {
  protected:
    // Runs the sample dialog with the script; the script ends it or it is cancelled.
    LRESULT Run(std::function<void(HeadlessDialog&)> script) {
        // DialogBox returns only when the dialog has ended, so the script must be in place before
        // the call. Each Run replaces the script of the run before.
        platform_.SetDialogScript(std::move(script));
        return platform_.DialogBox(0, SampleDialog::Template(), sample_.Proc());
    }
    std::vector<Notice> Heard(UINT msg, int id) const { return sample_.Heard(msg, id); }

    // Must stay declared before sample_, which is built with a reference to it; members are
    // destroyed in reverse order, so the platform also outlives the sample.
    HeadlessPlatform platform_;
    SampleDialog sample_{platform_};
};

TEST_F(DialogScriptTest, TypedAmountsAreNormalisedWhenTheFieldLosesTheFocus) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    // What is kept are the digits before the first other character: "1,000" stops at the comma and
    // gives 1, while "" and ".5" have no leading digit and give 0.
    for (Case c : {Case{"150.75", "150"}, Case{"1,000", "1"}, Case{"", "0"}, Case{".5", "0"},
                   Case{"300", "300"}}) {
        // The sample outlives each case, so without this the second case would count two focus
        // losses instead of one.
        sample_.notices.clear();
        std::string before, after;
        Run([&](HeadlessDialog& d) {
            EXPECT_TRUE(d.Type(kAmount, c.typed));
            // Read while the field still has the focus, to show that typing leaves the text alone
            // and only the focus loss rewrites it.
            before = d.Text(kAmount);
            d.Tab();  // to the card list: the amount field hears it lost the focus
            after = d.Text(kAmount);
            EXPECT_EQ(d.Focused(), kCardType);
        });
        EXPECT_EQ(before, c.typed);
        EXPECT_EQ(after, c.kept) << c.typed;
        // Exactly one command: neither the typing nor the procedure's rewriting of the text adds a
        // notice of its own.
        EXPECT_EQ(Heard(WM_COMMAND, kAmount).size(), 1u) << c.typed;
        EXPECT_EQ(Heard(WM_COMMAND, kAmount).at(0).code, EN_KILLFOCUS);
    }
}

TEST_F(DialogScriptTest, LimitsReadOnlyAndDisabledFieldsRefuseWhatDoesNotFit) {
    Run([&](HeadlessDialog& d) {
        // 34 digits are typed into a field that holds 30. Type still reports success; the last
        // four are dropped.
        EXPECT_TRUE(d.Type(kCardNumber, "4111222233334444555566667777888899"));
        EXPECT_EQ(d.Text(kCardNumber), "411122223333444455556666777788");  // 30 kept
        // Typing replaces the 30 digits already there. The backspace takes the 2 away again, so
        // 41112 becomes 4111 and then 41113.
        EXPECT_TRUE(d.Type(kCardNumber, "41112\b3"));                      // an erased digit
        EXPECT_EQ(d.Text(kCardNumber), "41113");
        platform_.SetDlgItemText(d.hwnd(), kCardNumber, std::string(40, '9'));
        EXPECT_EQ(d.Text(kCardNumber), std::string(30, '9'));  // set texts are cut too

        EXPECT_TRUE(d.ReadOnly(kMode));
        // A refused Type returns false and must leave the text as it was, which the next check
        // confirms.
        EXPECT_FALSE(d.Type(kMode, "REAL MONEY"));
        EXPECT_EQ(d.Text(kMode), "PLAY FOR FUN MODE");

        // Disabling the focused control may not leave the focus on it: it passes to the next tab
        // stop, here kRequest.
        platform_.EnableDlgItem(d.hwnd(), kCardNumber, false);  // it had the focus
        EXPECT_EQ(d.Focused(), kRequest);
        EXPECT_FALSE(d.Enabled(kCardNumber));
        EXPECT_FALSE(platform_.IsDlgItemEnabled(d.hwnd(), kCardNumber));
        EXPECT_FALSE(d.Type(kCardNumber, "1"));
        EXPECT_FALSE(d.Click(kCardNumber));
        EXPECT_EQ(d.Text(kCardNumber), std::string(30, '9'));
    });
}

TEST_F(DialogScriptTest, TabVisitsTheEnabledTabStopsInOrderBothWays) {
    std::vector<int> forward, backward, withoutNumber;
    Run([&](HeadlessDialog& d) {
        EXPECT_EQ(d.Focused(), kTabs);  // the first tab stop
        // Ten steps make one full round of the ten tab stops, so the last step has to come back to
        // kTabs.
        for (int i = 0; i < 10; ++i) {
            d.Tab();
            forward.push_back(d.Focused());
        }
        // Starting on kTabs, the first stop, the first step back wraps round to the last one,
        // kLog.
        for (int i = 0; i < 3; ++i) {
            d.Tab(true);
            backward.push_back(d.Focused());
        }
        platform_.EnableDlgItem(d.hwnd(), kCardNumber, false);
        // Puts the focus just before the gap, so that two steps show the disabled card number
        // being passed over.
        platform_.SetDlgItemFocus(d.hwnd(), kAmount);
        d.Tab();
        withoutNumber.push_back(d.Focused());
        d.Tab();
        withoutNumber.push_back(d.Focused());
    });
    // The read-only mode field is no tab stop; the page's controls follow the buttons.
    EXPECT_THAT(forward, ElementsAre(IDOK, kHelpButton, IDCANCEL, kAmount, kCardType, kCardNumber,
                                     kRequest, kBanks, kLog, kTabs));
    EXPECT_THAT(backward, ElementsAre(kLog, kBanks, kRequest));
    EXPECT_THAT(withoutNumber, ElementsAre(kCardType, kRequest));
}

TEST_F(DialogScriptTest, ChangingTabsTellsTheOldTabFirstAndTheNewPageStartsAfresh) {
    bool page1Made = false, page0Gone = false;
    std::string amountBack;
    Run([&](HeadlessDialog& d) {
        // A value unlike the initial 20, so that the later check can tell a newly made field from
        // one that was kept.
        d.Type(kAmount, "75");
        EXPECT_TRUE(d.SelectTab(kTabs, 1));
        page1Made = d.Exists(kSwift) && d.Exists(kBankCode);
        page0Gone = !d.Exists(kCardType) && !d.Exists(kLog);
        EXPECT_EQ(platform_.TabCtrlGetCurSel(d.hwnd(), kTabs), 1);
        EXPECT_TRUE(d.SelectTab(kTabs, 0));
        amountBack = d.Text(kAmount);
        // Refused without any notice: the exact list of four below would fail if this call added
        // one.
        EXPECT_FALSE(d.SelectTab(kTabs, 2));  // no such tab
    });
    EXPECT_TRUE(page1Made);
    EXPECT_TRUE(page0Gone);
    EXPECT_EQ(amountBack, "20");
    // The first page is built once when the dialog opens and once more on the return to tab 0.
    EXPECT_EQ(sample_.page0Created, 2);
    // Each change gives a pair: TCN_SELCHANGING while the old index is still current, then
    // TCN_SELCHANGE with the new one. Going 0 to 1 records 0, 1; going back records 1, 0.
    EXPECT_THAT(Heard(WM_NOTIFY, kTabs),
                ElementsAre(Notice{WM_NOTIFY, kTabs, static_cast<int>(TCN_SELCHANGING), 0},
                            Notice{WM_NOTIFY, kTabs, static_cast<int>(TCN_SELCHANGE), 1},
                            Notice{WM_NOTIFY, kTabs, static_cast<int>(TCN_SELCHANGING), 1},
                            Notice{WM_NOTIFY, kTabs, static_cast<int>(TCN_SELCHANGE), 0}));
}

TEST_F(DialogScriptTest, ARadioGroupKeepsOneCheckedAndIsOneTabStop) {
    std::vector<int> states;
    std::vector<int> stops;
    Run([&](HeadlessDialog& d) {
        // The radio buttons belong to the second tab's page and must be created before they can be
        // read or clicked.
        d.SelectTab(kTabs, 1);
        // Appends three states per call in the order kSwift, kRouting, kAba, so the nine values
        // checked at the end read as three triples.
        auto snapshot = [&] {
            for (int id : {kSwift, kRouting, kAba}) states.push_back(d.IsChecked(id));
        };
        snapshot();  // SWIFT, checked at creation
        EXPECT_TRUE(d.Click(kRouting));
        snapshot();
        // A check set by the program clears the rest of the group just as a user's click does; the
        // third triple is 0, 0, 1.
        platform_.CheckDlgButton(d.hwnd(), kAba, BST_CHECKED);
        snapshot();
        // Starts from the stop before the group. One Tab enters it at kAba, the next leaves it for
        // kBankCode without visiting the other two buttons.
        platform_.SetDlgItemFocus(d.hwnd(), kAmount);
        d.Tab();
        stops.push_back(d.Focused());
        d.Tab();
        stops.push_back(d.Focused());
    });
    EXPECT_THAT(states, ElementsAre(1, 0, 0, 0, 1, 0, 0, 0, 1));
    EXPECT_THAT(stops, ElementsAre(kAba, kBankCode));  // the group is entered at its checked one
    ASSERT_EQ(Heard(WM_COMMAND, kRouting).size(), 1u);
    EXPECT_EQ(Heard(WM_COMMAND, kRouting)[0].code, BN_CLICKED);
}

TEST_F(DialogScriptTest, TheCardListHoldsItsPicturesAndTellsTheUsersChoiceOnly) {
    std::vector<std::string> texts;
    std::string chosen;
    Run([&](HeadlessDialog& d) {
        const ControlRecord* list = d.Control(kCardType);
        // Inside the lambda a failed ASSERT only leaves the script, not the test; the checks after
        // Run are still carried out.
        ASSERT_NE(list, nullptr);
        for (const auto& item : list->items) {
            texts.push_back(item.text);
            EXPECT_EQ(item.pictureWidth, SamplePictures::kCardWidth);
            EXPECT_EQ(item.pictureHeight, SamplePictures::kCardHeight);
        }
        EXPECT_EQ(d.Text(kCardType), "VISA");
        // A selection made by the program must stay silent. Together with the refused index 4
        // below, it would push the notice count past one if either were reported.
        platform_.ComboBoxSetCurSel(d.hwnd(), kCardType, 1);  // no notice
        EXPECT_TRUE(d.SelectItem(kCardType, 3));
        chosen = d.Text(kCardType);
        EXPECT_FALSE(d.SelectItem(kCardType, 4));
        // The refused choice leaves the earlier selection, index 3, in place.
        EXPECT_EQ(platform_.ComboBoxGetCurSel(d.hwnd(), kCardType), 3);
    });
    EXPECT_THAT(texts, ElementsAre("VISA", "MasterCard", "American Express", "JCB"));
    EXPECT_EQ(chosen, "JCB");
    ASSERT_EQ(Heard(WM_COMMAND, kCardType).size(), 1u);
    EXPECT_EQ(Heard(WM_COMMAND, kCardType)[0].code, CBN_SELCHANGE);
}

TEST_F(DialogScriptTest, TheLogListsItsRowsTopFirstUnderItsColumns) {
    Run([&](HeadlessDialog& d) {
        HWND h = d.hwnd();
        const ControlRecord* log = d.Control(kLog);
        ASSERT_NE(log, nullptr);
        ASSERT_EQ(log->columns.size(), 4u);
        EXPECT_EQ(log->columns[0].header, "Date");
        EXPECT_EQ(log->columns[0].width, 105);
        EXPECT_EQ(platform_.ListViewGetItemCount(h, kLog), 3);
        // Column 1 numbers the entries in the order they were inserted. New rows go on top, so row
        // 0 shows 3 and row 2 shows 1.
        EXPECT_EQ(platform_.ListViewGetItemText(h, kLog, 0, 1), "3");  // the last inserted
        EXPECT_EQ(platform_.ListViewGetItemText(h, kLog, 2, 1), "1");
        EXPECT_EQ(platform_.ListViewGetItemText(h, kLog, 1, 2), "-$5.00");
        EXPECT_EQ(platform_.ListViewGetItemText(h, kLog, 3, 0), "");  // past the end
        // With four columns the valid indexes are 0 to 3. Writing past them is refused, whereas
        // reading past the last row gives an empty text.
        EXPECT_FALSE(platform_.ListViewSetItemText(h, kLog, 0, 4, "x"));
        EXPECT_EQ(platform_.ListViewGetSelection(h, kLog), -1);
        // The selection belongs to the row, not to the index: after an insertion at 0 the row
        // selected as 1 is reported as 2.
        EXPECT_TRUE(d.SelectRow(kLog, 1));
        EXPECT_EQ(platform_.ListViewGetSelection(h, kLog), 1);
        platform_.ListViewInsertItem(h, kLog, 0, "2026-12-04");
        EXPECT_EQ(platform_.ListViewGetSelection(h, kLog), 2);  // the row moved down
        EXPECT_TRUE(platform_.ListViewDeleteAllItems(h, kLog));
        EXPECT_EQ(platform_.ListViewGetItemCount(h, kLog), 0);
    });
}

TEST_F(DialogScriptTest, TheBanksFieldIsReadOnlyAndThePlainCheckBoxIsTheProceduresToSet) {
    Run([&](HeadlessDialog& d) {
        std::string banks = d.Text(kBanks);
        // Lines are separated by a line feed alone when the text is read back, so the search below
        // can look for a plain \n.
        EXPECT_EQ(banks.find('\r'), std::string::npos);
        EXPECT_NE(banks.find("Harbour Trust, 9 Mill Road, Eastwick\nAccount"), std::string::npos);
        EXPECT_FALSE(d.Type(kBanks, "x"));
        EXPECT_TRUE(d.Click(kRequest));  // the procedure checks it
        EXPECT_EQ(d.IsChecked(kRequest), BST_CHECKED);
        // The second click has to undo the first, which shows the procedure reads the present
        // state before it sets the new one.
        EXPECT_TRUE(d.Click(kRequest));
        EXPECT_EQ(d.IsChecked(kRequest), BST_UNCHECKED);
        // The extra parentheses keep the macro from taking the commas inside the braces as
        // argument separators.
        EXPECT_EQ(d.Control(kBanks)->font, (CellFont{"Arial", 14, 5, false}));
    });
}

TEST_F(DialogScriptTest, OkAndCancelEndTheDialogAfterTheFieldLosesTheFocus) {
    // Typing gives the amount field the focus, so the click on Ok first takes it away. That is why
    // two notices arrive, in a fixed order.
    EXPECT_EQ(Run([](HeadlessDialog& d) {
                  d.Type(kAmount, "42.50");
                  d.Click(IDOK);
              }),
              IDOK);
    // The amount field heard of its focus loss before Ok's click.
    ASSERT_GE(sample_.notices.size(), 2u);
    // The size check above matters here: sizes are unsigned, so with a single notice the index 1 -
    // 2 would wrap to a huge number.
    EXPECT_EQ(sample_.notices[sample_.notices.size() - 2],
              (Notice{WM_COMMAND, kAmount, EN_KILLFOCUS, 0}));
    EXPECT_EQ(sample_.notices.back(), (Notice{WM_COMMAND, IDOK, BN_CLICKED, 0}));
    // With an empty script nobody answers, and the dialog ends as cancelled instead of waiting for
    // ever.
    EXPECT_EQ(Run({}), IDCANCEL);
}

TEST_F(DialogScriptTest, PaintingRecordsTheBackgroundAndTextsWrappedInTheirWidth) {
    std::vector<PaintRecord> records;
    RECT client{};
    Run([&](HeadlessDialog& d) {
        platform_.GetClientRect(d.hwnd(), &client);
        // The records are copied out because they are examined after the dialog has closed.
        records = d.Paint();
        RECT r{0, 0, 10, 10};
        // Drawing works only during a paint. Outside one, FillRect returns false and DrawText
        // reports a height of 0.
        EXPECT_FALSE(platform_.FillRect(d.hwnd(), r, {}));  // not while painting
        EXPECT_EQ(platform_.DrawText(d.hwnd(), "x", &r, DT_LEFT, {}, {}), 0);
    });
    EXPECT_THAT(sample_.paints, ElementsAre(0, kTabs));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].kind, PaintRecord::Kind::Picture);
    // The rectangle is the area covered, here the whole client area; pictureWidth is the size of
    // the picture itself, so the two may differ.
    EXPECT_EQ(records[0].rect, client);
    EXPECT_EQ(records[0].pictureWidth, SamplePictures::kBackgroundSize);
    auto text = std::find_if(records.begin(), records.end(), [](const PaintRecord& r) {
        return r.text == SampleDialog::kPanelText;
    });
    ASSERT_NE(text, records.end());
    // More than two lines proves that wrapping took place, so the width check in the loop is not
    // met by accident.
    EXPECT_GT(text->lines.size(), 2u);
    for (const std::string& line : text->lines)
        EXPECT_LE(static_cast<int>(line.size()) * 5, SampleDialog::kPanelWidth) << line;
    // Each line is 14 pixels high, so three lines would give 42. The height from measuring must
    // equal the height from drawing, or a layout based on it would be off.
    EXPECT_EQ(sample_.panelTextHeight, static_cast<int>(text->lines.size()) * 14);
    EXPECT_EQ(sample_.panelMeasured, sample_.panelTextHeight);
    auto title = std::find_if(records.begin(), records.end(),
                              [](const PaintRecord& r) { return r.text == "CreditCard"; });
    ASSERT_NE(title, records.end());
    EXPECT_EQ(title->over, kTabs);
    EXPECT_TRUE(title->font.bold);
    // Other format bits may be set as well, so only the centring bit is compared.
    EXPECT_EQ(title->format & DT_CENTER, DT_CENTER);
}

TEST_F(DialogScriptTest, CallsOnMissingControlsFailPlainly) {
    Run([&](HeadlessDialog& d) {
        HWND h = d.hwnd();
        // An id already in use is refused, so the existing amount field is not replaced.
        EXPECT_FALSE(platform_.CreateDlgItem(h, {kAmount, ControlKind::Edit, "", 0, 0, 10, 10}));
        EXPECT_FALSE(platform_.SetDlgItemText(h, 4242, "x"));
        EXPECT_EQ(platform_.GetDlgItemText(h, 4242), "");
        // From here on the controls exist but are of the wrong kind. Calls that return an index
        // answer -1, because 0 would be a valid one.
        EXPECT_EQ(platform_.ComboBoxAddString(h, kAmount, "x", nullptr), -1);  // no combo box
        EXPECT_EQ(platform_.TabCtrlGetCurSel(h, kAmount), -1);
        EXPECT_EQ(platform_.ListViewInsertItem(h, kCardType, 0, "x"), -1);
        EXPECT_FALSE(platform_.CheckDlgButton(h, kAmount, BST_CHECKED));
        EXPECT_FALSE(d.Click(4242));
        EXPECT_FALSE(d.Type(kCardType, "x"));
        RECT r{};
        EXPECT_FALSE(platform_.GetDlgItemRect(h, 4242, &r));
        // The first call removes the control; after that its id is treated like one that never
        // existed, by destroying and focusing alike.
        EXPECT_TRUE(platform_.DestroyDlgItem(h, kCardNumber));
        EXPECT_FALSE(platform_.DestroyDlgItem(h, kCardNumber));
        EXPECT_FALSE(platform_.SetDlgItemFocus(h, kCardNumber));
    });
    EXPECT_FALSE(platform_.SetDlgItemText(0x10000, kAmount, "x"));  // the dialog has gone
}

TEST_F(DialogScriptTest, TemplateControlsArePlacedInPixelsOfTheDialogUnits) {
    RECT frame{}, page{}, client{};
    Run([&](HeadlessDialog& d) {
        platform_.GetDlgItemRect(d.hwnd(), kNameFrame, &frame);
        platform_.TabCtrlGetPageRect(d.hwnd(), kTabs, &page);
        platform_.GetClientRect(d.hwnd(), &client);
    });
    // 4 dialog units across are 6 pixels, 8 down are 13.
    EXPECT_EQ(frame, (RECT{10, 32, 10 + 145, 32 + 29}));
    EXPECT_EQ(client, (RECT{0, 0, 540, 453}));
    // The page lies inside the tab control: its top is below 30 * 13 / 8 = 48 pixels, which leaves
    // room for the tabs, and its right edge is left of (112 + 241) * 6 / 4 = 529.
    EXPECT_GT(page.top, 30 * 13 / 8);
    EXPECT_LT(page.right, (112 + 241) * 6 / 4);
    EXPECT_EQ(sample_.page, page);
}

// A confirmation opened from the dialog's own Ok: the script answers each by its resource.
TEST(DialogScript, ADialogOpenedFromADialogIsScriptedInItsTurn) {
    HeadlessPlatform p;
    DialogTemplate outer;
    outer.resourceId = 107;
    outer.controls = {{kAmount, ControlKind::Edit, "20", 10, 10, 40, 12},
                      {IDOK, ControlKind::DefPushButton, "Ok", 10, 30, 40, 14}};
    DialogTemplate confirm;
    confirm.resourceId = 108;
    confirm.controls = {{IDOK, ControlKind::DefPushButton, "Ok", 10, 30, 40, 14},
                        {IDCANCEL, ControlKind::PushButton, "Cancel", 60, 30, 40, 14}};
    int confirmations = 0;
    // Ends the confirmation with the id of the button pressed, which becomes the result of the
    // inner DialogBox call.
    auto ends = [&p](HWND h, UINT m, WPARAM w, LPARAM) -> LRESULT {
        if (m == WM_COMMAND && (w == IDOK || w == IDCANCEL))
            p.EndDialog(h, static_cast<LRESULT>(w));
        return 1;
    };
    auto proc = [&](HWND h, UINT m, WPARAM w, LPARAM) -> LRESULT {
        // The confirmation runs inside the handling of the outer Ok, and the order of the
        // conditions opens it for that command only. If it answers Cancel, nothing ends the outer
        // dialog.
        if (m == WM_COMMAND && w == IDOK && p.DialogBox(h, confirm, ends) == IDOK) {
            ++confirmations;
            p.EndDialog(h, IDOK);
        }
        return 1;
    };
    std::vector<std::string> amounts;
    int answer = IDCANCEL;
    // One script serves both dialogs. It is entered again for the confirmation while the outer run
    // is still inside d.Click(IDOK), so the resource id has to tell the two apart.
    p.SetDialogScript([&](HeadlessDialog& d) {
        if (d.dialog().resourceId == 108) {
            d.Click(answer);
            return;
        }
        d.Type(kAmount, "150");
        d.Click(IDOK);  // the confirmation says Cancel: back here, the amount as typed
        amounts.push_back(d.Text(kAmount));
        // Changed between the two clicks: the first confirmation is cancelled, the second
        // accepted, so confirmations ends at 1.
        answer = IDOK;
        d.Click(IDOK);
    });
    EXPECT_EQ(p.DialogBox(0, outer, proc), IDOK);
    EXPECT_EQ(confirmations, 1);
    // A single entry shows that the outer script carried on after the cancelled confirmation and
    // was not started again.
    EXPECT_THAT(amounts, ElementsAre("150"));
}

TEST(DialogLayout, LinesBreakAtSpacesWithinTheWidthAndAtLineFeeds) {
    // Five pixels a character keeps the sums easy: "one two" is 35 wide and "three" 25.
    auto measure = [](std::string_view s) { return static_cast<int>(s.size()) * 5; };
    struct Case {
        const char* text;
        int width;
        bool wordBreak;
        std::vector<std::string> lines;
    };
    // At width 40 "one two" (35) fits but the whole text (65) does not. A word wider than the line
    // is kept whole, as "three" is at width 20. Without word breaking the width is ignored and
    // only line feeds split; a carriage return before one is dropped, and an empty text still
    // gives one empty line.
    const Case cases[] = {
        {"one two three", 100, true, {"one two three"}},
        {"one two three", 40, true, {"one two", "three"}},
        {"one two three", 20, true, {"one", "two", "three"}},
        {"unbreakable", 20, true, {"unbreakable"}},
        {"a\r\nb\nc", 100, true, {"a", "b", "c"}},
        {"a\n\nb", 100, false, {"a", "", "b"}},
        {"one two three", 20, false, {"one two three"}},
        {"", 20, true, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutLines(c.text, c.width, c.wordBreak, measure), c.lines) << c.text;
}

}  // namespace
}  // namespace plat::testing
