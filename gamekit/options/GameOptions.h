// Each game's own options file beside the module: raw little-endian bytes, read whole or
// not at all (a shorter file leaves the defaults).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gamekit/shell/CasinoOptions.h"
#include "gamekit/sound/WavePlayer.h"
#include "platform/Files.h"

namespace gk {

static_assert(std::endian::native == std::endian::little);

// "BJack.cfg" and "Cpoker.cfg".
#pragma pack(push, 1)
struct CardGameOptions {
    std::int16_t voiceSamples = 1;
    std::int16_t newGameButton = 1;
};
#pragma pack(pop)
static_assert(sizeof(CardGameOptions) == 4);
static_assert(offsetof(CardGameOptions, voiceSamples) == 0);
static_assert(offsetof(CardGameOptions, newGameButton) == 2);

// "VPoker.cfg".
#pragma pack(push, 1)
struct VideoPokerOptions {
    double coinValue = 1.0;  // dollars: 0.25, 1 or 5
};
#pragma pack(pop)
static_assert(sizeof(VideoPokerOptions) == 8);
static_assert(offsetof(VideoPokerOptions, coinValue) == 0);

// file: the module's options file name.
CardGameOptions LoadCardGameOptions(plat::Files& files, std::string_view file);
void SaveCardGameOptions(plat::Files& files, std::string_view file, const CardGameOptions& options);
// Any coin value but 0.25, 1 or 5 exactly is taken as 1.
VideoPokerOptions LoadVideoPokerOptions(plat::Files& files, std::string_view file);
void SaveVideoPokerOptions(plat::Files& files, std::string_view file,
                           const VideoPokerOptions& options);

// What a card game's samples may play with these options.
SoundSwitches CardGameSoundSwitches(const CasinoOptions& casino, const CardGameOptions& game);

}  // namespace gk
