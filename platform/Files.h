// File access for the modules' relative paths ("..\..\Casino.cfg", "res\Data.bmp").
// Backslashes are path separators; paths resolve against a root (the working directory).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class Files {
  public:
    virtual ~Files() = default;
    // The whole file, or none when it cannot be read.
    virtual std::optional<std::vector<std::uint8_t>> Read(std::string_view path) = 0;
    // Replaces the file atomically: a crash leaves the old or the new content, never a mix.
    virtual bool Write(std::string_view path, const std::vector<std::uint8_t>& bytes) = 0;
    virtual bool Exists(std::string_view path) = 0;
    virtual bool Remove(std::string_view path) = 0;
    // The host path a module path resolves to.
    virtual std::string Resolve(std::string_view path) = 0;
};

}  // namespace plat
