/*
 * Runs the kill-and-resume checks on Caribbean Stud, Video Poker and Black Jack, handing each the
 * policy that plays its round. Options fixes the seed and the opening balance, so the
 * uninterrupted and the killed session of one check start alike and their answers and balances can
 * be compared.
 */
#include "tests/restore/Policies.h"
#include "tests/restore/ResumeHarness.h"

namespace restoretest {
namespace {

shot::SessionOptions Options(const char* game, std::uint32_t seed) {
    shot::SessionOptions options;
    options.game = game;
    options.dataDir = CASINO_DATA_DIR;
    options.seed = seed;
    options.balance = 1000.0;
    return options;
}

TEST(ResumeAfterAKill, CaribbeanStudFinishesTheRoundWithTheSameCardsAndMoney) {
    for (std::uint32_t seed : {7u, 608u})
        CheckEveryBoundary(Options("CS", seed), PlayCaribbeanStud);
}

TEST(ResumeAfterAKill, VideoPokerFinishesTheRoundWithTheSameCardsAndMoney) {
    for (std::uint32_t seed : {7u, 608u}) CheckEveryBoundary(Options("VP", seed), PlayVideoPoker);
}

TEST(ResumeAfterAKill, BlackJackFinishesTheRoundWithTheSameCardsAndMoney) {
    for (std::uint32_t seed : {7u, 608u}) CheckEveryBoundary(Options("BJ", seed), PlayBlackJack);
}

// Where each table rests with a stake out: the player's turn, the choice, the holds.
TEST(ResumeAfterAKill, TheTableComesBackAsItWasBeforeTheKill) {
    // The resting state goes in as a plain int, since the harness compares it with the session's
    // own state number whichever game is played.
    CheckTableComesBack(Options("BJ", 7), PlayBlackJack,
                        static_cast<int>(bj::ClientState::kPlayerTurn));
    CheckTableComesBack(Options("CS", 7), PlayCaribbeanStud,
                        static_cast<int>(cs::ClientState::kChoice));
    CheckTableComesBack(Options("VP", 7), PlayVideoPoker,
                        static_cast<int>(vp::ClientState::kHolding));
}

}  // namespace
}  // namespace restoretest
