// The lobby's window: the player's name and play-for-fun balance, the offline badge, a
// card per game (its icon, title and a start button, or "Not installed"), news of the
// games, and the reset of the play money.
#pragma once

#include <QMainWindow>
#include <filesystem>
#include <map>
#include <string_view>

class QLabel;
class QPushButton;

namespace lobby {

class LobbyCore;
struct GameEntry;

class LobbyWindow : public QMainWindow {
    Q_OBJECT

  public:
    LobbyWindow(LobbyCore& core, std::filesystem::path dataDir);

  signals:
    void Closing();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    struct Card {
        QPushButton* button = nullptr;
    };
    QWidget* MakeHeader();
    QWidget* MakeCard(const GameEntry& game);
    QWidget* MakeScalingChoice(QWidget* parent);
    void ShowBalance();
    void ShowGames();
    void ShowNews(const QString& text, bool problem);
    void AskReset();
    // Resume or Abandon, for a game that died in the middle of a round.
    void AskResume(const GameEntry* game);
    void ShowHistory();

    LobbyCore& core_;
    std::filesystem::path data_;
    QLabel* player_ = nullptr;
    QLabel* balance_ = nullptr;
    QLabel* news_ = nullptr;
    std::map<std::string_view, Card> cards_;
};

}  // namespace lobby
