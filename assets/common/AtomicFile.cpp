/*
 * Saves bytes through a ".part" file in the target's own folder, which is created first if it is
 * missing.
 */
#include "assets/common/AtomicFile.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace assets {

void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    std::string temporary = path + ".part";
    {
        // The inner block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + temporary);
    }
    std::filesystem::rename(temporary, target);
}

}  // namespace assets
