// What the machine's buttons and keys do: inserting, betting, cashing out, the coin value,
// dealing and holding, and options, help and exit.
#pragma once

#include "gamekit/table/TableContext.h"

namespace vp {

struct VpContext;
class Client;

class Controls final : public gk::TableButtonHooks {
  public:
    Controls(VpContext& m, Client& client);

    // Effects only, as the machine plays them.
    void PlaySound(const char* path) override;
    // A hold pressed on its card sounds the hold and shows lit; on the button itself it
    // clicks and shows pressed.
    gk::PressLook LookOfPress(int id, int x, int y, const char* pressSound) override;
    void LeftAction(int id) override;
    // C B D M and 1..5 (either case): the button the character presses, or -1.
    int ButtonForChar(char c) override;

  private:
    VpContext& m_;
    Client& client_;
};

}  // namespace vp
