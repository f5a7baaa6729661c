/*
 * Checks where the runtime directory for sockets is chosen, how it is created or refused, and how
 * a class name becomes a socket path inside it. The choice is tested by driving ChooseRuntimeDir
 * through environment variables alone, so its paths under /x need not exist. Creation works on
 * real directories inside a ScratchDir, and PrepareRuntimeDir reports through its string: empty
 * means success, other text is the error. The name tests call SocketFileName and SocketPathFor,
 * which need no directory on disk here.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/posix/RuntimeDir.h"
#include "tests/platform/SocketTestSupport.h"

namespace plat {
namespace {

using plat::testing::ScratchDir;

// Sets or clears an environment variable for one test, then puts it back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string before the variable changes, because setenv and
        // unsetenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(RuntimeDir, TakesTheFirstSetVariableElseAPlaceNoOtherUserCanTakeFirst) {
    // The system's per-user directory when this machine has one, else the user's cache.
    const std::string session = "/run/user/" + std::to_string(::geteuid());
    struct stat st {};
    // lstat does not follow a symlink, so a link at this path does not count as a session
    // directory. The expected values below depend on the machine because of this check.
    const bool hasSession = ::lstat(session.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
                            st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
    // Zero-filled and passed one byte short, so the name stays terminated even if gethostname cuts
    // it off.
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const std::string inCache = "/x/cache/casino/run-" + std::string(host);
    const std::string inHome = "/x/home/.cache/casino/run-" + std::string(host);
    struct Case {
        std::optional<std::string> own, xdg, cache;
        std::string expected;
        bool createParents;
    };
    // An empty variable counts as unset, a trailing slash adds no second one, and a relative cache
    // path is passed over for HOME. createParents is true just for the cache fallbacks, whose
    // parents may not exist yet.
    const Case cases[] = {
        {"/x/own", "/run/user/1", "/x/cache", "/x/own", false},
        {std::nullopt, "/run/user/1", "/x/cache", "/run/user/1/casino", false},
        {std::nullopt, "/run/user/1/", "/x/cache", "/run/user/1/casino", false},
        {"", "/run/user/1", "/x/cache", "/run/user/1/casino", false},
        {std::nullopt, std::nullopt, "/x/cache/", hasSession ? session + "/casino" : inCache,
         !hasSession},
        {std::nullopt, "", std::nullopt, hasSession ? session + "/casino" : inHome, !hasSession},
        {std::nullopt, "", "relative", hasSession ? session + "/casino" : inHome, !hasSession},
    };
    ScopedEnv home("HOME", "/x/home");
    for (const Case& c : cases) {
        ScopedEnv own("CASINO_RUNTIME_DIR", c.own);
        ScopedEnv xdg("XDG_RUNTIME_DIR", c.xdg);
        ScopedEnv cache("XDG_CACHE_HOME", c.cache);
        const RuntimeDirChoice choice = ChooseRuntimeDir();
        EXPECT_EQ(choice.path, c.expected);
        EXPECT_EQ(choice.createParents, c.createParents) << c.expected;
        // rfind with position 0 can match only at the start, so it returns 0 exactly when the path
        // begins with /tmp/.
        EXPECT_NE(choice.path.rfind("/tmp/", 0), 0u) << "another user could make it first";
    }
}

TEST(RuntimeDir, MakesMissingParentsPrivateOnlyWhenAsked) {
    ScratchDir scratch;
    const std::string deep = scratch / "cache/casino/run-here";
    EXPECT_NE(PrepareRuntimeDir(deep), "");
    EXPECT_EQ(PrepareRuntimeDir(deep, true), "");
    for (const std::string& dir : {scratch / "cache", scratch / "cache/casino", deep}) {
        struct stat st {};
        ASSERT_EQ(::lstat(dir.c_str(), &st), 0) << dir;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
    }
}

TEST(RuntimeDir, CreatesAPrivateDirectoryWhateverTheUmask) {
    ScratchDir scratch;
    // Mask 0277 would turn a plain mkdir with 0700 into 0500, taking the owner's write bit, so the
    // mode has to be set apart from the umask.
    for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
        const mode_t old = ::umask(mask);
        const std::string dir = scratch / ("run" + std::to_string(mask));
        EXPECT_EQ(PrepareRuntimeDir(dir), "");
        ::umask(old);
        struct stat st {};
        ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
        // The wider mask 07777 also proves that no setuid, setgid or sticky bit is left on the
        // directory.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(PrepareRuntimeDir(dir), "") << "an existing good directory is fine";
    }
}

TEST(RuntimeDir, RefusesWhatIsNotOurPrivateDirectory) {
    ScratchDir scratch;
    const std::string good = scratch / "good";
    ASSERT_EQ(PrepareRuntimeDir(good), "");

    const std::string open = scratch / "open";
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    // chmod ignores the umask, so the mode is exactly 0755 whatever the environment of the test
    // run.
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    const std::string link = scratch / "link";
    ASSERT_EQ(::symlink(good.c_str(), link.c_str()), 0);
    const std::string file = scratch / "file";
    ASSERT_EQ(::close(::creat(file.c_str(), 0600)), 0);

    struct Case {
        std::string path, error;
    };
    // A trailing slash makes lstat follow a symlink, so "link/" would look like the good directory
    // it points to. Both slash forms must still be refused as the link they are.
    std::vector<Case> cases = {
        {open, "is not mode 0700"},
        {link, "is not a directory"},
        {link + "/", "is not a directory"},
        {link + "//", "is not a directory"},
        {file, "is not a directory"},
        {scratch / "missing/parent", "cannot create runtime directory"},
    };
    // Only root can give a directory to another user, so this case is added just for a root run.
    if (::geteuid() == 0) {
        const std::string foreign = scratch / "foreign";
        ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        cases.push_back({foreign, "belongs to uid 65534"});
    }
    for (const Case& c : cases) {
        const std::string error = PrepareRuntimeDir(c.path);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
    }
}

TEST(RuntimeDir, SocketFileNamesStayInsideTheDirectory) {
    struct Case {
        std::string className, file;
    };
    // The explicit length 3 keeps the zero byte inside the string. The name ".." needs no
    // encoding, since with the suffix it becomes "...sock", an ordinary file name.
    const Case cases[] = {
        {"CasinoMainClient", "CasinoMainClient.sock"},
        {"a.b_c-D9", "a.b_c-D9.sock"},
        {"Main Client", "Main%20Client.sock"},
        {"../../etc/x", "..%2F..%2Fetc%2Fx.sock"},
        {"..", "...sock"},
        {std::string("a\0b", 3), "a%00b.sock"},
        {"\xC3\xA9%", "%C3%A9%25.sock"},
    };
    for (const Case& c : cases) EXPECT_EQ(SocketFileName(c.className), c.file);
}

TEST(RuntimeDir, SocketPathMustFitAnAddress) {
    const std::string dir = "/d";
    // "/d/" + name + ".sock" plus the terminating zero in 108 bytes.
    const std::string longest(108 - 1 - 3 - 5, 'x');
    // The longest name is 99 bytes: 3 + 99 + 5 makes 107, and the terminating zero fills the 108.
    // A slash already ending the directory must not cost another byte.
    EXPECT_EQ(SocketPathFor(dir, longest).path, "/d/" + longest + ".sock");
    EXPECT_EQ(SocketPathFor(dir + "/", longest).path, "/d/" + longest + ".sock");

    const SocketPath tooLong = SocketPathFor(dir, longest + "x");
    EXPECT_TRUE(tooLong.path.empty());
    EXPECT_NE(tooLong.error.find("too long"), std::string::npos);
    // Encoding triples a byte: the limit is on the encoded name.
    EXPECT_FALSE(SocketPathFor(dir, std::string(40, ' ')).error.empty());
    EXPECT_FALSE(SocketPathFor(dir, "").error.empty());
}

}  // namespace
}  // namespace plat
