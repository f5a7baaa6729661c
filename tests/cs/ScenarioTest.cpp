// Whole Caribbean Stud rounds on the headless backend, played through the window with
// clicks and keys, against the built-in server or a server answering scripted texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "cs/table/TableView.h"
#include "tests/cs/CsSession.h"

namespace cstest {
namespace {

using Strings = std::vector<std::string>;

// --- the ante -------------------------------------------------------------------------------

TEST(Ante, AChipOverAThirdOfTheMoneyIsRefusedWithItsBox) {
    // One third of $100 is $33.33, so an ante of $30 fits and $35 does not. The limit is measured
    // on the whole money, not on the $70 left after the first two chips; a third of $70 would
    // already refuse $30.
    CsSession t(1, 100.0);
    ASSERT_TRUE(t.StartToAnte());
    t.Chip(25);
    t.Chip(5);
    EXPECT_EQ(t.Ante(), 30);
    EXPECT_TRUE(t.MoneyShows("$70.00"));
    // This $5 chip would make $35, so the chip is refused as a whole: the ante is not cut to $33,
    // the money does not move and one box explains why.
    t.Chip(5);
    EXPECT_EQ(t.Ante(), 30);
    ASSERT_EQ(t.Boxes().size(), 1u);
    EXPECT_EQ(t.Boxes()[0].text, "Ante must be 1/3 of total money!");
    EXPECT_EQ(t.Boxes()[0].caption, "Invalid Ante");
    EXPECT_TRUE(t.MoneyShows("$70.00"));
    // $30 and $25 were heard, the refused $5 not.
    EXPECT_EQ(t.Heard("../wav/chip.wav"), 2);
}

TEST(Ante, TooLittleMoneyForThreeSmallestAntesIsToldAtEachRound) {
    // The ante must fit three times into the money: 3 x $5 is $15, a dollar more than the player
    // has, so the low-credit box is already up when the ante phase is reached.
    CsSession t(1, 14.0);
    ASSERT_TRUE(t.StartToAnte());
    ASSERT_EQ(t.Boxes().size(), 1u);
    EXPECT_EQ(t.Boxes()[0].text, "Your credit balance is low.");
    EXPECT_EQ(t.Boxes()[0].caption, "Caribbean Poker");
    // $14 covers the $5, $1 chips only; an ante of $4 is not enough to deal.
    EXPECT_TRUE(t.ButtonEnabled(layout::kBet5));
    // The $25 chip is dearer than all the money, so its button is off. The spot then places what a
    // third allows, $14 / 3 cut to whole dollars, which gives $4.
    EXPECT_FALSE(t.ButtonEnabled(layout::kBet25));
    t.s->Click(kAnteSpot.x, kAnteSpot.y);
    EXPECT_EQ(t.Ante(), 4);
    EXPECT_FALSE(t.ButtonEnabled(layout::kDeal));
}

TEST(Ante, IsCutToTheLargestAnte) {
    // With $1500 a third is exactly $500, the table's largest ante, so neither limit hides the
    // other.
    CsSession t(1, 1500.0);
    ASSERT_TRUE(t.StartToAnte());
    for (int i = 0; i < 4; ++i) t.Chip(100);
    EXPECT_EQ(t.Ante(), 400);
    // $400 and $500 would make $900. Above the largest ante the sum is cut to $500 without a box,
    // unlike a chip that breaks the one-third rule, which is refused with one.
    t.Chip(500);
    EXPECT_EQ(t.Ante(), 500);
    EXPECT_TRUE(t.Boxes().empty());
    EXPECT_TRUE(t.MoneyShows("$1000.00"));
    // At the largest ante a chip adds nothing and makes no sound.
    const int heard = t.Heard("../wav/chip.wav");
    // The count taken just before is compared instead of a fixed number, because the earlier chips
    // have already made their sounds.
    t.Chip(1);
    EXPECT_EQ(t.Ante(), 500);
    EXPECT_EQ(t.Heard("../wav/chip.wav"), heard);
}

TEST(Ante, RightClickOnTheSpotTakesTheSmallestChip) {
    // The chips placed one after another, and the ante that must be left after a single right
    // click on the spot.
    struct Case {
        std::vector<int> chips;
        double after;
    };
    // From $130 the $5 chip goes and leaves $125. From $150 one of the two $25 chips goes, not
    // both, which also leaves $125. A lone $500 chip leaves nothing.
    const Case cases[] = {{{100, 25, 5}, 125}, {{100, 25, 25}, 125}, {{500}, 0}};
    for (const Case& c : cases) {
        // The session is new for each case, so no ante carries over. A third of $3000 is $1000,
        // which lets even the $500 chip pass without a box.
        CsSession t(1, 3000.0);
        ASSERT_TRUE(t.StartToAnte());
        for (int dollars : c.chips) t.Chip(dollars);
        t.s->RightClick(kAnteSpot.x, kAnteSpot.y);
        EXPECT_EQ(t.Ante(), c.after);
    }
}

TEST(Ante, RightClickOnAChipTakesItAndDealFollowsTheSmallestAnte) {
    CsSession t(1);
    ASSERT_TRUE(t.StartToAnte());
    t.Chip(5);
    t.Chip(1);
    EXPECT_TRUE(t.ButtonEnabled(layout::kDeal));
    // $6 less the $5 chip leaves $1. That is a legal stack to build on but below the smallest ante
    // of $5, so Deal goes off again while the ante stays on the table.
    t.RemoveChip(5);
    EXPECT_EQ(t.Ante(), 1);
    EXPECT_FALSE(t.ButtonEnabled(layout::kDeal));
    t.RemoveChip(5);  // not above the chip: the whole ante goes
    EXPECT_EQ(t.Ante(), 0);
    EXPECT_TRUE(t.MoneyShows("$1000.00"));
}

TEST(Ante, TheFirstAnteCanBePlacedByTheSpot) {
    CsSession t(1);
    ASSERT_TRUE(t.StartToAnte());
    // The plea has been heard once on reaching the ante phase, before any chip is placed.
    EXPECT_EQ(t.Heard("../wav/anteplea.wav"), 1);
    // With no earlier ante to repeat, a click on the spot places the smallest ante, $5, which is
    // enough to switch Deal on.
    t.s->Click(kAnteSpot.x, kAnteSpot.y);
    EXPECT_EQ(t.Ante(), 5);
    EXPECT_TRUE(t.MoneyShows("$995.00"));
    // The last two numbers are the chip's place in its stack, counted from 0, and its kind: a
    // single $5 chip is place 0, kind 1. An ante of $10 is checked elsewhere at place 1, its
    // second chip.
    EXPECT_TRUE(t.ShowsChipAt(layout::kAnteBase, 0, 1));
    EXPECT_TRUE(t.ButtonEnabled(layout::kDeal));
    // Again changes nothing, and says so by its silence.
    const int heard = t.Heard("../wav/chip.wav");
    t.s->Click(kAnteSpot.x, kAnteSpot.y);
    EXPECT_EQ(t.Ante(), 5);
    EXPECT_EQ(t.Heard("../wav/chip.wav"), heard);
}

TEST(Ante, TheSpaceBarRepeatsTheLastAnteCutToAThird) {
    CsSession t(1, 1000.0);
    ASSERT_TRUE(t.StartToAnte());
    // $300 is within a third of $1000, so this ante is accepted in full and becomes the one the
    // space bar tries to repeat.
    for (int i = 0; i < 3; ++i) t.Chip(100);
    t.s->Key('D');
    ASSERT_TRUE(t.s->WaitState(ClientState::kChoice));
    // Surrendering is the shortest way to finish a round with a known loss: only the ante goes,
    // which leaves $700.
    t.s->Click(kSurrenderButton.x, kSurrenderButton.y);
    ASSERT_TRUE(t.s->WaitState(ClientState::kWaitContinue));
    t.s->Click(kSurrenderButton.x, kSurrenderButton.y);  // "Start a new game"
    ASSERT_TRUE(t.s->WaitState(ClientState::kAntePhase));
    t.s->Frames(1);
    // $700 left: the last ante of $300 is more than a third of it.
    t.s->VirtualKey(plat::VK_SPACE);
    // $700 / 3 is 233.33, cut to whole dollars. The repeat is reduced to what fits instead of
    // being refused with a box as an added chip would be.
    EXPECT_EQ(t.Ante(), 233);
}

// --- rounds against scripted answers ---------------------------------------------------------

const std::string kInit =
    "command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=1000.000000&MINBET=5.000000&MAXBET=500."
    "000000";
// Scripted answers are used up in the order of the requests, so a list must name one for each
// request the round will send. This one repeats the balance of the opening answer.
const std::string kBegin = "command=BEGINPLAYANSWER&answer=ok&MONEYAMOUNT=1000.000000";
// Player: 2c 3d 4h 5s Ac (dealt 0, 14, 28, 42, 12 and shown ace last); dealer open: Kh.
const std::string kFirst =
    "command=FIRSTDEALANSWER&answer=ok&FIRSTCARDS=0,14,28,42,12,24&MONEYLEFT=990.000000";
const std::string kEnd = "command=ENDPLAYANSWER&answer=ok";

// Builds the answer to a bet: the dealer's four hidden cards, then the result code, then the
// balance. std::to_string writes a double with six decimals, so 1030 goes out as 1030.000000, the
// form the server itself uses.
std::string Second(int result, double balance) {
    return "command=PLAYERBETANSWER&answer=ok&SECONDCARDS=38,50,9,22," + std::to_string(result) +
           "," + std::to_string(balance);
}

// One row for each result code. The cards are the same in all rows, so what is shown, spoken and
// paid must follow the code and not a comparison of the hands made by the client.
struct ResultCase {
    const char* name;
    // 0 is a win of the player, 1 a win of the dealer, 2 a dealer who does not qualify, 3 a push.
    int result;
    double balance;  // after the showdown, for an ante of $10 and a bet of $20
    const char* voice;
    // Winnings only, without the returned stake: an ante of $10 wins $10 or nothing, and 0 means
    // the place for its stack must stay empty.
    double anteWinnings;
    double betWinnings;  // as a stack
    // Also true for a push, where nothing is won but the stake is not lost; only the dealer's win
    // leaves it false among these rows.
    bool paid;
};

// The fixture adds no state; it only ties the rows to the test below, which builds its own session
// from each of them.
class Results : public ::testing::TestWithParam<ResultCase> {};

TEST_P(Results, AreShownAndSpokenByTheirCode) {
    const ResultCase& c = GetParam();
    CsSession t(
        CsSession::Scripted({kInit, kBegin, kFirst, Second(c.result, c.balance), kEnd, kBegin}));
    ASSERT_TRUE(t.StartToAnte());
    // Two $5 chips rather than one larger sum, so the ante stack has a second chip that can be
    // looked for at place 1.
    t.Chip(5);
    t.Chip(5);
    t.s->Click(kDealButton.x, kDealButton.y);
    ASSERT_TRUE(t.s->WaitState(ClientState::kChoice));
    // rfind with position 0 matches at the very start only, so this checks how the request begins
    // and leaves room for the button log that follows the ante.
    EXPECT_EQ(t.Sent("FIRSTDEAL").rfind("command=FIRSTDEAL&ANTE=10.000000", 0), 0u);
    // One sound for each of the ten cards, five to either hand.
    EXPECT_EQ(t.Heard("../wav/csdeal.wav"), 10);
    // Places 0 to 4 are the player's and 5 to 9 the dealer's. Until the choice is made the
    // dealer's places 5 to 8 show backs and only place 9 lies open.
    for (int place = 0; place < 5; ++place)
        EXPECT_TRUE(t.ShowsCard(place, t.s->record().cards[static_cast<std::size_t>(place)]));
    for (int place = 5; place < 9; ++place) EXPECT_TRUE(t.ShowsBack(place));
    // The sixth number of FIRSTCARDS is the dealer's open card, and it lies at the last place
    // although the hidden ones are not known yet.
    EXPECT_TRUE(t.ShowsCard(9, 24));
    EXPECT_TRUE(t.MoneyShows("$990.00"));

    t.s->Click(kBetButton.x, kBetButton.y);
    ASSERT_TRUE(t.s->WaitState(ClientState::kWaitContinue));
    // The open card needs no turning, so the bet turns four cards.
    EXPECT_EQ(t.Heard("../wav/csturn.wav"), 4);
    EXPECT_EQ(t.Heard(c.voice), 1);
    // The money less ante and bet until the next round's balance comes.
    EXPECT_TRUE(t.MoneyShows("$970.00"));
    // Both hands re-laid: the five-high straight shows its ace last; the dealer's kings,
    // then jacks, then the ace.
    const int player[] = {42, 28, 14, 0, 12};
    // The cards came as 0, 14, 28, 42, 12. In this hand the ace counts low, so the order is five,
    // four, three, two, ace and card 12 ends at place 4.
    for (int place = 0; place < 5; ++place) EXPECT_TRUE(t.ShowsCard(place, player[place]));
    const int dealer[] = {24, 50, 9, 22, 38};
    // After the showdown the open king, 24, has moved from place 9 to place 5, beside the other
    // king, so place 9 now holds the ace.
    for (int place = 5; place < 10; ++place) EXPECT_TRUE(t.ShowsCard(place, dealer[place - 5]));
    // The stakes and winnings.
    EXPECT_TRUE(t.ShowsChipAt(layout::kAnteBase, 1, 1));
    // The bet is twice the ante: $20 in $5 chips is four chips, so the top one is at place 3.
    EXPECT_TRUE(t.ShowsChipAt(layout::kBetBase, 3, 1));
    if (c.anteWinnings > 0) {
        EXPECT_TRUE(t.ShowsChipAt(layout::kAnteWinBase, 1, 1));
    } else {
        EXPECT_TRUE(t.StackPlaceEmpty(layout::kAnteWinBase));
    }
    // An even-money win on the $20 bet gives the same four chips as the bet itself. The push and
    // the unqualified dealer pay the bet nothing, so their place stays empty.
    if (c.betWinnings > 0) {
        EXPECT_TRUE(t.ShowsChipAt(layout::kBetWinBase, 3, 1));
    } else {
        EXPECT_TRUE(t.StackPlaceEmpty(layout::kBetWinBase));
    }
    // The largest winnings in these rows are four chips, far below the sixteen at which the panel
    // replaces the stack.
    EXPECT_FALSE(t.ShowsSprite(layout::kWinPanelPlace.x, layout::kWinPanelPlace.y,
                               layout::kWinPanel, layout::kWinPanelSize));
    EXPECT_EQ(t.s->game().context().round.paid, c.paid);
    // The ante counts as 0 as soon as the result is known, although its chips are still drawn
    // until the round closes.
    EXPECT_EQ(t.Ante(), 0);

    // The round closes: cards and stacks leave, and the next round begins.
    t.s->Click(kSurrenderButton.x, kSurrenderButton.y);
    ASSERT_TRUE(t.s->WaitState(ClientState::kAntePhase));
    t.s->Frames(2);
    // One click closes the round and opens the next: ENDPLAY and BEGINPLAY follow each other
    // without another input, which uses up all six scripted answers.
    EXPECT_EQ(t.Requests(), (Strings{"CLIENTINIT", "BEGINPLAY", "FIRSTDEAL", "PLAYERBET", "ENDPLAY",
                                     "BEGINPLAY"}));
    for (layout::Point base : {layout::kAnteBase, layout::kBetBase, layout::kAnteWinBase})
        EXPECT_TRUE(t.StackPlaceEmpty(base));
    // Called without a drawing of its own, AreaShows expects the bare table here, so leftovers of
    // any kind would fail it, not just the panel's picture.
    EXPECT_TRUE(t.AreaShows(layout::kWinPanelPlace.x, layout::kWinPanelPlace.y,
                            layout::kWinPanelSize.width, layout::kWinPanelSize.height + 10));
    EXPECT_TRUE(t.AreaShows(350, 220, 133, 113));  // the player's cards are gone
    // The next round is dealt from the other deck: its back lies in the shoe.
    EXPECT_EQ(t.s->game().context().view.DeckColour(), 1);
    const layout::FlyFrame shoe = layout::FlyingFrame(0, 1);
    EXPECT_TRUE(t.ShowsSprite(layout::kShoe.x, layout::kShoe.y, shoe.place, shoe.size));
}

// Gives each instance its row's name in place of an index. The test library accepts letters,
// digits and underscores here and needs the names to differ.
std::string ResultName(const ::testing::TestParamInfo<ResultCase>& info) {
    return info.param.name;
}

// Starting from $1000 with an ante of $10 and a bet of $20: a win adds 10 + 20 for $1030, a loss
// takes both for $970, an unqualified dealer pays the ante alone for $1010, and a push leaves
// $1000.
INSTANTIATE_TEST_SUITE_P(
    Client, Results,
    ::testing::Values(ResultCase{"WonSmall", 0, 1030, "../wav/PlyWins.wav", 10, 20, true},
                      ResultCase{"Lost", 1, 970, "../wav/DeaWins.wav", 0, 0, false},
                      ResultCase{"NotQualified", 2, 1010, "../wav/dnq.wav", 10, 0, true},
                      ResultCase{"Push", 3, 1000, "../wav/Push.wav", 0, 0, true}),
    ResultName);

// Winnings of sixteen chips or more: an ante of $499 paid 3 to 1 on its $998 bet wins
// $2994, five $500, four $100, three $25, three $5 and four $1 chips.
TEST(Round, BigWinningsShowTheYouWinPanel) {
    // The first five cards hold three twos (0, 13, 26), which pay 3 to 1. $3000 less $499 leaves
    // $2501; the final $6493 is that plus the ante back, $499 on the ante and $998 back in effect
    // as nothing more, so 2501 + 998 + 2994.
    CsSession t(CsSession::Scripted(
        {"command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=3000&MINBET=5&MAXBET=500",
         "command=BEGINPLAYANSWER&answer=ok&MONEYAMOUNT=3000",
         "command=FIRSTDEALANSWER&answer=ok&FIRSTCARDS=0,13,26,5,6,24&MONEYLEFT=2501.000000",
         "command=PLAYERBETANSWER&answer=ok&SECONDCARDS=38,50,9,22,0,6493.000000"}));
    ASSERT_TRUE(t.StartToAnte());
    // 400 + 75 + 20 + 4 makes $499 out of fifteen chips. No amount on the way passes the third of
    // $3000 or the largest ante, so no box comes up.
    for (int dollars : {100, 100, 100, 100, 25, 25, 25, 5, 5, 5, 5, 1, 1, 1, 1}) t.Chip(dollars);
    ASSERT_EQ(t.Ante(), 499);
    t.s->Key('d');
    ASSERT_TRUE(t.s->WaitState(ClientState::kChoice));
    t.s->Click(kBetButton.x, kBetButton.y);
    ASSERT_TRUE(t.s->WaitState(ClientState::kWaitContinue));
    // $2994 needs 5 + 4 + 3 + 3 + 4 = 19 chips, past the limit of fifteen for a stack, so the
    // panel is shown instead.
    EXPECT_TRUE(t.s->game().context().view.WinPanelShown());
    // The panel down to its plate, which lies over its foot.
    EXPECT_TRUE(t.ShowsSprite(
        layout::kWinPanelPlace.x, layout::kWinPanelPlace.y, layout::kWinPanel,
        {layout::kWinPanelSize.width, layout::kTextPlatePlace.y - layout::kWinPanelPlace.y}));
    const std::string text = "You win $2994";
    const gk::ModuleGraphics& g = t.Graphics();
    // The plate is cut to the text: as wide as the text in this font plus 7, and 2 higher than the
    // font. A shorter amount would therefore give a narrower plate.
    const int width = g.font.TextWidth(text) + 7;
    const layout::Point plate = layout::kTextPlatePlace;
    EXPECT_TRUE(t.AreaShows(plate.x, plate.y, width, g.font.Height() + 2, [&](gk::ScreenBuffer& b) {
        // The expected picture is drawn in the order of its layers: panel, plate, plate edge,
        // text. Each covers part of the one before, so another order would not match.
        b.DrawFixed(layout::kWinPanelPlace.x, layout::kWinPanelPlace.y, g.data, layout::kWinPanel.x,
                    layout::kWinPanel.y, layout::kWinPanelSize.width, layout::kWinPanelSize.height,
                    t.SpriteKey());
        b.DrawFixed(plate.x, plate.y, g.data, layout::kTextPlate.x, layout::kTextPlate.y, width,
                    g.font.Height() + 2, gk::MakeKey(0));
        // The plate's own right edge is cut off by the narrowed width, so its leftmost column is
        // drawn again as the last one to close the frame.
        b.DrawFixed(plate.x + width - 1, plate.y, g.data, layout::kTextPlate.x,
                    layout::kTextPlate.y, 1, g.font.Height() + 2, gk::MakeKey(0));
        b.DrawText(text, layout::kWinTextPlace.x, layout::kWinTextPlace.y, g.font, g.font.Key());
    }));
    // The picture is written only when the variable names a directory; the result of the test does
    // not depend on it.
    if (const char* dir = std::getenv("CS_SHOT_DIR"))
        t.s->Shot(std::string(dir) + "/cs-you-win.png");
    // The ante's winnings beside it as a stack.
    EXPECT_TRUE(t.ShowsChipAt(layout::kAnteWinBase, 14, 0));
}

TEST(Round, ASurrenderSkipsTheTurnAndTheAnteGoesToTheDealer) {
    CsSession t(CsSession::Scripted(
        {kInit, kBegin, kFirst, "command=PLAYERSURANSWER&answer=ok", kEnd, kBegin}));
    ASSERT_TRUE(t.StartToAnte());
    t.Chip(5);
    t.s->Key('d');
    ASSERT_TRUE(t.s->WaitState(ClientState::kChoice));
    t.s->Click(kSurrenderButton.x, kSurrenderButton.y);
    ASSERT_TRUE(t.s->WaitState(ClientState::kWaitContinue));
    EXPECT_EQ(t.Heard("../wav/DeaWins.wav"), 1);
    // The dealer's hidden cards are not sent after a surrender, so none is turned and places 5 to
    // 8 keep their backs.
    EXPECT_EQ(t.Heard("../wav/csturn.wav"), 0);
    EXPECT_TRUE(t.StackPlaceEmpty(layout::kBetBase));
    // The lost ante stays on the table until the round is closed, and is gone when the next ante
    // phase begins.
    EXPECT_TRUE(t.ShowsChipAt(layout::kAnteBase, 0, 1));
    for (int place = 5; place < 9; ++place) EXPECT_TRUE(t.ShowsBack(place));
    EXPECT_FALSE(t.s->game().context().round.paid);
    t.s->Key('x');  // any key presses "Start a new game"
    ASSERT_TRUE(t.s->WaitState(ClientState::kAntePhase));
    // PLAYERSUR takes the place of PLAYERBET; the rest of the round's requests are those of a
    // played hand.
    EXPECT_EQ(t.Requests(), (Strings{"CLIENTINIT", "BEGINPLAY", "FIRSTDEAL", "PLAYERSUR", "ENDPLAY",
                                     "BEGINPLAY"}));
    EXPECT_TRUE(t.StackPlaceEmpty(layout::kAnteBase));
}

TEST(Round, WithoutTheNewGameOptionAClickAnywhereContinues) {
    for (bool newGame : {false, true}) {
        // The script is built inside the loop because each session plays the whole round and needs
        // all six answers again.
        shot::SessionOptions options = CsSession::Scripted(
            {kInit, kBegin, kFirst, "command=PLAYERSURANSWER&answer=ok", kEnd, kBegin});
        options.gameCfg = GameCfg(newGame);
        CsSession t(options);
        ASSERT_TRUE(t.StartToAnte());
        t.Chip(5);
        t.s->Key('d');
        ASSERT_TRUE(t.s->WaitState(ClientState::kChoice));
        t.s->Click(kSurrenderButton.x, kSurrenderButton.y);
        ASSERT_TRUE(t.s->WaitState(ClientState::kWaitContinue));
        EXPECT_EQ(t.ButtonEnabled(layout::kNewGame), newGame);
        EXPECT_EQ(t.s->game().context().status.Pending(),
                  newGame ? "Press new game to continue" : "Press anywhere to continue");
        // The felt has no button under it. With the option on, this click must do nothing; with it
        // off, it closes the round.
        t.s->Click(kEmptyFelt.x, kEmptyFelt.y);
        t.s->Frames(5);
        // Both settings are checked at once: with the option the state is still waiting, without
        // it the state has moved on.
        EXPECT_EQ(t.s->state() == ClientState::kWaitContinue, newGame) << newGame;
        if (newGame) {
            t.s->Click(kSurrenderButton.x, kSurrenderButton.y);
            t.s->Frames(1);
            EXPECT_NE(t.s->state(), ClientState::kWaitContinue);
        }
    }
}

TEST(Round, LeavingFromTheAntePhaseEndsTheRoundAndExits) {
    // No first deal is scripted: ENDPLAY straight from the ante phase ends the round, and
    // CLIENTEXIT follows it.
    CsSession t(CsSession::Scripted({kInit, kBegin, kEnd, "command=CLIENTEXITANSWER&answer=ok"}));
    ASSERT_TRUE(t.StartToAnte());
    // The reply is set before the key, because the question comes up while the key is being
    // handled.
    t.s->Answer(plat::IDOK);
    t.s->VirtualKey(plat::VK_ESCAPE);
    t.s->Frames(100);
    EXPECT_EQ(t.Requests(), (Strings{"CLIENTINIT", "BEGINPLAY", "ENDPLAY", "CLIENTEXIT"}));
    ASSERT_FALSE(t.Boxes().empty());
    EXPECT_EQ(t.Boxes()[0].text, "Return to main menu?");
    EXPECT_EQ(t.Boxes()[0].caption, "Caribbean Poker");
    EXPECT_TRUE(t.s->Ended());
}

TEST(Round, LeavingAtTheRoundsEndClosesItAndLeavesFromTheNextAntePhase) {
    // Eight answers, since leaving here goes the long way: the finished round is closed, a new one
    // is begun, and that one is ended from its ante phase before CLIENTEXIT.
    CsSession t(CsSession::Scripted({kInit, kBegin, kFirst, "command=PLAYERSURANSWER&answer=ok",
                                     kEnd, kBegin, kEnd, "command=CLIENTEXITANSWER&answer=ok"}));
    ASSERT_TRUE(t.StartToAnte());
    t.Chip(5);
    t.s->Key('d');
    ASSERT_TRUE(t.s->WaitState(ClientState::kChoice));
    t.s->Click(kSurrenderButton.x, kSurrenderButton.y);
    ASSERT_TRUE(t.s->WaitState(ClientState::kWaitContinue));
    // One OK is enough. The wish to leave is remembered over the close of the round and acted on
    // in the next ante phase without another click.
    t.s->Answer(plat::IDOK);
    t.s->VirtualKey(plat::VK_ESCAPE);
    t.s->Frames(300);
    EXPECT_TRUE(t.s->Ended());
    EXPECT_EQ(t.Requests(), (Strings{"CLIENTINIT", "BEGINPLAY", "FIRSTDEAL", "PLAYERSUR", "ENDPLAY",
                                     "BEGINPLAY", "ENDPLAY", "CLIENTEXIT"}));
    // The plea for an ante is not made to a player who is leaving.
    EXPECT_EQ(t.Heard("../wav/anteplea.wav"), 1);
}

TEST(Round, LeavingIsRefusedWhileTheCardsAreOut) {
    // The script ends with the first deal, as a refused exit must send nothing to the server.
    CsSession t(CsSession::Scripted({kInit, kBegin, kFirst}));
    ASSERT_TRUE(t.StartToAnte());
    t.Chip(5);
    t.s->Key('d');
    ASSERT_TRUE(t.s->WaitState(ClientState::kChoice));
    t.s->VirtualKey(plat::VK_ESCAPE);
    ASSERT_EQ(t.Boxes().size(), 1u);
    EXPECT_EQ(t.Boxes()[0].text, "You can't quit at this point");
    // The refusal leaves no request behind; otherwise the game would leave by itself at the next
    // ante phase.
    EXPECT_EQ(t.s->record().quitRequest, 0);
}

// The last ante travels in the button log as 10001 with the ante in its step: a restored
// game's entry sets it, and every round's first request carries it on.
TEST(Restore, TheLastAnteComesBackFromTheReplayedEntry) {
    // The step 10050 is 10000 plus the last ante of $50, and the entry arrives with the answer to
    // BEGINPLAY.
    CsSession t(CsSession::Scripted({kInit, kBegin + "&BTN=10001&STE=10050&VAL=0.000000", kFirst}));
    ASSERT_TRUE(t.StartToAnte());
    EXPECT_EQ(t.s->record().lastAnte, 50);
    // The restored $50 is used in place of the smallest ante of $5, which the same click gives in
    // a new game.
    t.s->Click(kAnteSpot.x, kAnteSpot.y);
    EXPECT_EQ(t.Ante(), 50);
    t.Chip(25);
    t.s->Key('d');
    ASSERT_TRUE(t.s->WaitState(ClientState::kChoice));
    // The ante sent is 50 + 25 = $75, but the log entry in the same request still says 10050: it
    // describes the last ante as it stood when this round began.
    const std::string sent = t.Sent("FIRSTDEAL");
    EXPECT_NE(sent.find("ANTE=75.000000"), std::string::npos) << sent;
    EXPECT_NE(sent.find("BTN=10001&STE=10050&VAL=0.000000"), std::string::npos) << sent;
    // The ante spot's click and the chip are recorded as clicks; Deal as well.
    EXPECT_NE(sent.find("BTN=12&"), std::string::npos) << sent;
    // The & behind the number matters: without it BTN=6 would also be found in a longer number
    // such as 60.
    EXPECT_NE(sent.find("BTN=6&"), std::string::npos) << sent;
    EXPECT_NE(sent.find("BTN=9&"), std::string::npos) << sent;
    // The new ante becomes the last one with the deal, not at the end of the round.
    EXPECT_EQ(t.s->record().lastAnte, 75);
}

// --- the animation option ---------------------------------------------------------------------

// Frames from Deal to the choice, and from "Start a new game" to the next ante phase.
std::pair<int, int> RoundFrames(bool animations) {
    shot::SessionOptions options = CsSession::Scripted(
        {kInit, kBegin, kFirst, "command=PLAYERSURANSWER&answer=ok", kEnd, kBegin});
    if (!animations)
        options.casinoCfg = std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0, 1, 0, 0, 0};
    CsSession t(options);
    // The test library's fatal assertions return nothing and cannot be used in a function with a
    // result, so -1 stands for a part that was not reached.
    if (!t.StartToAnte())
        return {-1, -1};
    t.Chip(5);
    t.s->Key('d');
    int dealt = 0;
    // The limit of 1000 frames ends the loop when the choice never comes, so a stuck round fails a
    // check instead of hanging the tests.
    while (t.s->state() != ClientState::kChoice && dealt < 1000) {
        t.s->Frames(1);
        ++dealt;
    }
    EXPECT_TRUE(t.ShowsCard(9, 24));
    t.s->Click(kSurrenderButton.x, kSurrenderButton.y);
    if (!t.s->WaitState(ClientState::kWaitContinue))
        return {dealt, -1};
    t.s->Click(kSurrenderButton.x, kSurrenderButton.y);
    int closed = 0;
    while (t.s->state() != ClientState::kAntePhase && closed < 1000) {
        t.s->Frames(1);
        ++closed;
    }
    EXPECT_TRUE(t.StackPlaceEmpty(layout::kAnteBase));
    return {dealt, closed};
}

// The same surrendered round is timed twice. The frame counts are compared with ranges, because a
// few frames also pass while requests are answered.
TEST(AnimationOption, OffLaysEveryCardAndStackInAFrameOfItsOwn) {
    const auto [dealtAnimated, closedAnimated] = RoundFrames(true);
    const auto [dealt, closed] = RoundFrames(false);
    // Ten cards of eleven frames each from the shoe; without the flights a frame a card.
    EXPECT_GE(dealtAnimated, 10 * 11);
    EXPECT_GE(dealt, 10);
    // Ten cards at a frame each leave up to six frames for everything else between Deal and the
    // choice.
    EXPECT_LE(dealt, 16);
    // Two hands gathered and four stacks: a frame each without the animations.
    EXPECT_GE(closedAnimated, 5 + 8 + 5 + 5 + 7);
    // With the animations the close takes at least 5 + 8 + 5 + 5 + 7 = 30 frames, so a limit of 20
    // cannot be met unless the flights are really left out.
    EXPECT_LE(closed, 20);
}

// Chips and buttons are effects, the dealer's plea and the card sounds are voice samples;
// each follows its own option.
TEST(SoundOptions, EffectsAndVoicesFollowTheirOwnSwitch) {
    struct Case {
        bool effects, voice;
    };
    // Exactly one switch is on in each case, so a sound that follows the wrong one is caught
    // twice: heard where it must be silent, and missing where it must be heard.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        shot::SessionOptions options = CsSession::Scripted({kInit, kBegin, kFirst});
        options.casinoCfg = std::vector<std::uint8_t>{
            1, 0, 1, 0, static_cast<std::uint8_t>(c.effects), 0, 1, 0, 0, 0};
        // The two switches live in different settings: effects in the casino's, voice in the
        // game's own.
        options.gameCfg = std::vector<std::uint8_t>{static_cast<std::uint8_t>(c.voice), 0, 1, 0};
        CsSession t(options);
        ASSERT_TRUE(t.StartToAnte());
        t.Chip(5);
        t.s->Click(kDealButton.x, kDealButton.y);
        ASSERT_TRUE(t.s->WaitState(ClientState::kChoice));
        EXPECT_EQ(t.Heard("../wav/chip.wav"), c.effects ? 1 : 0);
        EXPECT_EQ(t.Heard("../wav/button.wav"), c.effects ? 1 : 0);
        EXPECT_EQ(t.Heard("../wav/anteplea.wav"), c.voice ? 1 : 0);
        EXPECT_EQ(t.Heard("../wav/csdeal.wav"), c.voice ? 10 : 0);
    }
}

// --- malformed answers ------------------------------------------------------------------------

struct AnswerCase {
    const char* name;
    // The last answer is the bad one. The length of the list is also the number of requests
    // expected, since nothing may be sent after it.
    std::deque<std::string> answers;
    int play;  // 0 none, 1 deal an ante of $5, 2 and bet, 3 and surrender
    // The full text of the box: the client's own message and, where the server gave an errormsg, a
    // second line with that.
    std::string report;
};

class AnswerChecks : public ::testing::TestWithParam<AnswerCase> {};

// Drives each case just far enough to receive its bad answer, then expects one box and the end of
// the module.
TEST_P(AnswerChecks, EndTheModuleWithTheirOwnText) {
    const AnswerCase& c = GetParam();
    CsSession t(CsSession::Scripted(c.answers));
    // Start is used instead of StartToAnte, because the cases with play 0 fail before there is an
    // ante phase to wait for.
    ASSERT_TRUE(t.s->Start());
    if (c.play > 0) {
        ASSERT_TRUE(t.s->WaitState(ClientState::kAntePhase));
        t.s->Frames(1);
        t.Chip(5);
        t.s->Key('d');
    }
    if (c.play > 1) {
        ASSERT_TRUE(t.s->WaitState(ClientState::kChoice));
        // Only 2 and 3 get here: 2 bets, 3 surrenders.
        const layout::Point p = c.play == 2 ? kBetButton : kSurrenderButton;
        t.s->Click(p.x, p.y);
        t.s->Frames(200);
        t.s->Key('x');  // on to the round's close where it got there
    }
    t.s->Frames(300);
    EXPECT_TRUE(t.s->Ended());
    // The fatal state tells this end from an ordinary exit, which also ends the session.
    EXPECT_EQ(t.s->state(), ClientState::kFatalLeaving);
    const auto& boxes = t.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "FATAL ERROR");
    EXPECT_EQ(boxes[0].text, c.report);
    // The record keeps the first line without its CLIENT: prefix. Where the report has no line
    // break, find gives npos and substr takes the whole text.
    EXPECT_EQ("CLIENT: " + t.s->record().message, c.report.substr(0, c.report.find('\n')));
    EXPECT_EQ(t.Requests().size(), c.answers.size());
}

std::string AnswerName(const ::testing::TestParamInfo<AnswerCase>& info) {
    return info.param.name;
}

// The rows go through the waits in order of play, with a wrong command name, a missing or
// unreadable tag, or a refusal. In an errormsg the plus signs stand for spaces, so Ante+is+less is
// shown as Ante is less.
INSTANTIATE_TEST_SUITE_P(
    Client, AnswerChecks,
    ::testing::Values(
        AnswerCase{"InitWrongName",
                   {"command=BEGINPLAYANSWER&answer=ok"},
                   0,
                   "CLIENT: CLIENTINITANSWER: Invalid answerstring: wanted CLIENTINITANSWER"},
        AnswerCase{"InitNoMaxBet",
                   {"command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=100&MINBET=5"},
                   0,
                   "CLIENT: WAITCLIENTINITANSWER: Can't find tag MAXBET"},
        AnswerCase{"BeginFailed",
                   {kInit, "command=BEGINPLAYANSWER&answer=fail&errormsg=DB_NOT_ENOUGH_MONEY_ERR"},
                   0,
                   "CLIENT: WAITBEGINPLAY: Answer != ok\nSERVER: DB_NOT_ENOUGH_MONEY_ERR"},
        AnswerCase{"BeginBadMoney",
                   {kInit, "command=BEGINPLAYANSWER&answer=ok&MONEYAMOUNT=none"},
                   0,
                   "CLIENT: WAITBEGINPLAYANSWER: Can't get moneyAmount"},
        AnswerCase{"FirstDealRefused",
                   {kInit, kBegin,
                    "command=FIRSTDEALANSWER&answer=fail&errormsg=Ante+is+less+than+1/3+of+total"},
                   1,
                   "CLIENT: WAITFIRSTDEAL: Answer != ok\nSERVER: Ante is less than 1/3 of total"},
        AnswerCase{"FirstDealNoMoney",
                   {kInit, kBegin, "command=FIRSTDEALANSWER&answer=ok&FIRSTCARDS=1,2,3,4,5,6"},
                   1,
                   "CLIENT: WAITFIRSTDEAL: Can't find tag MONEYLEFT"},
        AnswerCase{"SurrenderWrongName",
                   {kInit, kBegin, kFirst, "command=PLAYERBETANSWER&answer=ok"},
                   3,
                   "CLIENT: WAITSURRENDERANSWER: Invalid answerstring: wanted PLAYERSURANSWER"},
        AnswerCase{"BetNoCards",
                   {kInit, kBegin, kFirst, "command=PLAYERBETANSWER&answer=ok"},
                   2,
                   "CLIENT: WAITBETANSWER: Can't find tag PLAYERCARD"},
        AnswerCase{"BetFailed",
                   {kInit, kBegin, kFirst,
                    "command=PLAYERBETANSWER&answer=fail&errormsg=UNKNOWN+LAME-O-RIBBEAN+ERROR!"},
                   2,
                   "CLIENT: WAITBETANSWER: Answer != ok\nSERVER: UNKNOWN LAME-O-RIBBEAN ERROR!"},
        AnswerCase{"EndPlayFailed",
                   {kInit, kBegin, kFirst, "command=PLAYERSURANSWER&answer=ok",
                    "command=ENDPLAYANSWER&answer=fail&errormsg=gone"},
                   3,
                   "CLIENT: WAITENDPLAYANSWER: Answer != ok\nSERVER: gone"}),
    AnswerName);

}  // namespace
}  // namespace cstest
