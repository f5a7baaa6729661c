// The modules' cursors: the standard ones, and resource cursors read from
// "res\Cursor<id>.png" with their hot spot in "res\Cursor<id>.hot" ("x y").
#pragma once

#include <QCursor>
#include <map>
#include <optional>

#include "platform/Files.h"
#include "platform/Types.h"

namespace plat {

class CursorLibrary {
  public:
    explicit CursorLibrary(Files& files) : files_(files) {}
    // 0 when the cursor has no picture that loads.
    HCURSOR Load(int id);
    std::optional<QCursor> CursorOf(HCURSOR cursor) const;

  private:
    std::optional<QCursor> FromFiles(int id);

    Files& files_;
    std::map<HCURSOR, QCursor> loaded_;
};

}  // namespace plat
