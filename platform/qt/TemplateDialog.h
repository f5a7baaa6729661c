// A modal dialog built from a DialogTemplate: each control at its rectangle in dialog
// units of the template's font, every click reported as the control's command.
#pragma once

#include <QDialog>
#include <QFont>
#include <functional>
#include <map>

#include "platform/Dialog.h"

namespace plat {

// The installed face that stands in for a dialog font the modules name.
QFont DialogFont(const std::string& name, int points);

class TemplateDialog final : public QDialog {
  public:
    // command gets the control id of every click (IDCANCEL for Escape and the close box).
    TemplateDialog(QWidget* owner, const DialogTemplate& dialog, std::function<void(int)> command);

    QWidget* Control(int id) const;
    // -1 when the control is no check box.
    int CheckState(int id) const;
    bool SetCheckState(int id, int state);
    // Pixels of one dialog unit across is baseX / 4, down baseY / 8.
    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }

  protected:
    void reject() override;

  private:
    QWidget* Build(const DialogControl& control);

    std::function<void(int)> command_;
    std::map<int, QWidget*> controls_;  // children of the dialog
    int baseX_ = 0, baseY_ = 0;
};

}  // namespace plat
