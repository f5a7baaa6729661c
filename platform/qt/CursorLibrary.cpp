/*
 * Loads cursors by number and keeps each one that loaded in loaded_, under a handle equal to that
 * number. Load has to succeed before CursorOf can find a cursor. The arrow and wait ids come from
 * Qt; other ids need a PNG picture, while their hot spot file is optional.
 */
#include "platform/qt/CursorLibrary.h"

#include <QPixmap>
#include <cstdio>
#include <string>

namespace plat {

namespace {

// Where a hot spot file says the hot spot is; none when it says nothing readable.
std::optional<QPoint> HotSpot(const std::vector<std::uint8_t>& text, const QPixmap& picture) {
    std::string line(text.begin(), text.end());
    int x = 0, y = 0;
    // Both numbers must parse and lie inside the picture: 32 pixels wide allows x from 0 to 31.
    // Otherwise FromFiles falls back to the top left corner.
    if (std::sscanf(line.c_str(), "%d %d", &x, &y) != 2)
        return std::nullopt;
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        return std::nullopt;
    return QPoint(x, y);
}

}  // namespace

std::optional<QCursor> CursorLibrary::FromFiles(int id) {
    std::string base = "res\\Cursor" + std::to_string(id);
    auto png = files_.Read(base + ".png");
    QPixmap picture;
    if (!png || !picture.loadFromData(png->data(), static_cast<uint>(png->size()), "PNG"))
        return std::nullopt;
    QPoint hot(0, 0);
    if (auto text = files_.Read(base + ".hot"))
        hot = HotSpot(*text, picture).value_or(hot);
    return QCursor(picture, hot.x(), hot.y());
}

HCURSOR CursorLibrary::Load(int id) {
    if (id <= 0)
        return 0;
    auto handle = static_cast<HCURSOR>(id);
    if (loaded_.count(handle) != 0)
        return handle;
    std::optional<QCursor> cursor;
    if (id == IDC_ARROW)
        cursor = QCursor(Qt::ArrowCursor);
    else if (id == IDC_WAIT)
        cursor = QCursor(Qt::WaitCursor);
    else
        cursor = FromFiles(id);
    // A failure is not remembered, so the next Load of that id reads the files again.
    if (!cursor)
        return 0;
    loaded_.emplace(handle, *cursor);
    return handle;
}

std::optional<QCursor> CursorLibrary::CursorOf(HCURSOR cursor) const {
    auto it = loaded_.find(cursor);
    if (it == loaded_.end())
        return std::nullopt;
    return it->second;
}

}  // namespace plat
