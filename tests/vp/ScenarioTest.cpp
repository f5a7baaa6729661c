// Whole rounds of the machine through its window: clicks and keys in, the messages, the
// three pots, the sounds and the picture out.
#include <gtest/gtest.h>

#include "VP/protocol/Texts.h"
#include "VP/rules/HandCodes.h"
#include "tests/vp/VpSession.h"

namespace vptest {
namespace {

using vp::ClientState;

const std::string kCoinIn = "../wav/CoinIn.wav";
const std::string kCashOut = "../wav/CashOut.wav";
const std::string kFlip = "../wav/FlipCard.wav";
const std::string kHold = "../wav/Hold.wav";
const std::string kVpButton = "../wav/VpBtn.wav";

// Follows the three pots through a chain of presses, so each amount depends on the steps before
// it. The $25 come out of the 1000 outside, and the two $1 coins out of the credits.
TEST(BetRules, InsertBetAndCoinValueMoveMoneyBetweenThePotsOnly) {
    VpSession t;
    ASSERT_TRUE(t.StartBetting());
    EXPECT_DOUBLE_EQ(t.pots().money, 1000);
    EXPECT_FALSE(t.Enabled(L::kBetOne));
    EXPECT_FALSE(t.Enabled(L::kDeal));
    // Before this press there are no credits, so neither a bet nor a deal is possible.
    t.Press(L::kInsert25);
    EXPECT_DOUBLE_EQ(t.pots().money, 975);
    EXPECT_DOUBLE_EQ(t.pots().credits, 25);
    EXPECT_EQ(t.Heard(kCoinIn), 1);
    t.Press(L::kBetOne);
    t.Press(L::kBetOne);
    EXPECT_DOUBLE_EQ(t.pots().bet, 2);
    EXPECT_DOUBLE_EQ(t.pots().credits, 23);
    EXPECT_TRUE(t.Enabled(L::kDeal));
    EXPECT_TRUE(t.ColumnLit(2));
    // The coin value goes to $5: the two $1 coins come back, the bet is empty.
    t.Press(L::kCoinFive);
    EXPECT_DOUBLE_EQ(t.pots().bet, 0);
    EXPECT_DOUBLE_EQ(t.pots().credits, 25);
    EXPECT_DOUBLE_EQ(t.m().CoinValue(), 5);
    EXPECT_TRUE(t.Shows(L::kCoinValuePlaces[2], L::kCoinValueSelected[2], L::kCoinValueSize));
    EXPECT_FALSE(t.ColumnLit(2));
    // Five $5 coins are covered exactly: "Bet max" may be used. With one coin bet it still
    // may; after a $1 loss of cover it may not, while "Bet 1 coin" still may.
    EXPECT_TRUE(t.Enabled(L::kBetMax));
    t.Press(L::kBetOne);
    EXPECT_TRUE(t.Enabled(L::kBetMax));
    t.Press(L::kCoinDollar);  // back to $1: the $5 coin returns
    EXPECT_DOUBLE_EQ(t.pots().credits, 25);
    // Sets up a bet that can go on but cannot be filled. Cashing out empties the credits, and 1 +
    // 4 * 5 makes 21, so one $5 coin can be bet and leaves 16.
    t.Press(L::kCoinFive);
    t.Press(L::kCashOut);
    t.Press(L::kInsert1);
    t.Press(L::kInsert5);
    t.Press(L::kInsert5);
    t.Press(L::kInsert5);
    t.Press(L::kInsert5);
    EXPECT_DOUBLE_EQ(t.pots().credits, 21);
    t.Press(L::kBetOne);
    EXPECT_FALSE(t.Enabled(L::kBetMax));  // 4 coins of $5 missing, $16 in credits
    EXPECT_TRUE(t.Enabled(L::kBetOne));
    // Inserting, betting, changing the coin and cashing out are settled in the client. The server
    // has seen only the two requests that opened the game.
    EXPECT_EQ(t.Requests(), (std::vector<std::string>{"CLIENTINIT", "BEGINPLAY"}));
}

TEST(BetRules, InsertingMoreThanTheMoneyOutsideIsImpossible) {
    VpSession t({.balance = 400, .script = std::nullopt});
    ASSERT_TRUE(t.StartBetting());
    EXPECT_FALSE(t.Enabled(L::kInsert500));
    EXPECT_TRUE(t.Enabled(L::kInsert100));
    // Pressing the disabled button must change nothing and make no sound.
    t.Press(L::kInsert500);
    EXPECT_DOUBLE_EQ(t.pots().credits, 0);
    EXPECT_EQ(t.Heard(kCoinIn), 0);
    // Four times $100 uses up the 400 exactly, after which even the $1 insert is off.
    t.Press(L::kInsert100);
    t.Press(L::kInsert100);
    t.Press(L::kInsert100);
    t.Press(L::kInsert100);
    EXPECT_DOUBLE_EQ(t.pots().money, 0);
    EXPECT_FALSE(t.Enabled(L::kInsert1));
}

// The hands are five two-letter cards with a space between them, so card i starts at character 3 *
// i. The holds have one character per place and no spaces. The code is that of the final hand, and
// the coins are $1 each.
struct HandCase {
    const char* name;
    const char* first;
    const char* holds;  // "HH..." held places
    const char* final;
    int code;
    int coins;
};

class Hands : public ::testing::TestWithParam<HandCase> {};

TEST_P(Hands, DealAndDrawBookTheWinAndLightItsRow) {
    const HandCase& c = GetParam();
    // A coin is worth $1 here, so the table entry is also the dollars won. One coin on a full
    // house pays 7, and the balance becomes 1000 - 1 + 7 = 1006.
    const double staked = c.coins, won = vp::PayTableEntry(c.coins, c.code);
    // 1000 outside, 100 inserted, the stake taken, the win added: the server's balance.
    const double left = 1000 - staked + won;
    // The answers stand in the order of the requests. The second kBegin answers the next round,
    // which the client opens by itself before it is back at betting. The first deal reports code 0
    // whatever the cards are, since only the final code is checked.
    VpSession t({.script = std::deque<std::string>{kInit, kBegin, FirstDealAnswer(c.first, 0),
                                                   FinalDealAnswer(c.final, c.code, won, left),
                                                   kEnd, kBegin}});
    ASSERT_TRUE(t.StartBetting());
    t.Press(L::kInsert100);
    for (int k = 0; k < c.coins; ++k) t.Press(L::kBetOne);
    t.s->Key('d');
    ASSERT_TRUE(t.WaitState(ClientState::kHolding));
    // The right side is the expected beginning followed by the rest of what was really sent, so
    // only the beginning is compared and further tags may follow it. If the request were shorter
    // than that beginning, substr would throw.
    EXPECT_EQ(t.Sent("FIRSTDEAL"),
              gk::Format("command=FIRSTDEAL&BET=%f&COINVALUE=1.000000", staked) +
                  t.Sent("FIRSTDEAL")
                      .substr(std::string(
                                  gk::Format("command=FIRSTDEAL&BET=%f&COINVALUE=1.000000", staked))
                                  .size()));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(t.ShowsCard(i, std::string_view(c.first).substr(3 * i, 2)));
    // Collects the tags that the draw request must carry while the keys 1 to 5 set the holds, so
    // keys and request are checked against the same text.
    std::string holdTags;
    for (int i = 0; i < 5; ++i) {
        const bool held = c.holds[i] == 'H';
        if (held)
            t.s->Key(static_cast<char>('1' + i));
        holdTags += gk::Format("&HOLD%d=%s", i + 1, held ? "yes" : "no");
    }
    // The hold marks are read from the picture, so a frame has to be drawn after the keys.
    t.s->Frames(1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.ShowsHeld(i), c.holds[i] == 'H') << i;
    t.s->Key('d');
    ASSERT_TRUE(t.WaitState(ClientState::kBetting));
    // Again only the beginning is compared, because other tags may follow the holds.
    EXPECT_EQ(
        t.Sent("FINALDEAL").substr(0, std::string("command=FINALDEAL").size() + holdTags.size()),
        "command=FINALDEAL" + holdTags);
    // The stake leaves the credits and the win goes into them. The 900 outside stay as they were
    // after the insert.
    EXPECT_DOUBLE_EQ(t.pots().credits, 100 - staked + won);
    EXPECT_DOUBLE_EQ(t.pots().money, 900);
    EXPECT_DOUBLE_EQ(t.pots().won, won);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(t.ShowsCard(i, std::string_view(c.final).substr(3 * i, 2))) << i;
        EXPECT_FALSE(t.ShowsHeld(i)) << i;
    }
    // The column of the coins played and the row of the hand are still checked after the round,
    // though the bet itself is over by then.
    EXPECT_TRUE(t.ColumnLit(c.coins));
    EXPECT_EQ(t.RowSeenLit(), c.code);
    // The tray pays one cycle per two coins won, at least one.
    const int cycles = won == 0 ? 0 : std::clamp(static_cast<int>(won) / 2, 1, 10);
    // Ten cycles at about eight frames each fit into 90 frames, so the longest payout has ended
    // before the sounds are counted.
    t.s->Frames(90);
    EXPECT_EQ(t.Heard(kCashOut), cycles);
    // Even the row that holds all five cards hears a flip, from the first deal.
    EXPECT_GE(t.Heard(kFlip), 1);
    EXPECT_EQ(t.Requests(), (std::vector<std::string>{"CLIENTINIT", "BEGINPLAY", "FIRSTDEAL",
                                                      "FINALDEAL", "ENDPLAY", "BEGINPLAY"}));
}

std::string HandName(const ::testing::TestParamInfo<HandCase>& info) {
    return info.param.name;
}

// Each row gives the same card in both hands at every held place, as a real draw would. The
// scripted code must also fit the final cards, and the coins vary so that each of the five columns
// is used.
INSTANTIATE_TEST_SUITE_P(
    EveryCode, Hands,
    ::testing::Values(
        HandCase{"Nothing", "2C 7D 9H JS 4C", "...H.", "3C 8D TH JS 5C", vp::kNothing, 1},
        HandCase{"Jacks", "JC JD 9H 2S 4C", "HH...", "JC JD 5H 6S 7C", vp::kJacksOrBetter, 2},
        HandCase{"TwoPair", "JC JD 9H 9S 4C", "HHHH.", "JC JD 9H 9S 4D", vp::kTwoPair, 3},
        HandCase{"Trips", "QC QD QH 2S 4C", "HHH..", "QC QD QH 5S 7C", vp::kThreeOfAKind, 4},
        HandCase{"Straight", "4C 5D 6H 7S KC", "HHHH.", "4C 5D 6H 7S 8C", vp::kStraight, 5},
        HandCase{"Flush", "2H 5H 9H JH KC", "HHHH.", "2H 5H 9H JH 3H", vp::kFlush, 5},
        HandCase{"FullHouse", "KC KD KH 2S 2C", "HHHHH", "KC KD KH 2S 2C", vp::kFullHouse, 1},
        HandCase{"Quads", "7C 7D 7H 7S 2C", "HHHH.", "7C 7D 7H 7S 9D", vp::kFourOfAKind, 2},
        HandCase{"StraightFlush", "5S 6S 7S 8S 2C", "HHHH.", "5S 6S 7S 8S 9S", vp::kStraightFlush,
                 3},
        HandCase{"FiveCoinRoyal", "TS JS QS KS 2C", "HHHH.", "TS JS QS KS AS", vp::kRoyalFlush, 5}),
    HandName);

TEST(Holding, AllFiveOnTheCardsSoundsTheHoldAndDrawsNothing) {
    const std::string hand = "KC KD KH 2S 2C";
    // The first and the final answer carry the same hand, which is what a draw with all five cards
    // held must bring.
    VpSession t(
        {.script = std::deque<std::string>{kInit, kBegin, FirstDealAnswer(hand, 6),
                                           FinalDealAnswer(hand, 6, 7, 1006), kEnd, kBegin}});
    ASSERT_TRUE(t.StartBetting());
    t.Press(L::kInsert5);
    t.Press(L::kBetMax);  // 5 coins of $1 covered: bets and deals
    ASSERT_TRUE(t.WaitState(ClientState::kHolding));
    // The deal has already made flip sounds, so the count is taken here and only those of the draw
    // can change it.
    const int flipsBefore = t.Heard(kFlip);
    for (int i = 0; i < 5; ++i) t.PressCard(i);
    EXPECT_EQ(t.Heard(kHold), 5);
    EXPECT_EQ(t.Heard(kVpButton), 1);  // the Bet max press only
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(t.ShowsHeld(i));
    // Pressed on the button itself, a hold clicks instead and lets go of the card.
    t.Press(L::kHold1);
    EXPECT_EQ(t.Heard(kVpButton), 2);
    EXPECT_FALSE(t.ShowsHeld(0));
    // Place 1 was let go just above. It is held again so that the draw replaces nothing.
    t.PressCard(0);
    t.Press(L::kDeal);
    // The limit of 20 is short on purpose: with no card to turn, the client must get past the draw
    // without waiting for an animation.
    ASSERT_TRUE(t.WaitState(ClientState::kSendEndPlay, 20));
    EXPECT_EQ(t.Heard(kFlip), flipsBefore);  // nothing turned
    EXPECT_NE(t.Sent("FINALDEAL").find("HOLD1=yes&HOLD2=yes&HOLD3=yes&HOLD4=yes&HOLD5=yes"),
              std::string::npos);
    EXPECT_TRUE(t.ColumnLit(5));
}

// $1 would give half a cycle and is raised to 1, while $25 would give 12 and is cut to 10. These
// are the same limits as for a win.
TEST(CashOut, PaysOneTrayCyclePerTwoCoinsFromOneToTen) {
    struct Case {
        int insert;
        int cycles;
    } cases[] = {{L::kInsert1, 1}, {L::kInsert25, 10}};
    for (const auto& c : cases) {
        VpSession t;
        ASSERT_TRUE(t.StartBetting());
        t.Press(c.insert);
        const double credits = t.pots().credits;
        t.Press(L::kCashOut);
        EXPECT_DOUBLE_EQ(t.pots().credits, 0);
        EXPECT_DOUBLE_EQ(t.pots().money, 1000);
        EXPECT_FALSE(t.Enabled(L::kCashOut));
        // Allows eight frames for each cycle and five to spare, 13 frames for one cycle and 85 for
        // ten.
        t.s->Frames(8 * c.cycles + 5);
        EXPECT_EQ(t.Heard(kCashOut), c.cycles) << credits;
        EXPECT_TRUE(t.Shows(L::kCoinTray, L::kCoinTray, L::kPayout));  // the tray emptied
    }
}

TEST(Leaving, IsRefusedBetweenTheDealsAndCarriedOutWhenBetting) {
    VpSession t;
    ASSERT_TRUE(t.StartBetting());
    t.Press(L::kInsert5);
    t.Press(L::kBetOne);
    t.s->Key('d');
    ASSERT_TRUE(t.WaitState(ClientState::kHolding));
    // Between the deals the stake is taken and the hand is open, so the key brings a refusal and
    // leaves no request to quit behind.
    t.s->VirtualKey(plat::VK_ESCAPE);
    t.s->Frames(2);
    const auto& boxes = t.s->platform().MessageBoxes();
    // The size is asserted before boxes[0] is read, so a missing box fails the test instead of
    // reading past the end.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "You can't quit at this point!");
    EXPECT_EQ(boxes[0].caption, "Video Poker");
    EXPECT_EQ(t.record().quitRequest, 0);
    t.s->Key('d');
    ASSERT_TRUE(t.WaitState(ClientState::kBetting));
    t.s->Frames(1);
    // The reply is set before the press, because the press opens the box that needs it.
    t.s->Answer(plat::IDOK);
    t.Press(L::kExit);
    t.s->Frames(30);
    EXPECT_TRUE(t.s->Ended());
    const auto requests = t.Requests();
    // Guards the end() - 3 below, which needs at least three requests.
    ASSERT_GE(requests.size(), 3u);
    // The next round was already open when the player left, so it is closed with ENDPLAY before
    // CLIENTEXIT goes out.
    EXPECT_EQ(std::vector<std::string>(requests.end() - 3, requests.end()),
              (std::vector<std::string>{"BEGINPLAY", "ENDPLAY", "CLIENTEXIT"}));
}

// Here the confirmed wish to leave has to outlast several states. quitRequest is set during the
// deal, the player still gets to hold and draw, and the client leaves without another press once
// betting is reached.
TEST(Leaving, ConfirmedDuringTheDealIsCarriedOutOnceBettingIsReached) {
    VpSession t;
    ASSERT_TRUE(t.StartBetting());
    t.Press(L::kInsert5);
    t.Press(L::kBetMax);
    ASSERT_TRUE(t.WaitState(ClientState::kDealAnimation));
    t.s->Answer(plat::IDOK);
    t.s->VirtualKey(plat::VK_ESCAPE);
    t.s->Frames(1);
    ASSERT_EQ(t.s->platform().MessageBoxes().size(), 1u);
    EXPECT_EQ(t.s->platform().MessageBoxes()[0].text, "Return to main menu?");
    EXPECT_EQ(t.record().quitRequest, 1);
    ASSERT_TRUE(t.WaitState(ClientState::kHolding));
    // The hand has to be finished by the player, since the pending exit does not draw for him.
    t.s->Key('d');
    t.s->Frames(200);
    EXPECT_TRUE(t.s->Ended());
    const auto requests = t.Requests();
    ASSERT_GE(requests.size(), 4u);
    // The first ENDPLAY closes the hand that was played. The BEGINPLAY and ENDPLAY after it are
    // the next round, opened and closed at once because the exit was waiting.
    EXPECT_EQ(std::vector<std::string>(requests.end() - 4, requests.end()),
              (std::vector<std::string>{"ENDPLAY", "BEGINPLAY", "ENDPLAY", "CLIENTEXIT"}));
}

TEST(Animations, OffMeansNoCoinFlipOrTraySoundsAndTheCardsAtOnce) {
    VpSession t({.animations = false, .script = std::nullopt});
    ASSERT_TRUE(t.StartBetting());
    t.Press(L::kInsert25);
    t.Press(L::kBetMax);
    // As the animation is off, the hand must be ready within this short limit.
    ASSERT_TRUE(t.WaitState(ClientState::kHolding, 20));  // no flip to wait for
    for (int i = 0; i < 5; ++i) {
        // No script fixes the cards here, so the picture is compared with the hand in the client's
        // own record.
        EXPECT_TRUE(t.ShowsCard(i, t.record().hand[static_cast<unsigned>(i)].card)) << i;
        EXPECT_FALSE(t.ShowsBack(i)) << i;
    }
    t.s->Key('d');
    ASSERT_TRUE(t.WaitState(ClientState::kBetting));
    t.Press(L::kCashOut);
    t.s->Frames(20);
    // Money was inserted, cards were dealt and the credits paid out, so each of the three sounds
    // had its chance to play.
    EXPECT_EQ(t.Heard(kCoinIn), 0);
    EXPECT_EQ(t.Heard(kFlip), 0);
    EXPECT_EQ(t.Heard(kCashOut), 0);
}

TEST(TurnDown, TheNextInsertTurnsTheLastHandDownAndClearsTheWin) {
    const std::string first = "JC JD 9H 2S 4C", final = "JC JD 5H 6S 7C";
    // A pair of jacks with five coins pays 5, so the balance is 1000 - 5 + 5 = 1000 and the
    // credits go from 0 back to 5.
    VpSession t(
        {.script = std::deque<std::string>{kInit, kBegin, FirstDealAnswer(first, 1),
                                           FinalDealAnswer(final, 1, 5, 1000), kEnd, kBegin}});
    ASSERT_TRUE(t.StartBetting());
    t.Press(L::kInsert5);
    t.Press(L::kBetMax);
    ASSERT_TRUE(t.WaitState(ClientState::kHolding));
    t.s->Key('1');
    t.s->Key('2');
    t.s->Key('d');
    ASSERT_TRUE(t.WaitState(ClientState::kBetting));
    // A long wait shows that time alone does not clear the table. Only the next insert does.
    t.s->Frames(100);
    // The last hand stays: its cards, its win and the column of its five coins.
    EXPECT_DOUBLE_EQ(t.pots().lastBet, 5);
    EXPECT_DOUBLE_EQ(t.pots().won, 5);
    EXPECT_TRUE(t.ColumnLit(5));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(t.ShowsCard(i, std::string_view(final).substr(3 * i, 2)));
    t.Press(L::kInsert1);
    EXPECT_DOUBLE_EQ(t.pots().won, 0);
    EXPECT_DOUBLE_EQ(t.pots().lastBet, 0);
    EXPECT_FALSE(t.ColumnLit(5));
    // The places turn one after another, each five frames after the one before.
    EXPECT_TRUE(t.m().view.Flip().Running());
    // A second insert while they turn moves them on by an extra frame: one step more than
    // the frames of the press itself, which the first press shows (it started from 0).
    const int perPress = t.m().view.Flip().positions()[0];
    t.Press(L::kInsert1);
    EXPECT_EQ(t.m().view.Flip().positions()[0], 2 * perPress + vp::kFlipStep);
    // The 5 won and the two inserted dollars: the press that hurries the flip still counts as a
    // full insert.
    EXPECT_DOUBLE_EQ(t.pots().credits, 5 + 2);
    // The last place starts 4 * 5 = 20 frames after the first, so 40 frames leave it time to
    // finish.
    t.s->Frames(40);
    EXPECT_FALSE(t.m().view.Flip().Running());
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(t.ShowsBack(i)) << i;
        // The cards are gone from the record too, not just covered in the picture.
        EXPECT_FALSE(t.record().hand[static_cast<unsigned>(i)].card.IsValid()) << i;
    }
    EXPECT_EQ(t.RowSeenLit(), 0);
}

TEST(CoinValue, IsReadFromAndWrittenToTheMachinesOptionsFile) {
    {
        // This session starts from a saved $5 and changes it to a quarter. The block ends it
        // before the second one starts with a file of its own.
        VpSession t({.script = std::nullopt, .coinValue = 5.0});
        ASSERT_TRUE(t.StartBetting());
        EXPECT_DOUBLE_EQ(t.m().CoinValue(), 5);
        EXPECT_TRUE(t.Shows(L::kCoinValuePlaces[2], L::kCoinValueSelected[2], L::kCoinValueSize));
        t.Press(L::kCoinQuarter);
        t.s->Answer(plat::IDOK);
        t.Press(L::kExit);
        t.s->Frames(30);
        ASSERT_TRUE(t.s->Ended());
        EXPECT_DOUBLE_EQ(t.SavedCoinValue(), 0.25);
    }
    // Any other value starts as $1 and is written back so.
    VpSession t({.script = std::nullopt, .coinValue = 2.0});
    ASSERT_TRUE(t.StartBetting());
    EXPECT_DOUBLE_EQ(t.m().CoinValue(), 1);
    t.s->Answer(plat::IDOK);
    t.Press(L::kExit);
    t.s->Frames(30);
    ASSERT_TRUE(t.s->Ended());
    EXPECT_DOUBLE_EQ(t.SavedCoinValue(), 1);
}

TEST(Restore, ValuesReplayedWithTheRoundsOpeningAreTakenAndRecordedAgain) {
    // A restored game's server hands back the values the client recorded at this point.
    const std::string begin =
        kBegin +
        "&BTN=10002&STE=1000000&VAL=42.500000&BTN=10003&STE=1000000&VAL=5.000000&BTN=10004&"
        "STE=1000000&VAL=900.000000";
    // By the checks below, the value under 10002 goes to the credits, 10003 to the coin value and
    // 10004 to the money outside. Betting starts with these amounts instead of the usual 1000 and
    // $1.
    VpSession t(
        {.script = std::deque<std::string>{kInit, begin, FirstDealAnswer("2C 7D 9H JS 4C", 0)}});
    ASSERT_TRUE(t.StartBetting());
    EXPECT_DOUBLE_EQ(t.pots().credits, 42.5);
    EXPECT_DOUBLE_EQ(t.pots().money, 900);
    EXPECT_DOUBLE_EQ(t.pots().bet, 0);  // 0 was not handed back: left alone
    EXPECT_DOUBLE_EQ(t.m().CoinValue(), 5);
    EXPECT_TRUE(t.Shows(L::kCoinValuePlaces[2], L::kCoinValueSelected[2], L::kCoinValueSize));
    EXPECT_TRUE(t.Enabled(L::kBetOne));  // $42.50 covers a $5 coin
    t.Press(L::kBetOne);
    t.s->Key('d');
    t.s->Frames(5);
    // The next request carries the four values as they stood, then the click.
    const std::string sent = t.Sent("FIRSTDEAL");
    EXPECT_NE(sent.find("BTN=10001&STE=1000000&VAL=0.000000&BTN=10002&STE=1000000&VAL=42.500000&"
                        "BTN=10003&STE=1000000&VAL=5.000000&BTN=10004&STE=1000000&VAL=900.000000"),
              std::string::npos)
        << sent;
    // BET counts coins, so one $5 coin is sent as 1 and not as 5.
    EXPECT_NE(sent.find("BET=1.000000&COINVALUE=5.000000"), std::string::npos) << sent;
}

// The answers are given in the order of the requests, and the last one is the faulty one. The
// report is the whole text of the box.
struct AnswerCase {
    const char* name;
    std::deque<std::string> answers;
    std::string report;
};

class AnswerChecks : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerChecks, EndTheModuleWithOneFatalBox) {
    const AnswerCase& c = GetParam();
    VpSession t({.script = c.answers});
    // Start is used and not StartBetting, because some rows fail before betting is reached.
    ASSERT_TRUE(t.s->Start());
    // The waits are conditions and not assertions, since each row stops at its own point. Rows
    // with a bad opening skip the whole block, and those with a bad first deal skip only the draw.
    if (t.WaitState(ClientState::kBetting, 30)) {
        t.s->Frames(1);
        t.Press(L::kInsert5);
        t.Press(L::kBetMax);
        if (t.WaitState(ClientState::kHolding, 200))
            t.s->Key('d');
    }
    // Leaves enough frames for the draw, the end of the round and the shutdown, whichever of them
    // the row still reaches.
    t.s->Frames(300);
    EXPECT_TRUE(t.s->Ended());
    const auto& boxes = t.s->platform().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "FATAL ERROR");
    EXPECT_EQ(boxes[0].text, c.report);
    // There must be as many requests as scripted answers, so nothing more is sent after the faulty
    // one, not even CLIENTEXIT.
    EXPECT_EQ(t.Requests().size(), c.answers.size());
}

std::string AnswerName(const ::testing::TestParamInfo<AnswerCase>& info) {
    return info.param.name;
}

// A good first deal, shared by the rows that are meant to fail later. It is a text and has nothing
// to do with the button L::kDeal.
const std::string kDeal = FirstDealAnswer("2C 7D 9H JS 4C", 0);

// The rows go one request deeper as they follow a round. CardsOutOfOrder shows that tags are read
// forward only: looking for CARD1 passes CARD2, which is then reported as missing. When a failed
// answer carries an errormsg, the box adds it on a second line after SERVER, as in BeginFails.
// EndPlayFails sends none, so only the client's line appears.
INSTANTIATE_TEST_SUITE_P(
    EveryGroup, AnswerChecks,
    ::testing::Values(
        AnswerCase{"InitName",
                   {"command=BEGINPLAYANSWER&answer=ok"},
                   "CLIENT: CLIENTINITANSWER: Invalid answerstring: wanted CLIENTINITANSWER"},
        AnswerCase{"InitMoney",
                   {"command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=lots"},
                   "CLIENT: WAITCLIENTINITANSWER: Can't get moneyamount"},
        AnswerCase{"BeginFails",
                   {kInit, "command=BEGINPLAYANSWER&answer=fail&errormsg=Database+offline"},
                   "CLIENT: WAITBEGINPLAY: Answer != ok\nSERVER: Database offline"},
        AnswerCase{
            "NoWonNr",
            {kInit, kBegin, "command=FIRSTDEALANSWER&answer=ok" + CardTags("2C 7D 9H JS 4C")},
            "CLIENT: WAITFIRSTDEAL: Can't find tag WONNR"},
        AnswerCase{"CardsOutOfOrder",
                   {kInit, kBegin,
                    "command=FIRSTDEALANSWER&answer=ok&WONNR=0&CARD2=&TYPE=CLUB&VALUE=3&CARD1=&"
                    "TYPE=CLUB&VALUE=4"},
                   "CLIENT: Can't find tag CARD2"},
        AnswerCase{"BadCard",
                   {kInit, kBegin, "command=FIRSTDEALANSWER&answer=ok&WONNR=0&CARD1=&TYPE=STAR"},
                   "CLIENT: Can't get CARD1 data"},
        AnswerCase{"FinalName",
                   {kInit, kBegin, kDeal, "command=ENDPLAYANSWER&answer=ok"},
                   "CLIENT: WAITFINALDEALANSWER: Invalid answerstring: wanted FINALDEALANSWER"},
        AnswerCase{"NoMoneyWon",
                   {kInit, kBegin, kDeal,
                    "command=FINALDEALANSWER&answer=ok" + CardTags("2C 7D 9H JS 4C") +
                        "&WONNR=0&MONEYLEFT=995"},
                   "CLIENT: WAITFINALDEALANSWER: Can't find tag MONEYWON"},
        AnswerCase{"BadMoneyLeft",
                   {kInit, kBegin, kDeal,
                    "command=FINALDEALANSWER&answer=ok" + CardTags("2C 7D 9H JS 4C") +
                        "&WONNR=0&MONEYWON=0&MONEYLEFT=x"},
                   "CLIENT: WAITFINALDEALANSWER: Can't get moneyAmount"},
        AnswerCase{"EndPlayFails",
                   {kInit, kBegin, kDeal, FinalDealAnswer("2C 7D 9H JS 4C", 0, 0, 995),
                    "command=ENDPLAYANSWER&answer=fail"},
                   "CLIENT: WAITENDPLAYANSWER: Answer != ok"}),
    AnswerName);

}  // namespace
}  // namespace vptest
