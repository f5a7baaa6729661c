/*
 * Draws and measures list rows for a Qt item view. Painting and measuring both ask the icon for at
 * most 64 by 64 pixels and start the text at TextX, so the space asked for matches what is drawn.
 */
#include "platform/qt/PictureList.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace plat {

void PictureList::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    const QRect row = option.rect;
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QPalette& colours = option.palette;
    // Pen and font change below, and the view uses the same painter for other rows.
    painter->save();
    painter->fillRect(row, selected ? colours.highlight() : colours.base());
    // An item without an icon gives a null pixmap here; its text keeps the same indent.
    QPixmap picture = index.data(Qt::DecorationRole).value<QIcon>().pixmap(QSize(64, 64));
    if (!picture.isNull()) {
        QSize size = picture.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(QPoint(row.left() + PictureX(), row.top() + 1), size), picture);
    }
    painter->setPen(selected ? colours.highlightedText().color() : colours.text().color());
    painter->setFont(option.font);
    QRect text(row.left() + TextX(), row.top(), row.width() - TextX(), row.height());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.rect = row;
        focus.state = option.state;
        focus.backgroundColor = selected ? colours.highlight().color() : colours.base().color();
        QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
    painter->restore();
}

QSize PictureList::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize natural = QStyledItemDelegate::sizeHint(option, index);
    QPixmap picture = index.data(Qt::DecorationRole).value<QIcon>().pixmap(QSize(64, 64));
    // The 2 leaves a pixel above and below the picture: one 32 pixels high needs a row of at least
    // 34.
    int height = std::max({kMinRowHeight, natural.height(), picture.height() + 2});
    // With baseX_ 8 the text starts at 3 * 2 + 28 = 34, so a text 50 pixels wide asks for 34 + 50
    // + 4 = 88.
    int width = TextX() + option.fontMetrics.horizontalAdvance(index.data().toString()) + 4;
    return {width, height};
}

}  // namespace plat
