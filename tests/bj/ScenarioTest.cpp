// Whole rounds of the Black Jack module on the headless backend, played through the
// window with clicks and keys, against its built-in server and a relaying main client.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bj/client/Results.h"
#include "bj/rules/HandRules.h"
#include "bj/table/TableView.h"
#include "gamekit/server/DbCodes.h"
#include "tests/bj/BjSession.h"
#include "tests/bj/SeedSearch.h"

namespace bjtest {
namespace {

using Cards = std::vector<gk::Card>;
using Strings = std::vector<std::string>;
using bj::kAce;

// Both cards must be other than aces, so the sum of points is the one possible total. The range
// includes both ends: a king and a seven make 17 and pass for 17 to 20, while an ace and a six do
// not, although they can also count as 17.
bool HardTotal(const gk::Card& a, const gk::Card& b, int low, int high) {
    const int total = Points(a) + Points(b);
    return a.value != kAce && b.value != kAce && total >= low && total <= high;
}

// Mostly asked of the dealer's up card, to keep the insurance question out of rounds that are
// about something else. Asked of a drawn card, it keeps a player's total hard, so that plain
// addition of points gives the real total.
bool NoAce(const gk::Card& c) {
    return c.value != kAce;
}

// Predicts what a standing hand returns by playing the dealer out on the known deck. `next` is the
// index of the first card not yet dealt: 3 when the player stands at once, 4 after one extra card.
// The dealer starts from c[2], and the empty pile stands in the place of a second hand.
double FactorAfterStanding(const Cards& c, std::size_t next, const gk::CardPile& hand) {
    const gk::CardPile dealer = DealerFinal(c, next, c[2], false, hand, gk::CardPile{});
    return bj::ResultFactor(hand, dealer, false);
}

// One row of the parameterised test: a condition on the deck, the keys that play the round, and
// what must come out. `want` sees the cards in dealing order, so c[0] and c[1] are the player's,
// c[2] is the dealer's up card and c[3] is the next card drawn.
struct RoundCase {
    const char* name;
    std::function<bool(const Cards&)> want;
    // Pressed one by one after the deal. An empty string means that the round must reach its
    // result without the player doing anything, as a natural does.
    std::string keys;
    Strings requests;  // after FIRSTDEAL
    double stake;      // of the round, after any double
    // Counts the stake itself as part of the return: 0 loses it, 1 gives it back, 2 doubles it. A
    // natural's 2.5 on a stake of 10 returns 25, which is a win of 15.
    double factor;     // what the stake returns
    const char* voice;
    const char* text;
};

class SingleHandRound : public ::testing::TestWithParam<RoundCase> {};

// Runs one round from the bet to the result prompt and checks it from several sides: the pixels
// after the deal, the requests relayed to the server, the money, the voice and the texts. The
// expected cards are computed from the seed before the session exists, so the window is compared
// with an independent prediction.
TEST_P(SingleHandRound, PlaysThroughTheWindow) {
    const RoundCase& c = GetParam();
    // The search gives up at its limit and returns nothing, so a condition that no tried seed
    // meets fails here with the case's name instead of dereferencing an empty optional.
    auto seed = FindSeed(c.want);
    ASSERT_TRUE(seed) << "no seed deals " << c.name;
    const Cards cards = FirstRoundCards(*seed);
    BjSession t(*seed);
    ASSERT_TRUE(t.StartAndBet({5, 5}));
    // The bet leaves the displayed money as soon as the chips are placed, before any card is
    // dealt: 1000 - 10 = 990.
    EXPECT_TRUE(t.MoneyShows("$990.00"));
    ASSERT_TRUE(t.Deal());

    // The deal as the table shows it: the cards at their places, the face-down card, the
    // stake's two $5 chips.
    EXPECT_TRUE(t.ShowsCard(layout::SingleHandCard(0), cards[0], 12));
    EXPECT_TRUE(t.ShowsCard(layout::SingleHandCard(1), cards[1]));
    EXPECT_TRUE(t.ShowsCard(layout::DealerCard(0), cards[2], 15));
    EXPECT_TRUE(
        t.ShowsSprite(layout::kHoleCard.x, layout::kHoleCard.y, layout::kCardBack, layout::kCard));
    EXPECT_TRUE(t.ShowsChipAt(layout::kStacksNoSplit.stake1, 1, 1));
    const layout::Point label = layout::SingleHandCard(1);
    EXPECT_TRUE(t.LabelShows(bj::HandLabel({cards[0], cards[1]}, false),
                             {label.x + layout::kLabelOffsetX, label.y}));
    EXPECT_TRUE(t.LabelShows(bj::HandLabel({cards[2]}, false), layout::kDealerLabelAfterHole));
    EXPECT_TRUE(t.FieldShows("OFFLINE", layout::kModeField, {layout::kModeFieldWidth, 13}));
    // One sound for each card on the table: the player's two, the dealer's up card and the
    // face-down one.
    EXPECT_EQ(t.Heard("../wav/Deal.wav"), 4);

    // The forty frames after a key let the module act on it before the next key or check. A
    // natural has no keys and skips the loop.
    for (char key : c.keys) {
        t.s->Key(key);
        t.s->Frames(40);
    }
    ASSERT_TRUE(t.ToResult());

    // The opening requests are the same in each case, so the table lists just what follows them.
    // Comparing the whole list also catches a request that is repeated or sent out of order.
    Strings expected{"CLIENTINIT", "BEGINPLAY", "FIRSTDEAL"};
    expected.insert(expected.end(), c.requests.begin(), c.requests.end());
    EXPECT_EQ(t.Requests(), expected);
    // The factor includes the returned stake, so one is taken off to get the net change. A double
    // that wins gives 1000 + (2 - 1) * 20 = 1020, a natural 1000 + 1.5 * 10 = 1015, and a bust
    // 1000 - 10 = 990.
    const double money = 1000 + (c.factor - 1) * c.stake;
    EXPECT_DOUBLE_EQ(t.s->record().moneyLeft, money);
    EXPECT_TRUE(t.MoneyShows(gk::Format("$%.2f", money)));
    EXPECT_GE(t.Heard(c.voice), 1) << c.voice;
    EXPECT_EQ(t.s->record().resultText, c.text);
    // The record holds the result text as soon as the result is reached; the status line is read
    // sixty frames later, when it must show the prompt in front of that text.
    t.s->Frames(60);
    EXPECT_EQ(t.s->game().context().status.Showing(),
              std::string("Press new game to continue - ") + c.text);
}

// Each case finds its deal by seed; the expected results follow from the same rules.
std::vector<RoundCase> RoundCases() {
    // Shared by the win, the natural and the push. INSURANCE is sent even though the dealer shows
    // no ace in these rounds, and a natural sends PLAYERSTAND without a key being pressed.
    const Strings standRequests{"PLAYERSTAND", "INSURANCE", "WANTDEALERCARDS"};
    return {
        {"a plain win",
         [](const Cards& c) {
             // The up card is not an ace, so no insurance box interrupts the round. The player
             // takes no card, so the dealer draws from index 3.
             return HardTotal(c[0], c[1], 17, 20) && NoAce(c[2]) &&
                    FactorAfterStanding(c, 3, Pile({c[0], c[1]})) == 2.0;
         },
         "s", standRequests, 10, 2.0, "../wav/PlyWins.wav", "You win $10.00"},
        {"a natural",
         [](const Cards& c) {
             // With an up card worth 2 to 9 the dealer cannot make a two-card blackjack, which
             // needs an ace and a ten, so the natural cannot end in a push.
             return bj::IsBlackjack(Pile({c[0], c[1]})) && Points(c[2]) >= 2 && Points(c[2]) <= 9;
         },
         "", standRequests, 10, 2.5, "../wav/BJack.wav", "You win $15.00"},
        {"a push",
         [](const Cards& c) {
             return HardTotal(c[0], c[1], 17, 20) && NoAce(c[2]) &&
                    FactorAfterStanding(c, 3, Pile({c[0], c[1]})) == 1.0;
         },
         "s", standRequests, 10, 1.0, "../wav/Push.wav", "Push"},
        {"a bust",
         [](const Cards& c) {
             // The third card must carry a hard total past 21, for example 16 and then an 8 for
             // 24. Going bust ends the hand by itself, which is why this case expects PLAYERHIT
             // with no PLAYERSTAND after it.
             return HardTotal(c[0], c[1], 12, 16) && !bj::IsPair(Pile({c[0], c[1]})) &&
                    NoAce(c[2]) && Points(c[0]) + Points(c[1]) + Points(c[3]) > 21;
         },
         "h",
         {"PLAYERHIT", "INSURANCE", "WANTDEALERCARDS"},
         10,
         0.0,
         "../wav/Bust.wav",
         "Dealer wins"},
        {"a double that wins",
         [](const Cards& c) {
             // A double takes exactly one card, c[3], so the dealer's draws start at index 4. The
             // second stake of 10 makes the round's stake 20, and the single key must produce
             // DOUBLE, PLAYERHIT and PLAYERSTAND in that order.
             const gk::CardPile hand = Pile({c[0], c[1], c[3]});
             return HardTotal(c[0], c[1], 10, 11) && !bj::IsPair(Pile({c[0], c[1]})) &&
                    NoAce(c[2]) && FactorAfterStanding(c, 4, hand) == 2.0;
         },
         "u",
         {"DOUBLE", "PLAYERHIT", "PLAYERSTAND", "INSURANCE", "WANTDEALERCARDS"},
         20,
         2.0,
         "../wav/PlyWins.wav",
         "You win $20.00"},
    };
}

// GoogleTest does not accept spaces in the name of a parameterised case, so "a double that wins"
// is registered as "a_double_that_wins". Two rows whose names become equal would clash.
std::string CaseName(const ::testing::TestParamInfo<RoundCase>& param) {
    std::string name = param.param.name;
    for (char& ch : name)
        if (ch == ' ')
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rounds, SingleHandRound, ::testing::ValuesIn(RoundCases()), CaseName);

// After the split, cards[3] goes to hand 1 and cards[4] to hand 2, and each hand is then stood on
// in turn. The expected money and text come from replaying the dealer on the same deck.
TEST(SplitRound, PairsSplitIntoTwoHandsPlayedOneAfterTheOther) {
    // Aces are left out because split aces stand by themselves. Cards worth at most 9 keep both
    // hands below 21 after their new card, since the best is a 9 with an ace for 20, so each hand
    // still waits for its own key.
    auto seed = FindSeed([](const Cards& c) {
        return c[0].value == c[1].value && c[0].value != kAce && Points(c[0]) <= 9 && NoAce(c[2]);
    });
    ASSERT_TRUE(seed);
    const Cards cards = FirstRoundCards(*seed);
    BjSession t(*seed);
    ASSERT_TRUE(t.StartAndBet({5, 5}));
    ASSERT_TRUE(t.Deal());
    EXPECT_TRUE(t.ButtonEnabled(layout::kSplit));
    t.s->Key('p');
    ASSERT_TRUE(t.s->WaitState(bj::ClientState::kPlayerTurn));
    // Hand 1 (on the right) is played first, each split card with its new card.
    EXPECT_TRUE(t.ShowsCard(layout::SplitHand1Card(1), cards[3]));
    EXPECT_TRUE(t.ShowsCard(layout::SplitHand2Card(1), cards[4]));
    EXPECT_TRUE(t.ShowsCard(layout::SplitHand1Card(0), cards[0], 12));
    EXPECT_TRUE(t.ShowsChipAt(layout::kStacksSplit.stake1, 1, 1));
    EXPECT_TRUE(t.ShowsChipAt(layout::kStacksSplit.stake2, 1, 1));
    EXPECT_EQ(t.s->record().marker, 1);
    t.s->Key('s');
    ASSERT_TRUE(t.s->WaitState(bj::ClientState::kPlayerTurn));
    // The marker follows the hand in play: 1 until the first stand, 2 until the second, and 0 once
    // the result is shown.
    EXPECT_EQ(t.s->record().marker, 2);
    t.s->Key('s');
    ASSERT_TRUE(t.ToResult());

    EXPECT_EQ(t.Requests(), (Strings{"CLIENTINIT", "BEGINPLAY", "FIRSTDEAL", "SPLIT", "PLAYERSTAND",
                                     "PLAYERSTAND", "INSURANCE", "WANTDEALERCARDS"}));
    const gk::CardPile hand1 = Pile({cards[0], cards[3]}), hand2 = Pile({cards[1], cards[4]});
    // Both split hands have taken a card, so the dealer draws from index 5. The dealer's way of
    // drawing depends on both hands, so both are passed along with the split flag.
    const gk::CardPile dealer = DealerFinal(cards, 5, cards[2], true, hand1, hand2);
    const double f1 = bj::ResultFactor(hand1, dealer, true);
    const double f2 = bj::ResultFactor(hand2, dealer, true);
    // Each hand carries its own stake of 10 and is settled separately. One win and one loss give
    // 1000 + 10 - 10 = 1000.
    EXPECT_DOUBLE_EQ(t.s->record().moneyLeft, 1000 + (f1 - 1) * 10 + (f2 - 1) * 10);
    // Turns a return factor into the result code that SplitResultText takes: 0 becomes 1, 1
    // becomes 2 and a winning factor becomes 3. The amounts passed beside the codes are net wins,
    // so they are 0 for a push or a loss.
    auto code = [](double f) { return f == 0 ? 1 : f == 1 ? 2 : 3; };
    EXPECT_EQ(t.s->record().resultText,
              bj::SplitResultText(code(f1), code(f2), f1 == 2 ? 10 : 0, f2 == 2 ? 10 : 0));
    EXPECT_EQ(t.s->record().marker, 0);
}

TEST(SplitRound, SplitAcesTakeOneCardEachAndStandByThemselves) {
    auto seed = FindSeed(
        [](const Cards& c) { return c[0].value == kAce && c[1].value == kAce && NoAce(c[2]); });
    ASSERT_TRUE(seed);
    BjSession t(*seed);
    ASSERT_TRUE(t.StartAndBet({5}));
    ASSERT_TRUE(t.Deal());
    t.s->Key('p');
    ASSERT_TRUE(t.ToResult());
    // No key follows the split, yet both PLAYERSTAND requests must appear: the module stands for
    // each hand by itself.
    EXPECT_EQ(t.Requests(), (Strings{"CLIENTINIT", "BEGINPLAY", "FIRSTDEAL", "SPLIT", "PLAYERSTAND",
                                     "PLAYERSTAND", "INSURANCE", "WANTDEALERCARDS"}));
    EXPECT_EQ(t.s->record().acesLock, 1);
}

TEST(SplitRound, ABustFirstHandLosesItsChipsBeforeTheSecondIsPlayed) {
    // The split cards take c[3] and c[4], so the hit on hand 1 draws c[5]. With two eights, a six
    // for hand 1 and then a king, the hand goes from 14 to 24.
    auto seed = FindSeed([](const Cards& c) {
        const int hand1 = Points(c[0]) + Points(c[3]);
        return c[0].value == c[1].value && c[0].value >= 2 && c[0].value <= 8 && NoAce(c[2]) &&
               NoAce(c[3]) && hand1 >= 12 && hand1 <= 16 && hand1 + Points(c[5]) > 21;
    });
    ASSERT_TRUE(seed);
    BjSession t(*seed);
    ASSERT_TRUE(t.StartAndBet({5, 5}));
    ASSERT_TRUE(t.Deal());
    t.s->Key('p');
    ASSERT_TRUE(t.s->WaitState(bj::ClientState::kPlayerTurn));
    t.s->Key('h');
    // The module must pass through the change of hands before it offers the second hand's turn;
    // waiting for both states in order shows that the bust did not end the round.
    ASSERT_TRUE(t.s->WaitState(bj::ClientState::kNextHand));
    ASSERT_TRUE(t.s->WaitState(bj::ClientState::kPlayerTurn));
    // The lost stake leaves the table while its amount is kept in the record. Both the record's
    // chips and the drawn stack must be empty, and hand 2's chips must still be there.
    EXPECT_DOUBLE_EQ(t.s->record().savedStake1, 10);
    EXPECT_DOUBLE_EQ(t.s->record().chips[bj::kStake1], 0);
    EXPECT_EQ(t.s->game().context().view.StackAmount(bj::kStake1), 0);
    EXPECT_TRUE(t.ShowsChipAt(layout::kStacksSplit.stake2, 1, 1));
    EXPECT_EQ(t.Heard("../wav/Bust.wav"), 1);
    t.s->Key('s');
    ASSERT_TRUE(t.ToResult());
    // The single PLAYERSTAND belongs to hand 2; the bust hand sends none.
    EXPECT_EQ(t.Requests(), (Strings{"CLIENTINIT", "BEGINPLAY", "FIRSTDEAL", "SPLIT", "PLAYERHIT",
                                     "PLAYERSTAND", "INSURANCE", "WANTDEALERCARDS"}));
    EXPECT_EQ(t.s->record().result1, bj::kResultLose);
}

TEST(SplitRound, EachHandIsOfferedInsuranceOnADealerAce) {
    // Pairs of 7 to 9 with no ace drawn give hard totals of at most 19, so neither hand finishes
    // early and the insurance question comes after two plain stands.
    auto seed = FindSeed([](const Cards& c) {
        return c[0].value == c[1].value && c[0].value >= 7 && c[0].value <= 9 &&
               c[2].value == kAce && NoAce(c[3]) && NoAce(c[4]);
    });
    ASSERT_TRUE(seed);
    BjSession t(*seed);
    ASSERT_TRUE(t.StartAndBet({5, 5}));
    ASSERT_TRUE(t.Deal());
    t.s->Key('p');
    ASSERT_TRUE(t.s->WaitState(bj::ClientState::kPlayerTurn));
    t.s->Key('s');
    ASSERT_TRUE(t.s->WaitState(bj::ClientState::kPlayerTurn));
    // Both answers are supplied before the key that ends the second hand, because the two boxes
    // follow from that stand.
    t.s->Answer(plat::IDYES);
    t.s->Answer(plat::IDYES);
    t.s->Key('s');
    ASSERT_TRUE(t.s->WaitState(bj::ClientState::kWaitInsuranceAnswer));
    // Insurance costs half of the hand's stake, so a stake of 10 reserves 5 for each hand.
    EXPECT_DOUBLE_EQ(t.s->record().chips[bj::kInsurance1], 5);
    EXPECT_DOUBLE_EQ(t.s->record().chips[bj::kInsurance2], 5);
    ASSERT_TRUE(t.ToResult());
    const auto& boxes = t.s->platform().MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Do you want to insurance hand 1?");
    EXPECT_EQ(boxes[1].text, "Do you want to insurance hand 2?");
    EXPECT_EQ(t.Heard("../wav/Insuranc.wav"), 1);
    // The flag's name occurs twice in the message, once for each hand, so the whole stretch of
    // text is matched: position alone tells which hand a "yes" belongs to.
    bool sent = false;
    for (const shot::Relayed& r : t.s->relayed())
        if (shot::CommandOf(r.text) == "INSURANCE")
            sent =
                r.text.find("INSURANCEFLAG=yes&INSURANCE2=&INSURANCEFLAG=yes") != std::string::npos;
    EXPECT_TRUE(sent);
    // Both insurances were reserved: twenty dollars of stakes and ten of insurance.
    const gk::TagList insured = t.AnswerTo("INSURANCE");
    const std::string* left = insured.ValueOf("MONEYLEFT");
    ASSERT_NE(left, nullptr);
    EXPECT_DOUBLE_EQ(std::stod(*left), 970);
}

TEST(TurnSetup, APairWithoutTheMoneyForASecondStakeOffersNeitherDoubleNorSplit) {
    // The balance of 10 is bet in full, so nothing is left for the further 10 that a double or a
    // split needs, even though the pair of eights would otherwise allow both.
    auto seed =
        FindSeed([](const Cards& c) { return c[0].value == 8 && c[1].value == 8 && NoAce(c[2]); });
    ASSERT_TRUE(seed);
    BjSession t(*seed, 10.0);
    ASSERT_TRUE(t.StartAndBet({5, 5}));
    ASSERT_TRUE(t.Deal());
    EXPECT_FALSE(t.ButtonEnabled(layout::kDouble));
    EXPECT_FALSE(t.ButtonEnabled(layout::kSplit));
    EXPECT_TRUE(t.ButtonEnabled(layout::kHit));
    EXPECT_TRUE(t.ButtonEnabled(layout::kStand));
    // The keyboard must respect the disabled button as well: the split key is pressed anyway and
    // the split state has to stay 0.
    t.s->Key('p');
    t.s->Frames(5);
    EXPECT_EQ(t.s->record().splitState, 0);
}

TEST(TurnSetup, ASoftHandSpeaksBothTotalsOneAfterTheOther) {
    // An ace and a six in either order count as 7 or 17, and these are the two numbers listened
    // for below.
    auto seed = FindSeed([](const Cards& c) {
        return ((c[0].value == 1 && c[1].value == 6) || (c[0].value == 6 && c[1].value == 1)) &&
               NoAce(c[2]);
    });
    ASSERT_TRUE(seed);
    BjSession t(*seed);
    ASSERT_TRUE(t.StartAndBet({5}));
    ASSERT_TRUE(t.Deal());
    std::vector<std::uint32_t> at;
    for (const plat::AudioEvent& e : t.s->platform().audio().Events())
        if (e.kind == plat::AudioEvent::Kind::kWave &&
            (e.name == "../wav/7.wav" || e.name == "../wav/17.wav"))
            at.push_back(e.time);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_GE(at[1] - at[0], 50u);
    // The collected times do not say which number was spoken first, so the last wave heard settles
    // that the higher total comes second.
    EXPECT_EQ(t.s->platform().audio().WavesHeard().back(), "../wav/17.wav");
    for (int id : {layout::kHit, layout::kStand, layout::kDouble}) EXPECT_TRUE(t.ButtonEnabled(id));
}

class InsuranceRound : public ::testing::TestWithParam<bool> {};

// Stands on a hard hand against an ace, once accepting and once declining, and follows the answer
// from the message box to the reserved chips, the request and the closing sound.
TEST_P(InsuranceRound, IsAskedWhenTheDealerShowsAnAce) {
    const bool yes = GetParam();
    auto seed = FindSeed(
        [](const Cards& c) { return HardTotal(c[0], c[1], 17, 20) && c[2].value == kAce; });
    ASSERT_TRUE(seed);
    BjSession t(*seed);
    ASSERT_TRUE(t.StartAndBet({5, 5}));
    ASSERT_TRUE(t.Deal());
    t.s->Answer(yes ? plat::IDYES : plat::IDNO);
    t.s->Key('s');
    ASSERT_TRUE(t.s->WaitState(bj::ClientState::kWaitInsuranceAnswer))
        << bj::ClientStateName(t.s->state()) << " " << t.s->platform().MessageBoxes().size();
    EXPECT_DOUBLE_EQ(t.s->record().chips[bj::kInsurance1], yes ? 5.0 : 0.0);
    ASSERT_TRUE(t.ToResult());
    const auto& boxes = t.s->platform().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Do you want to insurance?");
    EXPECT_EQ(boxes[0].caption, "Insurance available");
    EXPECT_EQ(t.Heard("../wav/Insuranc.wav"), 1);
    const std::string insurance = t.Sent("INSURANCE");
    // The second flag belongs to a second hand. There is none in this round, so it must be "no"
    // whatever the player answered.
    EXPECT_NE(insurance.find(yes ? "INSURANCEFLAG=yes&INSURANCE2=&INSURANCEFLAG=no"
                                 : "INSURANCEFLAG=no&INSURANCE2=&INSURANCEFLAG=no"),
              std::string::npos)
        << insurance;
    // Whether the insurance wins depends on the dealer's further cards, so the outcome is taken
    // from the server's answer. The winning sound is due just when insurance was bought and won.
    const gk::TagList answer = t.AnswerTo("WANTDEALERCARDS");
    const std::string* flag = answer.ValueOf("WININS1FLAG");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(t.Heard("../wav/inswins.wav"), yes && *flag == "WIN" ? 1 : 0);
}

// Runs the suite's tests with false and with true. The instantiation covers every TEST_P of the
// suite, including the one defined below it.
INSTANTIATE_TEST_SUITE_P(Answers, InsuranceRound, ::testing::Bool());

// A bust hand is still offered insurance: the dealer may yet have a blackjack.
TEST_P(InsuranceRound, IsAskedForABustHandToo) {
    const bool yes = GetParam();
    auto seed = FindSeed([](const Cards& c) {
        return HardTotal(c[0], c[1], 12, 16) && !bj::IsPair(Pile({c[0], c[1]})) &&
               c[2].value == kAce && NoAce(c[3]) && Points(c[0]) + Points(c[1]) + Points(c[3]) > 21;
    });
    ASSERT_TRUE(seed);
    BjSession t(*seed);
    ASSERT_TRUE(t.StartAndBet({5, 5}));
    ASSERT_TRUE(t.Deal());
    t.s->Answer(yes ? plat::IDYES : plat::IDNO);
    t.s->Key('h');
    ASSERT_TRUE(t.ToResult());
    const auto& boxes = t.s->platform().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Do you want to insurance?");
    const std::string request = t.Sent("INSURANCE");
    EXPECT_NE(request.find(yes ? "INSURANCEFLAG=yes&INSURANCE2=" : "INSURANCEFLAG=no&INSURANCE2="),
              std::string::npos)
        << request;
    const gk::TagList answer = t.AnswerTo("WANTDEALERCARDS");
    const std::string* flag = answer.ValueOf("WININS1FLAG");
    ASSERT_NE(flag, nullptr);
    // The stake is lost either way; the insurance pays twice itself or is lost.
    const double insured = yes ? (*flag == "WIN" ? 10.0 : -5.0) : 0.0;
    // With a stake of 10 and insurance of 5, the account ends at 1000 if the insurance wins, 985
    // if it loses and 990 if it was declined.
    EXPECT_DOUBLE_EQ(t.s->record().moneyLeft, 1000 - 10 + insured);
}

TEST(BetRules, ChipsStopAtTheMaximumAndTheTopChipComesOff) {
    // The seed needs no search, as the test stays in the betting phase and looks at no cards. The
    // chips add up to 400 + 75 + 20 + 3 = 498, two short of the maximum.
    BjSession t(3);
    ASSERT_TRUE(t.StartAndBet({100, 100, 100, 100, 25, 25, 25, 5, 5, 5, 5, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(t.s->record().bet, 498);
    // A chip that would pass the maximum is cut to what still fits: 498 + 5 would be 503, so just
    // 2 are added.
    t.Chip(5);
    EXPECT_DOUBLE_EQ(t.s->record().bet, 500);
    EXPECT_TRUE(t.MoneyShows("$500.00"));
    // Earlier chips have already made their sound, so the log is emptied to let the count of 0
    // below speak for the refused chip alone.
    t.s->platform().audio().ClearEvents();
    t.Chip(1);  // nothing more fits: no chip sound either
    EXPECT_DOUBLE_EQ(t.s->record().bet, 500);
    EXPECT_EQ(t.Heard("../wav/chip.wav"), 0);

    // Back down to 37 and 75 with the right button on the chips.
    t.s->RightClick(ChipPoint(500).x, ChipPoint(500).y);
    for (int i = 0; i < 4; ++i) t.s->RightClick(ChipPoint(100).x, ChipPoint(100).y);
    EXPECT_DOUBLE_EQ(t.s->record().bet, 0);
    for (int d : {25, 5, 5, 1, 1}) t.Chip(d);
    EXPECT_DOUBLE_EQ(t.s->record().bet, 37);
    // A right click on the betting circle removes the top chip whatever its value: here the last
    // 1, and further down a 25 from a bet of 75.
    t.s->RightClick(layout::kBetCircleCentre.x, layout::kBetCircleCentre.y);
    EXPECT_DOUBLE_EQ(t.s->record().bet, 36);
    // The clicks name 39 dollars against a bet of 36, so the surplus ones must leave the bet at 0
    // and not take it below.
    for (int d : {25, 5, 5, 1, 1, 1, 1}) t.s->RightClick(ChipPoint(d).x, ChipPoint(d).y);
    EXPECT_DOUBLE_EQ(t.s->record().bet, 0);
    for (int d : {25, 25, 25}) t.Chip(d);
    t.s->RightClick(layout::kBetCircleCentre.x, layout::kBetCircleCentre.y);
    EXPECT_DOUBLE_EQ(t.s->record().bet, 50);
    EXPECT_TRUE(t.MoneyShows("$950.00"));
    EXPECT_TRUE(t.ButtonEnabled(layout::kDeal));
}

TEST(BetRules, BetAgainPlacesTheLastBetWithTheSpaceBar) {
    auto seed =
        FindSeed([](const Cards& c) { return HardTotal(c[0], c[1], 17, 20) && NoAce(c[2]); });
    ASSERT_TRUE(seed);
    BjSession t(*seed);
    ASSERT_TRUE(t.StartAndBet({25}));
    ASSERT_TRUE(t.Deal());
    t.s->Key('s');
    ASSERT_TRUE(t.ToResult());
    t.s->Key('x');  // any key presses "Start a new game"
    ASSERT_TRUE(t.s->WaitState(bj::ClientState::kBetting));
    t.s->Frames(1);
    EXPECT_DOUBLE_EQ(t.s->record().bet, 0);
    t.s->VirtualKey(plat::VK_SPACE);
    EXPECT_DOUBLE_EQ(t.s->record().bet, 25);
    // The invitation to bet is heard once for each of the two betting phases.
    EXPECT_EQ(t.Heard("../wav/PlaceBet.wav"), 2);
}

TEST(LowBalance, TheBoxSaysSoAndNoChipCanBePlaced) {
    BjSession t(5, 0.0);
    ASSERT_TRUE(t.StartAndBet({}));
    const auto& boxes = t.s->platform().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Your credit balance is low.");
    EXPECT_EQ(boxes[0].caption, "Black Jack");
    EXPECT_TRUE(boxes[0].HasIcon(plat::MB_ICONWARNING));
    for (int id = 4; id <= 8; ++id) EXPECT_FALSE(t.ButtonEnabled(id)) << id;
    // The chip is clicked despite the disabled buttons, to show that the click itself places
    // nothing.
    t.Chip(1);
    EXPECT_DOUBLE_EQ(t.s->record().bet, 0);
    EXPECT_TRUE(t.MoneyShows("$0.00"));
}

TEST(Leaving, AtTheResultPromptEndsTheRoundThenTheSession) {
    auto seed =
        FindSeed([](const Cards& c) { return HardTotal(c[0], c[1], 17, 20) && NoAce(c[2]); });
    ASSERT_TRUE(seed);
    BjSession t(*seed);
    ASSERT_TRUE(t.StartAndBet({5}));
    ASSERT_TRUE(t.Deal());
    t.s->Key('s');
    ASSERT_TRUE(t.ToResult());
    // The reply to the confirmation box is supplied before Escape opens it.
    t.s->Answer(plat::IDOK);
    t.s->VirtualKey(plat::VK_ESCAPE);
    t.s->Frames(400);
    EXPECT_TRUE(t.s->Ended());
    EXPECT_EQ(t.s->ExitCode(), 0);
    const Strings requests = t.Requests();
    // Guards the iterator arithmetic below, which steps back four entries from the end.
    ASSERT_GE(requests.size(), 4u);
    // The finished round is closed first. The module then begins another round and ends it at
    // once, and it leaves the session from there.
    EXPECT_EQ(Strings(requests.end() - 4, requests.end()),
              (Strings{"ENDPLAY", "BEGINPLAY", "ENDPLAY", "CLIENTEXIT"}));
    EXPECT_EQ(t.Heard("../wav/PlaceBet.wav"), 1);  // none for the departing round
    ASSERT_FALSE(t.s->platform().MessageBoxes().empty());
    EXPECT_EQ(t.s->platform().MessageBoxes().back().text, "Return to main menu?");
    EXPECT_TRUE(std::filesystem::exists(t.s->root() / "Casino.cfg"));
}

TEST(Leaving, IsRefusedDuringThePlayersTurn) {
    auto seed =
        FindSeed([](const Cards& c) { return HardTotal(c[0], c[1], 12, 16) && NoAce(c[2]); });
    ASSERT_TRUE(seed);
    BjSession t(*seed);
    ASSERT_TRUE(t.StartAndBet({5}));
    ASSERT_TRUE(t.Deal());
    t.s->VirtualKey(plat::VK_ESCAPE);
    t.s->Frames(5);
    const auto& boxes = t.s->platform().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "You can't quit at this point");
    EXPECT_EQ(boxes[0].caption, "Black Jack");
    // The refusal must leave no trace: no pending request to leave that could take effect later,
    // and the turn still open.
    EXPECT_FALSE(t.s->record().requests.leave);
    EXPECT_EQ(t.s->state(), bj::ClientState::kPlayerTurn);
}

TEST(Leaving, TheExitButtonWhileBettingEndsTheSessionAndKeepsTheOptions) {
    BjSession t(4);
    ASSERT_TRUE(t.StartAndBet({}));
    t.s->Answer(plat::IDOK);
    // Button ids start at 1 while the array starts at 0, hence the subtraction. The click goes to
    // the middle of the button.
    const layout::ButtonPlace& exit = layout::kButtons[layout::kExit - 1];
    t.s->Click(exit.place.x + exit.size.width / 2, exit.place.y + exit.size.height / 2);
    t.s->Frames(200);
    EXPECT_TRUE(t.s->Ended());
    // BEGINPLAY has already been sent when betting opens, so leaving without a deal still needs an
    // ENDPLAY before CLIENTEXIT.
    EXPECT_EQ(t.Requests(), (Strings{"CLIENTINIT", "BEGINPLAY", "ENDPLAY", "CLIENTEXIT"}));
    // Reads the raw bytes of a file. One that cannot be opened gives an empty vector, so a missing
    // options file shows up as a failed comparison.
    auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    // The window was maximised; every option keeps its default.
    EXPECT_EQ(read(t.s->root() / "Casino.cfg"), (std::vector<char>{1, 0, 1, 0, 1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(read(t.s->moduleDir() / "BJack.cfg"), (std::vector<char>{1, 0, 1, 0}));
}

TEST(StartUp, MissingArtStopsTheModuleWithItsMessage) {
    shot::SessionOptions options = BjSession::Options(1);
    // With no data directory the art cannot load, so Start itself must fail and leave a single
    // error box behind.
    options.dataDir = "/nonexistent/casino-data";
    BjSession t(options);
    EXPECT_FALSE(t.s->Start());
    const auto& boxes = t.s->platform().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ERROR");
    EXPECT_EQ(boxes[0].text, "Error:\nFailed to load the \"res\\Data.bmp\" file!");
}

// An account that cannot be read: the server answers the first request with "fail".
class BrokenAccount final : public gk::MoneyOps {
  public:
    int dbGetMoney(int, double*) override { return gk::DB_CUSTOMER_NOT_FOUND_ERR; }
    int dbAddMoney(int, double) override { return gk::DB_CUSTOMER_NOT_FOUND_ERR; }
    int dbSubtractMoney(int, double) override { return gk::DB_CUSTOMER_NOT_FOUND_ERR; }
    // Passed on to the ordinary lookup instead of failing too, so that the account calls are the
    // ones that break the session.
    int GetBetLimit(int user, const char* name, double* value) override {
        return gk::LookupBetLimit(user, name, value);
    }
};

TEST(FatalAnswer, AFailedFirstAnswerEndsTheModuleWithBothSides) {
    // Declared before the session that receives its address, so it is destroyed after it.
    BrokenAccount account;
    BjSession t(1, 1000, &account);
    // Starting succeeds, since the failure arrives later with the server's answer; the frames that
    // follow give that answer time to end the module.
    ASSERT_TRUE(t.s->Start());
    t.s->Frames(200);
    EXPECT_TRUE(t.s->Ended());
    const auto& boxes = t.s->platform().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "FATAL ERROR");
    EXPECT_EQ(boxes[0].text, std::string("CLIENT: WAITCLIENTINIT: Answer != ok\nSERVER: ") +
                                 std::string(gk::DbErrorText(gk::DB_CUSTOMER_NOT_FOUND_ERR)));
    EXPECT_EQ(t.s->record().state, bj::ClientState::kFatal);
    // The module stops at the failed answer, so not even a CLIENTEXIT follows the first request.
    EXPECT_EQ(t.Requests(), Strings{"CLIENTINIT"});
}

}  // namespace
}  // namespace bjtest
