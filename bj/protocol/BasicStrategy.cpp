#include "bj/protocol/BasicStrategy.h"

#include <cstring>
#include <string_view>

namespace bj {

namespace {

struct TableRow {
    int total;
    std::string_view plays;  // ten letters, spaces between them ignored
};

// The table for these rules, as DeriveBjStrategy computes it (the tools test checks that the
// two agree). Columns: dealer up card 2 3 4 5 6 7 8 9 T A. H hit, S stand, D double (hit, or
// for soft 18 and 19 stand, where doubling is refused: the rows of hands that cannot double),
// P split.
//
// Against a ten or an ace the dealer has not looked for a blackjack, so doubled and split
// stakes are lost to it as well: the table doubles and splits less against those two cards
// than a game whose dealer checks his hole card first (10 and 11 are not doubled against
// them, eights are not split against them, aces not against an ace).

// Hard totals of two cards (unsplit pairs included).
//                  2  3  4  5  6  7  8  9  T  A
constexpr TableRow kHard[] = {
    {4, "H  H  H  H  H  H  H  H  H  H"},  {5, "H  H  H  H  H  H  H  H  H  H"},
    {6, "H  H  H  H  H  H  H  H  H  H"},  {7, "H  H  H  H  H  H  H  H  H  H"},
    {8, "H  H  H  D  D  H  H  H  H  H"},  {9, "D  D  D  D  D  H  H  H  H  H"},
    {10, "D  D  D  D  D  D  D  D  H  H"}, {11, "D  D  D  D  D  D  D  D  H  H"},
    {12, "H  H  S  S  S  H  H  H  H  H"}, {13, "S  S  S  S  S  H  H  H  H  H"},
    {14, "S  S  S  S  S  H  H  H  H  H"}, {15, "S  S  S  S  S  H  H  H  H  H"},
    {16, "S  S  S  S  S  H  H  H  H  H"}, {17, "S  S  S  S  S  S  S  S  S  S"},
    {18, "S  S  S  S  S  S  S  S  S  S"}, {19, "S  S  S  S  S  S  S  S  S  S"},
    {20, "S  S  S  S  S  S  S  S  S  S"},
};
// An ace and one more card (two aces unsplit: soft 12).
//                  2  3  4  5  6  7  8  9  T  A
constexpr TableRow kSoft[] = {
    {12, "H  H  H  D  D  H  H  H  H  H"}, {13, "H  H  D  D  D  H  H  H  H  H"},
    {14, "H  H  D  D  D  H  H  H  H  H"}, {15, "H  H  D  D  D  H  H  H  H  H"},
    {16, "H  H  D  D  D  H  H  H  H  H"}, {17, "D  D  D  D  D  H  H  H  H  H"},
    {18, "S  D  D  D  D  S  S  H  H  S"}, {19, "S  S  S  S  D  S  S  S  S  S"},
    {20, "S  S  S  S  S  S  S  S  S  S"},
};
// Pairs by count, 1 = aces: P, or the play of the pair left unsplit.
//                  2  3  4  5  6  7  8  9  T  A
constexpr TableRow kPairs[] = {
    {1, "P  P  P  P  P  P  P  P  P  H"}, {2, "P  P  P  P  P  P  H  H  H  H"},
    {3, "P  P  P  P  P  P  P  H  H  H"}, {4, "H  H  P  P  P  H  H  H  H  H"},
    {5, "D  D  D  D  D  D  D  D  H  H"}, {6, "P  P  P  P  P  P  H  H  H  H"},
    {7, "P  P  P  P  P  P  P  H  S  H"}, {8, "P  P  P  P  P  P  P  P  H  H"},
    {9, "P  P  P  P  P  S  P  P  S  S"}, {10, "S  S  S  S  S  S  S  S  S  S"},
};
// Hands that cannot double: hard totals.
//                  2  3  4  5  6  7  8  9  T  A
constexpr TableRow kHardMulti[] = {
    {4, "H  H  H  H  H  H  H  H  H  H"},  {5, "H  H  H  H  H  H  H  H  H  H"},
    {6, "H  H  H  H  H  H  H  H  H  H"},  {7, "H  H  H  H  H  H  H  H  H  H"},
    {8, "H  H  H  H  H  H  H  H  H  H"},  {9, "H  H  H  H  H  H  H  H  H  H"},
    {10, "H  H  H  H  H  H  H  H  H  H"}, {11, "H  H  H  H  H  H  H  H  H  H"},
    {12, "H  H  S  S  S  H  H  H  H  H"}, {13, "S  S  S  S  S  H  H  H  H  H"},
    {14, "S  S  S  S  S  H  H  H  H  H"}, {15, "S  S  S  S  S  H  H  H  H  H"},
    {16, "S  S  S  S  S  H  H  H  S  H"}, {17, "S  S  S  S  S  S  S  S  S  S"},
    {18, "S  S  S  S  S  S  S  S  S  S"}, {19, "S  S  S  S  S  S  S  S  S  S"},
    {20, "S  S  S  S  S  S  S  S  S  S"},
};
// Hands that cannot double: soft totals.
//                  2  3  4  5  6  7  8  9  T  A
constexpr TableRow kSoftMulti[] = {
    {12, "H  H  H  H  H  H  H  H  H  H"}, {13, "H  H  H  H  H  H  H  H  H  H"},
    {14, "H  H  H  H  H  H  H  H  H  H"}, {15, "H  H  H  H  H  H  H  H  H  H"},
    {16, "H  H  H  H  H  H  H  H  H  H"}, {17, "H  H  H  H  H  H  H  H  H  H"},
    {18, "S  S  S  S  S  S  S  H  H  S"}, {19, "S  S  S  S  S  S  S  S  S  S"},
    {20, "S  S  S  S  S  S  S  S  S  S"},
};

constexpr BjPlay PlayOf(char letter) {
    switch (letter) {
        case 'S':
            return BjPlay::kStand;
        case 'D':
            return BjPlay::kDouble;
        case 'P':
            return BjPlay::kSplit;
        default:
            return BjPlay::kHit;
    }
}

constexpr char LetterOf(BjPlay play) {
    switch (play) {
        case BjPlay::kStand:
            return 'S';
        case BjPlay::kDouble:
            return 'D';
        case BjPlay::kSplit:
            return 'P';
        case BjPlay::kHit:
            break;
    }
    return 'H';
}

template <std::size_t N>
void Fill(BjStrategyTable::Row (&rows)[N], const TableRow* begin, const TableRow* end) {
    for (const TableRow* r = begin; r != end; ++r) {
        int col = 0;
        for (const char c : r->plays) {
            if (c != ' ' && col < kBjUpColumns) {
                rows[r->total][col++] = PlayOf(c);
            }
        }
    }
}

template <std::size_t N>
void Fill(BjStrategyTable::Row (&rows)[kBjMaxTotal + 1], const TableRow (&src)[N]) {
    Fill(rows, src, src + N);
}

template <std::size_t N>
void FillPairs(BjStrategyTable::Row (&rows)[11], const TableRow (&src)[N]) {
    Fill(rows, src, src + N);
}

BjStrategyTable Build() {
    BjStrategyTable table{};
    Fill(table.hard, kHard);
    Fill(table.soft, kSoft);
    FillPairs(table.pair, kPairs);
    Fill(table.hardMulti, kHardMulti);
    Fill(table.softMulti, kSoftMulti);
    return table;
}

void FormatRows(std::string& out, std::string_view title, const BjStrategyTable::Row* rows,
                int first, int last) {
    out.append(title);
    out.append("\n      2 3 4 5 6 7 8 9 T A\n");
    for (int t = first; t <= last; ++t) {
        char label[8];
        label[0] = ' ';
        label[1] = ' ';
        label[2] = static_cast<char>(t >= 10 ? '0' + t / 10 : ' ');
        label[3] = static_cast<char>('0' + t % 10);
        label[4] = ' ';
        label[5] = ' ';
        out.append(label, 6);
        for (int c = 0; c < kBjUpColumns; ++c) {
            out.push_back(LetterOf(rows[t][c]));
            out.push_back(c + 1 < kBjUpColumns ? ' ' : '\n');
        }
    }
}

}  // namespace

bool BjStrategyTable::operator==(const BjStrategyTable& other) const {
    return std::memcmp(this, &other, sizeof other) == 0;
}

const BjStrategyTable& BjBasicStrategy() {
    static const BjStrategyTable table = Build();
    return table;
}

BjPlay BjChoosePlay(const BjStrategyTable& table, const BjHandFacts& hand, int upCount) {
    if (hand.total >= kBjMaxTotal || hand.total < 4 || upCount < 1 || upCount > 10) {
        return BjPlay::kStand;
    }
    const int col = BjUpColumn(upCount);
    const BjPlay cannotDouble = (hand.soft ? table.softMulti : table.hardMulti)[hand.total][col];
    BjPlay play = cannotDouble;
    if (hand.cardCount == 2) {
        play = (hand.soft ? table.soft : table.hard)[hand.total][col];
        if (hand.pairCount >= 1 && hand.pairCount <= 10 && hand.canSplit) {
            play = table.pair[hand.pairCount][col];
        }
    }
    if (play == BjPlay::kSplit && !hand.canSplit) {
        play = (hand.soft ? table.soft : table.hard)[hand.total][col];
    }
    if (play == BjPlay::kDouble && !hand.canDouble) {
        play = cannotDouble;
    }
    return play;
}

std::string FormatBjStrategy(const BjStrategyTable& table) {
    std::string out;
    FormatRows(out, "hard, two cards", table.hard, 4, 20);
    FormatRows(out, "soft, two cards", table.soft, 12, 20);
    FormatRows(out, "pairs (1 = aces)", table.pair, 1, 10);
    FormatRows(out, "hard, three cards or more", table.hardMulti, 4, 20);
    FormatRows(out, "soft, three cards or more", table.softMulti, 12, 20);
    return out;
}

namespace {

int CountOf(const gk::Card& card) {
    return card.value >= 10 ? 10 : card.value;
}

}  // namespace

Action BjBasicPlayer::Decide(const HandView& hand, const gk::Card& dealerUp) {
    BjHandFacts facts;
    facts.total = hand.total;
    facts.soft = hand.soft;
    facts.cardCount = static_cast<int>(hand.cards.size());
    if (hand.cards.size() == 2 && CountOf(hand.cards[0]) == CountOf(hand.cards[1])) {
        facts.pairCount = CountOf(hand.cards[0]);
    }
    facts.canDouble = hand.canDouble;
    facts.canSplit = hand.canSplit;
    switch (BjChoosePlay(BjBasicStrategy(), facts, CountOf(dealerUp))) {
        case BjPlay::kHit:
            return Action::kHit;
        case BjPlay::kDouble:
            return Action::kDouble;
        case BjPlay::kSplit:
            return Action::kSplit;
        case BjPlay::kStand:
            break;
    }
    return Action::kStand;
}

}  // namespace bj
