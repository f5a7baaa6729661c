/*
 * Turns piles of cards into totals, and totals into the dealer's drawing, the result of a hand and
 * the money it moves. SumCards adds up a pile, HandTotals derives the shown totals from that, and
 * the blackjack, drawing and result rules rest on them. The factor from ResultFactor then goes two
 * ways: to FactorText for the answer and to Settle or SettleStake for the money. No state is kept
 * between calls, and an account is touched only through the MoneyOps passed in.
 */
#include "bj/rules/HandRules.h"

#include "bj/protocol/Texts.h"
#include "gamekit/server/Money.h"

namespace bj {

namespace {

constexpr int kBlackjackTotal = 21;
constexpr int kDealerStands = 17;

// A pile read from a saved record may carry any count; only real slots are looked at.
int CardCount(const gk::CardPile& pile) {
    if (pile.count < 0)
        return 0;
    return pile.count > gk::kPileCapacity ? gk::kPileCapacity : pile.count;
}

// One flag is enough for any number of aces: two of them at 11 would already make 22, so at most
// one can count 11.
struct Sums {
    int low = 0;  // every ace 1
    bool ace = false;
    int High() const { return ace ? low + 10 : low; }  // the first ace 11
};

Sums SumCards(const gk::CardPile& hand) {
    Sums sums;
    const int n = CardCount(hand);
    for (int i = 0; i < n; ++i) {
        sums.low += CardPoints(hand.cards[i].value);
        sums.ace = sums.ace || hand.cards[i].value == kAce;
    }
    return sums;
}

}  // namespace

int CardPoints(int value) {
    if (value < 1 || value > 13)
        return 0;
    return value > 10 ? 10 : value;
}

int HandTotals(const gk::CardPile& hand, Totals* totals) {
    *totals = Totals{};
    if (CardCount(hand) == 0)
        return 0;
    const Sums sums = SumCards(hand);
    const int high = sums.High();
    // Ace and 6 sum to 7 and 17, and both are kept. King, 6 and ace sum to 17 and 27, so 17 stands
    // alone. Ace and king sum to 11 and 21, shown as 21 alone. The first total therefore passes 21
    // only when the hand is bust with its aces at 1, which is how callers test for a bust.
    if (high > kBlackjackTotal) {
        totals->first = sums.low;
    } else if (high == kBlackjackTotal || sums.low == kBlackjackTotal) {
        totals->first = kBlackjackTotal;
    } else if (sums.low < high) {
        totals->first = sums.low;
        totals->second = high;
    } else {
        totals->first = sums.low;
    }
    return 1;
}

Totals HandTotals(const gk::CardPile& hand) {
    Totals totals;
    HandTotals(hand, &totals);
    return totals;
}

int BestTotal(const gk::CardPile& hand) {
    const Totals totals = HandTotals(hand);
    // A second total of 0 means there is none, hence the lower bound. Ace and 6 give 17; 10, 9 and
    // 5 give the busted 24 from the first total.
    return totals.second >= 1 && totals.second <= kBlackjackTotal ? totals.second : totals.first;
}

bool IsSoft(const gk::CardPile& hand) {
    const Sums sums = SumCards(hand);
    // Works from the sums because a soft 21, such as ace and king, has no second total to show it.
    return sums.ace && sums.High() <= kBlackjackTotal;
}

bool IsBlackjack(const gk::CardPile& hand) {
    // The count matters because 7, 7 and 7 also total 21; it also ensures that both slots read
    // below are filled.
    if (hand.count != 2 || HandTotals(hand).first != kBlackjackTotal)
        return false;
    const int a = CardPoints(hand.cards[0].value);
    const int b = CardPoints(hand.cards[1].value);
    return (a == kAce && b == 10) || (a == 10 && b == kAce);
}

bool IsNatural(const gk::CardPile& hand, bool splitHappened) {
    // After a split, ace and king are an ordinary 21: they win factor 2 rather than 2.5 and lose
    // to a dealer blackjack.
    return !splitHappened && IsBlackjack(hand);
}

bool IsPair(const gk::CardPile& hand) {
    return hand.count == 2 && CardPoints(hand.cards[0].value) == CardPoints(hand.cards[1].value);
}

DrawMode DealerDrawMode(bool splitHappened, const gk::CardPile& finished1,
                        const gk::CardPile& finished2, const gk::Card& dealerFirst, bool insurance1,
                        bool insurance2) {
    DrawMode mode = DrawMode::kNormal;
    if (splitHappened) {
        // One split hand that is not bust is enough to make the dealer draw normally, even if it
        // is a two-card 21, since that is no natural here.
        if (HandTotals(finished1).first > kBlackjackTotal &&
            HandTotals(finished2).first > kBlackjackTotal)
            mode = DrawMode::kNone;
    } else if (HandTotals(finished1).first > kBlackjackTotal) {
        mode = DrawMode::kNone;
    } else if (IsBlackjack(finished1)) {
        // Only a dealer ace or ten can still make the blackjack that pushes a natural.
        const int up = CardPoints(dealerFirst.value);
        mode = up == kAce || up == 10 ? DrawMode::kOneCard : DrawMode::kNone;
    }
    // An insured hand needs the dealer's second card to decide the insurance.
    if (mode == DrawMode::kNone && (insurance1 || insurance2))
        mode = DrawMode::kOneCard;
    return mode;
}

bool DealerDraws(const gk::CardPile& dealer) {
    // The best total counts an ace as 11 where it can, so the dealer stands on ace and 6 but draws
    // on 10 and 6.
    return BestTotal(dealer) < kDealerStands;
}

double ResultFactor(const gk::CardPile& hand, const gk::CardPile& dealer, bool splitHappened) {
    // Tested before the dealer's hand, so a busted player loses even when the dealer busts as
    // well.
    if (HandTotals(hand).first > kBlackjackTotal)
        return kFactorLose;
    const bool natural = IsNatural(hand, splitHappened);
    const double winFactor = natural ? kFactorNatural : kFactorWin;
    const int dealerBest = BestTotal(dealer);
    if (dealerBest > kBlackjackTotal)
        return winFactor;
    const int best = BestTotal(hand);
    if (best == dealerBest) {
        // Equal totals need a second look at 21, where a blackjack beats three or more cards. A
        // natural against 7, 7, 7 still gets 2.5, and a player's 7, 7, 7 against ace and king
        // loses.
        const bool dealerBlackjack = IsBlackjack(dealer);
        if (natural)
            return dealerBlackjack ? kFactorPush : kFactorNatural;
        return dealerBlackjack ? kFactorLose : kFactorPush;
    }
    return best > dealerBest ? winFactor : kFactorLose;
}

std::string_view FactorText(double factor) {
    // Exact comparison works because 0, 1, 2 and 2.5 have exact binary forms and ResultFactor
    // returns the constants themselves.
    if (factor == kFactorNatural)
        return txt::kWin25;
    if (factor == kFactorWin)
        return txt::kWin;
    if (factor == kFactorPush)
        return txt::kPush;
    return txt::kLoose;
}

bool FactorFromText(std::string_view text, double* factor) {
    struct Entry {
        std::string_view text;
        double factor;
    };
    static constexpr Entry kEntries[] = {{txt::kWin, kFactorWin},
                                         {txt::kWin25, kFactorNatural},
                                         {txt::kPush, kFactorPush},
                                         {txt::kLoose, kFactorLose}};
    for (const Entry& entry : kEntries) {
        if (text == entry.text) {
            *factor = entry.factor;
            return true;
        }
    }
    return false;
}

double Settle(double balance, double stake, double factor) {
    // The balance still contains the stake, so only the profit is added. With balance 100 and
    // stake 10, factor 2.5 gives 115, 2 gives 110, 1 leaves 100 and 0 gives 90.
    return factor != kFactorLose ? balance + (factor - 1.0) * stake : balance - stake;
}

double SettleInsurance(double balance, double insurance, bool dealerBlackjack) {
    // With balance 100 and insurance 5, a dealer blackjack gives 110 and anything else 95.
    return dealerBlackjack ? balance + 2.0 * insurance : balance - insurance;
}

int SettleStake(gk::MoneyOps& money, int user, double stake, double factor) {
    // A push goes through here as well and adds 0.
    if (factor != kFactorLose)
        return money.dbAddMoney(user, (factor - 1.0) * stake);
    return money.dbSubtractMoney(user, stake);
}

int SettleInsuranceStake(gk::MoneyOps& money, int user, double insurance, bool dealerBlackjack) {
    if (dealerBlackjack)
        return money.dbAddMoney(user, 2.0 * insurance);
    return money.dbSubtractMoney(user, insurance);
}

}  // namespace bj
