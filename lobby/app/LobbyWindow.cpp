/*
 * Builds the lobby's main window and keeps it in step with LobbyCore, which holds the state of the
 * games and the wallet. Clicks go to the core as calls; changes come back as signals that redraw
 * the balance, the card buttons and the news line. The header and cards must exist before the
 * first redraw, because the redraws use the labels and buttons stored while building. Questions
 * about interrupted rounds are non-modal boxes, found again by an object name made from the game's
 * code.
 */
#include "lobby/app/LobbyWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "lobby/app/GameCatalog.h"
#include "lobby/app/HistoryDialog.h"
#include "lobby/app/LobbyCore.h"
#include "lobby/app/LobbyStyle.h"
#include "lobby/app/LobbyTexts.h"
#include "lobby/app/QtText.h"
#include "platform/ScaleMode.h"

namespace lobby {

namespace {

// Longest side of a card's picture in pixels; the aspect ratio is kept, so a 144 by 72 picture is
// drawn at 72 by 36.
constexpr int kIconSize = 72;

// Gives the label an object name, by which style sheet rules can select it. The parent owns the
// label.
QLabel* Label(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Restyles a widget after a property its style depends on changed.
void Restyle(QWidget* widget) {
    // Qt does not evaluate style sheet rules again when a dynamic property changes; taking the
    // style off and putting it on again makes it do so.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

}  // namespace

LobbyWindow::LobbyWindow(LobbyCore& core, std::filesystem::path dataDir)
    : core_(core), data_(std::move(dataDir)) {
    setWindowTitle(Text(texts::kWindowTitle));
    setStyleSheet(LobbyStyleSheet());
    // A file that is missing or unreadable gives a null pixmap, and the window then keeps its
    // default icon.
    QPixmap icon(QString::fromStdString((data_ / "icons" / "casino.png").string()));
    if (!icon.isNull())
        setWindowIcon(icon);

    auto* central = new QWidget(this);
    central->setObjectName("lobby");
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(32, 24, 32, 20);
    layout->setSpacing(18);
    layout->addWidget(MakeHeader());

    auto* grid = new QGridLayout;
    grid->setSpacing(18);
    int column = 0;
    // The column advances only for games that get a card, so a test-only entry leaves no gap in
    // the row.
    for (const GameEntry& game : Games())
        if (!game.testOnly)
            grid->addWidget(MakeCard(game), 0, column++);
    layout->addLayout(grid);
    layout->addStretch(1);

    auto* footer = new QHBoxLayout;
    // Stays hidden until the first ShowNews, which fills and shows it.
    news_ = Label({}, "news", central);
    news_->setWordWrap(true);
    news_->hide();
    footer->addWidget(news_, 1);
    footer->addStretch(0);  // takes the room while there is no news
    footer->addWidget(MakeScalingChoice(central), 0, Qt::AlignBottom);
    auto* history = new QPushButton(Text(texts::kHistoryButton), central);
    history->setObjectName("history");
    connect(history, &QPushButton::clicked, this, &LobbyWindow::ShowHistory);
    footer->addWidget(history, 0, Qt::AlignBottom);
    auto* reset = new QPushButton(Text(texts::kResetButton), central);
    reset->setObjectName("reset");
    connect(reset, &QPushButton::clicked, this, &LobbyWindow::AskReset);
    footer->addWidget(reset, 0, Qt::AlignBottom);
    layout->addLayout(footer);
    setCentralWidget(central);

    connect(&core_, &LobbyCore::BalanceChanged, this, &LobbyWindow::ShowBalance);
    connect(&core_, &LobbyCore::GamesChanged, this, &LobbyWindow::ShowGames);
    connect(&core_, &LobbyCore::Told, this, &LobbyWindow::ShowNews);
    connect(&core_, &LobbyCore::RoundInterrupted, this, &LobbyWindow::AskResume);
    // The signals only report later changes, so the first state is drawn by hand. Both calls need
    // the widgets made above: ShowGames looks up a card for every game that is not test-only.
    ShowBalance();
    ShowGames();
    resize(940, 500);
    // Rounds a lobby that died left unfinished, once the window is there to ask from.
    QTimer::singleShot(0, this, [this] {
        // AskResume shows its box and returns at once, so several interrupted games get their
        // questions side by side.
        for (const GameEntry* game : core_.InterruptedGames()) AskResume(game);
    });
}

void LobbyWindow::AskResume(const GameEntry* game) {
    // The round may have been resumed or abandoned since the question was requested, so the core
    // is asked again.
    if (game == nullptr || !core_.Interrupted(*game))
        return;
    const QString name =
        QString::fromUtf8(game->code.data(), static_cast<qsizetype>(game->code.size()));
    // One question per game: a repeated request brings the open box to the front. The search
    // covers this window's children, which is why the box below gets this window as its parent and
    // the same name.
    if (QMessageBox* open = findChild<QMessageBox*>("resume-" + name)) {
        open->raise();
        open->activateWindow();
        return;
    }
    // Not modal: the lobby goes on relaying for the other games meanwhile.
    auto* box = new QMessageBox(
        QMessageBox::Question, Text(texts::kWindowTitle),
        Fill(texts::kResumeQuestion, {Text(game->title()), Dollars(core_.StakeOut(*game))}),
        QMessageBox::NoButton, this);
    box->setObjectName("resume-" + name);
    QPushButton* resume = box->addButton(Text(texts::kResumeButton), QMessageBox::AcceptRole);
    QPushButton* abandon =
        box->addButton(Text(texts::kAbandonButton), QMessageBox::DestructiveRole);
    // Enter resumes the round, so a hasty key press does not give up the stake.
    box->setDefaultButton(resume);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // The buttons are told apart by pointer. The lambda keeps the game's pointer after this method
    // returns, so the entry must outlive the box.
    connect(box, &QMessageBox::buttonClicked, this,
            [this, game, resume, abandon](QAbstractButton* b) {
                if (b == resume)
                    core_.Resume(*game);
                else if (b == abandon)
                    core_.Abandon(*game);
            });
    box->show();
}

QWidget* LobbyWindow::MakeHeader() {
    // The window is only the first parent; adding the header to the central layout moves it under
    // the central widget. The cards go the same way.
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->addWidget(Label(Text(texts::kHeading), "heading", header));
    // Created empty, like the balance below; ShowBalance fills both.
    player_ = Label({}, "player", header);
    left->addWidget(player_);
    auto* offline = Label(Text(texts::kOffline), "offline", header);
    left->addWidget(offline, 0, Qt::AlignLeft);
    row->addLayout(left);
    row->addStretch(1);
    auto* right = new QVBoxLayout;
    balance_ = Label({}, "balance", header);
    balance_->setAlignment(Qt::AlignRight);
    right->addWidget(balance_);
    auto* caption = Label(Text(texts::kBalanceCaption), "balanceCaption", header);
    caption->setAlignment(Qt::AlignRight);
    right->addWidget(caption);
    row->addLayout(right);
    return header;
}

// Builds a card whose button has neither its label nor its enabled state yet; ShowGames sets both.
// The catalogue entry must outlive the window, since the click handler keeps a reference to it and
// cards_ is keyed by a view of its code.
QWidget* LobbyWindow::MakeCard(const GameEntry& game) {
    const bool installed = core_.Installed(game);
    auto* card = new QFrame(this);
    card->setObjectName("card");
    card->setProperty("installed", installed);
    card->setMinimumSize(190, 240);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 18, 16, 16);
    column->setSpacing(8);

    auto* icon = new QLabel(card);
    QPixmap picture(QString::fromStdString(IconPath(game, data_).string()));
    // Without a picture of its own the game shows the casino's. If that is missing too the label
    // stays empty, and its minimum height of 72 + 8 = 80 pixels still keeps the titles level
    // across the cards.
    if (picture.isNull())
        picture = QPixmap(QString::fromStdString((data_ / "icons" / "casino.png").string()));
    if (!picture.isNull()) {
        picture =
            picture.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!installed)
            icon->setEnabled(false);  // drawn greyed
        icon->setPixmap(picture);
    }
    icon->setAlignment(Qt::AlignCenter);
    icon->setMinimumHeight(kIconSize + 8);
    column->addWidget(icon);

    auto* title = Label(Text(game.title()), "gameTitle", card);
    title->setProperty("installed", installed);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* blurb = Label(Text(game.blurb), "blurb", card);
    blurb->setProperty("installed", installed);
    blurb->setAlignment(Qt::AlignCenter);
    blurb->setWordWrap(true);
    column->addWidget(blurb);
    column->addStretch(1);

    auto* button = new QPushButton(card);
    button->setObjectName(QString("play-") + Text(game.code));
    // The connection stays the same whatever the label says, so "Return to table" calls Start on a
    // running game as well.
    connect(button, &QPushButton::clicked, this, [this, &game] { core_.Start(game); });
    column->addWidget(button);
    cards_[game.code] = Card{button};
    return card;
}

void LobbyWindow::ShowBalance() {
    player_->setText(Text(texts::kPlayerPrefix) + QString::fromStdString(core_.wallet().player()));
    balance_->setText(Dollars(core_.wallet().balance()));
}

void LobbyWindow::ShowGames() {
    // A question answered some other way (the game resumed or abandoned) goes.
    for (QMessageBox* box : findChildren<QMessageBox*>()) {
        // Boxes opened by ShowNews are children of this window too and carry no such name. The
        // prefix is seven characters long, so "resume-BJ" yields the code "BJ".
        if (!box->objectName().startsWith("resume-"))
            continue;
        const lobby::GameEntry* game = FindGame(box->objectName().mid(7).toStdString());
        if (game == nullptr || !core_.Interrupted(*game))
            box->close();
    }
    for (const GameEntry& game : Games()) {
        if (game.testOnly)
            continue;
        // at() throws for a code without a card, so the test-only filter here must match the one
        // in the constructor.
        QPushButton* button = cards_.at(game.code).button;
        const bool installed = core_.Installed(game);
        // A label is chosen in this order: not installed, then a module whose info lacks
        // serverInit (Open or Return to window), then the rest (Play or Return to table). An entry
        // without info counts among the rest.
        button->setEnabled(installed);
        if (!installed)
            button->setText(Text(texts::kNotInstalled));
        else if (game.info != nullptr && game.info->serverInit == nullptr)
            button->setText(Text(core_.Running(game) ? texts::kRunningWindow : texts::kOpen));
        else
            button->setText(Text(core_.Running(game) ? texts::kRunning : texts::kPlay));
    }
}

// Replaces the previous news. A problem also opens a box of its own, so it is noticed even when
// later news overwrites the line.
void LobbyWindow::ShowNews(const QString& text, bool problem) {
    news_->setText(text);
    news_->setProperty("problem", problem);
    Restyle(news_);
    news_->show();
    if (problem) {
        // Not modal: the lobby goes on relaying for the other games meanwhile.
        auto* box = new QMessageBox(QMessageBox::Warning, Text(texts::kWindowTitle), text,
                                    QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
    }
}

void LobbyWindow::AskReset() {
    // A running game rules out the reset before any question is asked.
    if (core_.AnyRunning()) {
        ShowNews(Text(texts::kResetWhilePlaying), true);
        return;
    }
    const QString amount = Dollars(Wallet::kStartingBalance);
    const QString question =
        Fill(texts::kResetQuestion, {amount, Dollars(core_.wallet().balance())});
    // No is the default button, and anything but an explicit Yes leaves the wallet as it is.
    if (QMessageBox::question(this, Text(texts::kResetButton), question,
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes)
        return;
    QString why;
    if (!core_.ResetPlayMoney(&why)) {
        ShowNews(why, true);
        return;
    }
    ShowNews(Fill(texts::kResetDone, {amount}), false);
}

// Asks only while a game runs; a refusal ignores the event, so the window stays and nothing is
// fetched. Otherwise the balances are fetched before Closing is emitted, because that signal makes
// main post the quit message that ends the loop relaying for the games.
void LobbyWindow::closeEvent(QCloseEvent* event) {
    if (core_.AnyRunning() &&
        QMessageBox::question(this, Text(texts::kWindowTitle), Text(texts::kCloseWhilePlaying),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    core_.FetchAll();
    event->accept();
    emit Closing();
}

QWidget* LobbyWindow::MakeScalingChoice(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* caption = Label(Text(texts::kScalingCaption), "scaling-caption", box);
    auto* choice = new QComboBox(box);
    choice->setObjectName("scaling");
    choice->setToolTip(Text(texts::kScalingHint));
    for (std::size_t i = 0; i < std::size(plat::kScaleModes); ++i)
        choice->addItem(Text(texts::kScalingChoices[i]));
    // The distance from the start of the array is the index in the box, since the items were added
    // in the same order: a match on the second mode selects index 1.
    const auto* chosen =
        std::find(std::begin(plat::kScaleModes), std::end(plat::kScaleModes), core_.scaling());
    choice->setCurrentIndex(static_cast<int>(chosen - std::begin(plat::kScaleModes)));
    caption->setBuddy(choice);
    // Connected after the stored choice is selected, so showing it does not store it again.
    connect(choice, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The box reports -1 when no item is selected, which must not index the array.
        if (index < 0 || index >= static_cast<int>(std::size(plat::kScaleModes)))
            return;
        if (!core_.SetScaling(plat::kScaleModes[index]))
            ShowNews(Text(texts::kScalingNotStored), true);
    });
    row->addWidget(caption);
    row->addWidget(choice);
    return box;
}

void LobbyWindow::ShowHistory() {
    // The rounds are read once, before the dialog opens.
    constexpr std::size_t kRoundsShown = 200;
    HistoryDialog dialog(core_.Rounds(kRoundsShown), this);
    dialog.exec();
}

}  // namespace lobby
