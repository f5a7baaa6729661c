// What the table's buttons and keys do: chips and the bet-again control while betting,
// the decisions during the player's turn, options, help, exit and the new-game button.
#pragma once

#include "gamekit/table/TableContext.h"
#include "platform/Types.h"

namespace bj {

struct BjContext;
class Client;

class Controls final : public gk::CardTableHooks {
  public:
    Controls(BjContext& m, Client& client);

    bool PressSoundWanted(int id) override;
    void LeftAction(int id) override;
    bool RightReacts(int id) override;
    void RightPress(int id) override;
    void RightAction(int id) override;

    // D H O P S U (either case): the button the character presses, or -1.
    int ButtonForChar(char c) override;

  private:
    bool RemovalPossible(int id);

    BjContext& m_;
    Client& client_;
};

}  // namespace bj
