// The run's temporary file: where it is looked for, and that it is gone after the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "Cash/client/TempFile.h"
#include "platform/posix/PosixFiles.h"
#include "tools/rig/ModuleRig.h"

namespace {

// Checks how the temporary file's path is chosen and that the file goes when its owner is
// destroyed. Env turns a map into the lookup function that the code under test takes; a name
// missing from the map gives nullopt, as an unset variable would. The map is captured by copy, so
// the lookup stays valid after the call.
cash::EnvironmentLookup Env(std::map<std::string, std::string> vars) {
    return [vars](std::string_view name) -> std::optional<std::string> {
        auto it = vars.find(std::string(name));
        if (it == vars.end())
            return std::nullopt;
        return it->second;
    };
}

TEST(TempFile, IsInTempElseTmpElseTheRoot) {
    struct Case {
        std::map<std::string, std::string> vars;
        std::string path;
    };
    // A backslash joins folder and name unless the folder already ends in either kind of slash.
    const std::vector<Case> cases{
        {{{"TEMP", "/var/tmp"}, {"TMP", "/tmp"}}, "/var/tmp\\qorvel.tmp"},
        {{{"TEMP", "/var/tmp/"}}, "/var/tmp/qorvel.tmp"},
        {{{"TEMP", "C:\\Temp\\"}}, "C:\\Temp\\qorvel.tmp"},
        {{{"TMP", "/tmp"}}, "/tmp\\qorvel.tmp"},
        {{}, "/qorvel.tmp"},
    };
    for (const Case& c : cases) EXPECT_EQ(cash::TempFilePath(Env(c.vars)), c.path);
}

TEST(TempFile, IsDeletedWhenTheRunEnds) {
    rig::TempDir dir;
    const std::filesystem::path file = dir.path() / "qorvel.tmp";
    std::ofstream(file) << "left by someone";
    plat::PosixFiles files(dir.path().string());
    {
        // Creating the object leaves the existing file alone; leaving this scope deletes it.
        cash::TempFile temp(files, Env({{"TEMP", dir.path().string()}}));
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    // None there: nothing to do, nothing fails.
    cash::TempFile again(files, Env({{"TEMP", dir.path().string()}}));
    again.Remove();
}

}  // namespace
