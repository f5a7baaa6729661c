/*
 * Loads and saves a game's options as the raw bytes of one struct, and combines them with the
 * casino-wide options to tell which sounds may play. Loading starts from the struct's defaults, so
 * a missing or short file needs no error path. The coin value is checked after loading; the 16-bit
 * switches are taken as stored.
 */
#include "gamekit/options/GameOptions.h"

#include <cstring>
#include <vector>

namespace gk {

namespace {

template <typename Record>
Record LoadWhole(plat::Files& files, std::string_view file) {
    Record record;
    auto bytes = files.Read(file);
    // A longer file is accepted and its extra bytes ignored: for VideoPokerOptions 7 bytes keep
    // the default, 8 or 9 replace it.
    if (bytes && bytes->size() >= sizeof record)
        std::memcpy(&record, bytes->data(), sizeof record);
    return record;
}

// Fails silently: the options are only preferences.
template <typename Record>
void SaveWhole(plat::Files& files, std::string_view file, const Record& record) {
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&record);
    files.Write(file, std::vector<std::uint8_t>(raw, raw + sizeof record));
}

bool IsCoinValue(double value) {
    // Exact comparison works because all three values have exact binary forms; a NaN equals none
    // of them and is refused.
    return value == 0.25 || value == 1.0 || value == 5.0;
}

}  // namespace

CardGameOptions LoadCardGameOptions(plat::Files& files, std::string_view file) {
    return LoadWhole<CardGameOptions>(files, file);
}

void SaveCardGameOptions(plat::Files& files, std::string_view file,
                         const CardGameOptions& options) {
    SaveWhole(files, file, options);
}

VideoPokerOptions LoadVideoPokerOptions(plat::Files& files, std::string_view file) {
    auto options = LoadWhole<VideoPokerOptions>(files, file);
    if (!IsCoinValue(options.coinValue))
        options.coinValue = 1.0;
    return options;
}

void SaveVideoPokerOptions(plat::Files& files, std::string_view file,
                           const VideoPokerOptions& options) {
    SaveWhole(files, file, options);
}

SoundSwitches CardGameSoundSwitches(const CasinoOptions& casino, const CardGameOptions& game) {
    // Only 1 means on; a stored 2 or -1 counts as off.
    return {.effects = casino.soundEffects == 1, .voice = game.voiceSamples == 1};
}

}  // namespace gk
