// A tab control: a row of tabs over a framed page area. The dialog paints over it after
// it has drawn itself (the page's texts), and hears of every change the user makes, first
// while the old tab is still the chosen one.
#pragma once

#include <QTabBar>
#include <QWidget>
#include <functional>

namespace plat {

class TabFrame final : public QWidget {
  public:
    // changing(old) before, changed(new) after the user's change; paintedOver(painter)
    // after each paint, with the painter clipped to the control.
    TabFrame(QWidget* parent, std::function<void(bool after)> notify,
             std::function<void(QPainter&)> paintedOver);

    QTabBar* bar() const { return bar_; }
    // The chosen tab as the dialog knows it: during the "before" notice still the old one.
    int Current() const { return current_; }
    void SetCurrent(int index);  // no notice
    int Insert(int index, const QString& text);
    // The page area, inside the frame, in this widget's coordinates.
    QRect PageRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QRect PaneRect() const;
    void Layout();
    void UserChanged(int index);

    QTabBar* bar_;
    std::function<void(bool)> notify_;
    std::function<void(QPainter&)> paintedOver_;
    int current_ = -1;
    bool quiet_ = false;  // a change of ours, not the user's
};

}  // namespace plat
