// A modal dialog built from a DialogTemplate, and the controls its procedure adds while it
// runs: each a real widget at its rectangle (dialog units of the template's font, or
// pixels), reporting clicks, focus losses, choices and tab changes as the procedure's
// WM_COMMAND and WM_NOTIFY, and letting the procedure paint its client area.
#pragma once

#include <QDialog>
#include <QFont>
#include <functional>
#include <map>

#include "platform/Dialog.h"
#include "platform/qt/DialogFonts.h"

class QButtonGroup;
class QPainter;

namespace plat {

class TemplateDialog final : public QDialog {
  public:
    // Delivers a message to the dialog's procedure (IDCANCEL for Escape and the close box).
    using Deliver = std::function<void(UINT msg, WPARAM wParam, LPARAM lParam)>;

    TemplateDialog(QWidget* owner, const DialogTemplate& dialog, Deliver deliver);
    ~TemplateDialog() override;

    // Adds a control placed in pixels; false when its id is taken.
    bool Add(const DialogControl& control);
    bool Remove(int id);
    QWidget* Control(int id) const;
    // What the control was made as; null when there is none.
    const DialogControl* Description(int id) const;
    // -1 when the control is no check box or radio button.
    int CheckState(int id) const;
    bool SetCheckState(int id, int state);
    // Pixels of one dialog unit across is baseX / 4, down baseY / 8.
    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }
    // The painter of the paint in progress (client-area coordinates), else null.
    QPainter* Painter() const { return painter_; }
    // Notices come no more once the dialog is ending.
    void done(int result) override;

  protected:
    void reject() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* Build(const DialogControl& control);
    QWidget* BuildEdit(const DialogControl& control);
    QWidget* BuildTabs(const DialogControl& control);
    QWidget* BuildRadio(const DialogControl& control);
    void Notify(int id, int code);
    void PaintWith(QPainter& painter, int over);

    Deliver deliver_;
    struct Entry {
        QWidget* widget = nullptr;  // a child of the dialog
        DialogControl control;
    };
    std::map<int, Entry> controls_;
    std::map<int, QButtonGroup*> groups_;  // radio groups by the serial of their first control
    int groupSerial_ = 0;
    int baseX_ = 0, baseY_ = 0;
    QPainter* painter_ = nullptr;
    bool ending_ = false;
};

}  // namespace plat
