/*
 * Shows the rounds it is given as a table of four columns, one row for each round in the order of
 * the list, or a single line of text when there are none. Everything is turned into cell texts in
 * the constructor, so the list is not needed afterwards and an open dialog does not follow new
 * rounds.
 */
#include "lobby/app/HistoryDialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "lobby/app/GameCatalog.h"
#include "lobby/app/LobbyCore.h"
#include "lobby/app/LobbyTexts.h"
#include "lobby/app/QtText.h"

namespace lobby {

namespace {

// The history can name a module the lobby no longer has, and its code is shown then.
QString GameTitle(const std::string& code) {
    const GameEntry* game = FindGame(code);
    return game != nullptr ? Text(game->title()) : QString::fromStdString(code);
}

// The table takes ownership of the item through setItem. The flags leave out editing, so a cell
// can be selected but not changed.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment align = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

QString Change(double amount) {
    // Rounded to cents before the sign is chosen, so the sign fits the figure shown: -0.004
    // becomes zero and reads "$0.00", while -5.5 reads "-$5.50".
    const double cents = std::round(amount * 100.0) / 100.0;
    if (cents > 0)
        return "+" + Dollars(cents);
    if (cents < 0)
        return "-" + Dollars(-cents);
    return Dollars(0);
}

HistoryDialog::HistoryDialog(const std::vector<RoundRecord>& rounds, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(Text(texts::kHistoryTitle));
    auto* layout = new QVBoxLayout(this);
    if (rounds.empty()) {
        layout->addWidget(new QLabel(Text(texts::kHistoryNone), this));
    } else {
        // The 4 has to match both kHistoryColumns and the setItem calls below.
        auto* table = new QTableWidget(static_cast<int>(rounds.size()), 4, this);
        table->setObjectName("history");
        QStringList headers;
        for (std::string_view column : texts::kHistoryColumns) headers << Text(column);
        table->setHorizontalHeaderLabels(headers);
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int row = 0; row < static_cast<int>(rounds.size()); ++row) {
            const RoundRecord& r = rounds[static_cast<std::size_t>(row)];
            table->setItem(row, 0, Cell(GameTitle(r.module)));
            // fromMSecsSinceEpoch gives the time in the player's own time zone.
            table->setItem(
                row, 1, Cell(QDateTime::fromMSecsSinceEpoch(r.atMs).toString("yyyy-MM-dd hh:mm")));
            table->setItem(row, 2, Cell(Change(r.change), Qt::AlignRight));
            table->setItem(row, 3, Cell(Dollars(r.balance), Qt::AlignRight));
        }
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        table->horizontalHeader()->setStretchLastSection(true);
        table->setMinimumSize(460, 300);
        layout->addWidget(table);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role in a QDialogButtonBox, so a click on it comes as rejected and not
    // as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace lobby
