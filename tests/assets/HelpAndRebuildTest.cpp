/*
 * Checks the built assets from two sides. The help tests load the page from the data directory,
 * look for exact phrases and put some of the same claims to the Black Jack rule functions, so that
 * text and payouts cannot drift apart unnoticed. The rebuild tests run the generator programs
 * through the shell into a temporary directory and compare the results byte for byte with the data
 * directory. Their fixture makes that directory before a test and removes it afterwards.
 */
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bj/rules/HandRules.h"
#include "tests/assets/AssetFiles.h"

namespace {

using assets_test::kDataDir;
using assets_test::ReadFile;

// Copies the bytes one for one, so the searches below also have to match markup and line breaks.
std::string Text(const std::string& path) {
    auto bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(HelpFile, IsOnePageUnderBothNamesWithTheRulesAndPayTables) {
    std::string page = Text(kDataDir + "/TARVONA.HLP");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page, Text(kDataDir + "/Tarvona.hlp"));
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_EQ(page.find('@'), std::string::npos) << "a template mark was left";
    // The last phrase spans a line break, so rewrapping that paragraph of the page is enough to
    // fail this test.
    for (const char* needed :
         {"Black Jack pays 3 to 2", "stands on all 17s", "Insurance pays 2 to 1",
          "Caribbean Stud Poker", "ace and king or better", "200 to 1", "Video Poker",
          "Jacks or better", "<td class=\"num\">5000</td>", "<kbd>U</kbd>", "<kbd>P</kbd>",
          "<kbd>F1</kbd>", "<kbd>Esc</kbd>", "$5 to $500", "href=\"#cashier\"",
          "<kbd>W</kbd>", "cannot go above\n$4,673,109.42"})
        EXPECT_NE(page.find(needed), std::string::npos) << needed;
}

// Values run from 1 for an ace to 13 for a king, so {1, 13} is a natural.
gk::CardPile Pile(std::initializer_list<int> values) {
    gk::CardPile pile{};
    for (int value : values) pile.AddCard(1, value);
    return pile;
}

// What the help says of Black Jack is what its rules do with real hands.
TEST(HelpFile, SaysWhatTheBlackJackTableDoes) {
    const std::string page = Text(kDataDir + "/TARVONA.HLP");
    // Ace and king against 19. The stake of 2 keeps a 3 to 2 payout whole, so rounding plays no
    // part in the check.
    const double natural = bj::ResultFactor(Pile({1, 13}), Pile({10, 9}), false);
    EXPECT_EQ(bj::Settle(0, 2, natural), 3);  // a $2 natural wins $3
    EXPECT_NE(page.find("Black Jack pays 3 to 2"), std::string::npos);
    const double win = bj::ResultFactor(Pile({10, 10}), Pile({10, 9}), false);
    EXPECT_EQ(bj::Settle(0, 1, win), 1);
    EXPECT_NE(page.find("Other winning hands pay 1 to 1"), std::string::npos);
    EXPECT_EQ(bj::SettleInsurance(0, 1, true), 2);
    EXPECT_NE(page.find("Insurance pays 2 to 1"), std::string::npos);
    // The two hands sit on either side of the rule: ace and six may count as 17 and the dealer
    // stops, while a hard 16 must draw.
    EXPECT_FALSE(bj::DealerDraws(Pile({1, 6})));  // soft 17
    EXPECT_TRUE(bj::DealerDraws(Pile({10, 6})));
    EXPECT_NE(page.find("stands on all 17s, soft 17 included"), std::string::npos);
    // The table deals a double's card itself; nobody presses Hit for it.
    EXPECT_EQ(page.find("press <b>Hit</b>"), std::string::npos);
    EXPECT_NE(page.find("the table then deals\nyou exactly one more card"), std::string::npos);
}

// Runs each generator again into a fresh directory; every file must come out the same.
class Rebuild : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        // The random suffix gives each test its own directory, so files from an earlier run cannot
        // pass for fresh ones.
        dir_ = std::filesystem::temp_directory_path() / ("casino-assets-" + std::to_string(seed()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    int Run(const std::string& command) { return std::system(command.c_str()); }
    // Keeps spaces and shell characters in a path from splitting the argument. The path itself
    // must not contain a single quote.
    static std::string Quoted(const std::string& path) { return "'" + path + "'"; }
    // The path is relative to both roots. The check for emptiness matters because two empty
    // results would compare equal.
    void ExpectSame(const std::string& relative) {
        auto fresh = ReadFile((dir_ / relative).string());
        EXPECT_FALSE(fresh.empty()) << relative;
        EXPECT_EQ(fresh, ReadFile(kDataDir + "/" + relative)) << relative;
    }
    std::filesystem::path dir_;
};

TEST_F(Rebuild, GeneratorsWriteTheSameBytesEveryTime) {
    std::string out = dir_.string();
    // A generator that fails ends the test here, before its absent output can show up as a string
    // of differences.
    ASSERT_EQ(Run(Quoted(CASINO_ART_BJ) + " " + Quoted(CASINO_FONT_DIR) + " " + Quoted(out)), 0);
    ASSERT_EQ(Run(Quoted(CASINO_ART_LOBBY) + " " + Quoted(out)), 0);
    ASSERT_EQ(Run(Quoted(CASINO_SFX) + " " + Quoted(out + "/games/wav")), 0);
    ASSERT_EQ(Run(Quoted(CASINO_MUSIC) + " " + Quoted(out + "/games/midi")), 0);
    ASSERT_EQ(Run(Quoted(CASINO_HELP) + " " + Quoted(CASINO_HELP_TEMPLATE) + " " +
                  Quoted(out + "/TARVONA.HLP")),
              0);
    for (const char* f : {"games/BJ/res/Data.bmp", "games/BJ/res/BtnData.bmp",
                          "games/BJ/res/Cursor106.png", "games/BJ/res/Cursor106.hot",
                          "games/BJ/res/Icon133.png", "icons/casino.png", "games/wav/Deal.wav",
                          "games/wav/chip.wav", "games/wav/button.wav", "games/midi/casino02.mid",
                          "games/midi/casino03.mid", "games/midi/casino04.mid", "TARVONA.HLP"})
        ExpectSame(f);
}

TEST_F(Rebuild, AGeneratorWithoutItsArgumentsFailsAndWritesNothing) {
    EXPECT_NE(Run(std::string(CASINO_ART_BJ) + " 2>/dev/null"), 0);
    // The font directory named here does not exist in the fresh directory, so the program has its
    // arguments but not its input.
    EXPECT_NE(Run(std::string(CASINO_ART_BJ) + " " + dir_.string() + "/no-fonts " + dir_.string() +
                  "/out 2>/dev/null"),
              0);
    EXPECT_NE(Run(std::string(CASINO_ART_LOBBY) + " 2>/dev/null"), 0);
    EXPECT_NE(Run(std::string(CASINO_HELP) + " " + dir_.string() + "/missing.in " + dir_.string() +
                  "/out.hlp 2>/dev/null"),
              0);
    // A program that made its output before checking its input would leave one of these behind.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.hlp"));
}

}  // namespace
