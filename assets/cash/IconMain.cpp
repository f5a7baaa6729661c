// casino-art-cash: writes the Cashier's icon (its screen's art comes with the Cashier).
//   casino-art-cash FONT_DIR DATA_DIR
// DATA_DIR is the casino root; the icon goes to games/Cash/res.
#include <cstdio>
#include <exception>
#include <string>

#include "assets/paint/SheetFiles.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: casino-art-cash FONT_DIR DATA_DIR\n");
        return 2;
    }
    try {
        paint::WritePicture(std::string(argv[2]) + "/games/Cash/res/Icon101.png",
                            paint::PaintCashierIcon(64));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "casino-art-cash: %s\n", e.what());
        return 1;
    }
    return 0;
}
