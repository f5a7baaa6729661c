// What the table's buttons and keys do: chips and the ante spot while the ante is placed,
// Deal, Surrender and Bet, options, help, exit and the new-game button.
#pragma once

#include "gamekit/table/TableContext.h"
#include "platform/Types.h"

namespace cs {

struct CsContext;
class Client;

class Controls final : public gk::CardTableHooks {
  public:
    Controls(CsContext& m, Client& client);

    bool PressSoundWanted(int id) override;
    void LeftAction(int id) override;
    bool RightReacts(int id) override;
    void RightPress(int id) override;
    void RightAction(int id) override;

    // D and O (either case): the button the character presses, or -1.
    int ButtonForChar(char c) override;

  private:
    CsContext& m_;
    Client& client_;
};

}  // namespace cs
