// The exact Black Jack round against every ordering of small decks, played card by card with
// the hand rules, and against the real server's rounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "VP/protocol/HoldTable.h"
#include "bj/protocol/BasicStrategy.h"
#include "bj/rules/HandRules.h"
#include "cs/protocol/PairStrategy.h"
#include "tests/tools/SimRuns.h"
#include "tools/sim/BjExactRound.h"

namespace {

using sim::BjDeck;

// One round dealt from a fixed order of counts, played as the round driver plays it and
// settled with the hand rules.
class OrderedRound {
  public:
    // Keeps references to the order and the strategy, so both must outlive the round and the order
    // must not change while it is played. The piles must start empty because Finish() reads
    // finished1_.count == 0 as "no hand finished yet".
    OrderedRound(const std::vector<int>& order, bj::Strategy& strategy)
        : order_(order), strategy_(strategy) {
        current_.Clear();
        waiting_.Clear();
        finished1_.Clear();
        finished2_.Clear();
        dealer_.Clear();
    }

    // False when the order runs out of cards.
    bool Play() {
        // The dealer gets a single card here and draws the rest after the player is done, so the
        // dealer's second card comes from behind all the player's cards in the order.
        if (!Take(&current_) || !Take(&current_) || !Take(&dealer_)) {
            return false;
        }
        while (!finished_) {
            if (!Step()) {
                return false;
            }
        }
        // splitState_ moves from 0 to 1 to 2 and is not set back, so any value but 0 still means a
        // split once play has ended.
        const bool splitHappened = splitState_ != 0;
        switch (bj::DealerDrawMode(splitHappened, finished1_, finished2_, dealer_.cards[0], false,
                                   false)) {
            case bj::DrawMode::kNone:
                break;
            case bj::DrawMode::kOneCard:
                if (!Take(&dealer_)) {
                    return false;
                }
                break;
            case bj::DrawMode::kNormal:
                while (bj::DealerDraws(dealer_)) {
                    if (!Take(&dealer_)) {
                        return false;
                    }
                }
                break;
        }
        // Stakes are in units of the first bet. A split whose first hand was doubled gives 2 + 1 =
        // 3; without a split stake2_ is still 0.
        staked = stake1_ + stake2_;
        returned = bj::ResultFactor(finished1_, dealer_, splitHappened) * stake1_;
        if (splitHappened) {
            returned += bj::ResultFactor(finished2_, dealer_, splitHappened) * stake2_;
        }
        return true;
    }

    double staked = 0, returned = 0;
    bool split = false, doubled = false;

  private:
    // Player and dealer draw from the same position in the order. The order holds counts only, so
    // every card is given the same suit.
    bool Take(gk::CardPile* pile) {
        if (next_ == order_.size()) {
            return false;
        }
        pile->AddCard(gk::kSuitHearts, order_[next_++]);
        return true;
    }

    // The bet of the hand in play: the second one counts once splitState_ is 2, while 0 and 1 both
    // mean the first.
    double& Stake() { return splitState_ == 2 ? stake2_ : stake1_; }

    // Carries out one action on the hand in play. Running out of cards gives false; a finished
    // hand still gives true, and Play() learns the end of the player's turn from finished_.
    bool Step() {
        bj::Action action = bj::Action::kStand;
        // These hands are not put to the strategy: split aces stand on the card they were dealt,
        // and a doubled hand must take one card (state 1) and then stand (state 2).
        if (acesLock_ || bj::FirstTotal(current_) == 21 || doubleState_ == 2) {
            action = bj::Action::kStand;
        } else if (doubleState_ == 1) {
            action = bj::Action::kHit;
        } else {
            bj::HandView view;
            view.cards.assign(current_.cards, current_.cards + current_.count);
            view.total = bj::BestTotal(current_);
            view.soft = bj::IsSoft(current_);
            view.splitHand = splitState_ != 0;
            // Both hands of a split hold two cards again, so each may be doubled, but the
            // splitState_ test below allows no second split.
            const bool fresh = current_.count == 2 && !acesLock_;
            view.canDouble = fresh;
            view.canSplit = fresh && splitState_ == 0 && bj::IsPair(current_);
            action = strategy_.Decide(view, dealer_.cards[0]);
            // An action that the view doesn't allow becomes a hit, so a double asked for with
            // three cards just draws a fourth.
            if ((action == bj::Action::kDouble && !view.canDouble) ||
                (action == bj::Action::kSplit && !view.canSplit)) {
                action = bj::Action::kHit;
            }
        }
        switch (action) {
            case bj::Action::kStand:
                return Finish();
            case bj::Action::kHit:
                if (doubleState_ == 1) {
                    doubleState_ = 2;
                }
                if (!Take(&current_)) {
                    return false;
                }
                return bj::FirstTotal(current_) > 21 ? Finish() : true;
            // No card is drawn here. The stake goes from 1 to 2, the next Step() is forced to hit
            // and sets doubleState_ to 2, and the one after stands, unless the card went over 21
            // and finished the hand.
            case bj::Action::kDouble:
                Stake() *= 2;
                doubleState_ = 1;
                doubled = true;
                return true;
            // One card of the pair moves to the waiting hand, then the hand in play is dealt its
            // second card before the waiting one. A doubled hand can't get here, so the copied
            // stake is still the single bet.
            case bj::Action::kSplit: {
                int suit = 0, value = 0;
                current_.TakeCard(&suit, &value);
                waiting_.AddCard(suit, value);
                acesLock_ = value == bj::kAce;
                splitState_ = 1;
                stake2_ = stake1_;
                split = true;
                return Take(&current_) && Take(&waiting_);
            }
        }
        return false;
    }

    // Files the hand in play and brings up the waiting one if there is a split. doubleState_ is
    // reset so that the second hand can be doubled on its own; acesLock_ is kept, so a second
    // split ace stands as well.
    bool Finish() {
        if (finished1_.count == 0) {
            finished1_ = current_;
            if (waiting_.count > 0) {
                current_ = waiting_;
                waiting_.Clear();
                splitState_ = 2;
                doubleState_ = 0;
                return true;
            }
        } else {
            finished2_ = current_;
        }
        finished_ = true;
        return true;
    }

    const std::vector<int>& order_;
    bj::Strategy& strategy_;
    std::size_t next_ = 0;
    gk::CardPile current_, waiting_, finished1_, finished2_, dealer_;
    double stake1_ = 1, stake2_ = 0;
    // splitState_: 0 no split, 1 first split hand in play, 2 second. doubleState_: 0 not doubled,
    // 1 doubled with its card still to come, 2 card taken.
    int splitState_ = 0, doubleState_ = 0;
    bool acesLock_ = false, finished_ = false;
};

TEST(BjExactRound, SmallDecksAgreeWithEveryOrderPlayedOut) {
    struct Case {
        const char* name;
        // Indexed by count, with index 0 unused: the first deck is two aces, two fives, a six, two
        // eights and three tens, ten cards in all.
        BjDeck deck;
    };
    // Decks that can't run out in any order, with pairs to split (aces too), hands to
    // double, naturals and dealer blackjacks.
    const Case cases[] = {
        {"aces, fives, eights, tens", {0, 2, 0, 0, 0, 2, 1, 0, 2, 0, 3}},
        {"nines and tens against small cards", {0, 1, 2, 0, 0, 0, 1, 0, 0, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> order;
        for (int count = 1; count <= 10; ++count) {
            // next_permutation visits every distinct order once only when it starts from the
            // sorted one, which this loop builds. The first deck has 10! / (2! 2! 2! 3!) = 75,600
            // orders.
            order.insert(order.end(), static_cast<std::size_t>(c.deck[count]), count);
        }
        // Every distinct order of a multiset is equally likely.
        bj::BjBasicPlayer player;
        double staked = 0, returned = 0;
        long orders = 0, splits = 0, doubles = 0;
        do {
            OrderedRound round(order, player);
            ASSERT_TRUE(round.Play()) << "this deck runs out";
            staked += round.staked;
            returned += round.returned;
            splits += round.split ? 1 : 0;
            doubles += round.doubled ? 1 : 0;
            ++orders;
        } while (std::next_permutation(order.begin(), order.end()));
        // Without a split and a double somewhere among the orders, agreement below would say
        // nothing about those branches.
        EXPECT_GT(splits, 0);
        EXPECT_GT(doubles, 0);
        const sim::BjRoundExpectation exact = sim::BjExactRound(player, c.deck);
        EXPECT_NEAR(exact.staked, staked / static_cast<double>(orders), 1e-12);
        EXPECT_NEAR(exact.returned, returned / static_cast<double>(orders), 1e-12);
    }
}

TEST(BjExactRound, RefusesADeckThatRunsOut) {
    bj::BjBasicPlayer player;
    // Five and ace against a ten hits with nothing left.
    EXPECT_THROW(sim::BjExactRound(player, BjDeck{0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
                 std::invalid_argument);
}

TEST(BjExactRound, OneDeckAgreesWithTheServersRounds) {
#ifndef NDEBUG
    // Unoptimised, the full deck takes minutes; the small decks above run the same code.
    GTEST_SKIP() << "the full deck is worked out in optimised builds only";
#endif
    bj::BjBasicPlayer player;
    const sim::BjRoundExpectation exact = sim::BjExactRound(player);
    // Close to even for one deck, with about one bet in nine added by doubles and splits.
    EXPECT_NEAR(exact.ReturnToPlayer(), 1.0, 0.005);
    EXPECT_GT(exact.staked, 1.1);
    EXPECT_LT(exact.staked, 1.13);

    const sim::SimReport r = sim_test::ExpectReturnNear("BJ", 300000, 3, exact.ReturnToPlayer());
    const double bet = sim::SimOptions{}.bet;
    // Divided by the bet as well as the rounds, to be in the same unit as exact.staked, where the
    // first bet is 1.
    const double stakedPerRound = r.total.staked / static_cast<double>(r.total.rounds) / bet;
    EXPECT_NEAR(stakedPerRound, exact.staked, 0.003);
}

}  // namespace
