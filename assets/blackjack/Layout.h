// Look-ups into the table layout the art is placed by.
#pragma once

#include <stdexcept>

#include "bj/table/TableLayout.h"

namespace bjart {

inline const bj::layout::ButtonPlace& ButtonOf(int id) {
    for (const auto& b : bj::layout::kButtons)
        if (b.id == id)
            return b;
    throw std::logic_error("no such button");
}

}  // namespace bjart
