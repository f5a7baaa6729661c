// Scratch directories (the sound tests' own) and whole-file reads and writes.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/sound/SoundFixtures.h"

namespace lobby_fixtures {

using sound_fixtures::ScratchDir;

inline std::string ReadFile(const std::filesystem::path& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    std::string bytes(error ? 0 : size, '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace lobby_fixtures
