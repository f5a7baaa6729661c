// Hand analysis, the showdown comparison and the payouts.
#include <gtest/gtest.h>

#include <string>

#include "cs/rules/CardNumber.h"
#include "cs/rules/Comparison.h"
#include "cs/rules/HandAnalysis.h"
#include "cs/rules/Payout.h"
#include "tests/cs/CsTestSupport.h"

namespace cs {
namespace {

using test::Hand;

// Checks the poker rules layer by layer: card numbers, the analysis of five cards, the comparison
// of two analysed hands and the money that follows from it. A hand written as text is split into
// suits and values and then analysed; the results stay together in one struct because the
// comparison takes the analysis along with the values it left sorted. The comparison code ties the
// last two layers together, since both the odds and the settlement are worked out from it.
struct Analysed {
    HandAnalysis a;
    std::int32_t suits[kHandSize];
    std::int32_t values[kHandSize];
};

// The split has to run first, because it fills the two arrays that the analysis reads. Ace-king is
// marked when dealer is true, so a hand meant for the dealer's side of a comparison must be
// analysed that way.
Analysed Analyse(std::string_view text, bool dealer = false) {
    Analysed out{};
    SplitHand(Hand(text), out.suits, out.values);
    out.a = AnalyseHand(out.suits, out.values, dealer);
    return out;
}

// A card number is suit * 13 + value - 2, so 0 is a two, 12 is the ace of the same suit, and 51 =
// 3 * 13 + 12 is the ace of suit 3.
TEST(CardNumber, ValueAndSuit) {
    EXPECT_EQ(CardValue(0), 2);
    EXPECT_EQ(CardSuit(0), 0);
    EXPECT_EQ(CardValue(12), kAce);
    EXPECT_EQ(CardValue(51), kAce);
    EXPECT_EQ(CardSuit(51), 3);
    // Clubs are suit 2 and the king has value 13, which is 11 within its suit, so the number is
    // 37.
    EXPECT_EQ(test::Card("Kc"), 2 * 13 + 11);
}

TEST(HandAnalysis, PairsAreFoundInDealtOrderAndSetsFromThem) {
    // Two pair: the higher and the lower value, whichever was dealt first.
    Analysed two = Analyse("2h Kd 2c Ks 9h");
    EXPECT_TRUE(two.a.pair && two.a.twoPair);
    // The king ends up in pairValue although the pair of twos starts earlier in the deal, so here
    // it agrees with highPairValue.
    EXPECT_EQ(two.a.pairValue, kKing);
    EXPECT_EQ(two.a.highPairValue, kKing);
    EXPECT_EQ(two.a.lowPairValue, 2);
    EXPECT_FALSE(two.a.three);

    // A full house with the triple as the higher and as the lower pair.
    Analysed kkk22 = Analyse("Kh 2d Kc 2s Kd");
    // A full house also sets three and twoPair, so code that names the hand must ask for fullHouse
    // before those two.
    EXPECT_TRUE(kkk22.a.fullHouse && kkk22.a.three && kkk22.a.twoPair);
    EXPECT_EQ(kkk22.a.fullHouseTripleValue, kKing);
    EXPECT_EQ(kkk22.a.fullHousePairValue, 2);
    Analysed twos = Analyse("2h Kd 2c Ks 2d");
    EXPECT_TRUE(twos.a.fullHouse);
    EXPECT_EQ(twos.a.threeValue, 2);
    // The triple is chosen by its count and not by its rank: three twos stay the triple beside the
    // higher pair of kings.
    EXPECT_EQ(twos.a.fullHouseTripleValue, 2);
    EXPECT_EQ(twos.a.fullHousePairValue, kKing);

    Analysed trips = Analyse("7h Ad 7c 7s 2d");
    // Three of a kind keeps the pair flag but must not count as two pair, although three equal
    // cards can be paired in three ways.
    EXPECT_TRUE(trips.a.three && trips.a.pair && !trips.a.twoPair && !trips.a.fullHouse);
    EXPECT_EQ(trips.a.threeValue, 7);

    Analysed quads = Analyse("9h 9d 3c 9s 9c");
    // Four equal cards leave three and twoPair false, so this hand cannot be mistaken for a full
    // house.
    EXPECT_TRUE(quads.a.four && !quads.a.three && !quads.a.twoPair);
    EXPECT_EQ(quads.a.fourValue, 9);
}

TEST(HandAnalysis, StraightsFlushesAndTheSortedValues) {
    Analysed wheel = Analyse("5h Ad 3c 2s 4d");
    EXPECT_TRUE(wheel.a.straight);
    // The ace plays low here, so the top is 5 even though 14 is the last sorted value.
    EXPECT_EQ(wheel.a.straightTop, 5);
    // Left sorted ascending with the ace as 14, as the high-card comparison expects.
    EXPECT_EQ(std::vector<int>(wheel.values, wheel.values + 5), (std::vector<int>{2, 3, 4, 5, 14}));

    Analysed broadway = Analyse("Th Ad Kc Qs Jd");
    EXPECT_TRUE(broadway.a.straight);
    EXPECT_EQ(broadway.a.straightTop, kAce);
    // The same five values make a royal flush only in one suit; here the suits are mixed.
    EXPECT_FALSE(broadway.a.royalFlush);
    EXPECT_FALSE(Analyse("Qh Kd Ac 2s 3d").a.straight);  // no wrap-around

    Analysed flush = Analyse("2c 9c Jc 4c 7c");
    EXPECT_TRUE(flush.a.flush && !flush.a.straight);
    EXPECT_EQ(flush.a.flushSuit, 2);

    Analysed steelWheel = Analyse("3s As 5s 4s 2s");
    // One suit and an ace are not enough for the royal flag: in A-2-3-4-5 the ace is at the low
    // end.
    EXPECT_TRUE(steelWheel.a.straightFlush && !steelWheel.a.royalFlush);
    EXPECT_EQ(steelWheel.a.straightFlushTop, 5);
    EXPECT_EQ(steelWheel.a.straightFlushSuit, 3);

    Analysed royal = Analyse("Kh Th Ah Jh Qh");
    // The royal flag is set in addition to straightFlush and flush, so the strongest flag has to
    // be tested first.
    EXPECT_TRUE(royal.a.royalFlush && royal.a.straightFlush && royal.a.flush);
}

TEST(HandAnalysis, AceKingIsMarkedForTheDealerOnly) {
    EXPECT_TRUE(Analyse("Ah 2d Kc 7s 4d", true).a.aceKing);
    EXPECT_FALSE(Analyse("Ah 2d Kc 7s 4d", false).a.aceKing);
    EXPECT_FALSE(Analyse("Ah 2d Qc 7s 4d", true).a.aceKing);
}

TEST(HandAnalysis, DealerQualifiesWithAceKingOrBetter) {
    EXPECT_TRUE(DealerQualifies(Analyse("Ah 2d Kc 7s 4d", true).a));
    // The lowest pair qualifies although the hand holds neither an ace nor a king.
    EXPECT_TRUE(DealerQualifies(Analyse("2h 2d 9c 7s 4d", true).a));
    EXPECT_TRUE(DealerQualifies(Analyse("2c 9c Jc 4c 7c", true).a));
    EXPECT_TRUE(DealerQualifies(Analyse("5h 6d 3c 2s 4d", true).a));
    // Without a pair or better both the ace and the king are needed, so ace-queen and king-queen
    // fall short.
    EXPECT_FALSE(DealerQualifies(Analyse("Ah Qd Jc 7s 4d", true).a));
    EXPECT_FALSE(DealerQualifies(Analyse("Kh Qd Jc 7s 4d", true).a));
}

struct CompareCase {
    const char* player;
    const char* dealer;
    // Positive codes are won by the player, negative ones by the dealer, and 0 is a push. The size
    // names the winning hand: 1 high card, 3 a pair, then upward to 11 for a royal flush. Code 2
    // stands apart and means that the dealer did not qualify.
    std::int32_t code;
    const char* why;
};

class CompareHandsTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareHandsTest, GivesTheCode) {
    const CompareCase& c = GetParam();
    Analysed p = Analyse(c.player);
    // The dealer's flag matters here: the cases with a bare ace-king dealer expect a real
    // comparison and not code 2.
    Analysed d = Analyse(c.dealer, true);
    const Comparison result = CompareHands(p.a, p.values, d.a, d.values);
    EXPECT_EQ(result.code, c.code) << c.why;
    // The separate flag must agree with the code, so it is 1 for code 2 and 0 for all other codes
    // in the table.
    EXPECT_EQ(result.dealerNotQualified, c.code == kCompareDealerNotQualified ? 1 : 0);
}

// The rows climb from an unqualified dealer to the royal flush. Within a rank they cover a win by
// the main value, a win by a later card and, for several ranks, a push; between ranks a low hand
// of the better kind meets a high hand of the lesser kind, such as a pair of twos against
// ace-king.
INSTANTIATE_TEST_SUITE_P(
    Showdown, CompareHandsTest,
    ::testing::Values(
        CompareCase{"Kh Th Ah Jh Qh", "Kd Qs Jc 7s 4d", 2, "dealer king-queen high: not qualified"},
        CompareCase{"2h 3d 7c 8s 9d", "Ad Qs Jc 7s 4d", 2, "ace-queen does not qualify"},
        CompareCase{"Ah Qd 9c 7s 4d", "As Kc 5h 3c 2d", -1, "dealer ace-king beats ace-queen"},
        CompareCase{"As Kd Qc Jh 9d", "Ac Kh 5h 3c 2d", 1, "player ace-king-queen high wins"},
        CompareCase{"Ac Kc 9d 7h 4s", "Ah Kh 9s 7d 4c", 0, "equal high cards push"},
        CompareCase{"9h 9s Ad Kc 2h", "9d 9c Ah Qs Jc", 3, "equal pairs, then the kickers"},
        CompareCase{"9h 9s Ad Kc 3h", "9d 9c Ah Ks 2c", 3, "equal pairs, the last kicker"},
        CompareCase{"9h 9s Ad Kc 2h", "9d 9c Ah Ks 2c", 0, "equal pairs and kickers push"},
        CompareCase{"Th Ts 3d 4c 2h", "9d 9c Ah Ks Qc", 3, "higher pair"},
        CompareCase{"8h 8s Ad Kc Qh", "9d 9c 2h 3s 4c", -3, "dealer's higher pair"},
        CompareCase{"2h 2s Ad Kc Qh", "As Kh 9h 5s 4c", 3, "a pair beats ace-king"},
        CompareCase{"Kh Ks 2d 2c 3h", "Qd Qc Jh Js Ac", 4, "two pair: the higher pair"},
        CompareCase{"Kh Ks 3d 3c 2h", "Kd Kc 4h 4s 2c", -4, "two pair: the lower pair"},
        CompareCase{"Kh Ks 3d 3c 5h", "Kd Kc 3h 3s 4c", 4, "two pair: the kicker"},
        CompareCase{"Kh Ks 3d 3c 5h", "Kd Kc 3h 3s 5c", 0, "identical two pair push"},
        CompareCase{"2h 2s 3d 3c 4h", "Ad Ac Kh Qs Jc", 4, "two pair beats a pair"},
        CompareCase{"7h 7s 7d 2c 3h", "6d 6c 6h As Kc", 5, "higher three of a kind"},
        CompareCase{"2h 2s 2d 3c 4h", "Ad Ac Kh Ks Jc", 5, "three of a kind beats two pair"},
        CompareCase{"5h 6d 7c 8s 9d", "4h 5c 6h 7s 8c", 6, "straight: the higher top"},
        CompareCase{"5h 6d 7c 8s 9d", "5d 6c 7h 8c 9c", 0, "equal straights push"},
        CompareCase{"Ah 2d 3c 4s 5d", "2h 3s 4h 5s 6c", -6, "five-high straight loses to six-high"},
        CompareCase{"Ah 2d 3c 4s 5d", "Ac 2h 3s 4h 5c", 0, "two five-high straights push"},
        CompareCase{"Th Jd Qc Ks Ad", "Ac 2h 3s 4h 5c", 6, "ace-high straight over five-high"},
        CompareCase{"Ah 2d 3c 4s 5d", "Kc Kh Ks 4d 5h", 6, "five-high straight beats three"},
        CompareCase{"Ac Kc 9c 7c 4c", "Ah Kh 9h 7h 3h", 7, "flushes: down to the fifth card"},
        CompareCase{"Ac Kc 9c 7c 3c", "Ah Kh Th 7h 2h", -7, "flushes: the third card"},
        CompareCase{"Ac Kc 9c 7c 4c", "Ah Kh 9h 7h 4h", 0, "identical flush values push"},
        CompareCase{"2c 3c 4c 5c 7c", "Ah Kd Qs Jh Tc", 7, "a flush beats a straight"},
        CompareCase{"Kh Ks Kd 2c 2h", "Qd Qc Qh As Ac", 8, "full house: the higher triple"},
        CompareCase{"3h 3s 3d 2c 2h", "Ad Kd 9d 5d 4d", 8, "a full house beats a flush"},
        CompareCase{"9h 9s 9d 9c 2h", "8d 8c 8h 8s Ac", 9, "higher four of a kind"},
        CompareCase{"2h 2s 2d 2c 3h", "Ad Ac Ah Ks Kc", 9, "four of a kind beats a full house"},
        CompareCase{"5h 6h 7h 8h 9h", "4c 5c 6c 7c 8c", 10, "straight flush: the higher top"},
        CompareCase{"Ah 2h 3h 4h 5h", "2c 3c 4c 5c 6c", -10, "five-high straight flush loses"},
        CompareCase{"5h 6h 7h 8h 9h", "Ad Ac Ah As Kc", 10, "straight flush beats four"},
        CompareCase{"Th Jh Qh Kh Ah", "9c Tc Jc Qc Kc", 11, "royal flush beats a straight flush"},
        CompareCase{"9c Tc Jc Qc Kc", "Th Jh Qh Kh Ah", -11, "dealer's royal flush"}));

TEST(CompareHands, RecordsHowItWasDecided) {
    Analysed p = Analyse("Ac Kc 9d 7h 4s");
    Analysed d = Analyse("Ah Kh 9s 7d 3c", true);
    Comparison c = CompareHands(p.a, p.values, d.a, d.values);
    // The first four values are equal, so the player's 4 against the dealer's 3 decides.
    EXPECT_EQ(c.highCard, kHighCardPlayer);
    EXPECT_EQ(c.decided, 1);
    Analysed dealerAceKing = Analyse("Ac Kc 9d 7h 4s", true);
    // The hand that lost now sits on the player's side, so the same fifth card gives the negative
    // code.
    c = CompareHands(d.a, d.values, dealerAceKing.a, dealerAceKing.values);
    EXPECT_EQ(c.highCard, kHighCardDealer);
    EXPECT_EQ(c.code, -kCompareHighCard);
    Analysed q = Analyse("Qh Qd 9s 7d 3c", true);
    // A pair against ace-king is settled by rank alone, so the high cards are not compared.
    EXPECT_EQ(CompareHands(q.a, q.values, d.a, d.values).highCard, kHighCardNotRun);
}

TEST(Payout, EveryRowAndTheSettlement) {
    const std::pair<std::int32_t, int> rows[] = {
        {kCompareHighCard, 1},    {kComparePair, 1},     {kCompareTwoPair, 2},
        {kCompareThree, 3},       {kCompareStraight, 4}, {kCompareFlush, 5},
        {kCompareFullHouse, 7},   {kCompareFour, 20},    {kCompareStraightFlush, 50},
        {kCompareRoyalFlush, 200}};
    for (const auto& [code, odds] : rows) {
        EXPECT_EQ(BetPayout(code), odds) << code;
        const Settlement s = Settle(code, 10);
        EXPECT_EQ(s.result, kResultPlayerWins);
        // With an ante of 10 the bet is 20. A pair at odds 1 gives 20 + 20 = 40 and a royal flush
        // 20 + 4000 = 4020. The bet itself is not part of won: the round driver's tests expect 60
        // back for that same pair.
        EXPECT_EQ(s.won, 20 + 20.0 * odds) << code;  // ante back and matched, bet times odds
        EXPECT_EQ(s.lost, 0);
        // The dealer winning at the same level takes the bet.
        const Settlement lost = Settle(-code, 10);
        EXPECT_EQ(lost.result, kResultDealerWins);
        EXPECT_EQ(lost.won, 0);
        // The loss counts the bet of 20 but not the ante of 10.
        EXPECT_EQ(lost.lost, 20);
    }
    EXPECT_EQ(BetPayout(kCompareTie), 0);
    EXPECT_EQ(BetPayout(kCompareDealerNotQualified), 0);
    const Settlement tie = Settle(kCompareTie, 10);
    EXPECT_EQ(tie.result, kResultPush);
    // On a push won holds just the ante.
    EXPECT_EQ(tie.won, 10);
    const Settlement dnq = Settle(kCompareDealerNotQualified, 10);
    EXPECT_EQ(dnq.result, kResultDealerNotQualified);
    // An unqualified dealer pays the ante one to one and the bet nothing: 10 back plus 10.
    EXPECT_EQ(dnq.won, 20);
}

}  // namespace
}  // namespace cs
