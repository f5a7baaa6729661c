/*
 * Combines a QTabBar with a frame painted by hand and tells user changes from the program's own.
 * The bar's currentChanged signal leads to UserChanged, which notifies before and after moving
 * current_. SetCurrent and Insert raise quiet_ around their calls to the bar, so the same signal
 * is ignored there.
 */
#include "platform/qt/TabFrame.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QToolButton>

namespace plat {

TabFrame::TabFrame(QWidget* parent, std::function<void(bool)> notify,
                   std::function<void(QPainter&)> paintedOver)
    : QWidget(parent),
      bar_(new QTabBar(this)),
      notify_(std::move(notify)),
      paintedOver_(std::move(paintedOver)) {
    // The frame drawn in paintEvent supplies the line under the tabs.
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    bar_->setUsesScrollButtons(true);
    // The scroll arrows are for the mouse: Tab passes them by, the arrow keys scroll.
    for (QToolButton* arrow : bar_->findChildren<QToolButton*>()) arrow->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(bar_);
    connect(bar_, &QTabBar::currentChanged, this, [this](int index) { UserChanged(index); });
}

void TabFrame::UserChanged(int index) {
    if (quiet_ || index == current_)
        return;
    notify_(false);
    current_ = index;
    notify_(true);
    update();
}

void TabFrame::SetCurrent(int index) {
    quiet_ = true;
    bar_->setCurrentIndex(index);
    quiet_ = false;
    // Read back from the bar, which ignores an index out of range.
    current_ = bar_->currentIndex();
    update();
}

int TabFrame::Insert(int index, const QString& text) {
    // The first tab inserted becomes current and signals it; one inserted before the current tab
    // shifts its index.
    quiet_ = true;
    int at = bar_->insertTab(index, text);
    quiet_ = false;
    current_ = bar_->currentIndex();
    Layout();
    return at;
}

void TabFrame::Layout() {
    int height = bar_->sizeHint().height();
    bar_->setGeometry(0, 0, width(), height);
}

void TabFrame::resizeEvent(QResizeEvent*) {
    Layout();
}

void TabFrame::changeEvent(QEvent* event) {
    // The bar's height follows its font, so it is laid out again.
    if (event->type() == QEvent::FontChange) {
        bar_->setFont(font());
        Layout();
    }
    QWidget::changeEvent(event);
}

QRect TabFrame::PaneRect() const {
    // The pane overlaps the tabs by one pixel: a bar 24 high puts its top at 23.
    int top = bar_->sizeHint().height() - 1;
    return QRect(0, top, width(), height() - top);
}

QRect TabFrame::PageRect() const {
    // A frame width of 2 insets the page by 3 on every side.
    int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    return PaneRect().adjusted(frame + 1, frame + 1, -frame - 1, -frame - 1);
}

void TabFrame::paintEvent(QPaintEvent*) {
    {
        // The inner block ends this painter before the next begins; a widget takes only one active
        // painter at a time.
        QStylePainter painter(this);
        painter.fillRect(PaneRect(), palette().window());
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(this);
        frame.rect = PaneRect();
        frame.shape = QTabBar::RoundedNorth;
        frame.tabBarSize = bar_->sizeHint();
        frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        if (bar_->count() > 0)
            frame.selectedTabRect = bar_->tabRect(bar_->currentIndex());
        painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
    }
    QPainter over(this);
    over.setClipRect(rect());
    paintedOver_(over);
}

}  // namespace plat
