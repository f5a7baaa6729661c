// casino-sfx-vp: writes the Video Poker machine's sounds into WAV_DIR.
//   casino-sfx-vp WAV_DIR
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "assets/common/AtomicFile.h"
#include "assets/sound/Wave.h"
#include "assets/vp/VpSounds.h"

// Writes the machine's five synthesised sounds and one silent sample into the given directory.
// Each sound has its own peak level, from -4 to -9 dBFS. An exception stops the run with exit code
// 1, and files written before it remain.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: casino-sfx-vp WAV_DIR\n");
        return 2;
    }
    try {
        const std::string dir = argv[1];
        sound::WriteWave(dir + "/VpBtn.wav", vpsound::ButtonBeep(), -6);
        sound::WriteWave(dir + "/Hold.wav", vpsound::HoldChirp(), -6);
        sound::WriteWave(dir + "/FlipCard.wav", vpsound::FlipLoop(), -9);
        sound::WriteWave(dir + "/CoinIn.wav", vpsound::CoinDrop(), -4);
        sound::WriteWave(dir + "/CashOut.wav", vpsound::CoinsInTray(), -5);
        // What ends a looping sample: a moment of silence.
        const std::vector<std::int16_t> silence(static_cast<std::size_t>(sound::kSampleRate / 50));
        // Encoded directly because WriteWave throws on silence. 22050 / 50 gives 441 samples,
        // which last 20 ms.
        assets::WriteFileAtomically(dir + "/dmy.wav", sound::EncodeWave(silence));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "casino-sfx-vp: %s\n", e.what());
        return 1;
    }
    return 0;
}
