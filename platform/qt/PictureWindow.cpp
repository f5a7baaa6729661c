/*
 * Shows a module's picture scaled into a Qt widget and passes Qt's events on to WindowEvents with
 * the window's handle. Rescale fits the scaling, the picture and the filter buffer to the widget's
 * size. ShowChanged turns a changed logical rectangle into widget pixels and asks Qt to repaint
 * it, and paintEvent draws from the stored picture. Mouse positions go the other way, from widget
 * pixels to logical ones.
 */
#include "platform/qt/PictureWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/qt/KeyCodes.h"

namespace plat {

namespace {

QRect ToQRect(const PixelRect& r) {
    return {r.x, r.y, r.width, r.height};
}

// The MK_ bits of the left and right buttons only; other buttons, Shift and Ctrl add nothing.
WPARAM KeyFlags(Qt::MouseButtons buttons) {
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    return keys;
}

}  // namespace

PictureWindow::PictureWindow(WindowEvents& events, HWND hwnd, int designWidth, int designHeight,
                             ScaleMode mode)
    : events_(events),
      hwnd_(hwnd),
      designWidth_(designWidth),
      designHeight_(designHeight),
      mode_(mode) {
    // Qt clears nothing before a paint with these set, so paintEvent has to fill the borders as
    // well as the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt sends moves only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(designWidth, designHeight);
    // Qt holds back the resize event of a hidden widget until it is shown, so the scaling is set
    // up here for use before that.
    Rescale();
}

void PictureWindow::Rescale() {
    Scaling next(width(), height(), designWidth_, designHeight_, mode_);
    // PaletteImage::Resize wipes the picture and its presented flag, so it runs only when the
    // logical size differs. A resize that changes just the scale keeps the picture.
    bool sizeChanged =
        next.logicalWidth() != picture_.width() || next.logicalHeight() != picture_.height();
    scaling_ = next;
    if (sizeChanged)
        picture_.Resize(next.logicalWidth(), next.logicalHeight());
    // Unfiltered painting draws straight from the picture, so the buffer is given up.
    if (!next.filtered()) {
        filtered_ = QImage();
        return;
    }
    if (filtered_.size() != QSize(next.shownWidth(), next.shownHeight()))
        filtered_ = QImage(next.shownWidth(), next.shownHeight(), QImage::Format_RGB32);
    smooth_.Prepare(next.logicalWidth(), next.logicalHeight(), next.shownWidth(),
                    next.shownHeight());
}

// The area is in widget pixels, while the buffer starts at the scaled picture's corner. With an
// offsetX of 20, widget column 25 is buffer column 5. Only the part inside the buffer is scaled
// and drawn.
void PictureWindow::PaintFiltered(QPainter& painter, const QRect& area) {
    // Scaled where it is painted, so a palette change or an expose needs nothing more.
    const QRect inside = area.translated(-scaling_.offsetX(), -scaling_.offsetY()) &
                         QRect(0, 0, filtered_.width(), filtered_.height());
    if (inside.isEmpty())
        return;
    smooth_.Scale(picture_.image(), filtered_,
                  {inside.x(), inside.y(), inside.width(), inside.height()});
    painter.drawImage(inside.topLeft() + QPoint(scaling_.offsetX(), scaling_.offsetY()), filtered_,
                      inside);
}

void PictureWindow::ShowChanged(const PixelRect& logical) {
    if (logical.Empty())
        return;
    QRect real = ToQRect(scaling_.ToReal(logical));
    // Collected until the next paint, since Qt may merge several updates into one paint event.
    requested_ += real;
    update(real);
}

void PictureWindow::paintEvent(QPaintEvent* event) {
    // Whatever Qt wants painted beyond the rectangles ShowChanged asked for counts as exposed, and
    // the module is told. The whole region is still painted below.
    if (!(event->region() - requested_).isEmpty())
        events_.OnExposed(hwnd_);
    requested_ = QRegion();

    QPainter painter(this);
    // Empty until something has been copied in, so the background fills the whole region and the
    // first-picture report waits.
    QRect shown = picture_.presented()
                      ? ToQRect(scaling_.ToReal({0, 0, picture_.width(), picture_.height()}))
                      : QRect();
    for (const QRect& border : event->region() - QRegion(shown))
        painter.fillRect(border, background_);
    if (shown.isEmpty())
        return;
    for (const QRect& area : event->region()) {
        if (scaling_.filtered()) {
            PaintFiltered(painter, area);
            continue;
        }
        // The area is turned into logical pixels and mapped back, so the target may not match it
        // exactly; Qt clips the drawing to the region being painted.
        PixelRect source =
            scaling_.CoveringLogical({area.x(), area.y(), area.width(), area.height()});
        if (source.Empty())
            continue;
        painter.drawImage(ToQRect(scaling_.ToReal(source)), picture_.image(), ToQRect(source));
    }
    if (!firstPictureShown_) {
        firstPictureShown_ = true;
        ReportFirstPicture();
    }
}

void PictureWindow::ReportFirstPicture() {
    // CASINO_TRACE_START=1: when the first picture reached the screen, as wall-clock
    // milliseconds, so a launcher can time a module's start.
    const char* trace = std::getenv("CASINO_TRACE_START");
    if (trace == nullptr || std::strcmp(trace, "1") != 0)
        return;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(
        stderr, "first picture shown at %lld ms\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

void PictureWindow::resizeEvent(QResizeEvent*) {
    // Comes before the notification, so a handler already meets the new scaling.
    Rescale();
    events_.OnPlacementChanged(hwnd_);
}

void PictureWindow::moveEvent(QMoveEvent*) {
    events_.OnPlacementChanged(hwnd_);
}

void PictureWindow::changeEvent(QEvent* event) {
    // Minimizing, maximizing and restoring arrive as state changes, and they count as a change of
    // placement too.
    if (event->type() == QEvent::WindowStateChange)
        events_.OnPlacementChanged(hwnd_);
    QWidget::changeEvent(event);
}

void PictureWindow::closeEvent(QCloseEvent* event) {
    // The module decides whether to close (it may ask first); only it destroys the window.
    event->ignore();
    events_.OnCloseRequested(hwnd_);
}

void PictureWindow::Mouse(UINT message, QMouseEvent* event) {
    QPoint at = event->position().toPoint();
    // Qt's buttons() is the state after the event: a left press carries MK_LBUTTON, and its
    // release does not.
    events_.OnMouse(hwnd_, message, scaling_.ToLogicalX(at.x()), scaling_.ToLogicalY(at.y()),
                    KeyFlags(event->buttons()));
}

void PictureWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Mouse(WM_LBUTTONDOWN, event);
    else if (event->button() == Qt::RightButton)
        Mouse(WM_RBUTTONDOWN, event);
}

void PictureWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Mouse(WM_LBUTTONUP, event);
    else if (event->button() == Qt::RightButton)
        Mouse(WM_RBUTTONUP, event);
}

void PictureWindow::mouseMoveEvent(QMouseEvent* event) {
    Mouse(WM_MOUSEMOVE, event);
}

void PictureWindow::keyPressEvent(QKeyEvent* event) {
    WPARAM vk = VirtualKeyOf(event->key(), event->modifiers());
    // A key with no virtual key but with text, such as an accented letter, still goes on with vk 0
    // so its text is not lost. A key with neither is dropped.
    if (vk == 0 && event->text().isEmpty())
        return;
    events_.OnKey(hwnd_, WM_KEYDOWN, vk, KeyDownFlags(event->isAutoRepeat()), event->text());
}

void PictureWindow::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats its key-down only, as the modules expect; Qt also repeats releases.
    if (event->isAutoRepeat())
        return;
    WPARAM vk = VirtualKeyOf(event->key(), event->modifiers());
    // A key that went down with vk 0 gets no key-up.
    if (vk != 0)
        events_.OnKey(hwnd_, WM_KEYUP, vk, KeyUpFlags(), QString());
}

void PictureWindow::enterEvent(QEnterEvent*) {
    events_.OnMouseEntered(hwnd_, true);
}

void PictureWindow::leaveEvent(QEvent*) {
    events_.OnMouseEntered(hwnd_, false);
}

}  // namespace plat
