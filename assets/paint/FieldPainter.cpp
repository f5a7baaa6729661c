#include "assets/paint/Fields.h"

#include "assets/paint/Style.h"

namespace paint {

// Dark slate with a lighter top line: text fields and the label strip share the look, so
// the light font reads on both.
void PaintTextField(art::Canvas& sheet, const art::Rect& r) {
    for (int y = 0; y < r.height; ++y) {
        double t = r.height > 1 ? static_cast<double>(y) / (r.height - 1) : 0.0;
        Rgb row = art::Mix({34, 38, 44}, kFieldDark, t);
        sheet.FillRect({r.x, r.y + y, r.width, 1}, row);
    }
    sheet.FillRect({r.x, r.y + r.height - 1, r.width, 1}, {70, 76, 84});
    sheet.FillRect({r.x, r.y, r.width, 1}, {4, 6, 8});
}

// Only its left part is drawn, as wide as the text, so it has gold lines above and below
// and no end lines, alike at both ends wherever it is cut.
void PaintLabelStrip(art::Canvas& sheet, const art::Rect& r) {
    for (int row = 0; row < r.height; ++row) {
        double t = r.height > 1 ? static_cast<double>(row) / (r.height - 1) : 0.0;
        sheet.FillRect({r.x, r.y + row, r.width, 1}, art::Mix({40, 34, 30}, {12, 10, 10}, t));
    }
    sheet.FillRect({r.x, r.y, r.width, 1}, kGold);
    sheet.FillRect({r.x, r.y + r.height - 1, r.width, 1}, kGoldDark);
}

}  // namespace paint
