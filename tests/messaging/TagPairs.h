// A message as plain (name, value) pairs, for comparing lists in tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gamekit/messaging/TagList.h"

namespace gk::test {

using Pairs = std::vector<std::pair<std::string, std::string>>;

inline Pairs ToPairs(const TagList& list) {
    Pairs out;
    for (const Tag* t = list.First(); t != nullptr; t = list.Next(t))
        out.emplace_back(t->name(), t->value());
    return out;
}

}  // namespace gk::test
