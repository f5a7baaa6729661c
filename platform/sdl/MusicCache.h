// Renderings of MIDI pieces kept on disk, so a piece is synthesized once per machine rather
// than live every time it plays. Files are plain RIFF/WAVE in the track's format, named by
// a key over everything that shapes the sound; a damaged or foreign file is ignored.
#pragma once

#include <cstdint>
#include <span>
#include <stop_token>
#include <string>

#include "platform/sdl/PcmTrack.h"

namespace plat {

// $XDG_CACHE_HOME/casino/music, else ~/.cache/casino/music; empty when neither is known.
std::string DefaultMusicCacheDir();

// The key of a rendering: the piece's bytes, the soundfont (path, size, time) and the
// synthesizer's settings.
std::uint64_t RenderingKey(std::span<const std::uint8_t> midi, const std::string& soundFont);

// <dir>/<key in hex>.wav
std::string RenderingPath(const std::string& dir, std::uint64_t key);

// Fills track from the file as it reads, up to the track's capacity; false (track left
// empty) when the file is missing or not a rendering in the track's format.
bool LoadRendering(const std::string& path, PcmTrack& track, std::stop_token stop);

// Writes the track's ready frames to path through a temporary file renamed into place, so
// a reader never sees half a file; false when it could not.
bool StoreRendering(const std::string& path, const PcmTrack& track);

// Marks a rendering as used now (its modification time), so pruning keeps it.
void TouchRendering(const std::string& path);

// Removes the renderings and left-over temporary files in dir that were not used for
// maxAgeDays: pieces or soundfonts that changed leave theirs behind, two dozen megabytes
// each. Files that are not this cache's are left alone.
void PruneRenderings(const std::string& dir, int maxAgeDays);

}  // namespace plat
