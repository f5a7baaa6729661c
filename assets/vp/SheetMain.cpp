// casino-art-vp: writes the Video Poker picture sheet, its hit map, the cursor and the icon.
//   casino-art-vp FONT_DIR DATA_DIR [PREVIEW.png]
// DATA_DIR is the casino root; the files go to games/VP/res.
#include <cstdio>
#include <exception>
#include <string>

#include "assets/paint/Icons.h"
#include "assets/paint/SheetFiles.h"
#include "assets/vp/VpArt.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: casino-art-vp FONT_DIR DATA_DIR [PREVIEW.png]\n");
        return 2;
    }
    try {
        vpart::Fonts fonts(argv[1]);
        std::string res = std::string(argv[2]) + "/games/VP/res";
        paint::WriteSheet(vpart::PaintSheet(fonts), res + "/Data.bmp", argc > 3 ? argv[3] : "");
        paint::WriteHitMap(res + "/BtnData.bmp", vpart::kHitMapSize, vpart::BuildHitMap(),
                           vp::layout::kButtonCount);
        paint::WriteCursor(res + "/Cursor106", paint::PaintCursor(32));
        paint::WritePicture(res + "/Icon135.png", paint::PaintMachineIcon(64));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "casino-art-vp: %s\n", e.what());
        return 1;
    }
    return 0;
}
