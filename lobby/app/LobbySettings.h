// The player's choices the lobby remembers between runs, in a small settings file beside
// the wallet (not in it: losing them loses no money).
#pragma once

#include <QSettings>
#include <QString>

#include "platform/ScaleMode.h"

namespace lobby {

class LobbySettings {
  public:
    explicit LobbySettings(const QString& path);

    // How the tables show in windows larger than their pictures.
    plat::ScaleMode scaling() const;
    // Stored at once; false when the file could not be written.
    bool SetScaling(plat::ScaleMode mode);

  private:
    QSettings file_;
};

}  // namespace lobby
