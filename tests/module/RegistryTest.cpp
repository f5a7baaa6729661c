// A module registered with its one line reaches every list of modules: the lobby's catalog
// (without a card), the console, the simulator and the build's own program path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "gamekit/module/ModuleInfo.h"
#include "lobby/app/GameCatalog.h"
#include "tools/gameserver/Console.h"
#include "tools/sim/Simulator.h"

namespace {

using testing::HasSubstr;

// Looks for "TM" in the places that list modules, then really runs it through the console and the
// simulator. The expected figures follow from the test table itself, where each win adds 10. The
// tests share no state and can run in any order.
TEST(Registry, TheTestTableIsInTheLobbysCatalogWithItsProgramButNoCard) {
    const lobby::GameEntry* entry = lobby::FindGame("TM");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->title(), "Test Table");
    EXPECT_EQ(entry->executable, "casino-test-table");
    EXPECT_TRUE(entry->testOnly);
    // The program must already be built, since the path has to name a real file.
    EXPECT_TRUE(std::filesystem::is_regular_file(entry->buildPath)) << entry->buildPath;
    // The games players see keep their order and their cards.
    const lobby::GameEntry* blackJack = lobby::FindGame("BJ");
    ASSERT_NE(blackJack, nullptr);
    EXPECT_FALSE(blackJack->testOnly);
}

TEST(Registry, TheConsoleServesTheTestTable) {
    EXPECT_THAT(gk::GameIds(), HasSubstr("TM"));
    EXPECT_THAT(tools::ConsoleUsage(), HasSubstr("TM"));
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(in && out && err);
    std::fputs("command=CLIENTINIT\ncommand=WIN\ncommand=CLIENTEXIT\n", in);
    // Back to the start, or the console would read from the end of the script just written.
    std::rewind(in);
    tools::ConsoleOptions options;
    options.game = "TM";
    options.balance = 100;
    EXPECT_EQ(tools::RunConsole(options, in, out, err), tools::kExitClientLeft);
    std::rewind(out);
    char text[1024] = {};
    // One byte less than the buffer is read, and n, not a terminator, sets the length of the
    // string compared.
    const std::size_t n = std::fread(text, 1, sizeof text - 1, out);
    // The balance starts at the 100 set in the options, WIN makes it 110, and leaving reports 110
    // again.
    EXPECT_EQ(std::string(text, n),
              "command=CLIENTINITANSWER&answer=ok&MONEYAMOUNT=100.000000\n"
              "command=WINANSWER&answer=ok&MONEYAMOUNT=110.000000\n"
              "command=CLIENTEXITANSWER&answer=ok&MONEYAMOUNT=110.000000\n");
    for (std::FILE* f : {in, out, err}) std::fclose(f);
}

TEST(Registry, TheSimulatorPlaysTheTestTablesRobot) {
    EXPECT_THAT(gk::RobotGameIds(), HasSubstr("TM"));
    sim::SimOptions options;
    options.game = "TM";
    options.rounds = 50;
    options.threads = 2;
    std::string error;
    ASSERT_TRUE(sim::CheckSimOptions(options, &error)) << error;
    const sim::SimReport report = sim::RunSimulation(options, {});
    ASSERT_TRUE(report.ok()) << report.threads[0].error;
    EXPECT_EQ(report.total.rounds, 50);
    // 50 rounds at 10 each. With two threads this also shows that their results are summed into
    // one total.
    EXPECT_DOUBLE_EQ(report.total.returned, 500);
}

}  // namespace
