// casino-art-lobby: writes the casino's own icon, the one the lobby shows.
//   casino-art-lobby DATA_DIR
// DATA_DIR is the casino root; the icon goes to icons/casino.png.
#include <cstdio>
#include <exception>
#include <string>

#include "assets/paint/Icons.h"
#include "assets/paint/SheetFiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: casino-art-lobby DATA_DIR\n");
        return 2;
    }
    try {
        paint::WritePicture(std::string(argv[1]) + "/icons/casino.png", paint::PaintIcon(256));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "casino-art-lobby: %s\n", e.what());
        return 1;
    }
    return 0;
}
