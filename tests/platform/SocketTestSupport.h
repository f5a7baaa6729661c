// Scratch directories for the socket and file tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace plat::testing {

// A fresh directory in /tmp, removed with everything in it. Not $TMPDIR: socket paths must
// stay short, and another user must be able to pass through the parents.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = "/tmp/casino-t-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

}  // namespace plat::testing
