// casino-art-cs: writes the Caribbean Stud picture sheet, its hit map, the cursor and the
// icon.
//   casino-art-cs FONT_DIR DATA_DIR [PREVIEW.png]
// DATA_DIR is the casino root; the files go to games/CS/res.
#include <cstdio>
#include <exception>
#include <string>

#include "assets/cs/CsArt.h"
#include "assets/paint/SheetFiles.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: casino-art-cs FONT_DIR DATA_DIR [PREVIEW.png]\n");
        return 2;
    }
    try {
        csart::Fonts fonts(argv[1]);
        std::string res = std::string(argv[2]) + "/games/CS/res";
        paint::WriteSheet(csart::PaintSheet(fonts), res + "/Data.bmp", argc > 3 ? argv[3] : "");
        paint::WriteHitMap(res + "/BtnData.bmp", csart::kHitMapSize, csart::BuildHitMap(),
                           cs::layout::kButtonCount);
        paint::WriteCursor(res + "/Cursor106", paint::PaintCursor(32));
        paint::WritePicture(res + "/Icon133.png", paint::PaintPokerIcon(64));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "casino-art-cs: %s\n", e.what());
        return 1;
    }
    return 0;
}
