// The rounds the player has played, in a list the lobby opens: game, time, what each round
// won or lost, and the balance after it.
#pragma once

#include <QDialog>
#include <vector>

#include "lobby/wallet/RoundHistory.h"

namespace lobby {

class HistoryDialog final : public QDialog {
    Q_OBJECT

  public:
    HistoryDialog(const std::vector<RoundRecord>& rounds, QWidget* parent);
};

// "+$10.00", "-$5.50", "$0.00".
QString Change(double amount);

}  // namespace lobby
