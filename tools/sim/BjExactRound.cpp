#include "tools/sim/BjExactRound.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>

namespace sim {

namespace {

constexpr int kAce = 1;
constexpr int kTen = 10;

BjRoundExpectation& operator+=(BjRoundExpectation& sum, const BjRoundExpectation& e) {
    sum.staked += e.staked;
    sum.returned += e.returned;
    return sum;
}

// The sum over the next card c of its chance times f(c), with c out of the deck meanwhile.
template <typename F>
BjRoundExpectation OverNext(BjDeck& deck, F&& f) {
    const int n = CardsIn(deck);
    if (n == 0) {
        throw std::invalid_argument("the deck runs out of cards");
    }
    BjRoundExpectation sum;
    for (int c = 1; c <= 10; ++c) {
        if (deck[c] == 0) {
            continue;
        }
        const double p = static_cast<double>(deck[c]) / n;
        --deck[c];
        const BjRoundExpectation e = f(c);
        ++deck[c];
        sum += {p * e.staked, p * e.returned};
    }
    return sum;
}

// A hand by the counts of its cards, in the order they came, and its stake.
struct Hand {
    std::array<int, 22> cards{};  // a hand of 21 or less has at most 11 cards, one more busts
    int count = 0;
    int hard = 0;
    bool ace = false;
    double stake = 1;

    void Add(int c) {
        cards[static_cast<std::size_t>(count++)] = c;
        hard += c;
        ace = ace || c == kAce;
    }
    int Best() const { return BjBestTotal(hard, ace); }
    bool Bust() const { return hard > 21; }
    bool Pair() const { return count == 2 && cards[0] == cards[1]; }
};

// What the driver knows of the hand being played.
struct Turn {
    int up = 0;
    int splitState = 0;  // 0 no split, 1 playing hand 1, 2 playing hand 2
    bool acesLock = false;
    int doubleState = 0;  // 0 none, 1 doubled with the card still due, 2 card taken
};

// What a finished hand that is not a natural returns per unit of its stake. A dealer
// blackjack beats it whatever its total; a 21 of three cards or more pushes a dealer 21.
double ReturnAgainst(const Hand& hand, const BjDealerOutcome& dealer) {
    if (hand.Bust()) {
        return 0;
    }
    const int best = hand.Best();
    double r = 2 * dealer.bust;
    for (int t = 17; t <= 21; ++t) {
        const double p = dealer.total[static_cast<std::size_t>(t - 17)];
        r += best > t ? 2 * p : best == t ? p : 0;
    }
    return r;
}

class Evaluator {
  public:
    Evaluator(bj::Strategy& strategy, const BjDeck& deck) : strategy_(strategy), dealer_(deck) {
        view_.cards.reserve(gk::kPileCapacity);
    }

    BjRoundExpectation Round(BjDeck& deck) {
        return OverNext(deck, [&](int first) {
            return OverNext(deck, [&](int second) {
                return OverNext(deck, [&](int up) {
                    Hand hand;
                    hand.Add(first);
                    hand.Add(second);
                    if (hand.Best() == 21) {
                        return Natural(deck, up);
                    }
                    auto settle = [&](BjDeck& left, const Hand& finished) {
                        BjRoundExpectation e{finished.stake, 0};
                        if (!finished.Bust()) {
                            e.returned =
                                finished.stake * ReturnAgainst(finished, dealer_.Outcome(left, up));
                        }
                        return e;
                    };
                    return Play(deck, hand, Turn{up}, settle);
                });
            });
        });
    }

  private:
    // 3 to 2, except against a dealer blackjack; the dealer draws exactly one card when his
    // up card could make one, and none otherwise.
    static BjRoundExpectation Natural(BjDeck& deck, int up) {
        if (up != kAce && up != kTen) {
            return {1, 2.5};
        }
        return OverNext(deck, [&](int c) {
            const bool dealerBlackjack = c + up == kAce + kTen;
            return BjRoundExpectation{1, dealerBlackjack ? 1.0 : 2.5};
        });
    }

    // Plays the hand on as the driver would and hands the finished hand, and the deck then
    // left, to `then`.
    template <typename Then>
    BjRoundExpectation Play(BjDeck& deck, const Hand& hand, const Turn& turn, Then& then) {
        if (turn.acesLock || hand.Best() == 21 || turn.doubleState == 2) {
            return then(deck, hand);
        }
        bj::Action action = bj::Action::kHit;
        if (turn.doubleState == 0) {
            action = Decide(hand, turn);
        }
        switch (action) {
            case bj::Action::kStand:
                return then(deck, hand);
            case bj::Action::kDouble: {
                Hand doubled = hand;
                doubled.stake *= 2;
                Turn next = turn;
                next.doubleState = 1;
                return Play(deck, doubled, next, then);
            }
            case bj::Action::kSplit:
                return Split(deck, hand.cards[0], turn.up);
            case bj::Action::kHit:
                break;
        }
        Turn next = turn;
        if (next.doubleState == 1) {
            next.doubleState = 2;
        }
        return OverNext(deck, [&](int c) {
            Hand more = hand;
            more.Add(c);
            return more.Bust() ? then(deck, more) : Play(deck, more, next, then);
        });
    }

    // Each hand gets its second card at once; hand 1 is played out, then hand 2, then the
    // dealer draws from what is left unless both hands bust.
    BjRoundExpectation Split(BjDeck& deck, int count, int up) {
        return OverNext(deck, [&](int card1) {
            return OverNext(deck, [&](int card2) {
                Hand hand1, hand2;
                hand1.Add(count);
                hand1.Add(card1);
                hand2.Add(count);
                hand2.Add(card2);
                const bool aces = count == kAce;
                auto afterHand1 = [&](BjDeck& left, const Hand& finished1) {
                    // Many ways of playing hand 1 leave the same deck and result: hand 2 and
                    // the dealer are worked out once for each.
                    const int result = (finished1.Bust() ? 22 : finished1.Best()) * 2 +
                                       (finished1.stake > 1 ? 1 : 0);
                    const std::uint64_t key =
                        PackDeck(left) << 18U | static_cast<std::uint64_t>(result) << 12U |
                        static_cast<std::uint64_t>(card2) << 8U |
                        static_cast<std::uint64_t>(count) << 4U | static_cast<std::uint64_t>(up);
                    if (auto it = afterHand1_.find(key); it != afterHand1_.end()) {
                        return it->second;
                    }
                    auto afterHand2 = [&](BjDeck& rest, const Hand& finished2) {
                        BjRoundExpectation e{finished1.stake + finished2.stake, 0};
                        if (!finished1.Bust() || !finished2.Bust()) {
                            const BjDealerOutcome& dealer = dealer_.Outcome(rest, up);
                            e.returned = finished1.stake * ReturnAgainst(finished1, dealer) +
                                         finished2.stake * ReturnAgainst(finished2, dealer);
                        }
                        return e;
                    };
                    const BjRoundExpectation e =
                        Play(left, hand2, Turn{up, 2, aces, 0}, afterHand2);
                    afterHand1_.emplace(key, e);
                    return e;
                };
                return Play(deck, hand1, Turn{up, 1, aces, 0}, afterHand1);
            });
        });
    }

    // The strategy asked as the driver asks it; a double or split the server would refuse
    // is played as a hit.
    bj::Action Decide(const Hand& hand, const Turn& turn) {
        view_.cards.clear();
        for (int i = 0; i < hand.count; ++i) {
            view_.cards.push_back(
                gk::Card{gk::kSuitSpades, hand.cards[static_cast<std::size_t>(i)]});
        }
        view_.total = hand.Best();
        view_.soft = hand.ace && hand.hard + 10 <= 21;
        view_.splitHand = turn.splitState != 0;
        const bool fresh = hand.count == 2 && turn.doubleState == 0 && !turn.acesLock;
        view_.canDouble = fresh;
        view_.canSplit = fresh && turn.splitState == 0 && hand.Pair();
        const bj::Action action = strategy_.Decide(view_, gk::Card{gk::kSuitSpades, turn.up});
        if ((action == bj::Action::kDouble && !view_.canDouble) ||
            (action == bj::Action::kSplit && !view_.canSplit)) {
            return bj::Action::kHit;
        }
        return action;
    }

    bj::Strategy& strategy_;
    BjDealerOdds dealer_;
    bj::HandView view_;
    std::unordered_map<std::uint64_t, BjRoundExpectation> afterHand1_;
};

}  // namespace

BjRoundExpectation BjExactRound(bj::Strategy& strategy, const BjDeck& deck) {
    BjDeck left = deck;
    Evaluator evaluator(strategy, deck);
    return evaluator.Round(left);
}

}  // namespace sim
