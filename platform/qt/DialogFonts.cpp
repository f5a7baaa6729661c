#include "platform/qt/DialogFonts.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace plat {

namespace {

QString FaceOf(const std::string& name) {
    // Faces of the same metrics where the named ones are not installed.
    if (name == "MS Sans Serif" || name == "Arial" || name.empty())
        return QStringLiteral("Liberation Sans");
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

QFont DialogFont(const std::string& name, int points) {
    QFont font(FaceOf(name));
    font.setPointSize(points > 0 ? points : 8);
    return font;
}

QSize DialogBaseUnits(const QFont& font, const std::string& name, int points) {
    constexpr int kDesktopDialogCell = 13;
    QFontMetrics metrics(font);
    // The average character width as the desktop computes it for dialog units.
    int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    int baseY = metrics.height();
    if (name == "MS Sans Serif" && points == 8)
        baseY = std::max(baseY, kDesktopDialogCell);
    return {(alphabet / 26 + 1) / 2, baseY};
}

QFont FontOf(const CellFont& wanted) {
    QFont font(FaceOf(wanted.face));
    int cell = std::max(wanted.height, 4);
    font.setPixelSize(cell);
    font.setWeight(wanted.bold ? QFont::Bold : QFont::Normal);
    // The cell takes the ascent and descent together; the em is a little smaller.
    QFontMetrics natural(font);
    int em = static_cast<int>(std::lround(double(cell) * cell / std::max(natural.height(), 1)));
    font.setPixelSize(std::max(em, 3));
    if (wanted.width > 0) {
        QFontMetrics sized(font);
        int average = std::max(sized.averageCharWidth(), 1);
        font.setStretch(std::clamp(100 * wanted.width / average, 50, 200));
    }
    return font;
}

}  // namespace plat
