// What the main screen's buttons and keys do: the icons select, Continue asks for the
// selected transfer, View log for the log (online only), OK goes on after a result, Exit
// asks the window to close, Help opens the help file; a press sounds the button.
#pragma once

#include "gamekit/graphics/ButtonTable.h"

namespace cash {

struct CashierContext;

class Controls final : public gk::ButtonHooks {
  public:
    explicit Controls(CashierContext& m) : m_(m) {}

    void PlaySound(const char* path) override;
    void LeftAction(int id) override;
    int ButtonForChar(char c) override;

  private:
    void ViewLog();

    CashierContext& m_;
};

}  // namespace cash
