// casino-art-cash: writes the Cashier's screen (res\Data.bmp), the payment dialog's
// background (res\BGround.bmp), the card types' pictures, the cursor and the icon.
//   casino-art-cash FONT_DIR DATA_DIR [PREVIEW.png]
// DATA_DIR is the casino root; the files go to games/Cash/res.
#include <cstdio>
#include <exception>
#include <string>

#include "assets/cash/CashArt.h"
#include "assets/paint/Icons.h"

namespace {

// Texts as long as the module's longest, to see that they fit where they go.
const cashart::PreviewTexts kPreviewTexts = {
    .userName = "Jane Player",
    .balance = "$1000.00",
    .depositText =
        "This will allow you to choose from\nseveral different ways of transfering\n"
        "money to your casino account.\n(Via creditcard, wire transfer, bank\n"
        "drafts etc).",
    .withdrawText =
        "This will allow you to withdraw money\nfrom your casino account, and you "
        "can\nspecify how the money will be sent.\n(Via Wire transfer or bank "
        "draft).\n",
    .panelTitle = "TRANSFER INFORMATION",
    .panelText = "$250.00 has been deposited to your account.\nYour new balance is $1250.00.",
    .transactionLine =
        "TransactionID# = 1042.\nPlease refer to this number if you contact\n"
        "the casino about this transaction.",
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: casino-art-cash FONT_DIR DATA_DIR [PREVIEW.png]\n");
        return 2;
    }
    try {
        namespace L = cash::layout;
        cashart::Fonts fonts(argv[1]);
        const std::string res = std::string(argv[2]) + "/games/Cash/res";
        const art::Canvas sheet = cashart::PaintSheet(fonts);
        const art::Canvas background = cashart::PaintDialogBackground(fonts);
        // The module remaps the dialog's pictures to the screen's palette: all share it.
        std::vector<art::Canvas> cards;
        for (std::size_t row = 0; row < L::kCardTypePictureIds.size(); ++row)
            cards.push_back(cashart::PaintCardType(fonts, static_cast<int>(row)));
        std::vector<paint::PictureFile> files = {{&sheet, res + "/Data.bmp"},
                                                 {&background, res + "/BGround.bmp"}};
        for (std::size_t row = 0; row < cards.size(); ++row)
            files.push_back(
                {&cards[row],
                 res + "/Bitmap" + std::to_string(L::kCardTypePictureIds[row]) + ".bmp"});
        const auto written = paint::WriteSheetSet(files, {.spriteKeyShown = cashart::kFrame});
        paint::WriteCursor(res + "/Cursor131", paint::PaintCursor(32));
        paint::WritePicture(res + "/Icon101.png", paint::PaintCashierIcon(64));
        if (argc > 3)
            cashart::WritePreview(argv[3], fonts, written, kPreviewTexts);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "casino-art-cash: %s\n", e.what());
        return 1;
    }
    return 0;
}
