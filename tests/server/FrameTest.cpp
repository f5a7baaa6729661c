// The pieces every game server shares: money, limits, cards, the save store, replies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/LoopbackLink.h"
#include "gamekit/messaging/NumberText.h"
#include "gamekit/server/Cards.h"
#include "gamekit/server/DbCodes.h"
#include "gamekit/server/Money.h"
#include "gamekit/server/SaveStore.h"
#include "gamekit/server/ServerFrame.h"
#include "platform/posix/PosixFiles.h"
#include "tests/support/ModuleRig.h"

namespace {

using testing::ElementsAre;

TEST(Money, SubtractNeverGoesBelowZero) {
    double balance = 10.0;
    // The money object works on the caller's variable, so the test can read each effect straight
    // from balance.
    gk::LocalPlayMoney money(balance);
    EXPECT_EQ(money.dbSubtractMoney(1, 10.01), gk::DB_NOT_ENOUGH_MONEY_ERR);
    EXPECT_EQ(balance, 10.0);
    // The whole balance may be taken: 10.0 from 10.0 leaves exactly 0, while 10.01 above was
    // refused and left the 10.0 alone.
    EXPECT_EQ(money.dbSubtractMoney(1, 10.0), gk::DB_OK);
    EXPECT_EQ(balance, 0.0);
    EXPECT_EQ(money.dbAddMoney(1, 2.5), gk::DB_OK);
    double read = 0;
    EXPECT_EQ(money.dbGetMoney(1, &read), gk::DB_OK);
    EXPECT_EQ(read, 2.5);
}

// An amount that is no money moves nothing, whichever way: a negative subtraction would
// credit, a not-a-number or infinite one would leave a balance no store can keep.
TEST(Money, AmountsThatAreNoMoneyAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The smallest cases matter as much as the large ones: -1e-300 is far below a cent but still
    // negative, and -nan is a not-a-number with its sign bit set.
    for (double amount : {nan, -nan, inf, -inf, -1000.0, -0.01, -1e-300}) {
        double balance = 500.0;
        gk::LocalPlayMoney money(balance);
        EXPECT_EQ(money.dbAddMoney(1, amount), gk::DB_INVALID_DATA_ERR) << amount;
        EXPECT_EQ(money.dbSubtractMoney(1, amount), gk::DB_INVALID_DATA_ERR) << amount;
        EXPECT_EQ(balance, 500.0) << amount;
    }
    // Finite amounts whose sum is not: refused too, the balance kept.
    double balance = std::numeric_limits<double>::max();
    gk::LocalPlayMoney money(balance);
    // Both operands pass as amounts, but their sum overflows to infinity, so adding has to check
    // the result as well as the amount.
    EXPECT_EQ(money.dbAddMoney(1, std::numeric_limits<double>::max()), gk::DB_INVALID_DATA_ERR);
    EXPECT_EQ(balance, std::numeric_limits<double>::max());
    // Zero is an amount: a push settles by adding it.
    EXPECT_EQ(money.dbAddMoney(1, 0.0), gk::DB_OK);
    EXPECT_EQ(money.dbSubtractMoney(1, 0.0), gk::DB_OK);
    EXPECT_TRUE(gk::IsMoneyAmount(0.0));
    EXPECT_FALSE(gk::IsMoneyAmount(nan));
}

TEST(Money, BetLimitsAndErrorTexts) {
    struct Case {
        int user;
        const char* name;
        int result;
        double value;
    };
    // Limit names are matched with their case: "minbetblackjack" gives -16, an unknown name. User
    // 0 and a null name give -1 instead, as invalid arguments. In each failing case value ends as
    // 0.
    for (Case c : {Case{1, "minBetBlackJack", 0, 5}, Case{1, "maxBetCaribbeanStud", 0, 500},
                   Case{1, "maxNrRoulette", 0, 100}, Case{1, "minbetblackjack", -16, 0},
                   Case{0, "minBetBlackJack", -1, 0}, Case{1, nullptr, -1, 0}}) {
        double value = 0;
        EXPECT_EQ(gk::LookupBetLimit(c.user, c.name, &value), c.result)
            << (c.name ? c.name : "null");
        EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(gk::DbErrorText(-8), "DB_NOT_ENOUGH_MONEY_ERR");
    EXPECT_EQ(gk::DbErrorText(-1), "DB_INVALID_DATA_ERR");
    // Not every code in use has a text: LookupBetLimit returns -16 and the save store returns -18,
    // and both come out as unknown.
    EXPECT_EQ(gk::DbErrorText(-16), "UNKNOWN DB ERROR");
    EXPECT_EQ(gk::DbErrorText(-18), "UNKNOWN DB ERROR");
}

TEST(Cards, RandomSourceAndSeededShuffle) {
    gk::CardRandom random(0);
    // Pins the number sequence itself: from seed 0 one step gives the state 2531011, and 2531011 /
    // 65536 rounded down is the 38 returned.
    EXPECT_EQ(random.Next(), 38);
    EXPECT_EQ(random.state(), 2531011u);

    // Seeding again undoes the step taken above, so the shuffle starts from the seed 0 state.
    random.Seed(0);
    gk::CardPile deck{};
    ASSERT_EQ(deck.FillShuffled(random), 1);
    ASSERT_EQ(deck.count, 52);
    std::vector<std::pair<int, int>> first;
    for (int i = 0; i < 3; ++i) {
        int suit = -1, value = -1;
        EXPECT_EQ(deck.TakeCard(&suit, &value), 1);
        first.emplace_back(suit, value);
    }
    // Cards come off the highest slot first. The first draw from seed 0 is 38, and 38 % 52 picks
    // index 38 of the ordered list: suit 38 / 13 = 2, value 38 % 13 + 1 = 13.
    EXPECT_THAT(first, ElementsAre(std::pair{2, 13}, std::pair{1, 6}, std::pair{3, 2}));

    // Every card once, then empty.
    std::set<std::pair<int, int>> seen(first.begin(), first.end());
    int suit = 0, value = 0;
    while (deck.count > 0) {
        EXPECT_EQ(deck.TakeCard(&suit, &value), 1);
        seen.emplace(suit, value);
    }
    EXPECT_EQ(seen.size(), 52u);
    EXPECT_EQ(deck.TakeCard(&suit, &value), 0);
    // Taking a card also clears its slot to suit 0 and value 0, which is no card since values
    // start at 1. PileCardSet relies on this when it refuses a pile with something above its
    // count.
    for (const gk::Card& c : deck.cards) EXPECT_EQ(c.suit + c.value, 0);
}

// The shuffle as the rules describe it, picking from an ordered list that the picked card
// leaves: the deck's own picking must give the same deck for every seed.
TEST(Cards, ShuffleMatchesPickingFromAnOrderedList) {
    for (std::uint32_t seed = 0; seed < 3000; ++seed) {
        gk::CardRandom reference(seed * 2654435761u);
        std::vector<gk::Card> ordered;
        for (int suit = 0; suit < 4; ++suit)
            for (int value = 1; value <= 13; ++value) ordered.push_back(gk::Card{suit, value});
        std::vector<gk::Card> expected(52);
        // Slot 51 gets the first draw because it is the first card dealt; filling upwards would
        // give the same cards to other slots.
        for (int slot = 51; slot >= 0; --slot) {
            const int k = reference.Next() % static_cast<int>(ordered.size());
            expected[static_cast<std::size_t>(slot)] = ordered[static_cast<std::size_t>(k)];
            ordered.erase(ordered.begin() + k);
        }
        gk::CardRandom random(seed * 2654435761u);
        gk::CardPile deck{};
        ASSERT_EQ(deck.FillShuffled(random), 1);
        // Equal states mean that whatever is drawn from the same generator after the shuffle is
        // also unchanged.
        ASSERT_EQ(random.state(), reference.state());
        for (int i = 0; i < 52; ++i) {
            ASSERT_EQ(deck.cards[i].suit, expected[static_cast<std::size_t>(i)].suit)
                << "seed " << seed << " slot " << i;
            ASSERT_EQ(deck.cards[i].value, expected[static_cast<std::size_t>(i)].value)
                << "seed " << seed << " slot " << i;
        }
    }
}

TEST(Cards, PileLimitsAndInvalidCards) {
    gk::CardPile pile{};
    // 4 and 13 share no factor, so the 52 pairs are all different: i = 0 gives suit 0 value 1, i =
    // 13 gives suit 1 value 1.
    for (int i = 0; i < 52; ++i) ASSERT_EQ(pile.AddCard(i % 4, i % 13 + 1), 1);
    EXPECT_EQ(pile.AddCard(0, 1), 0);
    EXPECT_EQ(pile.count, 52);
    pile.Clear();
    pile.AddCard(7, 1);  // not checked when added
    int suit = 0, value = 0;
    EXPECT_EQ(pile.TakeCard(&suit, &value), 0);  // removed, reported invalid
    EXPECT_EQ(pile.count, 0);
    // A count from a damaged save never leads outside the slots.
    pile.count = 9999;
    EXPECT_EQ(pile.TakeCard(&suit, &value), 0);
    EXPECT_EQ(pile.AddCard(0, 1), 0);
    pile.count = -3;
    EXPECT_EQ(pile.TakeCard(&suit, &value), 0);
}

// A pile read from a save is a set of cards only when it is one the frame could leave.
TEST(Cards, PileCardSetTakesOnlySoundPiles) {
    gk::CardPile pile{};
    EXPECT_EQ(gk::PileCardSet(pile), std::uint64_t{0});
    pile.AddCard(0, 1);
    pile.AddCard(3, 13);
    // A card's bit is suit * 13 + value - 1: suit 0 value 1 is bit 0, and suit 3 value 13 is 39 +
    // 12 = bit 51.
    EXPECT_EQ(gk::PileCardSet(pile), (std::uint64_t{1} << 0) | (std::uint64_t{1} << 51));
    gk::CardRandom random(3);
    gk::CardPile deck{};
    deck.FillShuffled(random);
    EXPECT_EQ(gk::PileCardSet(deck), (std::uint64_t{1} << 52) - 1);

    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*damage)(gk::CardPile&);
    };
    for (const Case& c : {
             Case{"count above 52", [](gk::CardPile& p) { p.count = 53; }},
             Case{"negative count", [](gk::CardPile& p) { p.count = -1; }},
             Case{"a suit that is none", [](gk::CardPile& p) { p.cards[0].suit = 4; }},
             Case{"a value that is none", [](gk::CardPile& p) { p.cards[1].value = 14; }},
             Case{"a card twice", [](gk::CardPile& p) { p.cards[1] = p.cards[0]; }},
             Case{"a card above the count",
                  [](gk::CardPile& p) {
                      // The pile holds two cards, so slot 2 lies just above the count and has to
                      // be empty in a sound pile.
                      p.cards[2] = {1, 5};
                  }},
         }) {
        // Each case damages its own copy of the sound pile, so a refusal comes from that one
        // fault.
        gk::CardPile damaged = pile;
        c.damage(damaged);
        // No value is distinct from the value 0, which is the valid set of an empty pile.
        EXPECT_FALSE(gk::PileCardSet(damaged).has_value()) << c.what;
    }
}

TEST(Cards, MessageFormRoundTrips) {
    gk::Endpoint sender, receiver;
    gk::ConnectLoopback(sender, receiver);
    sender.BeginMessage();
    sender.AddTag("PLAYERCARD");
    gk::WriteCardTags(sender, 3, 12);
    sender.AddTag("PLAYERCARD");
    gk::WriteCardTags(sender, 0, 1);
    sender.AddTag("COUNT");
    gk::WriteLongValue(sender, 42);
    sender.AddTag("BAD");
    // Suit 9 has no name, so "TYPE" is sent with an empty value; writing does not fail, and the
    // reader has to refuse the card.
    gk::WriteCardTags(sender, 9, 5);
    ASSERT_EQ(sender.Send(), 1);
    // The list holds several "TYPE" and "VALUE" tags; ValueOf returns the first, which belongs to
    // the suit 3 value 12 card.
    EXPECT_EQ(*sender.sendList().ValueOf("TYPE"), "SPADE");
    EXPECT_EQ(*sender.sendList().ValueOf("VALUE"), "12");

    receiver.Rewind();
    int suit = 0, value = 0;
    // FindNext searches forward from the current place, which is why the same tag name finds the
    // first card here and the second one below. The tags have to be read in the order they were
    // written.
    ASSERT_EQ(receiver.FindNext("PLAYERCARD"), 1);
    ASSERT_EQ(gk::ReadCardTags(receiver, &suit, &value), 1);
    // Checks suit and value in one number: 3 * 100 + 12 = 312.
    EXPECT_EQ(suit * 100 + value, 312);
    ASSERT_EQ(receiver.FindNext("PLAYERCARD"), 1);
    ASSERT_EQ(gk::ReadCardTags(receiver, &suit, &value), 1);
    EXPECT_EQ(suit * 100 + value, 1);
    ASSERT_EQ(receiver.FindNext("COUNT"), 1);
    long n = 0;
    EXPECT_EQ(gk::ReadLongValue(receiver, &n), 1);
    EXPECT_EQ(n, 42);
    ASSERT_EQ(receiver.FindNext("BAD"), 1);
    EXPECT_EQ(gk::ReadCardTags(receiver, &suit, &value), 0);  // empty suit name
    receiver.ReleaseMessage();

    // Suit names are matched exactly; a value must be a number.
    for (const char* text : {"TYPE=spade&VALUE=3", "TYPE=HEART&VALUE=x", "TYPE=HEART"}) {
        ASSERT_EQ(receiver.Receive(text), 1);
        receiver.Rewind();
        EXPECT_EQ(gk::ReadCardTags(receiver, &suit, &value), 0) << text;
        receiver.ReleaseMessage();
    }
    ASSERT_EQ(receiver.Receive("TYPE=CLUB&VALUE=7th"), 1);
    receiver.Rewind();
    // A number followed by other text is still a number, as with "%ld"; "x" in the loop above has
    // no leading digits and is refused.
    EXPECT_EQ(gk::ReadCardTags(receiver, &suit, &value), 1);  // text after the number ignored
    EXPECT_EQ(value, 7);
}

// A labelled card: the label tag with no value, then "TYPE" and "VALUE"; a card out of range
// keeps its number and loses its suit name.
TEST(Cards, LabelledCardTags) {
    gk::Endpoint ep;
    ep.BeginMessage();
    gk::AddCardTags(ep, "CARD1", gk::Card{3, 12});
    gk::AddCardTags(ep, "DEALERCARD", gk::Card{7, -4});
    std::vector<std::pair<std::string, std::string>> pairs;
    // Walks the list in order instead of using ValueOf, since "TYPE" and "VALUE" occur once for
    // each card and their order after the label is part of what is checked.
    for (const gk::Tag* t = ep.sendList().First(); t != nullptr; t = ep.sendList().Next(t))
        pairs.emplace_back(t->name(), t->value());
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"CARD1", ""},
                                                                       {"TYPE", "SPADE"},
                                                                       {"VALUE", "12"},
                                                                       {"DEALERCARD", ""},
                                                                       {"TYPE", ""},
                                                                       {"VALUE", "-4"}}));
}

// Every value a card can carry, and the ones around them, as "%ld" writes it.
TEST(Cards, ValueTagIsThePercentLdText) {
    // The range runs past 1 to 13 on both sides and so covers negative numbers, zero, and one and
    // two digits.
    for (int value = -2; value <= 15; ++value) {
        gk::Endpoint ep;
        ep.BeginMessage();
        gk::WriteCardTags(ep, 1, value);
        EXPECT_EQ(*ep.sendList().ValueOf("VALUE"), std::to_string(value)) << value;
    }
}

// A card is read by its suit's exact name and its value as "%ld" reads it, over names and
// values that are near misses; a card not read leaves both alone.
TEST(Cards, CardTagsReadOnlyExactSuitsAndPercentLdValues) {
    // The wrong names differ in length, in case, by a trailing blank, or by a single letter at the
    // right length, such as "SLUB" and "DIAMONE", so a comparison of only the length or some of
    // the letters is caught.
    const std::string names[] = {"DIAMOND", "HEART",  "CLUB",    "SPADE", "HEARTS",   "HEAR",
                                 "SPADEX",  "SPADE ", "spade",   "Club",  "DIAMONDS", "HEAVY",
                                 "SLUB",    "CLUE",   "DIAMONE", "",      "S",        "CLUBCLUB"};
    // ':' and '/' are the characters next to '9' and '0' and catch a digit test that is off by
    // one. "0x" reads as 0 and "5e2" as 5, and 2147483648 is one more than a 32-bit int holds.
    const std::string values[] = {
        "1", "9", "10", "13", "07", "0",  "99", "123", "-3", "+5", " 5",  "5 ",        "1x",
        "x", "",  ":",  "/",  "1:", "9/", "0x", "5e2", "-",  "00", "010", "2147483648"};
    for (const std::string& name : names) {
        for (const std::string& value : values) {
            const std::string message = "CARD=&TYPE=" + name + "&VALUE=" + value;
            gk::Endpoint ep;
            ASSERT_EQ(ep.Receive(message), 1);
            // The place is the start of the message, before "CARD", so ReadCardTags has to move on
            // to "TYPE" by itself.
            ep.Rewind();
            long expected = 0;
            const bool isSuit =
                name == "DIAMOND" || name == "HEART" || name == "CLUB" || name == "SPADE";
            // The C library's own "%ld" decides what is readable, so the expectation does not
            // repeat the reader's logic.
            const bool readable = isSuit && std::sscanf(value.c_str(), "%ld", &expected) == 1;
            int suit = -1, read = -1;
            ASSERT_EQ(gk::ReadCardTags(ep, &suit, &read), readable ? 1 : 0) << message;
            if (readable) {
                EXPECT_EQ(gk::SuitName(suit), name) << message;
                EXPECT_EQ(read, static_cast<int>(expected)) << message;
            } else {
                // Both variables start at -1, so untouched they give -1 * 100 - 1 = -101.
                EXPECT_EQ(suit * 100 + read, -101) << message;  // left alone
            }
        }
    }
}

// --- save store ----------------------------------------------------------------------------

class SaveStoreTest : public testing::Test {
  protected:
    // The order of these members matters: files is built from dir's path and store from files, and
    // destruction runs the other way round. The same holds for balance, money, random and env
    // below.
    testing_support::TempDir dir;
    plat::PosixFiles files{dir.path().string()};
    gk::SaveStore store{files};
    // For the loads: a server's environment whose playback error boxes are kept as text.
    double balance = 0;
    gk::LocalPlayMoney money{balance};
    gk::CardRandom random;
    std::vector<std::string> boxes;
    // The last entry stands in for the error box: it formats the arguments with PlaybackErrorText
    // and appends the text to boxes, so a test can check both wording and number of reports.
    gk::ServerEnv env{
        money, random, {}, [this](std::string_view m, int u, std::string_view g, int i, int e) {
            boxes.push_back(gk::PlaybackErrorText(m, u, g, i, e));
        }};
    std::filesystem::path file() const { return dir.path() / "db_savef"; }
    // Reads the file past the store, to see what is really on disk. A missing file gives an empty
    // vector, just as an empty one does.
    std::vector<std::uint8_t> Bytes() const {
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A failed assertion here leaves only this helper; the calling test is marked failed but runs
    // on.
    void Add(int user, std::string_view game, std::string_view key, int index, std::string data) {
        ASSERT_TRUE(store.Append(user, game, key, index, data.data(), data.size()));
    }
    // Reads for user 1 and returns either the data as text or the code in angle brackets, such as
    // "<-18>", so one comparison covers both outcomes.
    std::string Read(const char* game, const char* key, int index, int* result = nullptr) {
        std::vector<std::uint8_t> data;
        int r = store.dbRead(1, game, key, index, &data);
        if (result != nullptr)
            *result = r;
        return r == 0 ? std::string(data.begin(), data.end())
                      : std::string("<") + std::to_string(r) + ">";
    }
};

TEST_F(SaveStoreTest, MissingAndEmptyFiles) {
    std::string game;
    EXPECT_EQ(Read("VP", "EXISTANCEFLAG", 0), "<-18>");
    EXPECT_EQ(store.dbFindGame(1, &game), -18);
    // Creates the file with no bytes in it; the store has to answer as it did while there was no
    // file.
    std::ofstream(file()).close();
    EXPECT_EQ(Read("VP", "EXISTANCEFLAG", 0), "<-18>");
    EXPECT_EQ(store.dbFindGame(1, &game), -18);
    // Deleting a user who has no records counts as success, unlike dbDelete, which gives -18 for a
    // record that is not there.
    EXPECT_EQ(store.dbDeleteUser(1), 0);
    EXPECT_TRUE(Bytes().empty());
    // A null game is an invalid argument, whereas a null key is allowed and matches any key.
    EXPECT_EQ(Read(nullptr, "X", 0), "<-1>");
}

TEST_F(SaveStoreTest, ReadsTheFirstMatchByKeyAndIndex) {
    Add(1, "VP", "PKTLOG", 2, "two");
    Add(1, "VP", "PKTLOG", 0, "zero");
    Add(1, "VP", "PKTLOG", 1, "one");
    Add(1, "VP", "PKTLOG", 1, "one again");
    Add(2, "VP", "PKTLOG", 5, "other user");
    // Two records share this key and index; the one appended first wins, so a newer record stays
    // hidden until the older is deleted.
    EXPECT_EQ(Read("VP", "PKTLOG", 1), "one");
    EXPECT_EQ(Read("VP", "PKTLOG", 2), "two");
    // The index still counts when the key is left open: "two" comes first in the file but has
    // index 2, so the index 0 record is returned.
    EXPECT_EQ(Read("VP", nullptr, 0), "zero");  // any key
    // Index 5 exists under the same game and key, but for user 2.
    EXPECT_EQ(Read("VP", "PKTLOG", 5), "<-18>");
    EXPECT_EQ(Read("CS", "PKTLOG", 0), "<-18>");
    std::string game;
    EXPECT_EQ(store.dbFindGame(1, &game), 0);
    EXPECT_EQ(game, "VP");
}

TEST_F(SaveStoreTest, FullWidthTextFields) {
    // 32 characters fill the whole field, leaving no room for a terminating zero, so the name must
    // be read back by the field's width.
    std::string game32(32, 'g');
    Add(1, game32, "K", 0, "data");
    EXPECT_EQ(Read(game32.c_str(), "K", 0), "data");
    // The 33-character name agrees in its first 32 and still must not match; comparing just the
    // field's width would find the record.
    EXPECT_EQ(Read((game32 + "x").c_str(), "K", 0), "<-18>");
    std::string found;
    EXPECT_EQ(store.dbFindGame(1, &found), 0);
    EXPECT_EQ(found, game32);
}

TEST_F(SaveStoreTest, DeletesKeepTheRestInOrder) {
    Add(1, "BJ", "A", 0, "a");
    Add(2, "BJ", "B", 0, "b");
    Add(1, "CS", "C", 0, "c");
    Add(2, "VP", "D", 0, "d");
    auto before = Bytes();
    // A delete that finds nothing reports it and leaves the file byte for byte the same.
    EXPECT_EQ(store.dbDelete(1, "BJ", "absent", 0, true), -18);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(store.dbDelete(2, "BJ", "B", 0, true), 0);
    EXPECT_EQ(store.dbDeleteUser(1), 0);
    std::string game;
    EXPECT_EQ(store.dbFindGame(2, &game), 0);
    EXPECT_EQ(game, "VP");
    // What is left is user 2's "VP" record: a header of 76 bytes and the single data byte "d".
    EXPECT_EQ(Bytes().size(), 76u + 1u);
}

TEST_F(SaveStoreTest, DamagedFilesAreReadAsFarAsWholeAndNeverEmptied) {
    Add(1, "VP", "EXISTANCEFLAG", 0, "flag");
    Add(1, "VP", "PKTLOG", 0, "packet");
    auto whole = Bytes();
    // Cut inside the second record's data, then inside its header, then garbage sizes.
    for (std::size_t cut : {whole.size() - 2, std::size_t{76 + 4 + 30}}) {
        std::vector<std::uint8_t> damaged(whole.begin(),
                                          whole.begin() + static_cast<std::ptrdiff_t>(cut));
        files.Write("db_savef", damaged);
        EXPECT_EQ(Read("VP", "EXISTANCEFLAG", 0), "flag");
        EXPECT_EQ(Read("VP", "PKTLOG", 0), "<-18>");
        // Rewriting the file would drop the part that cannot be read, so the delete is refused and
        // the damaged bytes stay as they are.
        EXPECT_EQ(store.dbDeleteUser(1), -1);
        EXPECT_EQ(Bytes(), damaged);
    }
    std::vector<std::uint8_t> garbage = whole;
    std::int32_t hugeSize = -5;
    // Offset 72 is the data size, the last four bytes of the first header. With a negative size
    // there is no telling where the next record starts, so the sound second record is out of reach
    // too.
    std::memcpy(garbage.data() + 72, &hugeSize, 4);
    files.Write("db_savef", garbage);
    EXPECT_EQ(Read("VP", "EXISTANCEFLAG", 0), "<-18>");
    EXPECT_EQ(store.dbDeleteUser(1), -1);
    EXPECT_EQ(Bytes(), garbage);
}

TEST_F(SaveStoreTest, ZeroSizeRecordIsSkipped) {
    Add(1, "VP", "K", 0, "");
    Add(1, "VP", "K", 0, "later");
    // The empty record has the same key and index and comes first, so the usual first match would
    // return no data; the search passes over it.
    EXPECT_EQ(Read("VP", "K", 0), "later");
}

// --- frame ------------------------------------------------------------------------------------

class FakeServer final : public gk::GameServer {
  public:
    std::string_view GameId() const override { return "XX"; }
    int ServerStep(gk::Endpoint&, int) override { return 0; }
    void ForfeitStake(int) override {}
    int State() const override { return 0; }
    // Hands out the record's own storage, so what the load writes through the span lands in
    // record.
    std::span<std::uint8_t> RecordImage() override { return record; }
    std::string_view DataKey() const override { return "XXDATA"; }
    std::string_view RecordFault(std::span<const std::uint8_t> image, int user) override {
        // Falls back to the base class, whose answer for a server without its own check is a
        // fault, so its records are refused.
        if (!checks)  // as a server that does not say what its records may hold
            return gk::GameServer::RecordFault(image, user);
        // Copies the bytes, since the span only refers to the caller's image.
        faultAsked.emplace_back(image.begin(), image.end());
        askedUser = user;
        return fault;
    }
    std::array<std::uint8_t, 8> record{};
    bool checks = true;
    // Empty means the record is accepted; other text refuses it and becomes part of the error box.
    std::string_view fault;
    std::vector<std::string> faultAsked;  // each image the fault was asked of
    int askedUser = 0;
};

TEST_F(SaveStoreTest, GameServerLoadReplacesTheWholeRecord) {
    FakeServer server;
    EXPECT_EQ(gk::GameServerLoad(server, store, 1, "XX", env), -18);
    Add(1, "XX", "XXDATA", 0, "short");
    // "short" has 5 bytes and the record 8; a size that does not match exactly is refused instead
    // of filling part of the record.
    EXPECT_EQ(gk::GameServerLoad(server, store, 1, "XX", env), -1);
    // The old record has to go first: reads return the first match, so "short" would still be
    // found ahead of the new one.
    store.dbDeleteUser(1);
    Add(1, "XX", "XXDATA", 0, "12345678");
    EXPECT_EQ(gk::GameServerLoad(server, store, 1, "XX", env), 0);
    EXPECT_EQ(std::string(server.record.begin(), server.record.end()), "12345678");
    // Two boxes for three loads, as the successful one reports nothing. The second shows error 0
    // although the load returned -1, because the read itself succeeded and only the size was
    // wrong.
    EXPECT_THAT(
        boxes,
        ElementsAre("Playback error: error: -18 Userid: 1 Game: XX, dbindex: 0\n"
                    "GameServerLoad: dbRead returned error (trying to load game data)",
                    "Playback error: error: 0 Userid: 1 Game: XX, dbindex: 0\n"
                    "GameServerLoad: size of data read is invalid (trying to load game data)"));
}

// The server is asked about the image before any of it replaces the record; an image it
// finds fault with, or one of a server that does not say, leaves the record as it was.
TEST_F(SaveStoreTest, GameServerLoadTakesOnlyRecordsTheServerAccepts) {
    // Exactly 8 bytes, so the image passes the size check and reaches RecordFault.
    Add(1, "XX", "XXDATA", 0, "forged!!");
    FakeServer server;
    server.fault = "a stake of the record is outside the limits";
    EXPECT_EQ(gk::GameServerLoad(server, store, 1, "XX", env), -1);
    // One entry shows that the server was asked once, with the stored bytes and not with its
    // current record.
    EXPECT_EQ(server.faultAsked, std::vector<std::string>{"forged!!"});
    EXPECT_EQ(server.askedUser, 1);
    EXPECT_EQ(server.record, (std::array<std::uint8_t, 8>{}));
    FakeServer unchecked;
    unchecked.checks = false;
    EXPECT_EQ(gk::GameServerLoad(unchecked, store, 1, "XX", env), -1);
    EXPECT_EQ(unchecked.record, (std::array<std::uint8_t, 8>{}));
    EXPECT_THAT(boxes, ElementsAre("Playback error: error: 0 Userid: 1 Game: XX, dbindex: 0\n"
                                   "GameServerLoad: a stake of the record is outside the limits "
                                   "(trying to load game data)",
                                   "Playback error: error: 0 Userid: 1 Game: XX, dbindex: 0\n"
                                   "GameServerLoad: the game does not check its records "
                                   "(trying to load game data)"));
}

TEST(Frame, GameNameAndRejectedCommand) {
    double balance = 0;
    gk::LocalPlayMoney money(balance);
    gk::CardRandom random;
    std::vector<std::string> boxes;
    gk::ServerEnv env{
        money, random, {}, [&](std::string_view m, int u, std::string_view g, int i, int e) {
            boxes.push_back(gk::PlaybackErrorText(m, u, g, i, e));
        }};
    char name[gk::kGameNameSize];
    gk::InitGameName(name, "BJ", env);
    EXPECT_STREQ(name, "BJ");
    // A name of 16 characters is too long. It is not cut to fit: the buffer, still holding "BJ",
    // is emptied and the error is reported.
    gk::InitGameName(name, "SIXTEEN-LETTERS!", env);
    EXPECT_STREQ(name, "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Playback error: error: 0 Userid: 0 Game: SIXTEEN-LETTERS!, dbindex: 0\n"
              "ServerInit: gameName inputstring to long");

    gk::Endpoint client, server;
    gk::ConnectLoopback(client, server);
    client.BeginMessage();
    client.SetCommand("BEGINPLAY");
    client.Send();
    server.BeginMessage();
    server.SetCommand("CLIENTINITANSWER");  // written before the request was looked at
    // The rejection takes the name "BEGINPLAY" from the received message and adds its own tags
    // behind those already written.
    gk::RejectCommand(server, "CLIENTINIT");
    ASSERT_EQ(server.Send(), 1);
    // The earlier command stays in the answer, so there are two "command" tags, the rejection
    // second. Blanks in the error text are encoded as plus signs.
    EXPECT_EQ(*server.sendList().Encode(),
              "command=CLIENTINITANSWER&command=BEGINPLAYanswer&answer=fail&"
              "errormsg=Got+BEGINPLAY+wanted+CLIENTINIT");
}

}  // namespace
