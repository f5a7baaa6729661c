// A table game whose client has numbered states with names: the state lookups the shell's
// scripted runs and the button log's step counter ask for, done once from the module's own
// state, its name and its lookup by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gamekit/table/TableGame.h"

namespace gk {

template <typename State, auto NameOf, auto StateNamed>
class NumberedTableGame : public TableGame {
  public:
    using TableGame::TableGame;

    int ClientStateNumber() const final { return static_cast<int>(CurrentState()); }
    std::optional<int> ClientStateNamed(std::string_view name) const final {
        State state{};
        if (!StateNamed(std::string(name), &state))
            return std::nullopt;
        return static_cast<int>(state);
    }
    std::string ClientStateName() const final { return std::string(NameOf(CurrentState())); }

  protected:
    virtual State CurrentState() const = 0;
};

}  // namespace gk
