// The lobby window on Qt's offscreen display: what it shows of the player, the balance
// and the games, and the reset of the play money, asked first and refused while a game
// runs.
#include "lobby/app/LobbyWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <tuple>

#include "lobby/app/GameCatalog.h"
#include "lobby/app/LobbyCore.h"
#include "lobby/app/LobbySettings.h"
#include "lobby/app/LobbyStyle.h"
#include "lobby/layout/CasinoLayout.h"
#include "lobby/wallet/Wallet.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/lobby/LobbyFixtures.h"
#include "tests/lobby/LobbyQtApp.h"

namespace {

namespace fs = std::filesystem;

// Answers the next message box with button and tells what it said.
class BoxAnswer {
  public:
    explicit BoxAnswer(QMessageBox::StandardButton button) {
        QTimer::singleShot(0, [this, button] { Answer(button); });
    }
    const QString& text() const { return text_; }

  private:
    void Answer(QMessageBox::StandardButton button) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            QTimer::singleShot(10, [this, button] { Answer(button); });
            return;
        }
        text_ = box->text();
        box->button(button)->click();
    }
    QString text_;
};

class LobbyWindowTest : public ::testing::Test {
  protected:
    LobbyWindowTest() {
        // A Black Jack program where the lobby looks first: installed; the others are not.
        // It only waits, as a game does while it is played.
        lobby_fixtures::WriteFile(dir_.path() / "blackjack", "#!/bin/sh\nexec sleep 30\n");
        fs::permissions(dir_.path() / "blackjack", fs::perms::owner_all);
        std::string error;
        wallet_ = lobby::Wallet::Open((dir_.path() / "wallet.sqlite3").string(), "Ann", &error);
        core_ = std::make_unique<lobby::LobbyCore>(platform_, *wallet_, layout_, dir_.path());
        EXPECT_TRUE(core_->Open());
        window_ = std::make_unique<lobby::LobbyWindow>(*core_, dir_.path());
        window_->show();
        QApplication::processEvents();
    }

    QString LabelText(const char* name) {
        auto* label = window_->findChild<QLabel*>(name);
        return label == nullptr ? QString("<none>") : label->text();
    }
    QPushButton* Button(const QString& name) { return window_->findChild<QPushButton*>(name); }

    lobby_fixtures::ScratchDir dir_;
    plat::HeadlessPlatform platform_;
    std::unique_ptr<lobby::Wallet> wallet_;
    lobby::CasinoLayout layout_{dir_.path() / "root", dir_.path() / "data"};
    std::unique_ptr<lobby::LobbyCore> core_;
    std::unique_ptr<lobby::LobbyWindow> window_;
};

TEST_F(LobbyWindowTest, ShowsThePlayerTheBalanceOfflinePlayAndTheGames) {
    EXPECT_EQ(LabelText("player"), "Player: Ann");
    EXPECT_EQ(LabelText("balance"), "$1,000.00");
    EXPECT_EQ(LabelText("offline"), QString::fromUtf8("Offline \u2014 play for fun"));
    struct Card {
        const char* button;
        const char* text;
        bool enabled;
    };
    const Card cards[] = {
        {"play-BJ", "Play", true},
        {"play-CS", "Play", true},
        {"play-VP", "Play", true},
        {"play-Cash", "Open", true},
    };
    for (const Card& card : cards) {
        QPushButton* button = Button(card.button);
        ASSERT_NE(button, nullptr) << card.button;
        EXPECT_EQ(button->text(), card.text) << card.button;
        EXPECT_EQ(button->isEnabled(), card.enabled) << card.button;
    }
}

TEST(LobbyDollars, GroupsThousandsAndRoundsToCents) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "$0.00"},         {5.5, "$5.50"},
        {999.999, "$1,000.00"}, {1234567.891, "$1,234,567.89"},
        {-12.5, "-$12.50"},     {100000.0, "$100,000.00"},
    };
    for (const auto& [amount, text] : cases) EXPECT_EQ(lobby::Dollars(amount), text) << amount;
}

TEST_F(LobbyWindowTest, ResetIsAskedFirstAndSetsTheStartingBalance) {
    std::string error;
    ASSERT_EQ(wallet_->Store(250.5, 250.5, "BJ", lobby::Wallet::kReasonRound, &error),
              lobby::Wallet::Stored::kWritten);
    emit core_->BalanceChanged();
    EXPECT_EQ(LabelText("balance"), "$250.50");
    QPushButton* reset = Button("reset");
    ASSERT_NE(reset, nullptr);

    {
        BoxAnswer no(QMessageBox::No);
        reset->click();
        EXPECT_TRUE(no.text().contains("$1,000.00")) << no.text().toStdString();
        EXPECT_TRUE(no.text().contains("$250.50")) << no.text().toStdString();
    }
    EXPECT_EQ(wallet_->balance(), 250.5);
    EXPECT_EQ(LabelText("balance"), "$250.50");

    {
        BoxAnswer yes(QMessageBox::Yes);
        reset->click();
    }
    EXPECT_EQ(wallet_->balance(), 1000.0);
    EXPECT_EQ(LabelText("balance"), "$1,000.00");
    EXPECT_EQ(LabelText("news"), "Your play money was reset to $1,000.00.");
    EXPECT_EQ(lobby_fixtures::StoredBalance(dir_.path() / "wallet.sqlite3"), 1000.0);
}

// The rounds played, newest first, with what each won or lost: the stake an answer placed
// is part of its round, not a round of its own.
TEST_F(LobbyWindowTest, TheRoundsPlayedAreListedWithTheirChange) {
    std::string error;
    for (auto [balance, settled, reason] :
         {std::tuple{990.0, 1000.0, lobby::Wallet::kReasonStake},
          std::tuple{1015.0, 1015.0, lobby::Wallet::kReasonRound},
          std::tuple{1010.0, 1015.0, lobby::Wallet::kReasonStake},
          std::tuple{1005.0, 1005.0, lobby::Wallet::kReasonRound}})
        ASSERT_NE(wallet_->Store(balance, settled, "BJ", reason, &error),
                  lobby::Wallet::Stored::kRefused)
            << error;
    QPushButton* history = Button("history");
    ASSERT_NE(history, nullptr);
    std::vector<QString> changes, balances, games;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* table = dialog->findChild<QTableWidget*>("history");
        ASSERT_NE(table, nullptr);
        for (int row = 0; row < table->rowCount(); ++row) {
            games.push_back(table->item(row, 0)->text());
            changes.push_back(table->item(row, 2)->text());
            balances.push_back(table->item(row, 3)->text());
        }
        dialog->reject();
    });
    history->click();
    EXPECT_EQ(games, (std::vector<QString>{"Black Jack", "Black Jack"}));
    EXPECT_EQ(changes, (std::vector<QString>{"-$10.00", "+$15.00"}));
    EXPECT_EQ(balances, (std::vector<QString>{"$1,005.00", "$1,015.00"}));
}

TEST_F(LobbyWindowTest, ResetIsRefusedWhileAGameRuns) {
    std::string error;
    ASSERT_EQ(wallet_->Store(250.5, 250.5, "BJ", lobby::Wallet::kReasonRound, &error),
              lobby::Wallet::Stored::kWritten);
    Button("play-BJ")->click();
    ASSERT_TRUE(core_->Running(*lobby::FindGame("BJ")));
    EXPECT_EQ(Button("play-BJ")->text(), "Return to table");

    Button("reset")->click();  // refused without a question: no box to answer
    EXPECT_EQ(wallet_->balance(), 250.5);
    EXPECT_EQ(LabelText("news"), "Close the running games before resetting the play money.");
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The way of scaling chosen in the window is stored, is what the lobby shows next time,
// and reaches the next game started in its launch variable.
TEST_F(LobbyWindowTest, TheScalingChosenIsRememberedAndHandedToTheGamesStarted) {
    const QString file = QString::fromStdString((dir_.path() / "lobby.ini").string());
    // This game writes what it was handed where it runs, then waits as a game does.
    lobby_fixtures::WriteFile(dir_.path() / "blackjack",
                              "#!/bin/sh\nprintf %s \"$CASINO_SCALING\" > scaling.txt\n"
                              "exec sleep 30\n");
    auto settings = std::make_unique<lobby::LobbySettings>(file);
    core_->UseSettings(settings.get());
    window_ = std::make_unique<lobby::LobbyWindow>(*core_, dir_.path());
    window_->show();
    auto* choice = window_->findChild<QComboBox*>("scaling");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->currentText(), "Whole steps");  // nothing chosen yet
    ASSERT_EQ(choice->count(), 3);
    choice->setCurrentIndex(choice->findText("Smooth"));
    EXPECT_EQ(lobby::LobbySettings(file).scaling(), plat::ScaleMode::kSmooth);

    Button("play-BJ")->click();
    ASSERT_TRUE(core_->Running(*lobby::FindGame("BJ")));
    const fs::path told = layout_.ModuleDir("BJ") / "scaling.txt";
    std::string handed;
    for (int i = 0; i < 300 && handed.empty(); ++i) {
        QApplication::processEvents();
        handed = lobby_fixtures::ReadFile(told);
        if (handed.empty())
            QThread::msleep(10);
    }
    EXPECT_EQ(handed, "smooth");

    // A new lobby on the same file starts with the choice made.
    lobby::LobbyCore next(platform_, *wallet_, layout_, dir_.path());
    lobby::LobbySettings reopened(file);
    next.UseSettings(&reopened);
    lobby::LobbyWindow again(next, dir_.path());
    EXPECT_EQ(again.findChild<QComboBox*>("scaling")->currentText(), "Smooth");
    core_->UseSettings(nullptr);
}

}  // namespace

namespace {

// Every text of the lobby against every background it is drawn on, as the style says.
TEST(LobbyStyle, EveryTextIsReadableOnItsBackground) {
    for (const lobby::TextColours& c : lobby::LobbyTextColours()) {
        for (std::string_view background : c.backgrounds) {
            EXPECT_GE(lobby::ContrastRatio(c.text, background), 4.5)
                << c.what << ": " << c.text << " on " << background;
        }
    }
    EXPECT_DOUBLE_EQ(lobby::ContrastRatio("#000000", "#ffffff"), 21.0);
    EXPECT_EQ(lobby::BlendBlack("#ffffff", 255), "#000000");
}

TEST(LobbyStyle, TheSheetStylesOnlyTheLobbysOwnWidgets) {
    const std::string sheet = lobby::LobbyStyleSheet().toStdString();
    EXPECT_EQ(sheet.find('@'), std::string::npos) << "a colour was left out";
    // Every rule for labels and buttons is scoped below the lobby's widget.
    for (std::size_t at = sheet.find('{'); at != std::string::npos; at = sheet.find('{', at + 1)) {
        const std::size_t start = sheet.rfind('}', at);
        const std::string selector =
            sheet.substr(start == std::string::npos ? 0 : start + 1, at - (start + 1));
        if (selector.find("QLabel") != std::string::npos ||
            selector.find("QPushButton") != std::string::npos) {
            EXPECT_NE(selector.find("QWidget#lobby "), std::string::npos) << selector;
        }
    }
}

}  // namespace

// A box the lobby shows keeps the desktop's readable colours.
TEST_F(LobbyWindowTest, ItsBoxesAreReadable) {
    QMessageBox box(QMessageBox::Warning, "Casino", "Black Jack ended unexpectedly.",
                    QMessageBox::Ok, window_.get());
    box.ensurePolished();
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    label->ensurePolished();
    const QColor text = label->palette().color(label->foregroundRole());
    const QColor background = box.palette().color(box.backgroundRole());
    EXPECT_GE(lobby::ContrastRatio(text.name().toStdString(), background.name().toStdString()), 4.5)
        << text.name().toStdString() << " on " << background.name().toStdString();
}
