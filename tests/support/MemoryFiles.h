// The files of a save store kept in memory, for server tests that save and load records.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace testing_support {

// Holds each file whole under its path; nothing reaches the disk, and the contents go when the
// object does.
class MemoryFiles final : public plat::Files {
  public:
    std::optional<std::vector<std::uint8_t>> Read(std::string_view path) override {
        auto it = files_.find(std::string(path));
        // Looks up with find, since [] would create an empty file that Exists then reports.
        if (it == files_.end())
            return std::nullopt;
        return it->second;
    }
    bool Write(std::string_view path, const std::vector<std::uint8_t>& bytes) override {
        // Replaces the old contents entirely.
        files_[std::string(path)] = bytes;
        return true;
    }
    bool Exists(std::string_view path) override { return files_.count(std::string(path)) != 0; }
    bool Remove(std::string_view path) override { return files_.erase(std::string(path)) != 0; }
    // Paths are plain keys and are not normalised, so two spellings are two files.
    std::string Resolve(std::string_view path) override { return std::string(path); }

  private:
    std::map<std::string, std::vector<std::uint8_t>> files_;
};

}  // namespace testing_support
