// casino-music: writes the tables' background music.   casino-music MIDI_DIR
#include <cstdio>
#include <exception>
#include <string>

#include "assets/common/AtomicFile.h"
#include "assets/music/Tune.h"

namespace {

// Black Jack, Video Poker, Caribbean Stud: one tune, three moods.
const music::Tune kTunes[] = {
    {"casino02", 65, 112, 20020, 11, 4, 32},  // F, vibraphone over electric piano
    {"casino03", 58, 124, 30030, 59, 0, 33},  // B flat, muted trumpet over piano
    {"casino04", 63, 100, 40040, 65, 4, 32},  // E flat, alto sax, slower
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: casino-music MIDI_DIR\n");
        return 2;
    }
    try {
        for (const music::Tune& t : kTunes)
            assets::WriteFileAtomically(std::string(argv[1]) + "/" + t.title + ".mid",
                                        music::Compose(t));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "casino-music: %s\n", e.what());
        return 1;
    }
    return 0;
}
