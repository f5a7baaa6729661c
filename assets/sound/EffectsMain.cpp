// casino-sfx: writes the table's sound effects.   casino-sfx WAV_DIR
#include <cstdio>
#include <exception>
#include <string>

#include "assets/sound/Effects.h"
#include "assets/sound/Wave.h"

// Writes three synthesised effects as wave files into the given directory, each scaled to the same
// -9 dBFS peak. The first exception ends the run with exit code 1 and leaves the files already
// written; a wrong argument count returns 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: casino-sfx WAV_DIR\n");
        return 2;
    }
    // Effects sit well below the dealer's voice.
    constexpr double kEffectPeakDb = -9.0;
    try {
        std::string dir = argv[1];
        sound::WriteWave(dir + "/Deal.wav", sound::CardDealt(), kEffectPeakDb);
        sound::WriteWave(dir + "/chip.wav", sound::ChipsClick(), kEffectPeakDb);
        sound::WriteWave(dir + "/button.wav", sound::ButtonClick(), kEffectPeakDb);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "casino-sfx: %s\n", e.what());
        return 1;
    }
    return 0;
}
