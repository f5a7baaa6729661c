// The rows of a drop-down list whose items may carry a picture: the picture a quarter of a
// dialog unit plus one pixel from the left and one below the row's top, the text after it
// at three dialog units plus 28 pixels, centred in a row at least 19 pixels high.
#pragma once

#include <QStyledItemDelegate>

namespace plat {

class PictureList final : public QStyledItemDelegate {
  public:
    // baseX: pixels of 4 dialog units across.
    PictureList(QObject* parent, int baseX) : QStyledItemDelegate(parent), baseX_(baseX) {}

    static constexpr int kMinRowHeight = 19;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    int PictureX() const { return baseX_ / 4 + 1; }
    int TextX() const { return 3 * (baseX_ / 4) + 28; }

    int baseX_;
};

}  // namespace plat
