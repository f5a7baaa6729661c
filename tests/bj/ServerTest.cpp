// The server by its messages: a round, the edge cases of the rules, every refusal.
#include "bj/server/Server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bj/protocol/BasicStrategy.h"
#include "bj/protocol/RoundDriver.h"
#include "gamekit/server/FrameTexts.h"
#include "gamekit/server/SaveStore.h"
#include "tests/bj/BjTable.h"
#include "tests/support/MemoryFiles.h"
#include "tests/support/RecordCheckingServer.h"

namespace {

using bj::ServerStateNo;
using bjtest::C;
using bjtest::Commands;
using bjtest::Pairs;
using bjtest::Table;
using bjtest::Tags;
using bjtest::Value;

// The numbers match the suits of gk::Card as the server names them in a TYPE tag: 0 comes back as
// "DIAMOND" and 2 as "CLUB" in the answers below. Table::Stack also relies on the range 0 to 3
// when it fills up the deck.
constexpr int kDiamond = 0, kHeart = 1, kClub = 2, kSpade = 3;

int StateOf(const Table& t) {
    return t.server.record().state;
}
// The record keeps its state as a plain int, which may hold numbers that no enumerator has, so the
// enumerator is converted to int for the comparison and not the other way round.
int Num(ServerStateNo s) {
    return static_cast<int>(s);
}

TEST(BjServerRecord, InitAndFrame) {
    Table t;
    EXPECT_EQ(t.server.GameId(), "BJ");
    EXPECT_EQ(t.server.DataKey(), "BJDATA");
    // The size of the saved image is pinned because saves are stored as these raw bytes and a load
    // of another size is refused. A field added to the record changes this number and makes
    // existing saves unloadable.
    EXPECT_EQ(t.server.RecordImage().size(), 2624u);
    EXPECT_EQ(t.server.State(), 0);
    EXPECT_TRUE(t.playbackErrors.empty());

    // The name has exactly 16 characters, the shortest that is shown to be too long. The caller
    // still gets a server, but with an empty id, and the failure is reported through the playback
    // error callback.
    std::unique_ptr<gk::GameServer> longName = bj::ServerInit("SIXTEEN-CHARS-XX", t.env);
    ASSERT_NE(longName, nullptr);
    EXPECT_EQ(longName->GameId(), "");
    ASSERT_EQ(t.playbackErrors.size(), 1u);
    EXPECT_EQ(t.playbackErrors[0], "ServerInit: gameName inputstring to long");
}

TEST(BjServer, OpeningAnswers) {
    Table t;
    const gk::TagList init = t.Ask("CLIENTINIT");
    // Pairs compares the whole answer, so a tag that is added, dropped or moved fails here even
    // when every value is right. Amounts are written with six decimals.
    EXPECT_EQ(Pairs(init), (Tags{{"command", "CLIENTINITANSWER"},
                                 {"answer", "ok"},
                                 {"MONEYAMOUNT", "3000.000000"},
                                 {"MINBET", "5.000000"},
                                 {"MAXBET", "500.000000"}}));
    EXPECT_EQ(StateOf(t), Num(ServerStateNo::kWaitBeginPlay));

    // "BEGINPLAY" zeroes the round but keeps the name and the limits.
    t.server.record().stake1 = 77;
    // Both fields are made dirty by hand, since after CLIENTINIT alone a zero found later would
    // not prove that BEGINPLAY had cleared them.
    t.server.record().reserved1 = 5;
    const gk::TagList begin = t.Ask("BEGINPLAY");
    EXPECT_EQ(
        Pairs(begin),
        (Tags{{"command", "BEGINPLAYANSWER"}, {"answer", "ok"}, {"MONEYAMOUNT", "3000.000000"}}));
    const bj::BJServerState& r = t.server.record();
    EXPECT_STREQ(r.gameName, "BJ");
    EXPECT_EQ(r.minBet, 5);
    EXPECT_EQ(r.maxBet, 500);
    EXPECT_EQ(r.stake1, 0);
    EXPECT_EQ(r.reserved1, 0);
    EXPECT_EQ(r.deck.count, 52);
    // The reset callback has run once over the two requests CLIENTINIT and BEGINPLAY together.
    EXPECT_EQ(t.resets, 1);
    EXPECT_EQ(StateOf(t), Num(ServerStateNo::kWaitFirstDeal));
}

// Seeded with 0, the shuffle deals the king of clubs, the six of hearts, the two of spades.
TEST(BjServer, SeededDealOrder) {
    // Open is used without Stack, so the cards come from the real shuffle of the default seed 0. A
    // change in the order or the number of random draws before the deal shows up here.
    Table t;
    t.Open();
    const gk::TagList deal = t.Ask("FIRSTDEAL", {{"BET", "10"}});
    EXPECT_EQ(Pairs(deal), (Tags{{"command", "FIRSTDEALANSWER"},
                                 {"answer", "ok"},
                                 {"PLAYERCARD", ""},
                                 {"TYPE", "CLUB"},
                                 {"VALUE", "13"},
                                 {"PLAYERCARD", ""},
                                 {"TYPE", "HEART"},
                                 {"VALUE", "6"},
                                 {"DEALERCARD", ""},
                                 {"TYPE", "SPADE"},
                                 {"VALUE", "2"},
                                 {"MONEYLEFT", "2990.000000"}}));
    EXPECT_EQ(t.balance, 3000);  // reserved, not debited
    const bj::BJServerState& r = t.server.record();
    // Two cards for the player and one for the dealer have left the deck: 52 - 3 = 49. The
    // dealer's second card is not taken until WANTDEALERCARDS.
    EXPECT_EQ(r.deck.count, 49);
    EXPECT_EQ(r.currentHand.count, 2);
    EXPECT_EQ(r.dealerHand.count, 1);
    EXPECT_EQ(r.stake1, 10);
    EXPECT_EQ(r.bet, 10);
    EXPECT_EQ(StateOf(t), Num(ServerStateNo::kWaitPlayerAction));
}

// A whole visit: one round, then the way out, after which the server answers nothing.
TEST(BjServer, CompleteVisit) {
    // The round needs its requests in this order: FIRSTDEAL, the player's actions, INSURANCE,
    // WANTDEALERCARDS, ENDPLAY. INSURANCE has to be sent even though the dealer shows a seven and
    // nothing can be insured, because the server waits for it before it draws.
    Table t;
    t.Deal({C(kSpade, 10), C(kHeart, 9), C(kClub, 7), C(kDiamond, 10)});
    EXPECT_EQ(Value(t.Ask("PLAYERSTAND"), "answer"), "ok");
    EXPECT_EQ(StateOf(t), Num(ServerStateNo::kWaitInsurance));
    EXPECT_EQ(Value(t.Ask("INSURANCE", Table::NoInsurance()), "MONEYLEFT"), "2990.000000");
    const gk::TagList dealer = t.Ask("WANTDEALERCARDS");
    EXPECT_EQ(Pairs(dealer), (Tags{{"command", "WANTDEALERCARDSANSWER"},
                                   {"answer", "ok"},
                                   {"NUMCARDDEALER", "1"},
                                   {"DEALERCARD", ""},
                                   {"TYPE", "DIAMOND"},
                                   {"VALUE", "10"},
                                   {"MONEYLEFT", "3010.000000"},
                                   {"WINFLAG1", "WIN"},
                                   {"WINFLAG2", "NOPLAY"},
                                   {"WININS1FLAG", "NOPLAY"},
                                   {"WININS2FLAG", "NOPLAY"}}));
    // Money moves at the settlement: 10 + 9 = 19 beats 7 + 10 = 17, so the stake of 10 wins
    // another 10. The MONEYLEFT of 2990 before it was only the balance less the reserved stake.
    EXPECT_EQ(t.balance, 3010);
    EXPECT_EQ(Value(t.Ask("ENDPLAY"), "command"), "ENDPLAYANSWER");
    EXPECT_EQ(StateOf(t), Num(ServerStateNo::kWaitBeginPlay));

    EXPECT_EQ(Value(t.Ask("BEGINPLAY"), "answer"), "ok");
    // ENDPLAY means two things. After a settled round it leads back to waiting for BEGINPLAY;
    // here, straight after BEGINPLAY and with no deal, it leaves the table and the server waits
    // for CLIENTEXIT.
    EXPECT_EQ(Value(t.Ask("ENDPLAY"), "command"), "ENDPLAYANSWER");
    EXPECT_EQ(StateOf(t), Num(ServerStateNo::kWaitClientExit));
    const gk::TagList exit = t.Ask("CLIENTEXIT");
    EXPECT_EQ(Pairs(exit), (Tags{{"command", "CLIENTEXITANSWER"}, {"answer", "ok"}}));
    EXPECT_EQ(t.lastStep, -1);
    // An empty answer is what Ask returns when its 32 steps have passed without a message. The
    // server keeps returning -1, the result of an orderly end, where a refusal gives -2.
    EXPECT_TRUE(t.Ask("BEGINPLAY").Empty());
    EXPECT_EQ(t.Step(), -1);
    EXPECT_EQ(StateOf(t), Num(ServerStateNo::kEnded));
    EXPECT_EQ(t.balance, 3010);
}

TEST(BjServer, BetLimitsAreInclusive) {
    struct Case {
        const char* bet;
        bool ok;
    };
    // The bets travel as text. "nan" does parse as a number, so it must be caught by the limit
    // check and gets "Invalid bet amount", whereas "ten" among the refusals below fails earlier
    // with "Can't get bet data". A check that merely looks for bet < 5 or bet > 500 would let it
    // through.
    for (const Case& c : {Case{"5", true}, Case{"500", true}, Case{"4.99", false},
                          Case{"500.01", false}, Case{"nan", false}, Case{"-10", false}}) {
        Table t;
        t.Open();
        const gk::TagList deal = t.Ask("FIRSTDEAL", {{"BET", c.bet}});
        EXPECT_EQ(Value(deal, "answer"), c.ok ? "ok" : "fail") << c.bet;
        if (!c.ok) {
            EXPECT_EQ(Value(deal, "errormsg"), "Invalid bet amount") << c.bet;
            EXPECT_EQ(t.Step(), -2);
        }
        EXPECT_EQ(t.balance, 3000) << c.bet;  // nothing was reserved, nothing forfeited
    }
}

// A dealer who shows a nine cannot reach 21 with two cards, so the natural has already won and no
// card is drawn. WIN2.5 returns 2.5 times the stake, 25 for 10, which is a gain of 15 and a
// balance of 3015.
TEST(BjServer, NaturalAgainstDealerNine) {
    Table t;
    t.Deal({C(kSpade, 1), C(kHeart, 13), C(kClub, 9)});
    t.Ask("PLAYERSTAND");
    t.Ask("INSURANCE", Table::NoInsurance());
    const gk::TagList dealer = t.Ask("WANTDEALERCARDS");
    EXPECT_EQ(Value(dealer, "NUMCARDDEALER"), "0");
    EXPECT_EQ(Value(dealer, "WINFLAG1"), "WIN2.5");
    EXPECT_EQ(Value(dealer, "MONEYLEFT"), "3015.000000");
    EXPECT_EQ(t.balance, 3015);
}

// With a king up, one more card decides whether the dealer has a natural too, and the dealer stops
// after it whatever it is. An ace makes a push; a five leaves the dealer on 15, where an ordinary
// hand would draw again, and the count is still 1.
TEST(BjServer, NaturalAgainstDealerKingDrawsOneCard) {
    struct Case {
        int next;
        const char* flag;
        double balance;
    };
    for (const Case& c :
         {Case{1, "PUSH", 3000}, Case{5, "WIN2.5", 3015}, Case{13, "WIN2.5", 3015}}) {
        Table t;
        t.Deal({C(kSpade, 1), C(kHeart, 13), C(kClub, 13), C(kDiamond, c.next)});
        t.Ask("PLAYERSTAND");
        t.Ask("INSURANCE", Table::NoInsurance());
        const gk::TagList dealer = t.Ask("WANTDEALERCARDS");
        EXPECT_EQ(Value(dealer, "NUMCARDDEALER"), "1") << c.next;
        EXPECT_EQ(Value(dealer, "WINFLAG1"), c.flag) << c.next;
        EXPECT_EQ(t.balance, c.balance) << c.next;
    }
}

TEST(BjServer, SplitAcesGetOneCardEachAndOnlyStand) {
    Table t;
    // The stack is in dealing order: two aces for the player, the dealer's seven, then the king
    // for hand 1, the five for hand 2 and the ten for the dealer. The split itself hands out both
    // new cards.
    t.Deal({C(kSpade, 1), C(kHeart, 1), C(kClub, 7), C(kDiamond, 13), C(kClub, 5), C(kHeart, 10)});
    const gk::TagList split = t.Ask("SPLIT");
    EXPECT_EQ(Pairs(split), (Tags{{"command", "SPLITANSWER"},
                                  {"answer", "ok"},
                                  {"NEWHAND1CARD", ""},
                                  {"TYPE", "DIAMOND"},
                                  {"VALUE", "13"},
                                  {"NEWHAND2CARD", ""},
                                  {"TYPE", "CLUB"},
                                  {"VALUE", "5"},
                                  {"MONEYLEFT", "2980.000000"}}));
    // The lock is what makes the server refuse anything but a stand on both hands. It is set for
    // aces; the split of a ten and a king below leaves it at 0.
    EXPECT_EQ(t.server.record().splitAcesLock, 1);
    EXPECT_EQ(Value(t.Ask("PLAYERSTAND"), "answer"), "ok");
    EXPECT_EQ(StateOf(t), Num(ServerStateNo::kWaitPlayerAction));  // hand 2
    EXPECT_EQ(Value(t.Ask("PLAYERSTAND"), "answer"), "ok");
    t.Ask("INSURANCE", Table::NoInsurance());
    const gk::TagList dealer = t.Ask("WANTDEALERCARDS");
    EXPECT_EQ(Value(dealer, "NUMCARDDEALER"), "1");  // 7 + 10 stands
    EXPECT_EQ(Value(dealer, "WINFLAG1"), "WIN");     // a split 21 is no natural
    EXPECT_EQ(Value(dealer, "WINFLAG2"), "LOOSE");   // ace and five: 16
    // Hand 1 wins 10 and hand 2 loses 10, which cancel out. Had ace and king been paid as a
    // natural, the balance would be 3005.
    EXPECT_EQ(t.balance, 3000);
}

TEST(BjServer, SplitAcesRefuseEverythingButStand) {
    for (const char* command : {"PLAYERHIT", "DOUBLE", "SPLIT"}) {
        Table t;
        t.Deal({C(kSpade, 1), C(kHeart, 1), C(kClub, 7), C(kDiamond, 2), C(kClub, 3)});
        t.Ask("SPLIT");
        const gk::TagList answer = t.Ask(command);
        // The case of the suffix tells who refused: a command that the state does not accept is
        // echoed with a small "answer", while a command that is accepted and then fails in its own
        // handling is answered with "ANSWER". Clients see both forms, so the spelling is checked
        // exactly.
        EXPECT_EQ(Commands(answer), std::vector<std::string>{std::string(command) + "answer"});
        EXPECT_EQ(Value(answer, "answer"), "fail");
        EXPECT_EQ(Value(answer, "errormsg"),
                  "Expected PLAYERHIT/PLAYERSTAND/DOUBLE/SPLIT at this point");
        EXPECT_EQ(t.balance, 2980) << command;  // both stakes forfeited
    }
}

// A pair is judged by points and not by rank, so a ten and a king, both worth 10, may be split.
TEST(BjServer, SplitTenAndKingThenPlayBothHands) {
    Table t;
    t.Deal({C(kSpade, 10), C(kHeart, 13), C(kClub, 6), C(kDiamond, 8), C(kClub, 9), C(kHeart, 5),
            C(kSpade, 10)});
    EXPECT_EQ(Value(t.Ask("SPLIT"), "answer"), "ok");
    EXPECT_EQ(t.server.record().splitAcesLock, 0);
    t.Ask("PLAYERSTAND");                                // hand 1: 10 + 8
    EXPECT_EQ(Value(t.Ask("PLAYERHIT"), "VALUE"), "5");  // hand 2: 13 + 9 + 5
    // The hit brought hand 2 to 24. A bust finishes the hand by itself: its three cards are
    // already in the finished pile and INSURANCE is the next request, with no PLAYERSTAND in
    // between.
    EXPECT_EQ(t.server.record().finishedHand2.count, 3);
    t.Ask("INSURANCE", Table::NoInsurance());
    // The dealer's 6 and 10 are followed by the ace of diamonds, the first card that Stack puts
    // below the stacked ones. It counts 1 here, which makes 17, and the dealer stands.
    const gk::TagList dealer = t.Ask("WANTDEALERCARDS");
    EXPECT_EQ(Value(dealer, "WINFLAG1"), "WIN");    // 18 against 6 + 10 + ...
    EXPECT_EQ(Value(dealer, "WINFLAG2"), "LOOSE");  // bust
}

TEST(BjServer, DoubleOnAnyTwoCardsTakesExactlyOneAskedCard) {
    Table t;
    t.Deal({C(kSpade, 1), C(kHeart, 7), C(kClub, 9), C(kDiamond, 2), C(kClub, 10)});
    // DOUBLE only reserves the second 10. The client must then ask for the card with PLAYERHIT and
    // close the hand with PLAYERSTAND; leaving out the hit or sending a second one is refused, as
    // two of the refusals below show.
    const gk::TagList dbl = t.Ask("DOUBLE");
    EXPECT_EQ(Pairs(dbl),
              (Tags{{"command", "DOUBLEANSWER"}, {"answer", "ok"}, {"MONEYLEFT", "2980.000000"}}));
    EXPECT_EQ(t.server.record().currentHand.count, 2);  // no card comes with the double
    EXPECT_EQ(Value(t.Ask("PLAYERHIT"), "VALUE"), "2");
    EXPECT_EQ(Value(t.Ask("PLAYERSTAND"), "answer"), "ok");
    t.Ask("INSURANCE", Table::NoInsurance());
    const gk::TagList dealer = t.Ask("WANTDEALERCARDS");  // soft 20 against 9 + 10
    EXPECT_EQ(Value(dealer, "WINFLAG1"), "WIN");
    // Ace, seven and two make 20 against 19, and the doubled stake of 20 is paid at even money, so
    // 3000 becomes 3020.
    EXPECT_EQ(t.balance, 3020);
}

TEST(BjServer, DoubleWithExactlyTheOldStakeLeft) {
    // The bet of 10 leaves exactly 10 of the 20 available, just what the double needs. The
    // comparison with the money left must therefore accept equality.
    Table t(20);
    t.Deal({C(kSpade, 5), C(kHeart, 6), C(kClub, 9)});
    EXPECT_EQ(Value(t.Ask("DOUBLE"), "MONEYLEFT"), "0.000000");
}

// A double on 21 could never take its one hit: it is refused, nothing more is reserved, and
// the round goes on to pay the hand as it stands.
TEST(BjServer, DoubleOn21IsRefusedAndTheRoundGoesOn) {
    struct Case {
        const char* what;
        std::vector<gk::Card> cards;
        bool split;
        const char* flag1;
        double balance;
    };
    for (const Case& c : {
             Case{"a natural", {C(kSpade, 1), C(kHeart, 13), C(kClub, 9)}, false, "WIN2.5", 3015},
             Case{"21 on the first hand of a split",
                  {C(kSpade, 10), C(kHeart, 10), C(kClub, 7), C(kDiamond, 1), C(kClub, 9),
                   C(kClub, 10)},
                  true,
                  "WIN",
                  3020},
         }) {
        SCOPED_TRACE(c.what);
        Table t;
        ASSERT_EQ(Value(t.Deal(c.cards), "answer"), "ok");
        if (c.split) {
            ASSERT_EQ(Value(t.Ask("SPLIT"), "answer"), "ok");
        }
        // The sum is 10 for the natural and 20 after the split. It is taken before the refused
        // double so that the check after it can show that nothing was added.
        const double reserved = t.server.record().stake1 + t.server.record().stake2;
        EXPECT_EQ(Pairs(t.Ask("DOUBLE")), (Tags{{"command", "DOUBLEANSWER"},
                                                {"answer", "fail"},
                                                {"errormsg", "Player can't double on 21"}}));
        // The result stays 0 and the state still waits for an action, unlike the entries of
        // kRefusals, which end with -2 and lose their stakes. Code that treats every "fail" answer
        // as the end of the session would be wrong about this one.
        EXPECT_EQ(t.lastStep, 0);
        EXPECT_EQ(StateOf(t), Num(ServerStateNo::kWaitPlayerAction));
        EXPECT_EQ(t.server.record().doubleState, bj::kNoDouble);
        EXPECT_EQ(t.server.record().stake1 + t.server.record().stake2, reserved);
        EXPECT_EQ(Value(t.Ask("PLAYERSTAND"), "answer"), "ok");
        if (c.split) {
            EXPECT_EQ(Value(t.Ask("PLAYERSTAND"), "answer"), "ok");  // 10 + 9
        }
        EXPECT_EQ(Value(t.Ask("INSURANCE", Table::NoInsurance()), "answer"), "ok");
        const gk::TagList dealer = t.Ask("WANTDEALERCARDS");
        EXPECT_EQ(Value(dealer, "WINFLAG1"), c.flag1);
        // The refused double costs nothing. The natural still gains 15 on its stake of 10, and in
        // the split case 21 and 19 both beat the dealer's 17 for 10 each, with 21 paid as a plain
        // WIN.
        EXPECT_EQ(t.balance, c.balance);
    }
}

TEST(BjServer, DoubleAfterSplitDoublesStakeTwo) {
    Table t;
    t.Deal({C(kSpade, 8), C(kHeart, 8), C(kClub, 10), C(kDiamond, 10), C(kClub, 3), C(kHeart, 7),
            C(kSpade, 9)});
    t.Ask("SPLIT");  // hand 1: 8 + 10, hand 2: 8 + 3
    t.Ask("PLAYERSTAND");
    EXPECT_EQ(Value(t.Ask("DOUBLE"), "MONEYLEFT"), "2970.000000");
    // The double falls on the hand in play, so hand 2 goes from 10 to 20 and hand 1 keeps its 10.
    // Together 30 are reserved, which gives the 2970 in the answer.
    EXPECT_EQ(t.server.record().stake2, 20);
    EXPECT_EQ(t.server.record().stake1, 10);
    EXPECT_EQ(Value(t.Ask("PLAYERHIT"), "VALUE"), "7");  // 18
    t.Ask("PLAYERSTAND");
    t.Ask("INSURANCE", Table::NoInsurance());
    const gk::TagList dealer = t.Ask("WANTDEALERCARDS");  // 10 + 9
    EXPECT_EQ(Value(dealer, "WINFLAG1"), "LOOSE");
    EXPECT_EQ(Value(dealer, "WINFLAG2"), "LOOSE");
    // Both hands end on 18 and lose to 10 + 9 = 19, so all 30 are gone. The balance now equals the
    // last MONEYLEFT, as it does whenever nothing is won back.
    EXPECT_EQ(t.balance, 2970);
}

TEST(BjServer, BustWithInsurance) {
    struct Case {
        int dealerSecond;
        const char* insFlag;
        double balance;
    };
    // The insurance costs half the stake, 5. With a king the dealer has a natural and the
    // insurance wins 10, which makes good the lost stake: 3000. With a five both are lost: 2985.
    for (const Case& c : {Case{13, "WIN", 3000}, Case{5, "LOOSE", 2985}}) {
        Table t;
        t.Deal({C(kSpade, 10), C(kHeart, 6), C(kClub, 1), C(kDiamond, 13),
                C(kHeart, c.dealerSecond), C(kSpade, 2)});
        EXPECT_EQ(Value(t.Ask("PLAYERHIT"), "BUST"), "");
        const gk::TagList ins = t.Ask("INSURANCE", Table::Insurance(true, false));
        EXPECT_EQ(Value(ins, "MONEYLEFT"), "2985.000000");
        const gk::TagList dealer = t.Ask("WANTDEALERCARDS");
        // Hand 1 is already lost, so only the insurance is still open and one card settles it.
        // That is why the dealer stops on ace and five, a soft 16.
        EXPECT_EQ(Value(dealer, "NUMCARDDEALER"), "1");
        EXPECT_EQ(Value(dealer, "WINFLAG1"), "LOOSE");
        EXPECT_EQ(Value(dealer, "WININS1FLAG"), c.insFlag);
        EXPECT_EQ(Value(dealer, "WININS2FLAG"), "NOPLAY");
        EXPECT_EQ(t.balance, c.balance);
    }
}

// Each case brings the server to a state, then sends one request that must be refused:
// the answer's commands, its errormsg, and the balance once the stakes are forfeited.
struct Refusal {
    const char* what;
    // Must bring the server to the wanted state using accepted requests or direct edits of the
    // record. The loop asserts that the last step returned 0 before it sends the refused request.
    std::function<void(Table&)> setUp;
    // Sent with AskRaw, so the command tag has to be written out. This allows a request that has
    // no command at all.
    Tags request;
    // In the states that wait for CLIENTINIT or BEGINPLAY the refusal comes after that state's own
    // answer command, so two values are expected there. The later states give one.
    std::vector<std::string> commands;
    const char* errormsg;
    // The balance after the refusal, with whatever was reserved taken away: 2990 for a stake of
    // 10, 2980 once it has been doubled or split. An entry that leaves out both amounts starts
    // with 3000 and keeps it.
    double balance = 3000;
    double start = 3000;
};

void Play(Table& t, std::initializer_list<const char*> commands) {
    for (const char* c : commands) t.Ask(c);
}

// Sixteen against an ace: the hand can hit, stand, double or be insured, and is no pair. The next
// card is a five, so one hit makes exactly 21, which several entries below depend on.
void DealTen(Table& t) {
    t.Deal({C(kSpade, 10), C(kHeart, 6), C(kClub, 1), C(kDiamond, 5), C(kHeart, 4), C(kSpade, 13),
            C(kClub, 2)});
}

void DealEights(Table& t) {
    t.Deal({C(kSpade, 8), C(kHeart, 8), C(kClub, 7), C(kDiamond, 2), C(kHeart, 3)});
}

void DealNatural(Table& t) {
    t.Deal({C(kSpade, 1), C(kHeart, 13), C(kClub, 7)});
}

// Standing on 16 finishes the only hand. The dealer's ace makes insurance possible, so an entry
// that is refused from here fails for the reason it names and not for want of an ace.
void ToInsurance(Table& t) {
    DealTen(t);
    t.Ask("PLAYERSTAND");
}

void ToDealerCards(Table& t) {
    ToInsurance(t);
    t.Ask("INSURANCE", Table::NoInsurance());
}

// A deal whose deck holds a damaged card in `slot`: the stake is reserved, then forfeited.
Refusal DamagedDeal(const char* what, int slot, gk::Card card, const char* errormsg) {
    return {what,
            [slot, card](Table& t) {
                t.Open();
                // The card is replaced after Open because BEGINPLAY shuffles a new deck. Cards are
                // dealt from the top of the pile downwards: slot 51 is the player's first card, 50
                // the second and 49 the dealer's.
                t.server.record().deck.cards[slot] = card;
            },
            {{"command", "FIRSTDEAL"}, {"BET", "10"}},
            {"FIRSTDEALANSWER"},
            errormsg,
            2990};
}

// Several entries also fix the order of the server's checks, as they break more than one rule and
// expect the message of the first. Swapping two checks in a handler can change the message or the
// forfeited amount.
const Refusal kRefusals[] = {
    // Wrong commands in the waiting states.
    {"BEGINPLAY first",
     [](Table&) {},
     {{"command", "BEGINPLAY"}},
     {"CLIENTINITANSWER", "BEGINPLAYanswer"},
     "Got BEGINPLAY wanted CLIENTINIT"},
    {"no command at all",
     [](Table&) {},
     {{"HELLO", "x"}},
     {"CLIENTINITANSWER", "unknowncommand"},
     "Got unknowncommand wanted CLIENTINIT"},
    {"FIRSTDEAL before BEGINPLAY",
     [](Table& t) { t.Ask("CLIENTINIT"); },
     {{"command", "FIRSTDEAL"}, {"BET", "10"}},
     {"BEGINPLAYANSWER", "FIRSTDEALanswer"},
     "Got FIRSTDEAL wanted BEGINPLAY"},
    {"PLAYERHIT before the deal",
     [](Table& t) { t.Open(); },
     {{"command", "PLAYERHIT"}},
     {"PLAYERHITanswer"},
     "Expected FIRSTDEAL/ENDPLAY command at this point"},
    {"BEGINPLAY while playing",
     DealTen,
     {{"command", "BEGINPLAY"}},
     {"BEGINPLAYanswer"},
     "Expected PLAYERHIT/PLAYERSTAND/DOUBLE/SPLIT at this point",
     2990},
    {"WANTDEALERCARDS before INSURANCE",
     ToInsurance,
     {{"command", "WANTDEALERCARDS"}},
     {"WANTDEALERCARDSanswer"},
     "Got WANTDEALERCARDS wanted INSURANCE",
     2990},
    {"ENDPLAY before the dealer",
     ToDealerCards,
     {{"command", "ENDPLAY"}},
     {"ENDPLAYanswer"},
     "Got ENDPLAY wanted WANTDEALERCARDS",
     2990},
    {"BEGINPLAY before ENDPLAY",
     [](Table& t) {
         ToDealerCards(t);
         // The 2990 here is a settled loss and not a forfeit: the dealer draws a five and a four
         // to the ace, 20 against 16. Nothing is reserved any more when the wrong BEGINPLAY
         // arrives, so the refusal takes no further money.
         t.Ask("WANTDEALERCARDS");
     },
     {{"command", "BEGINPLAY"}},
     {"BEGINPLAYanswer"},
     "Got BEGINPLAY wanted ENDPLAY",
     2990},
    {"BEGINPLAY after leaving",
     [](Table& t) {
         t.Open();
         t.Ask("ENDPLAY");
     },
     {{"command", "BEGINPLAY"}},
     {"BEGINPLAYanswer"},
     "Got BEGINPLAY wanted CLIENTEXIT"},
    // The deal.
    {"no bet",
     [](Table& t) { t.Open(); },
     {{"command", "FIRSTDEAL"}},
     {"FIRSTDEALANSWER"},
     "Can't find bet tag"},
    {"bet not a number",
     [](Table& t) { t.Open(); },
     {{"command", "FIRSTDEAL"}, {"BET", "ten"}},
     {"FIRSTDEALANSWER"},
     "Can't get bet data"},
    {"bet above the balance",
     [](Table& t) { t.Open(); },
     {{"command", "FIRSTDEAL"}, {"BET", "200"}},
     {"FIRSTDEALANSWER"},
     "DB_NOT_ENOUGH_MONEY_ERR",
     100,
     100},
    {"deck not full",
     [](Table& t) {
         t.Open();
         int s, v;
         // One card missing is enough, as the deal insists on all 52. The expected 2990 shows that
         // the stake is already reserved when the deck is checked.
         t.server.record().deck.TakeCard(&s, &v);
     },
     {{"command", "FIRSTDEAL"}, {"BET", "10"}},
     {"FIRSTDEALANSWER"},
     "Player/Dealer/Numberofcards when firstdeal is incorrect",
     2990},
    DamagedDeal("no card for player card 1", 51, gk::Card{}, "Couldn't take player card 1"),
    DamagedDeal("no card for player card 2", 50, gk::Card{9, 1}, "Couldn't take player card 2"),
    DamagedDeal("no card for dealer card", 49, gk::Card{0, 14}, "Couldn't take dealer card"),
    // Hits and stands.
    {"hit on 21",
     DealNatural,
     {{"command", "PLAYERHIT"}},
     {"PLAYERHITANSWER"},
     "Player can't hit at this point",
     2990},
    {"hit with an empty deck",
     [](Table& t) {
         DealTen(t);
         // The deck can only be emptied after the deal, since FIRSTDEAL itself refuses a deck that
         // is not full.
         t.server.record().deck.Clear();
     },
     {{"command", "PLAYERHIT"}},
     {"PLAYERHITANSWER"},
     "Couldn't take card",
     2990},
    {"stand over 21",
     [](Table& t) {
         DealTen(t);
         // The ten is put straight into the hand, making 26. A real hit that went over 21 would
         // finish the hand at once, and a stand over 21 could not be reached by requests alone.
         t.server.record().currentHand.AddCard(0, 10);
     },
     {{"command", "PLAYERSTAND"}},
     {"PLAYERSTANDANSWER"},
     "Player is fat",
     2990},
    {"stand with two dealer cards",
     [](Table& t) {
         DealTen(t);
         t.server.record().dealerHand.AddCard(0, 10);
     },
     {{"command", "PLAYERSTAND"}},
     {"PLAYERSTANDANSWER"},
     "Dealer didn't have exactly one card",
     2990},
    // Doubles.
    {"stand right after a double",
     [](Table& t) {
         DealTen(t);
         t.Ask("DOUBLE");
     },
     {{"command", "PLAYERSTAND"}},
     {"PLAYERSTANDANSWER"},
     "Player must do a hit after a double",
     2980},
    {"second hit after a double",
     [](Table& t) {
         DealTen(t);
         // The five from the hit makes 21, where a hit is forbidden anyway. The expected text
         // shows that the double is checked before the total.
         Play(t, {"DOUBLE", "PLAYERHIT"});
     },
     {{"command", "PLAYERHIT"}},
     {"PLAYERHITANSWER"},
     "Player have already done a hit after the double",
     2980},
    {"double twice",
     [](Table& t) {
         DealTen(t);
         t.Ask("DOUBLE");
     },
     {{"command", "DOUBLE"}},
     {"DOUBLEANSWER"},
     "Invalid double",
     2980},
    {"double on three cards",
     [](Table& t) {
         DealTen(t);
         // The hand is 10 + 6 + 5 = 21 in three cards. The number of cards is checked before the
         // total, otherwise this would be the mild refusal of a double on 21, which lets the round
         // go on.
         t.Ask("PLAYERHIT");
     },
     {{"command", "DOUBLE"}},
     {"DOUBLEANSWER"},
     "Player doesn't have exactly two cards",
     2990},
    {"double without the money",
     DealTen,
     {{"command", "DOUBLE"}},
     {"DOUBLEANSWER"},
     "Not enough money to double",
     5,
     15},
    {"double a damaged stake",
     [](Table& t) {
         DealTen(t);
         // The forfeit takes the stake that the record holds at that moment, so the balance drops
         // by 4 to 2996 and not by the 10 that was bet.
         t.server.record().stake1 = 4;
     },
     {{"command", "DOUBLE"}},
     {"DOUBLEANSWER"},
     "The old betamount is invalid",
     2996},
    // Splits.
    {"split in a double",
     [](Table& t) {
         DealEights(t);
         // The two eights are still alone in the hand, because no card comes with a double. Only
         // the pending double stands in the way of the split.
         t.Ask("DOUBLE");
     },
     {{"command", "SPLIT"}},
     {"SPLITANSWER"},
     "a split occured in the middle of a double",
     2980},
    {"split twice",
     [](Table& t) {
         // The king of diamonds goes to hand 1 and makes ten and king, again a pair by points. The
         // second split is therefore refused by the rule of one split and not for unequal cards.
         t.Deal({C(kSpade, 10), C(kHeart, 10), C(kClub, 7), C(kDiamond, 13), C(kHeart, 2)});
         t.Ask("SPLIT");
     },
     {{"command", "SPLIT"}},
     {"SPLITANSWER"},
     "You can split only once",
     2980},
    {"split three cards",
     [](Table& t) {
         DealEights(t);
         t.Ask("PLAYERHIT");
     },
     {{"command", "SPLIT"}},
     {"SPLITANSWER"},
     "You can't do a split if you don't have exactly two cards",
     2990},
    {"split a nine and a king",
     [](Table& t) {
         // The balance of 2980 shows that the second stake is reserved before the two values are
         // compared, so both are lost. The three-card case above is refused earlier and loses 10.
         t.Deal({C(kSpade, 9), C(kHeart, 13), C(kClub, 7)});
     },
     {{"command", "SPLIT"}},
     {"SPLITANSWER"},
     "You don't have two cards with the same value",
     2980},
    {"split without the money",
     DealEights,
     {{"command", "SPLIT"}},
     {"SPLITANSWER"},
     "DB_NOT_ENOUGH_MONEY_ERR",
     5,
     15},
    {"split with one card left",
     [](Table& t) {
         DealEights(t);
         // A split needs two new cards. With one left the first can be taken and the second
         // cannot, so the failure comes halfway through, after the second stake has been reserved.
         gk::CardPile& deck = t.server.record().deck;
         while (deck.count > 1) deck.TakeCard(nullptr, nullptr);
     },
     {{"command", "SPLIT"}},
     {"SPLITANSWER"},
     "Couldn't take a new card for player",
     2980},
    // Insurance.
    {"insurance without INSURANCE1",
     ToInsurance,
     {{"command", "INSURANCE"}, {"INSURANCE2", ""}, {"INSURANCEFLAG", "no"}},
     {"INSURANCEANSWER"},
     "Can't find tag INSURANCE1",
     2990},
    {"insurance without flag 1",
     ToInsurance,
     {{"command", "INSURANCE"}, {"INSURANCE1", ""}, {"INSURANCE2", ""}},
     {"INSURANCEANSWER"},
     "Can't find tag INSURANCEFLAG (1)",
     2990},
    {"insurance without INSURANCE2",
     ToInsurance,
     {{"command", "INSURANCE"}, {"INSURANCE1", ""}, {"INSURANCEFLAG", "no"}},
     {"INSURANCEANSWER"},
     "Can't find tag INSURANCE2",
     2990},
    {"insurance without flag 2",
     ToInsurance,
     {{"command", "INSURANCE"}, {"INSURANCE1", ""}, {"INSURANCEFLAG", "no"}, {"INSURANCE2", ""}},
     {"INSURANCEANSWER"},
     "Can't find tag INSURANCEFLAG (2)",
     2990},
    {"insurance without a dealer ace",
     [](Table& t) {
         t.Deal({C(kSpade, 10), C(kHeart, 6), C(kClub, 9)});
         t.Ask("PLAYERSTAND");
     },
     {{"command", "INSURANCE"},
      {"INSURANCE1", ""},
      {"INSURANCEFLAG", "yes"},
      {"INSURANCE2", ""},
      {"INSURANCEFLAG", "no"}},
     {"INSURANCEANSWER"},
     "Invalid insurance request (hand1)",
     2990},
    {"insurance on hand 2 without a split",
     ToInsurance,
     {{"command", "INSURANCE"},
      {"INSURANCE1", ""},
      {"INSURANCEFLAG", "no"},
      {"INSURANCE2", ""},
      {"INSURANCEFLAG", "yes"}},
     {"INSURANCEANSWER"},
     "Invalid insurance request (hand2)",
     2990},
    {"insurance without the money",
     ToInsurance,
     {{"command", "INSURANCE"},
      {"INSURANCE1", ""},
      {"INSURANCEFLAG", "yes"},
      {"INSURANCE2", ""},
      {"INSURANCEFLAG", "no"}},
     {"INSURANCEANSWER"},
     "DB_NOT_ENOUGH_MONEY_ERR",
     2,
     12},
    // The dealer.
    {"dealer with an empty deck",
     [](Table& t) {
         ToDealerCards(t);
         t.server.record().deck.Clear();
     },
     {{"command", "WANTDEALERCARDS"}},
     {"WANTDEALERCARDSANSWER"},
     "Couldn't take dealercard",
     2990},
    // Reserved stakes are all forfeited: hand 1, hand 1's insurance.
    {"ENDPLAY with insurance reserved",
     [](Table& t) {
         ToInsurance(t);
         // Half the stake, 5, is reserved beside the 10, and the refusal forfeits both: 3000 - 15
         // = 2985.
         t.Ask("INSURANCE", Table::Insurance(true, false));
     },
     {{"command", "ENDPLAY"}},
     {"ENDPLAYanswer"},
     "Got ENDPLAY wanted WANTDEALERCARDS",
     2985},
    {"unknown state",
     [](Table& t) {
         t.Open();
         // No deal has taken place, so a stake is written in by hand. Without it the forfeit in an
         // unknown state would leave no trace in the balance.
         t.server.record().stake1 = 10;
         t.server.record().state = 11;
     },
     {{"command", "FIRSTDEAL"}},
     {"FIRSTDEALanswer"},
     "ServerStep: Unknown server state",
     2990},
};

TEST(BjServer, EveryRefusalAnswersFailThenStops) {
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(r.what);
        Table t(r.start);
        r.setUp(t);
        // A set-up that was itself refused would leave -2 here, and the entry would then look at a
        // server that has already stopped.
        ASSERT_EQ(t.lastStep, 0);
        const gk::TagList answer = t.AskRaw(r.request);
        EXPECT_EQ(Commands(answer), r.commands);
        EXPECT_EQ(Value(answer, "answer"), "fail");
        EXPECT_EQ(Value(answer, "errormsg"), r.errormsg);
        EXPECT_EQ(t.lastStep, -2);
        EXPECT_EQ(StateOf(t), Num(ServerStateNo::kFailed));
        EXPECT_EQ(t.balance, r.balance);
        const bj::BJServerState& rec = t.server.record();
        // The stakes are cleared as they are forfeited. This keeps the later steps of a failed
        // server from taking them again, which the balance check at the end of the loop confirms.
        EXPECT_EQ(rec.stake1 + rec.stake2 + rec.insurance1 + rec.insurance2, 0);
        // Nothing more is answered, whatever comes.
        EXPECT_TRUE(t.Ask("CLIENTEXIT").Empty());
        EXPECT_EQ(t.Step(), -2);
        EXPECT_EQ(t.balance, r.balance);
    }
}

// A failing account: its error code is the answer's text.
class FailingMoney final : public gk::MoneyOps {
  public:
    // Both are codes to be returned, with 0 for success. They can be changed between two requests,
    // so a session can be opened normally and then fail.
    int getResult = 0, limitResult = 0;
    int dbGetMoney(int, double* amount) override {
        *amount = 100;
        return getResult;
    }
    int dbAddMoney(int, double) override { return 0; }
    int dbSubtractMoney(int, double) override { return 0; }
    int GetBetLimit(int user, const char* name, double* value) override {
        return limitResult != 0 ? limitResult : gk::LookupBetLimit(user, name, value);
    }
};

TEST(BjServer, AccountErrorsAreAnsweredByName) {
    FailingMoney money;
    gk::CardRandom random;
    gk::ServerEnv env{money, random, nullptr, nullptr};
    struct Case {
        int get, limit;
        const char* command;
        const char* text;
    };
    // Either call can fail CLIENTINIT: the first entry fails on reading the balance, the second on
    // the bet limits. A code without a name of its own, here -16, is answered as "UNKNOWN DB
    // ERROR".
    for (const Case& c : {Case{-3, 0, "CLIENTINIT", "DB_CUSTOMER_NOT_FOUND_ERR"},
                          Case{0, -16, "CLIENTINIT", "UNKNOWN DB ERROR"},
                          Case{-1, 0, "BEGINPLAY", "DB_INVALID_DATA_ERR"}}) {
        bj::Server server("BJ", env);
        gk::Endpoint client, serverEp;
        gk::ConnectLoopback(client, serverEp);
        // Cleared for each case, so that the CLIENTINIT which has to precede BEGINPLAY succeeds.
        // The failure is switched on just before the request under test.
        money.getResult = money.limitResult = 0;
        auto ask = [&](const char* command) {
            client.BeginMessage();
            client.SetCommand(command);
            client.Send();
            server.ServerStep(serverEp, 1);
            gk::TagList answer = client.recvList();
            client.ReleaseMessage();
            return answer;
        };
        if (std::strcmp(c.command, "BEGINPLAY") == 0)
            ask("CLIENTINIT");
        money.getResult = c.get;
        money.limitResult = c.limit;
        const gk::TagList answer = ask(c.command);
        // The "ok" is never written ahead of a failure.
        EXPECT_EQ(Pairs(answer), (Tags{{"command", std::string(c.command) + "ANSWER"},
                                       {"answer", "fail"},
                                       {"errormsg", c.text}}));
        EXPECT_EQ(server.ServerStep(serverEp, 1), -2);
    }
}

// A damaged saved record may hold anything: the server must neither crash nor read beyond
// its piles, and an unknown state fails at the next request.
TEST(BjServer, DamagedRecordsNeverCrash) {
    gk::CardRandom bytes(12345);
    const char* requests[] = {"CLIENTINIT",      "BEGINPLAY", "FIRSTDEAL", "PLAYERHIT",
                              "PLAYERSTAND",     "DOUBLE",    "SPLIT",     "INSURANCE",
                              "WANTDEALERCARDS", "ENDPLAY",   "CLIENTEXIT"};
    for (int round = 0; round < 400; ++round) {
        Table t;
        std::span<std::uint8_t> image = t.server.RecordImage();
        // The bytes are written straight into the live record, past the checks that a load from
        // the store would make. The handlers meet values here that GameServerLoad would refuse.
        for (std::uint8_t& b : image) b = static_cast<std::uint8_t>(bytes.Next());
        bj::BJServerState& r = t.server.record();
        // Mostly real states, so the handlers meet the damage.
        if (round % 4 != 0)
            r.state = bytes.Next() % 34;
        // Every third round sets a deck count from -4 to 55, so it can be negative or larger than
        // the 52 places of the pile.
        if (round % 3 == 0)
            r.deck.count = bytes.Next() % 60 - 4;
        // There is nothing to assert: getting through all the rounds is the result. A round ends
        // early once a step returns something other than 0, as the server answers nothing after
        // that.
        for (int i = 0; i < 12 && t.lastStep == 0; ++i) {
            const char* command = requests[bytes.Next() % 11];
            // The same tags go with every command, so that FIRSTDEAL and INSURANCE find what they
            // look for and get past the missing-tag refusals to the damaged fields.
            t.Ask(command, {{"BET", "10"},
                            {"INSURANCE1", ""},
                            {"INSURANCEFLAG", "yes"},
                            {"INSURANCE2", ""},
                            {"INSURANCEFLAG", "yes"}});
        }
    }
}

}  // namespace

namespace {

using testing_support::MemoryFiles;

// A round saved mid-play goes on in a new server; an abandoned one is forfeited.
TEST(BjServerRecord, SavedRoundLoadsAndGoesOn) {
    MemoryFiles files;
    gk::SaveStore store(files);
    {
        // The table lives only inside this block. The round that goes on below can draw on nothing
        // but the stored bytes, including the order of the rest of the deck.
        Table saved;
        saved.Deal({C(kSpade, 10), C(kHeart, 9), C(kClub, 7), C(kDiamond, 10)});
        std::span<std::uint8_t> image = saved.server.RecordImage();
        ASSERT_TRUE(store.Append(1, "BJ", "BJDATA", 0, image.data(), image.size()));
    }
    Table resumed;
    ASSERT_EQ(gk::GameServerLoad(resumed.server, store, 1, "BJ", resumed.env), 0);
    EXPECT_EQ(resumed.server.State(), 7);
    EXPECT_EQ(Value(resumed.Ask("PLAYERSTAND"), "answer"), "ok");
    resumed.Ask("INSURANCE", Table::NoInsurance());
    EXPECT_EQ(Value(resumed.Ask("WANTDEALERCARDS"), "WINFLAG1"), "WIN");
    // The new table starts with its own 3000 and needs no correction for the open stake, because a
    // reserved stake has not been debited. The win of 19 against 17 adds 10.
    EXPECT_EQ(resumed.balance, 3010);

    Table abandoned;
    ASSERT_EQ(gk::GameServerLoad(abandoned.server, store, 1, "BJ", abandoned.env), 0);
    // An abandoned round is closed by debiting the reserved stake and clearing it, so a second
    // call would find nothing to take.
    abandoned.server.ForfeitStake(1);
    EXPECT_EQ(abandoned.balance, 2990);
    EXPECT_EQ(abandoned.server.record().stake1, 0);

    // Damaged stakes are cleared without moving money; a sound one beside them is still taken.
    Table damaged;
    ASSERT_EQ(gk::GameServerLoad(damaged.server, store, 1, "BJ", damaged.env), 0);
    bj::BJServerState& r = damaged.server.record();
    // The damage is done after the load, which would refuse such a record. If the negative stake
    // were subtracted as it stands it would credit 500, and the not-a-number would spoil the
    // balance for good; only the sound 5 is taken, which gives 2995.
    r.stake1 = -500;
    r.stake2 = std::numeric_limits<double>::quiet_NaN();
    r.insurance1 = -std::numeric_limits<double>::infinity();
    r.insurance2 = 5;
    damaged.server.ForfeitStake(1);
    EXPECT_EQ(damaged.balance, 2995);
    EXPECT_EQ(r.stake1, 0);
    EXPECT_EQ(r.stake2, 0);
    EXPECT_EQ(r.insurance1, 0);
    EXPECT_EQ(r.insurance2, 0);

    Table wrong;
    MemoryFiles other;
    gk::SaveStore shortStore(other);
    // 100 bytes against the 2624 of a record. The size is checked before anything is copied, so
    // the server keeps its initial state 0.
    std::vector<std::uint8_t> bytes(100);
    ASSERT_TRUE(shortStore.Append(1, "BJ", "BJDATA", 0, bytes.data(), bytes.size()));
    EXPECT_EQ(gk::GameServerLoad(wrong.server, shortStore, 1, "BJ", wrong.env), -1);
    ASSERT_EQ(wrong.playbackErrors.size(), 1u);
    EXPECT_EQ(wrong.playbackErrors[0],
              "GameServerLoad: size of data read is invalid (trying to load game data)");
    EXPECT_EQ(wrong.server.State(), 0);  // the record is left as it was
}

// A saved record forged or damaged in one place is refused before any of it is used: the
// server stays as it was and no round of it is settled. The first case is the one that
// paid out its stake: 1e12 on a hand of 19.
struct Forgery {
    const char* what;
    // A plain function pointer is enough, as the lambdas in the table capture nothing. Each one
    // edits a copy of the same sound record.
    void (*forge)(bj::BJServerState&);
    // The middle part of the expected message; the loop puts the "GameServerLoad: " prefix and the
    // closing words around it.
    std::string_view fault;
};

// The sound record has bet and stake 10, one hand of two cards and a dealer with one. Bet and
// stake raised together still agree with each other and are caught by the table limits; a stake2
// of 15 lies within the limits but does not fit the bet of 10.
const Forgery kForgeries[] = {
    {"stake of 1e12", [](bj::BJServerState& r) { r.stake1 = 1e12; }, gk::frame::kRecordStake},
    {"bet and stake of 1e12", [](bj::BJServerState& r) { r.bet = r.stake1 = 1e12; },
     gk::frame::kRecordStake},
    {"stake not a number",
     [](bj::BJServerState& r) { r.stake1 = std::numeric_limits<double>::quiet_NaN(); },
     gk::frame::kRecordStake},
    {"negative stake", [](bj::BJServerState& r) { r.stake1 = -1000; }, gk::frame::kRecordStake},
    {"second stake of another amount", [](bj::BJServerState& r) { r.stake2 = 15; },
     gk::frame::kRecordStake},
    {"insurance of no half stake", [](bj::BJServerState& r) { r.insurance1 = 400; },
     gk::frame::kRecordStake},
    {"bet below the table", [](bj::BJServerState& r) { r.bet = r.stake1 = 4; },
     gk::frame::kRecordStake},
    {"the record's limits raised", [](bj::BJServerState& r) { r.maxBet = 1e12; },
     gk::frame::kRecordLimits},
    {"a state number not ours", [](bj::BJServerState& r) { r.state = 11; },
     gk::frame::kRecordState},
    {"a double mark of 3", [](bj::BJServerState& r) { r.doubleState = 3; },
     gk::frame::kRecordMarks},
    {"a hand card that is none", [](bj::BJServerState& r) { r.currentHand.cards[0].suit = 4; },
     gk::frame::kRecordCards},
    {"a dealt card still in the deck",
     [](bj::BJServerState& r) { r.deck.cards[0] = r.currentHand.cards[0]; },
     gk::frame::kRecordCards},
    {"a deck of 60 cards", [](bj::BJServerState& r) { r.deck.count = 60; },
     gk::frame::kRecordCards},
    {"a card above the dealer's count",
     [](bj::BJServerState& r) {
         // The dealer holds one card, so slot 3 lies above the count and no rule of play would
         // read it. The check still wants the unused slots to be empty.
         r.dealerHand.cards[3] = gk::Card{1, 5};
     },
     gk::frame::kRecordCards},
};

TEST(BjServerRecord, ForgedRecordsAreAPlaybackErrorNeverMoney) {
    bj::BJServerState sound{};
    {
        Table saved;
        saved.Deal({C(kSpade, 10), C(kHeart, 9), C(kClub, 7), C(kDiamond, 10)});
        sound = saved.server.record();
    }
    for (const Forgery& f : kForgeries) {
        SCOPED_TRACE(f.what);
        // A fresh copy for each case keeps the forgeries from piling up, so that the reported
        // fault belongs to this one change.
        bj::BJServerState forged = sound;
        f.forge(forged);
        MemoryFiles files;
        gk::SaveStore store(files);
        // The struct is stored whole and has the right size. The load gets past the size check,
        // and it is the content that is refused.
        ASSERT_TRUE(store.Append(1, "BJ", "BJDATA", 0, &forged, sizeof forged));
        Table resumed;
        EXPECT_EQ(gk::GameServerLoad(resumed.server, store, 1, "BJ", resumed.env), -1);
        EXPECT_EQ(resumed.playbackErrors,
                  std::vector<std::string>{"GameServerLoad: " + std::string(f.fault) +
                                           " (trying to load game data)"});
        EXPECT_EQ(resumed.server.State(), 0);
        EXPECT_EQ(resumed.server.record().stake1, 0);
        // The forged round cannot be played on: its stand is refused, nothing settles.
        resumed.Ask("PLAYERSTAND");
        // The server is still in state 0 and waits for CLIENTINIT, so the stand is a wrong command
        // and ends the session. With no stake in the record the forfeit that follows takes
        // nothing, and the balance stays at 3000.
        EXPECT_EQ(resumed.lastStep, -2);
        resumed.server.ForfeitStake(1);
        EXPECT_EQ(resumed.balance, 3000);
    }
}

// Insures whenever it may, so rounds reach the insurance states with stakes reserved.
class InsuringPlayer final : public bj::Strategy {
  public:
    bj::Action Decide(const bj::HandView& hand, const gk::Card& up) override {
        // The hands are played by the basic strategy, so splits and doubles come up as well and
        // leave their marks in the records that are checked.
        return basic_.Decide(hand, up);
    }
    bool WantInsurance(const bj::HandView&, const gk::Card&) override { return true; }

  private:
    bj::BjBasicPlayer basic_;
};

// Whatever state real play leaves the record in, the record loads: the check refuses
// forgeries, never a saved game.
TEST(BjServerRecord, EveryRecordOfRealPlayLoads) {
    Table t(1e6, 20261219);
    // The driver is given this wrapper in place of the server, so every step of play passes
    // through it. Its step count and the faults it has gathered are read at the end.
    testing_support::RecordCheckingServer checked(t.server);
    bj::RoundDriver driver(checked, t.client, t.serverEp);
    ASSERT_TRUE(driver.Open());
    InsuringPlayer player;
    // The bets run over the whole range of the table: 5 + 0 to 5 + 495 = 500. Odd amounts are
    // among them, so half stakes with a fraction, such as 2.5 for a bet of 5, have to pass the
    // record check too.
    gk::CardRandom bets(5);
    for (int round = 0; round < 400; ++round)
        ASSERT_TRUE(driver.PlayRound(5 + bets.Next() % 496, player)) << driver.lastError();
    ASSERT_TRUE(driver.Close());
    // Guards against an empty success: without steps there would be no faults either. 400 rounds
    // need more than five steps each to pass this mark.
    EXPECT_GT(checked.steps, 2000);
    EXPECT_EQ(checked.faults, std::vector<std::string>{});
}

}  // namespace
