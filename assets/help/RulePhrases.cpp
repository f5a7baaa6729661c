/*
 * Words the help page's rule sentences by calling the rule functions in bj and phrasing what they
 * return. The payout phrases settle a stake of 1 and hand the win to Odds, while DealerRule tries
 * three sample hands on DealerDraws. Results that fit no phrase throw instead of yielding a wrong
 * sentence.
 */
#include "assets/help/RulePhrases.h"

#include <cmath>
#include <stdexcept>

#include "bj/rules/HandRules.h"
#include "gamekit/server/Cards.h"

namespace help {

namespace {

gk::CardPile Hand(std::initializer_list<int> values) {
    gk::CardPile pile{};
    for (int value : values) pile.AddCard(0, value);
    return pile;
}

// What a winning unit stake brings besides the stake itself.
double WinOf(double factor) {
    return bj::Settle(0, 1, factor);
}

}  // namespace

std::string Odds(double winPerUnit) {
    // Counting upward makes the first match the smallest ratio: 1.5 fails at 1 and gives 3 at 2,
    // so "3 to 2".
    for (int to = 1; to <= 12; ++to) {
        const double from = winPerUnit * to;
        if (from > 0 && std::fabs(from - std::round(from)) < 1e-9)
            return std::to_string(std::lround(from)) + " to " + std::to_string(to);
    }
    throw std::invalid_argument("no whole odds for " + std::to_string(winPerUnit));
}

std::string BlackJackPays() {
    return Odds(WinOf(bj::kFactorNatural));
}

std::string WinPays() {
    return Odds(WinOf(bj::kFactorWin));
}

std::string InsurancePays() {
    return Odds(bj::SettleInsurance(0, 1, true));
}

std::string DealerRule() {
    const bool hard16 = bj::DealerDraws(Hand({10, 6}));
    const bool hard17 = bj::DealerDraws(Hand({10, 7}));
    const bool soft17 = bj::DealerDraws(Hand({bj::kAce, 6}));
    if (!hard16 || hard17)
        throw std::logic_error("the dealer does not stop at 17");
    return soft17 ? "draws to a soft 17 and stands on a hard 17"
                  : "stands on all 17s, soft 17 included";
}

}  // namespace help
