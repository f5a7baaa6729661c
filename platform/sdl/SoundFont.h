// Where the General MIDI soundfont lies: Debian's soundfont packages put theirs, or the
// alternative that points at one, under /usr/share/sounds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The first existing file of candidates; empty when none exists.
std::string FindSoundFont(const std::vector<std::string>& candidates);
// The Debian places, best first.
std::vector<std::string> DebianSoundFonts();

}  // namespace plat
