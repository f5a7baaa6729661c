// A top-level window of a module: shows its palette picture, scaled the player's way when
// the client area is larger than the window was made for, and hands every input and
// window event to the window system as window messages.
#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

#include "platform/Types.h"
#include "platform/qt/PaletteImage.h"
#include "platform/qt/Scaling.h"
#include "platform/qt/SmoothScale.h"

namespace plat {

// What the window tells the window system; coordinates are the module's client coordinates.
class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    // Moved, resized, maximised, minimised or restored, by the program or the player.
    virtual void OnPlacementChanged(HWND hwnd) = 0;
    virtual void OnExposed(HWND hwnd) = 0;
    virtual void OnMouse(HWND hwnd, UINT message, int x, int y, WPARAM keys) = 0;
    virtual void OnKey(HWND hwnd, UINT message, WPARAM vk, LPARAM flags, const QString& text) = 0;
    virtual void OnCloseRequested(HWND hwnd) = 0;
    virtual void OnMouseEntered(HWND hwnd, bool inside) = 0;
};

class PictureWindow final : public QWidget {
  public:
    // designWidth x designHeight: the client size the module asked for; larger client
    // areas scale from it the given way.
    PictureWindow(WindowEvents& events, HWND hwnd, int designWidth, int designHeight,
                  ScaleMode mode = ScaleMode::kWholeSteps);

    HWND hwnd() const { return hwnd_; }
    int designWidth() const { return designWidth_; }
    int designHeight() const { return designHeight_; }
    ScaleMode mode() const { return mode_; }
    const Scaling& scaling() const { return scaling_; }
    PaletteImage& picture() { return picture_; }
    const PaletteImage& picture() const { return picture_; }
    // Shown where the picture is not: around a scaled one, and before anything is presented.
    void SetBackground(const QColor& colour) { background_ = colour; }
    // Repaints the part of the screen that shows these logical pixels.
    void ShowChanged(const PixelRect& logical);

    // The client size last reported to the module, so each change is reported once.
    bool reported = false;
    int reportedWidth = 0, reportedHeight = 0;
    bool paintPosted = false;
    HCURSOR cursorShown = 0;  // so a cursor set at every mouse move is applied once

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Tab reaches the module as a key like any other.
    bool focusNextPrevChild(bool) override { return false; }

  private:
    void Rescale();
    void ReportFirstPicture();
    void Mouse(UINT message, QMouseEvent* event);
    // Paints one area of a picture shown at a size no whole multiple of it.
    void PaintFiltered(QPainter& painter, const QRect& area);

    WindowEvents& events_;
    HWND hwnd_;
    int designWidth_, designHeight_;
    ScaleMode mode_;
    Scaling scaling_;
    SmoothScale smooth_;
    QImage filtered_;  // the shown picture, when filtered
    PaletteImage picture_;
    QColor background_ = Qt::black;
    QRegion requested_;  // repaints we asked for; anything else painted is an expose
    bool firstPictureShown_ = false;
};

}  // namespace plat
