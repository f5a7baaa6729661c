/*
 * Exercises file access rooted at a module directory, on the real file system inside a scratch
 * directory. The fixture lays out games/bj/res before each of its tests. The tests write through
 * PosixFiles, then look at the result through Read and through a sorted directory listing, where a
 * stray temporary file would show up as an extra name. They cover path resolution, whole-file
 * replacement, failing writes, and reads of things that are not files.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/PosixFiles.h"
#include "tests/platform/SocketTestSupport.h"

namespace plat {
namespace {

using plat::testing::ScratchDir;
using Bytes = std::vector<std::uint8_t>;

Bytes B(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order, so the names are sorted to compare with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
}

// The modules' layout: the module directory sits two levels below the casino root.
class PosixFilesTest : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(moduleDir_ + "/res"); }

    // Members are built in this order and depend on it: moduleDir_ needs scratch_, and files_
    // needs moduleDir_.
    ScratchDir scratch_;
    std::string moduleDir_ = scratch_ / "games/bj";
    PosixFiles files_{moduleDir_};
};

TEST_F(PosixFilesTest, BackslashPathsAndDotDotResolveFromTheRoot) {
    struct Case {
        std::string path, host;
    };
    // The expected paths keep ".." as written instead of collapsing it, an absolute path ignores
    // the root, and an empty path gives the root with no slash added.
    const Case cases[] = {
        {"res\\Data.bmp", moduleDir_ + "/res/Data.bmp"},
        {"..\\..\\Casino.cfg", moduleDir_ + "/../../Casino.cfg"},
        {"../wav", moduleDir_ + "/../wav"},
        {"BJack.cfg", moduleDir_ + "/BJack.cfg"},
        {"/etc/fixed", "/etc/fixed"},
        {"", moduleDir_},
    };
    for (const Case& c : cases) EXPECT_EQ(files_.Resolve(c.path), c.host) << c.path;

    ASSERT_TRUE(files_.Write("..\\..\\Casino.cfg", B("cfg")));
    EXPECT_EQ(Entries(scratch_.Path()), (std::vector<std::string>{"Casino.cfg", "games"}));
    EXPECT_EQ(files_.Read("../../Casino.cfg"), B("cfg"));
    ASSERT_TRUE(files_.Write("res\\Data.bmp", B("bmp")));
    EXPECT_EQ(files_.Read(moduleDir_ + "/res/Data.bmp"), B("bmp"));
}

TEST_F(PosixFilesTest, WriteReplacesWholeAndLeavesNoTemporaryFiles) {
    // The longer text goes first, so a write that did not shorten the file would leave a tail
    // after "second".
    ASSERT_TRUE(files_.Write("BJack.cfg", B("first version, long")));
    ASSERT_TRUE(files_.Write("BJack.cfg", B("second")));
    EXPECT_EQ(files_.Read("BJack.cfg"), B("second"));
    ASSERT_TRUE(files_.Write("empty", {}));
    // An empty file reads as present with no bytes, unlike a missing one, which reads as none.
    EXPECT_EQ(files_.Read("empty"), Bytes{});
    EXPECT_EQ(Entries(moduleDir_), (std::vector<std::string>{"BJack.cfg", "empty", "res"}));
}

TEST_F(PosixFilesTest, AFailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(files_.Write("db_savef", B("old")));
    // A file size limit makes the write itself fail, even for root.
    struct sigaction ignore {};
    struct sigaction old {};
    // By default SIGXFSZ ends the process; when it is ignored, the oversized write returns an
    // error instead.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Just the soft limit drops, so it can be raised again without privileges.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 4096 bytes go past the 100-byte limit. The result is kept for later, so the limit and the
    // signal handler are put back before it is checked.
    const bool written = files_.Write("db_savef", Bytes(4096, 0x55));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_FALSE(written);
    EXPECT_EQ(files_.Read("db_savef"), B("old"));
    EXPECT_EQ(Entries(moduleDir_), (std::vector<std::string>{"db_savef", "res"}));
}

TEST_F(PosixFilesTest, WritesThatCannotWorkFail) {
    EXPECT_FALSE(files_.Write("missing\\dir\\x.cfg", B("x")));
    EXPECT_FALSE(files_.Write("res", B("x"))) << "a directory is not replaced";
    EXPECT_TRUE(std::filesystem::is_directory(moduleDir_ + "/res"));
    EXPECT_FALSE(files_.Write("res\\", B("x")));
    EXPECT_EQ(Entries(moduleDir_ + "/res"), std::vector<std::string>{});
}

TEST_F(PosixFilesTest, MissingAndUnreadableFilesReadAsNone) {
    EXPECT_FALSE(files_.Read("nothing.cfg"));
    EXPECT_FALSE(files_.Read("res")) << "a directory";
    EXPECT_FALSE(files_.Exists("nothing.cfg"));
    EXPECT_FALSE(files_.Remove("nothing.cfg"));

    ASSERT_TRUE(files_.Write("res\\x", B("1")));
    EXPECT_TRUE(files_.Exists("res\\x"));
    EXPECT_TRUE(files_.Exists("res"));
    EXPECT_TRUE(files_.Remove("res\\x"));
    EXPECT_FALSE(files_.Exists("res\\x"));
    // res is empty again by now, so the refusal comes from it being a directory and not from its
    // contents.
    EXPECT_FALSE(files_.Remove("res")) << "directories stay";
}

TEST(PosixFiles, DefaultRootIsTheCurrentDirectory) {
    PosixFiles files;
    EXPECT_EQ(files.Resolve("a\\b"), std::filesystem::current_path().string() + "/a/b");
}

}  // namespace
}  // namespace plat
