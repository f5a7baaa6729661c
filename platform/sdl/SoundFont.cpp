/*
 * Picks the soundfont file by trying a list of paths in order, the list being either the caller's
 * or the fixed Debian one.
 */
#include "platform/sdl/SoundFont.h"

#include <filesystem>
#include <system_error>

namespace plat {

std::string FindSoundFont(const std::vector<std::string>& candidates) {
    for (const std::string& path : candidates) {
        std::error_code error;
        // With the error code, a path that can't be examined counts as absent instead of throwing.
        if (std::filesystem::is_regular_file(path, error))
            return path;
    }
    return {};
}

std::vector<std::string> DebianSoundFonts() {
    return {
        "/usr/share/sounds/sf2/TimGM6mb.sf2",    // timgm6mb-soundfont
        "/usr/share/sounds/sf2/default-GM.sf2",  // the alternative any GM font sets
        "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",  // fluid-soundfont-gm
    };
}

}  // namespace plat
