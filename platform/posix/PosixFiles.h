// The modules' file access on a POSIX file system, rooted at one directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace plat {

class PosixFiles final : public Files {
  public:
    // An empty root means the current directory at construction.
    explicit PosixFiles(std::string root = {});

    std::optional<std::vector<std::uint8_t>> Read(std::string_view path) override;
    // Writes a temporary file beside the target, syncs it and renames it over the target.
    bool Write(std::string_view path, const std::vector<std::uint8_t>& bytes) override;
    bool Exists(std::string_view path) override;
    bool Remove(std::string_view path) override;
    // Backslashes become '/'; a relative path is taken from the root. ".." is left to the
    // file system.
    std::string Resolve(std::string_view path) override;

  private:
    std::string root_;
    std::uint32_t tempCounter_ = 0;
};

}  // namespace plat
