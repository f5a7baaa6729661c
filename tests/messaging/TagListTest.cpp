// TagList, its text form and EqualsNoCase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gamekit/messaging/Endpoint.h"
#include "gamekit/messaging/TagList.h"
#include "tests/messaging/TagPairs.h"

namespace gk {
namespace {

using test::Pairs;
using test::ToPairs;

TagList FromPairs(const Pairs& pairs) {
    TagList list;
    for (const auto& [n, v] : pairs) {
        list.Append(n, v);
    }
    return list;
}

std::string EncodeOrDie(const TagList& list) {
    std::optional<std::string> text = list.Encode();
    EXPECT_TRUE(text.has_value());
    return text.value_or(std::string{});
}

// Decodes `text` from a heap buffer of exactly its size (no terminator, nothing after it), so
// that an address-sanitizer build reports any read past its end.
Pairs DecodeExact(std::string_view text, int* count = nullptr) {
    auto buffer = std::make_unique<char[]>(text.size() + (text.empty() ? 1 : 0));
    if (!text.empty()) {
        std::memcpy(buffer.get(), text.data(), text.size());
    }
    TagList list;
    const int n = list.Decode(std::string_view(buffer.get(), text.size()));
    if (count != nullptr) {
        *count = n;
    }
    return ToPairs(list);
}

std::string Bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) {
        s.push_back(static_cast<char>(static_cast<unsigned char>(c)));
    }
    return s;
}

// --- EqualsNoCase ---

TEST(EqualsNoCase, LettersMatchRegardlessOfCase) {
    EXPECT_TRUE(EqualsNoCase("ERRORMSG", "errormsg"));
    EXPECT_TRUE(EqualsNoCase("Command", "cOMMAND"));
    EXPECT_TRUE(EqualsNoCase("", ""));
    EXPECT_FALSE(EqualsNoCase("a", "b"));
    EXPECT_FALSE(EqualsNoCase("command", "commands"));
    EXPECT_FALSE(EqualsNoCase("", "a"));
}

TEST(EqualsNoCase, FoldsExactlyBit0x20) {
    // The same folding pairs some punctuation and other bytes as well.
    EXPECT_TRUE(EqualsNoCase("@", "`"));
    EXPECT_TRUE(EqualsNoCase("[", "{"));
    EXPECT_TRUE(EqualsNoCase(Bytes({0x00}), " "));
    EXPECT_TRUE(EqualsNoCase(Bytes({0xC1}), Bytes({0xE1})));
    EXPECT_TRUE(EqualsNoCase("\x1F", "?"));  // 0x1F | 0x20 == 0x3F
    EXPECT_FALSE(EqualsNoCase("A", "Q"));
    EXPECT_FALSE(EqualsNoCase(Bytes({0x80}), Bytes({0x81})));
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            ASSERT_EQ(EqualsNoCase(Bytes({a}), Bytes({b})), (a | 0x20) == (b | 0x20))
                << a << " " << b;
        }
    }
}

TEST(EqualsNoCase, EveryPositionOfEveryShortLengthCounts) {
    // The comparison goes by pieces of 8 and 4 bytes that may overlap: a difference at any
    // place of any length must be seen, a case difference anywhere must not.
    for (std::size_t n = 1; n <= 40; ++n) {
        const std::string base(n, 'k');
        for (std::size_t i = 0; i < n; ++i) {
            std::string other = base;
            other[i] = 'K';
            EXPECT_TRUE(EqualsNoCase(base, other)) << n << " " << i;
            other[i] = 'j';
            EXPECT_FALSE(EqualsNoCase(base, other)) << n << " " << i;
        }
    }
}

// --- Worked examples ---

TEST(TagListEncode, WorkedExamples) {
    EXPECT_EQ(
        EncodeOrDie(FromPairs(
            {{"command", "CLIENTINITANSWER"}, {"answer", "ok"}, {"MONEYAMOUNT", "1000.000000"}})),
        "command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=1000.000000");
    EXPECT_EQ(EncodeOrDie(FromPairs({{"errormsg", "Got BET wanted FIRSTDEAL"}})),
              "errormsg=Got+BET+wanted+FIRSTDEAL");
    EXPECT_EQ(EncodeOrDie(FromPairs({{"a=b", "50% & more"}})), "a%3Db=50%25+%26+more");
}

TEST(TagListDecode, WorkedExamplesDecodeBack) {
    EXPECT_EQ(
        DecodeExact("command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=1000.000000"),
        (Pairs{{"command", "CLIENTINITANSWER"}, {"answer", "ok"}, {"MONEYAMOUNT", "1000.000000"}}));
    EXPECT_EQ(DecodeExact("errormsg=Got+BET+wanted+FIRSTDEAL"),
              (Pairs{{"errormsg", "Got BET wanted FIRSTDEAL"}}));
    EXPECT_EQ(DecodeExact("a%3Db=50%25+%26+more"), (Pairs{{"a=b", "50% & more"}}));
}

// --- Encode ---

TEST(TagListEncode, EmptyListIsEmptyText) {
    TagList list;
    std::optional<std::string> text = list.Encode();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "");
    EXPECT_EQ(text->c_str()[0], '\0');
}

TEST(TagListEncode, ByteEncoding) {
    EXPECT_EQ(EncodeOrDie(FromPairs({{" ", " "}})), "+=+");
    EXPECT_EQ(EncodeOrDie(FromPairs({{"%&+=", "%&+="}})), "%25%26%2B%3D=%25%26%2B%3D");
    // Control bytes, line breaks and bytes >= 128 are copied unchanged.
    const std::string odd = Bytes({0x01, '\n', '\r', '\t', 0x7F, 0x80, 0xFF, 0xE9});
    EXPECT_EQ(EncodeOrDie(FromPairs({{odd, odd}})), odd + "=" + odd);
    // Empty names and values.
    EXPECT_EQ(EncodeOrDie(FromPairs({{"", ""}})), "=");
    EXPECT_EQ(EncodeOrDie(FromPairs({{"", ""}, {"", ""}})), "=&=");
    EXPECT_EQ(EncodeOrDie(FromPairs({{"PLAYBACK", ""}, {"", "x"}})), "PLAYBACK=&=x");
}

TEST(TagListEncode, OneBufferSizedForTheWorstCase) {
    TagList list;
    list.Append("%%%%%%%%%%", "&&&&&&&&&&&&&&&&&&&&");
    list.Append("name", "value with spaces");
    const std::size_t sum = (10 + 20 + 2) + (4 + 17 + 2);
    std::optional<std::string> text = list.Encode();
    ASSERT_TRUE(text.has_value());
    // The buffer was obtained once for 3 * sum characters (+ terminator) and cut to fit.
    EXPECT_GE(text->capacity(), 3 * sum);
    EXPECT_EQ(text->size(), std::strlen(text->c_str()));
    // Worst case: every byte escaped, the output still fits.
    TagList worst;
    worst.Append(std::string(50, '='), std::string(70, '+'));
    std::optional<std::string> w = worst.Encode();
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->size(), 3 * 50 + 1 + 3 * 70);
    EXPECT_LE(w->size(), 3 * (50 + 70 + 2));
}

// --- Decode edge cases (table-driven) ---

struct DecodeCase {
    std::string text;
    Pairs expected;
};

class TagListDecodeCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TagListDecodeCases, Decodes) {
    const DecodeCase& c = GetParam();
    int count = -1;
    EXPECT_EQ(DecodeExact(c.text, &count), c.expected) << "text: " << c.text;
    EXPECT_EQ(count, static_cast<int>(c.expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, TagListDecodeCases,
    ::testing::Values(
        // The format's edge cases.
        DecodeCase{"", {}}, DecodeCase{"a", {{"a", ""}}}, DecodeCase{"a=", {{"a", ""}}},
        DecodeCase{"=x", {{"", "x"}}}, DecodeCase{"a=b=c", {{"a", "b=c"}}},
        DecodeCase{"a=1&&b=2", {{"a", "1"}, {"", ""}, {"b", "2"}}},
        DecodeCase{"a=1&", {{"a", "1"}}}, DecodeCase{"x=%2B+%2b", {{"x", "+ +"}}},
        // More splitting.
        DecodeCase{"&", {{"", ""}}}, DecodeCase{"&&", {{"", ""}, {"", ""}}},
        DecodeCase{"=", {{"", ""}}}, DecodeCase{"==", {{"", "="}}},
        DecodeCase{"&a", {{"", ""}, {"a", ""}}},
        DecodeCase{"PLAYBACK=&CARD1=", {{"PLAYBACK", ""}, {"CARD1", ""}}},
        // Plus and escapes, in names and values.
        DecodeCase{"a+b=c+d", {{"a b", "c d"}}}, DecodeCase{"%41%62=%7e%7E", {{"Ab", "~~"}}},
        DecodeCase{"a=%25%26%2B%3D", {{"a", "%&+="}}},
        DecodeCase{"a=%2525", {{"a", "%25"}}},  // the produced "%" is not rescanned
        DecodeCase{"a=%00", {{"a", Bytes({0x00})}}},
        DecodeCase{"a=%FF%80%ff", {{"a", Bytes({0xFF, 0x80, 0xFF})}}},
        // Unvalidated digits, by the decoding formula (result modulo 256).
        DecodeCase{"a=%zz", {{"a", "S"}}},            // 35*16+35 = 595 -> 83
        DecodeCase{"a=%G0", {{"a", Bytes({0x00})}}},  // 16*16+0 = 256 -> 0
        DecodeCase{"a=%++", {{"a", Bytes({0xF0})}}},  // "+" is a space: -16*16-16 -> 240
        DecodeCase{"a=%%41", {{"a", "T1"}}},          // "%%4": -11*16+4 = -172 -> 84
        DecodeCase{"a=%:0", {{"a", Bytes({0xA0})}}},  // ":" counts 10
        // Bytes kept as they are.
        DecodeCase{Bytes({'a', '=', '\n', 0x01, 0xFF, 0xE9}),
                   {{"a", Bytes({'\n', 0x01, 0xFF, 0xE9})}}},
        DecodeCase{Bytes({'a', 0x00, 'b', '=', 0x00}), {{Bytes({'a', 0x00, 'b'}), Bytes({0x00})}}},
        // A "%" with fewer than two bytes after it in its field is kept literally.
        DecodeCase{"%", {{"%", ""}}}, DecodeCase{"%4", {{"%4", ""}}},
        DecodeCase{"a=%", {{"a", "%"}}}, DecodeCase{"a=%4", {{"a", "%4"}}},
        DecodeCase{"a=%+", {{"a", "% "}}}, DecodeCase{"a=%%", {{"a", "%%"}}},
        DecodeCase{"a=x%", {{"a", "x%"}}}, DecodeCase{"%=1", {{"%", "1"}}},
        DecodeCase{"%4=1", {{"%4", "1"}}},
        DecodeCase{"a%=%4b", {{"a%", "K"}}},  // the name's "%" does not borrow from the value
        DecodeCase{"a=%4&b=1", {{"a", "%4"}, {"b", "1"}}},
        DecodeCase{"a=1&b=%", {{"a", "1"}, {"b", "%"}}}, DecodeCase{"a=%41%4", {{"a", "A%4"}}}));

TEST(TagListDecode, TruncatedEscapeAtFieldEndNeverReadsPastTheField) {
    // Fields ending in "%" and "%4", at the end of the text and before "&" and "=", each from
    // a heap buffer of exactly the text's size.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"%", "%"}, {"%4", "%4"}, {"x%", "x%"}, {"x%4", "x%4"}, {"%41%", "A%"}, {"%41%4", "A%4"}};
    for (const auto& [field, decoded] : fields) {
        EXPECT_EQ(DecodeExact(field), (Pairs{{decoded, ""}})) << field;
        EXPECT_EQ(DecodeExact("a=" + field), (Pairs{{"a", decoded}})) << field;
        EXPECT_EQ(DecodeExact(field + "=v"), (Pairs{{decoded, "v"}})) << field;
        EXPECT_EQ(DecodeExact("a=" + field + "&b=c"), (Pairs{{"a", decoded}, {"b", "c"}})) << field;
        EXPECT_EQ(DecodeExact(field + "&b=c"), (Pairs{{decoded, ""}, {"b", "c"}})) << field;
        EXPECT_EQ(DecodeExact(field + "=" + field), (Pairs{{decoded, decoded}})) << field;
    }
}

TEST(TagListDecode, AppendsToAListThatHoldsTags) {
    TagList list;
    list.Append("first", "1");
    EXPECT_EQ(list.Decode("a=1&b=2"), 2);
    EXPECT_EQ(ToPairs(list), (Pairs{{"first", "1"}, {"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(list.Decode(""), 0);
    EXPECT_EQ(list.Size(), 3U);
}

// --- Lookup ---

TEST(TagListLookup, FindIsCaseInsensitiveFirstMatch) {
    TagList list;
    Tag* c1 = list.Append("command", "FIRST");
    Tag* a = list.Append("answer", "ok");
    Tag* c2 = list.Append("COMMAND", "SECOND");
    EXPECT_EQ(list.Find("COMMAND"), c1);
    EXPECT_EQ(list.Find("command", nullptr), c1);
    EXPECT_EQ(list.Find("command", c1), c1);  // inclusive start
    EXPECT_EQ(list.Find("command", a), c2);
    EXPECT_EQ(list.Find("command", list.Next(c2)), c1);  // nullptr start = the first tag
    EXPECT_EQ(list.Find("missing"), nullptr);
    EXPECT_EQ(list.Find("answer", c2), nullptr);
    ASSERT_NE(list.ValueOf("Command"), nullptr);
    EXPECT_EQ(*list.ValueOf("Command"), "FIRST");
    EXPECT_EQ(list.ValueOf("errormsg"), nullptr);
    const TagList& cl = list;
    EXPECT_EQ(cl.Find("ANSWER"), a);
    EXPECT_EQ(cl.First(), c1);
}

TEST(TagListLookup, LocateFindsWhatAWalkWithEqualsNoCaseFinds) {
    // Short names are compared in one folded load; every byte pair EqualsNoCase folds
    // together, names of every length up to past eight, stored tags (composed and decoded,
    // next to the store's end) and tags handed out, from the start and from a tag. Each
    // lookup is made before the walk that checks it hands the tags out.
    const std::string alphabet = std::string("aA@`[{ \0Zz19", 13);
    std::mt19937 rng(41U);
    const auto text = [&](std::size_t most) {
        std::string t(std::uniform_int_distribution<std::size_t>(0, most)(rng), 'a');
        for (char& c : t) c = alphabet[std::uniform_int_distribution<std::size_t>(0, 12)(rng)];
        return t;
    };
    for (int round = 0; round < 3000; ++round) {
        Endpoint composer;
        composer.Init("o", "i");
        composer.BeginMessage();
        std::vector<std::string> names;
        for (int i = 0; i < round % 7; ++i) {
            names.push_back(text(10));
            composer.AddTag(names.back(), text(3));
        }
        TagList decoded;
        decoded.Decode(*composer.sendList().Encode());
        TagList opened = composer.sendList();
        if (round % 2 == 0 && opened.First() != nullptr) {
            opened.Next(opened.First());  // the first two handed out
        }
        const int kinds = round % 5 == 0 ? 1 : 3;  // the composed list untouched, or all
        const TagList* lists[] = {&composer.sendList(), &decoded, &opened};
        for (int k = 0; k < kinds; ++k) {
            const TagList* list = lists[k];
            // Mostly a name the list holds with its case and folded bytes changed.
            std::string name = names.empty() || round % 3 == 0
                                   ? text(10)
                                   : names[static_cast<std::size_t>(round) % names.size()];
            for (char& c : name)
                if (rng() % 2 == 0)
                    c = static_cast<char>(c ^ 0x20);
            const Tag* from = round % 4 == 0 && names.size() > 1 ? list->Locate(names[1]) : nullptr;
            const Tag* found = list->Locate(name, from);
            const Tag* expected = nullptr;
            for (const Tag* t = from != nullptr ? from : list->First(); t != nullptr;
                 t = list->Next(t)) {
                if (EqualsNoCase(list->NameText(*t), name)) {  // `from` is not handed out
                    expected = t;
                    break;
                }
            }
            EXPECT_EQ(found, expected) << "round " << round << " list " << k;
        }
    }
}

TEST(TagListComposedPairs, AddTagsIsAddTagForEachPair) {
    // Onto empty and filled lists, across the store growing, with empty texts: the same
    // tags, text form and last tag as one AddTag per pair.
    const std::vector<Pairs> runs = {
        {{"TYPE", "SPADE"}, {"VALUE", "12"}}, {{"", ""}}, {{"a", "1"}, {"b", ""}, {"", "c"}}, {}};
    // The runs start at every place of a chunk of nodes (tags before them: 0 .. 69), and
    // AddTagThen puts a label (a long one, a value of its own) before the pairs.
    for (std::size_t filler = 0; filler < 70; ++filler) {
        for (const Pairs& run : runs) {
            Endpoint one;
            Endpoint each;
            for (Endpoint* e : {&one, &each}) {
                e->Init("o", "i");
                e->BeginMessage();
                for (std::size_t i = 0; i < filler; ++i)
                    e->AddTag("before", std::string(i % 40, 'x'));
            }
            ComposedPairs composed;
            if (run.size() == 1)
                composed = ComposedPairs{{run[0].first, run[0].second}};
            if (run.size() == 2)
                composed =
                    ComposedPairs{{run[0].first, run[0].second}, {run[1].first, run[1].second}};
            if (run.size() == 3)
                composed = ComposedPairs{{run[0].first, run[0].second},
                                         {run[1].first, run[1].second},
                                         {run[2].first, run[2].second}};
            for (int twice = 0; twice < 2; ++twice) {
                EXPECT_EQ(one.AddTags(composed), 1);
                for (const auto& [n, v] : run) each.AddTag(n, v);
            }
            const std::string label = filler % 3 == 0 ? std::string(filler * 5, 'L') : "card1";
            EXPECT_EQ(one.AddTagThen(label, composed), 1);
            each.AddTag(label);
            for (const auto& [n, v] : run) each.AddTag(n, v);
            EXPECT_EQ(ToPairs(one.sendList()), ToPairs(each.sendList()));
            EXPECT_EQ(*one.sendList().Encode(), *each.sendList().Encode());
            EXPECT_EQ(one.lastTag()->name(), each.lastTag()->name());
            EXPECT_EQ(one.lastTag()->value(), each.lastTag()->value());
        }
    }
    Endpoint idle;
    EXPECT_EQ(idle.AddTags(ComposedPairs{{"TYPE", "HEART"}}), 0);
    EXPECT_EQ(idle.AddTagThen("card1", ComposedPairs{{"TYPE", "HEART"}}), 0);
    EXPECT_THROW(
        (ComposedPairs{{std::string_view("NAME"), std::string_view(std::string(27, 'v'))}}),
        std::length_error);
    EXPECT_THROW((ComposedPairs{{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""}}),
                 std::length_error);
}

TEST(TagListLookup, ClientsFindErrormsgAsERRORMSG) {
    TagList list;
    list.Decode("command=BETANSWER&answer=fail&errormsg=Got+BET+wanted+FIRSTDEAL");
    ASSERT_NE(list.ValueOf("ERRORMSG"), nullptr);
    EXPECT_EQ(*list.ValueOf("ERRORMSG"), "Got BET wanted FIRSTDEAL");
}

TEST(TagListLookup, NextFirstAndOrder) {
    TagList list;
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Next(nullptr), nullptr);
    EXPECT_TRUE(list.Empty());
    Tag* a = list.Append("a", "1");
    Tag* b = list.Append("b", "2");
    EXPECT_EQ(list.First(), a);
    EXPECT_EQ(list.Next(a), b);
    EXPECT_EQ(list.Next(b), nullptr);
    EXPECT_EQ(a->name(), "a");
    EXPECT_EQ(b->value(), "2");
}

TEST(TagListLookup, TagPointersStayValidWhileAppending) {
    TagList list;
    Tag* first = list.Append("first", "x");
    std::vector<Tag*> tags{first};
    for (int i = 0; i < 1000; ++i) {
        std::string name = "n";
        name += std::to_string(i);
        tags.push_back(list.Append(name, std::to_string(i)));
    }
    EXPECT_EQ(first->name(), "first");
    Tag* t = list.First();
    for (Tag* expected : tags) {
        ASSERT_EQ(t, expected);
        t = list.Next(t);
    }
    EXPECT_EQ(t, nullptr);
}

TEST(TagListLookup, ClearEmptiesTheList) {
    TagList list;
    list.Append("a", "1");
    list.Append("b", "2");
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(EncodeOrDie(list), "");
    list.Append("c", "3");
    EXPECT_EQ(ToPairs(list), (Pairs{{"c", "3"}}));
}

TEST(TagListLookup, CopyAndMove) {
    TagList list = FromPairs({{"a", "1"}, {"b", "2"}});
    Tag* a = list.First();
    TagList copy(list);
    EXPECT_EQ(copy, list);
    EXPECT_NE(copy.First(), a);
    TagList moved(std::move(list));
    EXPECT_EQ(moved.First(), a);  // the tags move with the list
    EXPECT_TRUE(list.Empty());    // NOLINT(bugprone-use-after-move): moved-from is empty
    list.Append("x", "y");
    EXPECT_EQ(ToPairs(list), (Pairs{{"x", "y"}}));
    copy = moved;
    EXPECT_EQ(copy, moved);
    copy = std::move(list);
    EXPECT_EQ(ToPairs(copy), (Pairs{{"x", "y"}}));
    // Assigning a Tag copies only its texts, never its place.
    Tag* b = moved.Next(moved.First());
    *moved.First() = Tag("z", "9");
    EXPECT_EQ(moved.Next(moved.First()), b);
    EXPECT_EQ(ToPairs(moved), (Pairs{{"z", "9"}, {"b", "2"}}));
}

// --- Round trip ---

// Texts made mostly of the bytes that matter: the four escaped bytes, space, "%" followed by
// digits, control bytes, line breaks, zero, bytes >= 128; sometimes any byte at all.
std::string RandomText(std::mt19937& rng) {
    static const std::string kSpecial =
        std::string(" %&+=\n\r\t\x01\x1f\x7f\x80\xff\xe9", 15) + std::string(1, '\0') + "4Aa";
    std::uniform_int_distribution<int> len(0, 24);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<std::size_t> special(0, kSpecial.size() - 1);
    std::uniform_int_distribution<int> letter('a', 'z');
    const int n = len(rng) < 4 ? 0 : len(rng);  // many empty texts
    std::string s;
    for (int i = 0; i < n; ++i) {
        const int k = kind(rng);
        if (k < 4) {
            s.push_back(kSpecial[special(rng)]);
        } else if (k < 7) {
            s.push_back(static_cast<char>(anyByte(rng)));
        } else {
            s.push_back(static_cast<char>(letter(rng)));
        }
    }
    return s;
}

TEST(TagListRoundTrip, DecodeInvertsEncodeForRandomLists) {
    std::mt19937 rng(20240601U);  // fixed seed: reproducible
    std::uniform_int_distribution<int> tagCount(0, 12);
    for (int round = 0; round < 4000; ++round) {
        TagList list;
        const int n = tagCount(rng);
        for (int i = 0; i < n; ++i) {
            list.Append(RandomText(rng), RandomText(rng));
        }
        const std::string text = EncodeOrDie(list);
        // The text never contains an unescaped separator inside a field, so it splits back
        // into exactly the same tags.
        TagList back;
        auto exact = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(exact.get(), text.data(), text.size());
        const int count = back.Decode(std::string_view(exact.get(), text.size()));
        if (n == 0) {
            ASSERT_EQ(text, "");
        }
        ASSERT_EQ(count, n) << "round " << round;
        ASSERT_EQ(back, list) << "round " << round << " text " << text;
        ASSERT_EQ(EncodeOrDie(back), text);
    }
}

// The cutting into pairs as the format states it, for texts with nothing to unescape.
Pairs SplitPlain(std::string_view text) {
    Pairs pairs;
    std::size_t pair = 0;
    while (pair < text.size()) {
        const std::size_t amp = std::min(text.find('&', pair), text.size());
        const std::string_view field = text.substr(pair, amp - pair);
        const std::size_t eq = field.find('=');
        if (eq == std::string_view::npos) {
            pairs.emplace_back(std::string(field), "");
        } else {
            pairs.emplace_back(std::string(field.substr(0, eq)), std::string(field.substr(eq + 1)));
        }
        pair = amp + 1;
    }
    return pairs;
}

// Texts of separators and letters only, of every length across several blocks, with runs of
// "=" and "&" and long fields: each cut exactly as the format says.
TEST(TagListDecode, PlainTextsCutAsTheFormatSays) {
    std::mt19937 rng(77U);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> longField(0, 40);
    for (int round = 0; round < 6000; ++round) {
        const std::size_t length = static_cast<std::size_t>(round % 100);
        std::string text;
        while (text.size() < length) {
            const int k = kind(rng);
            if (k < 2) {
                text.push_back('&');
            } else if (k < 4) {
                text.push_back('=');
            } else if (k == 4) {
                text.append(static_cast<std::size_t>(longField(rng)), 'x');
            } else {
                text.push_back(static_cast<char>('a' + k));
            }
        }
        int count = 0;
        const Pairs expected = SplitPlain(text);
        ASSERT_EQ(DecodeExact(text, &count), expected) << "text " << text;
        ASSERT_EQ(count, static_cast<int>(expected.size())) << "text " << text;
    }
}

TEST(TagListRoundTrip, EveryByteInNameAndValue) {
    TagList list;
    std::string all;
    for (int c = 0; c < 256; ++c) {
        all.push_back(static_cast<char>(c));
        list.Append(std::string(1, static_cast<char>(c)), std::string(2, static_cast<char>(c)));
    }
    list.Append(all, all);
    TagList back;
    EXPECT_EQ(back.Decode(EncodeOrDie(list)), 257);
    EXPECT_EQ(back, list);
}

// --- Texts in the list's store and tags handed out ---

TEST(TagListStore, AHandedOutTagIsWhatTheListSendsAndFinds) {
    TagList list;
    ASSERT_EQ(list.Decode("command=FIRSTDEAL&BET=10.000000&BET=20"), 3);
    // Views read the store without handing anything out.
    EXPECT_EQ(list.ValueTextOf("bet"), std::optional<std::string_view>("10.000000"));
    const Tag* second = list.Locate("BET", list.Next(list.Locate("BET")));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(list.ValueText(*second), "20");
    // Once handed out, a tag's strings are its texts, also when changed in place.
    Tag* bet = list.Find("BET");
    ASSERT_NE(bet, nullptr);
    EXPECT_EQ(bet->value(), "10.000000");
    bet->SetValue("5 & more");
    bet->SetName("STAKE");
    EXPECT_EQ(list.ValueTextOf("stake"), std::optional<std::string_view>("5 & more"));
    EXPECT_EQ(list.ValueTextOf("BET"), std::optional<std::string_view>("20"));
    EXPECT_EQ(EncodeOrDie(list), "command=FIRSTDEAL&STAKE=5+%26+more&BET=20");
    MessageBuffer buffer;
    const std::optional<std::string_view> sent = list.EncodeInto(buffer);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(*sent, "command=FIRSTDEAL&STAKE=5+%26+more&BET=20");
    EXPECT_EQ(sent->data()[sent->size()], '\0');
}

TEST(TagListStore, TextsFromTheListItselfSurviveTheStoreGrowing) {
    TagList list;
    ASSERT_EQ(list.Decode("a=first+text"), 1);
    // The decoded tag's value is a view into the store, which grows while it is copied.
    const Tag* source = list.Locate("a");
    for (int i = 0; i < 200; ++i) list.Append("a", list.ValueText(*source));
    EXPECT_EQ(list.Size(), 201u);
    for (const Tag* t = list.First(); t != nullptr; t = list.Next(t))
        EXPECT_EQ(t->value(), "first text");
}

TEST(TagListStore, EscapesAreFoundWhereverTheyAreInTheStore) {
    // Plain texts and texts that need escaping mixed in one list, from lists built by
    // appending, by decoding and by both, at lengths around the 16-byte blocks.
    for (std::size_t n = 0; n <= 40; ++n) {
        for (const char special : {' ', '%', '&', '+', '='}) {
            std::string value(n, 'v');
            if (n > 0)
                value[n - 1] = special;
            TagList built;
            built.Append("plain", std::string(n, 'p'));
            built.Append("odd", value);
            built.Append(std::string(n, 'n'), "x");
            TagList decoded;
            ASSERT_EQ(decoded.Decode(EncodeOrDie(built)), 3);
            EXPECT_EQ(decoded, built) << n << " " << special;
            decoded.Append("more", value);
            TagList again;
            again.Decode(EncodeOrDie(decoded));
            EXPECT_EQ(ToPairs(again), ToPairs(decoded)) << n << " " << special;
        }
    }
}

}  // namespace
}  // namespace gk

namespace gk {
namespace {

// What a peer gets from the text form of `list`, as a link delivers it (cut at a zero byte),
// appended to `received`.
void DecodeAsDelivered(const TagList& list, TagList& received) {
    const std::string text = EncodeOrDie(list);
    received.Decode(std::string_view(text.c_str()));
}

TEST(TagListHandOver, AppendHandedOverAppendsWhatTheTextFormDecodesTo) {
    // Messages composed as the endpoint composes them, of every kind of text, at lengths
    // around the 16-byte blocks, some with a value set again; only those without a zero
    // byte may be handed over as they are, and for those the copy must be what their text
    // gives.
    const std::vector<std::string> texts = {"",
                                            "v",
                                            "10",
                                            "SPADE",
                                            std::string(15, 'a'),
                                            std::string(16, 'b'),
                                            std::string(17, 'c'),
                                            std::string(40, 'd'),
                                            "a b",
                                            "x=y",
                                            "50%",
                                            "a&b",
                                            "1+1",
                                            std::string("z\0z", 3)};
    std::mt19937 rng(11U);
    std::uniform_int_distribution<std::size_t> pick(0, texts.size() - 1);
    int handed = 0;
    int kept = 0;
    for (int round = 0; round < 4000; ++round) {
        Endpoint composer;
        composer.Init("out.log", "in.log");
        composer.BeginMessage();
        for (int i = 0; i < round % 7; ++i) {
            composer.AddTag(round % 3 == 0 ? texts[pick(rng)] : "N" + std::to_string(i),
                            texts[pick(rng)]);
            if (round % 5 == 0)
                composer.SetTagValue(texts[pick(rng)]);
        }
        const TagList& message = composer.sendList();
        if (!message.CanHandOver()) {
            ++kept;
            continue;
        }
        ++handed;
        TagList copied;
        TagList decoded;
        if (round % 2 == 0) {  // onto a list that holds tags already
            copied.Decode("held=1&more");
            decoded.Decode("held=1&more");
        }
        copied.AppendHandedOver(message);
        DecodeAsDelivered(message, decoded);
        ASSERT_EQ(ToPairs(copied), ToPairs(decoded)) << "round " << round;
        EXPECT_EQ(EncodeOrDie(copied), EncodeOrDie(decoded)) << "round " << round;
        // The copy reads and changes like any list.
        copied.Append("after", "x");
        decoded.Append("after", "x");
        EXPECT_EQ(copied, decoded);
    }
    EXPECT_GT(handed, 1000);
    EXPECT_GT(kept, 500);
}

TEST(TagListHandOver, OnlyComposedListsWithoutAZeroByteAreHandedOver) {
    Endpoint composer;
    composer.Init("out.log", "in.log");
    composer.BeginMessage();
    composer.AddTag("command", "a b&c=d+e%f");  // escaped on the way, given back on arrival
    EXPECT_TRUE(composer.sendList().CanHandOver());
    composer.AddTag("zero", std::string("z\0z", 3));
    EXPECT_FALSE(composer.sendList().CanHandOver());
    TagList decoded;
    decoded.Decode("command=PLAIN");
    EXPECT_FALSE(decoded.CanHandOver());  // its store holds the text as it came
    composer.BeginMessage();
    composer.AddTag("command", "PLAIN");
    composer.sendList().First();  // handed out: its strings may change unseen
    EXPECT_FALSE(composer.sendList().CanHandOver());
}

TEST(TagListPlain, TextsThatChangeOnTheirWayAreNeverPlain) {
    const std::string_view specials[] = {" ", "%", "&", "+", "=", std::string_view("\0", 1)};
    for (const char c : std::string_view("-.:/_09AZaz~\x7f\x80\xff")) {  // plain bytes
        Endpoint composer;
        composer.Init("out.log", "in.log");
        composer.BeginMessage();
        composer.AddTag(std::string(1, c), std::string(20, c));
        EXPECT_TRUE(composer.sendList().IsPlain()) << int(c);
    }
    for (const std::string_view special : specials) {
        for (const bool inName : {false, true}) {
            Endpoint composer;
            composer.Init("out.log", "in.log");
            composer.BeginMessage();
            composer.AddTag("command", "PLAIN");
            ASSERT_TRUE(composer.sendList().IsPlain());
            const std::string text = "x" + std::string(special) + "y";
            composer.AddTag(inName ? text : "name", inName ? "value" : text);
            EXPECT_FALSE(composer.sendList().IsPlain()) << int(special[0]) << inName;
        }
    }
}

TEST(TagListPlain, NotPlainBytesAreCountedByBlocksAsOneByOne) {
    // Every byte value at every place of a block, and in a text of all of them.
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    std::size_t expected = 0;
    for (const char c : all) {
        const bool breaks = NotPlainBytes::Contains(static_cast<unsigned char>(c));
        expected += breaks ? 1 : 0;
        for (std::size_t at = 0; at < kSearchBlock; ++at) {
            std::string block(2 * kSearchBlock, 'x');
            block[at] = c;
            ASSERT_EQ(CountPadded<NotPlainBytes>(block.data(), kSearchBlock), breaks ? 1U : 0U)
                << int(static_cast<unsigned char>(c)) << " at " << at;
        }
    }
    EXPECT_EQ(expected, 14U);  // zero, " " .. "+" and "="
    const std::string padded = all + std::string(kSearchBlock, '=');
    EXPECT_EQ(CountPadded<NotPlainBytes>(padded.data(), all.size()), expected);
}

TEST(TagListHandOver, AListAppendedToItselfDoublesAsItsTextWould) {
    Endpoint composer;
    composer.Init("out.log", "in.log");
    composer.BeginMessage();
    for (int i = 0; i < 40; ++i)  // enough to make the store grow while copying
        composer.AddTag("TAG" + std::to_string(i), std::string(static_cast<std::size_t>(i), 'v'));
    TagList& list = composer.sendList();
    ASSERT_TRUE(list.CanHandOver());
    TagList expected;
    DecodeAsDelivered(list, expected);
    DecodeAsDelivered(list, expected);
    list.AppendHandedOver(list);
    EXPECT_EQ(ToPairs(list), ToPairs(expected));
}

// The nodes come in chunks of a fixed size: lists filled up to and past their ends, the
// same lists reused after Clear for shorter and longer messages, walked and searched while
// their texts are in the store and after they were handed out, and with Tag's setters.
TEST(TagListNodes, ListsOfEveryLengthAroundTheChunkEnds) {
    const std::vector<std::size_t> sizes = {0, 1, 30, 31, 32, 33, 34, 63, 64, 65, 97, 1, 64};
    const std::vector<std::string> names = {"N0", "n7", "type", "VALUE", "missing", ""};
    Endpoint composer;
    Endpoint receiver;
    receiver.Init("out.log", "in.log");
    for (std::size_t round = 0; round < sizes.size(); ++round) {
        const std::size_t size = sizes[round];
        composer.Init("out.log", "in.log");  // idle again, its lists emptied
        composer.BeginMessage();
        // Names repeat (lookups find the first match), values do not; pairs composed ahead
        // cross the chunk ends at every offset.
        Pairs expected;
        while (expected.size() < size) {
            const std::string at = std::to_string(expected.size());
            if (expected.size() % 3 == 1 && size - expected.size() >= 2) {
                const std::string type = "T" + at;
                const std::string value = "V" + at;
                composer.AddTag("TYPE", type);
                composer.AddTag("VALUE", value);
                expected.emplace_back("TYPE", type);
                expected.emplace_back("VALUE", value);
            } else {
                expected.emplace_back("N" + std::to_string(expected.size() % 10), at);
                composer.AddTag(expected.back().first, expected.back().second);
            }
        }
        TagList& sent = composer.sendList();
        ASSERT_EQ(sent.Size(), size);
        receiver.ReleaseMessage();
        ASSERT_EQ(receiver.Receive(EncodeOrDie(sent)), 1);
        // The value of the first tag at or after `from` named `name`, if any.
        const auto firstMatch = [&](std::string_view name, std::size_t from) {
            for (std::size_t i = from; i < expected.size(); ++i) {
                if (EqualsNoCase(expected[i].first, name))
                    return std::optional(expected[i].second);
            }
            return std::optional<std::string>();
        };
        // The received list walked by the cursor, and searched from every tag on.
        std::vector<std::string> walked;
        for (receiver.ToFirstTag(); receiver.HasCurrentTag() != 0; receiver.NextTag()) {
            walked.emplace_back(*receiver.CurrentValueText());
        }
        ASSERT_EQ(walked.size(), size) << "round " << round;
        for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(walked[i], expected[i].second);
        for (const std::string& name : names) {
            for (std::size_t from = 0; from <= size; ++from) {
                receiver.Rewind();
                for (std::size_t i = 0; i < from; ++i) receiver.NextTag();
                const std::optional<std::string> want = firstMatch(name, from);
                ASSERT_EQ(receiver.FindNext(name), want ? 1 : 0) << name << " from " << from;
                if (want) {
                    ASSERT_EQ(*receiver.CurrentValueText(), *want);
                }
            }
            ASSERT_EQ(sent.ValueTextOf(name), firstMatch(name, 0)) << name;
        }
        // Copies and a list handed over to itself.
        const TagList copy(sent);
        EXPECT_EQ(ToPairs(copy), expected);
        TagList twice = copy;
        twice.AppendHandedOver(twice);
        Pairs doubled = expected;
        doubled.insert(doubled.end(), expected.begin(), expected.end());
        EXPECT_EQ(ToPairs(twice), doubled) << "round " << round;
        // Every tag handed out (ToPairs), then searched for by name.
        EXPECT_EQ(ToPairs(sent), expected);
        for (const std::string& name : names) {
            const Tag* found = sent.Find(name);
            ASSERT_EQ(found != nullptr ? std::optional(found->value()) : std::nullopt,
                      firstMatch(name, 0))
                << name;
        }
    }
}

}  // namespace
}  // namespace gk
