// The per-user casino directory: the modules' relative paths reach the generated data
// through links and their own files in the user's tree; preparing again repairs links to
// an old place and never lets a module's write leave the tree through a link.
#include "lobby/layout/CasinoLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/posix/PosixFiles.h"
#include "tests/lobby/LobbyFixtures.h"

namespace {

namespace fs = std::filesystem;
using lobby::CasinoLayout;
using lobby_fixtures::ReadFile;
using lobby_fixtures::WriteFile;

// Prepares a per-user directory over a small generated data tree and checks what module-relative
// paths reach for reading and writing. Each test has its own scratch directory with the user's
// root, the data and an outside area for links that lead astray. Prepare comes first and is then
// repeated after the tree has been changed, since repair and refusal show only on a second run.
// PosixFiles, opened on the module's directory, plays the module.
class CasinoLayoutTest : public ::testing::Test {
  protected:
    CasinoLayoutTest() {
        MakeData(data_);
        fs::create_directories(outside_);
    }
    // A generated tree as the build writes it, each file saying where it came from.
    static void MakeData(const fs::path& data) {
        fs::create_directories(data / "games/BJ/res");
        fs::create_directories(data / "games/wav");
        fs::create_directories(data / "games/midi");
        // The text names the data directory, so a reader can tell whether a link leads to "data"
        // or to "moved".
        WriteFile(data / "games/BJ/res/Data.bmp", "sheet of " + data.filename().string());
        WriteFile(data / "games/wav/chip.wav", "chip");
        WriteFile(data / "games/midi/casino02.mid", "music");
        WriteFile(data / "TARVONA.HLP", "help");
    }
    void Prepare(const CasinoLayout& layout) {
        std::string error;
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_TRUE(layout.Prepare({"BJ"}, &error)) << error;
    }
    std::string PrepareFails(const CasinoLayout& layout) {
        std::string error;
        // EXPECT rather than ASSERT, because gtest's fatal checks need a function returning void.
        EXPECT_FALSE(layout.Prepare({"BJ"}, &error));
        EXPECT_FALSE(error.empty());
        return error;
    }

    // The paths below are built from this directory and layout_ from those paths, so the
    // declaration order matters.
    lobby_fixtures::ScratchDir dir_;
    fs::path root_ = dir_.path() / "root";
    fs::path data_ = dir_.path() / "data";
    fs::path outside_ = dir_.path() / "outside";
    CasinoLayout layout_{root_, data_};
};

TEST_F(CasinoLayoutTest, ModulePathsReachTheDataAndTheUsersFiles) {
    Prepare(layout_);
    EXPECT_EQ(layout_.ModuleDir("BJ"), root_ / "games/BJ");
    plat::PosixFiles files(layout_.ModuleDir("BJ").string());
    auto text = [&](std::string_view path) -> std::string {
        auto bytes = files.Read(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    };
    // Modules write paths with either slash and in varying case; both have to find the files on a
    // case-sensitive system. Two steps up from games/BJ is the user's root.
    EXPECT_EQ(text("res\\Data.bmp"), "sheet of data");
    EXPECT_EQ(text("../wav/chip.wav"), "chip");
    EXPECT_EQ(text("..\\midi\\casino02.mid"), "music");
    EXPECT_EQ(text("..\\..\\TARVONA.HLP"), "help");
    EXPECT_EQ(text("..\\..\\Tarvona.hlp"), "help");

    // What the module writes lands in the user's tree, not in the data.
    ASSERT_TRUE(files.Write("..\\..\\Casino.cfg", {1, 0}));
    ASSERT_TRUE(files.Write("BJack.cfg", {2}));
    ASSERT_TRUE(files.Write("db_savef", {3}));
    // symlink_status looks at the entry itself, so a link to a regular file would not pass for
    // one.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root_ / "Casino.cfg")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root_ / "games/BJ/BJack.cfg")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root_ / "games/BJ/db_savef")));
    // The data directory still holds just games and TARVONA.HLP; a Casino.cfg written through a
    // link would be a third entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(data_), fs::directory_iterator()), 2);
}

TEST_F(CasinoLayoutTest, PreparingAgainKeepsTheUsersFiles) {
    Prepare(layout_);
    WriteFile(root_ / "Casino.cfg", "options");
    WriteFile(root_ / "games/BJ/db_savef", "saved round");
    // The second run meets its own links and the user's files, and may replace neither file.
    Prepare(layout_);
    EXPECT_EQ(ReadFile(root_ / "Casino.cfg"), "options");
    EXPECT_EQ(ReadFile(root_ / "games/BJ/db_savef"), "saved round");
    EXPECT_EQ(ReadFile(root_ / "games/BJ/res/Data.bmp"), "sheet of data");
}

TEST_F(CasinoLayoutTest, LinksToAnOldPlaceAreRepaired) {
    Prepare(layout_);
    fs::path moved = dir_.path() / "moved";
    MakeData(moved);
    WriteFile(root_ / "games/BJ/BJack.cfg", "mine");
    // Same user tree, different data: the existing links now point to the old place.
    CasinoLayout again(root_, moved);
    Prepare(again);
    EXPECT_EQ(ReadFile(root_ / "games/BJ/res/Data.bmp"), "sheet of moved");
    EXPECT_EQ(fs::read_symlink(root_ / "games/wav"), moved / "games/wav");
    EXPECT_EQ(fs::read_symlink(root_ / "TARVONA.HLP"), moved / "TARVONA.HLP");
    EXPECT_EQ(ReadFile(root_ / "games/BJ/BJack.cfg"), "mine");
    // No entry of this name may stay behind after the repair. Asking symlink_status also finds a
    // dangling link, which a plain exists would miss.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "games/BJ/res.new")));
}

TEST_F(CasinoLayoutTest, LinksWhereModulesWriteAreRemovedNotFollowed) {
    // Each place a module writes to, or through, made a link out of the tree.
    const std::vector<fs::path> written = {"Casino.cfg", "games/BJ/BJack.cfg", "games/BJ/db_savef",
                                           "games/BJ", "games"};
    for (const fs::path& place : written) {
        SCOPED_TRACE(place.string());
        // Removes links without following them, so the data tree survives and the next place
        // starts from a fresh root.
        fs::remove_all(root_);
        Prepare(layout_);
        // Every target is a plain file, even where the tree needs a directory, as for "games".
        const fs::path target = outside_ / place.filename();
        WriteFile(target, "not the casino's");
        // The place may be a directory, a file or not there yet; remove_all copes with all three.
        fs::remove_all(root_ / place);
        fs::create_symlink(target, root_ / place);

        Prepare(layout_);
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(root_ / place)));
        plat::PosixFiles files(layout_.ModuleDir("BJ").string());
        // The writes matter as much as the link check: had one still passed through a link, the
        // target's text would have changed.
        ASSERT_TRUE(files.Write("..\\..\\Casino.cfg", {1}));
        ASSERT_TRUE(files.Write("BJack.cfg", {1}));
        ASSERT_TRUE(files.Write("db_savef", {1}));
        EXPECT_EQ(ReadFile(target), "not the casino's");
    }
}

TEST_F(CasinoLayoutTest, SomethingThatIsNoLinkInTheWayIsAnErrorAndStays) {
    Prepare(layout_);
    // Takes away the link alone; the data's own res directory is untouched.
    fs::remove(root_ / "games/BJ/res");
    fs::create_directory(root_ / "games/BJ/res");
    WriteFile(root_ / "games/BJ/res/mine.txt", "kept");
    std::string error = PrepareFails(layout_);
    // The message has to name the entry in the way, so that the user can find it.
    EXPECT_NE(error.find("res"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(root_ / "games/BJ/res/mine.txt"), "kept");

    fs::remove_all(root_ / "games/BJ/res");
    // A directory where the module saves a file is refused as well, since the save could not
    // replace it.
    fs::create_directory(root_ / "games/BJ/db_savef");
    PrepareFails(layout_);
}

TEST_F(CasinoLayoutTest, ModuleNamesThatLeaveTheTreeAreRefused) {
    // A name has to be one plain path component: empty and dot names, separators and absolute
    // paths are refused, each with a message.
    for (const char* name : {"", ".", "..", "../x", "a/b", "/tmp"}) {
        std::string error;
        EXPECT_FALSE(layout_.Prepare({name}, &error)) << name;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(fs::exists(dir_.path() / "x"));
}

TEST(CasinoDataHome, FollowsXdgThenHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    };
    // An empty or relative XDG_DATA_HOME counts as not set and HOME takes over; with neither
    // variable the result is an empty path.
    const Case cases[] = {
        {"/data/ann", "/home/ann", "/data/ann/casino"},
        {"relative/dir", "/home/ann", "/home/ann/.local/share/casino"},  // XDG: ignored
        {"", "/home/ann", "/home/ann/.local/share/casino"},
        {std::nullopt, "/home/ann", "/home/ann/.local/share/casino"},
        {std::nullopt, std::nullopt, ""},
    };
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied into a string because the pointer from getenv may become invalid once the variable is
    // changed.
    const std::optional<std::string> savedXdg =
        oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    const std::optional<std::string> savedHome =
        oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    // Keeps unset apart from empty: a missing value removes the variable instead of setting it to
    // "".
    auto set = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    };
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        // EXPECT lets the loop run on after a mismatch, so the variables are still restored below
        // for later tests.
        EXPECT_EQ(lobby::CasinoDataHome(), fs::path(c.expected));
    }
    set("XDG_DATA_HOME", savedXdg);
    set("HOME", savedHome);
}

}  // namespace
