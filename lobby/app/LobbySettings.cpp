/*
 * Keeps the table scaling as text in an INI file through QSettings, read and written under one
 * shared key.
 */
#include "lobby/app/LobbySettings.h"

#include <string>

namespace lobby {

namespace {

constexpr const char* kScalingKey = "tables/scaling";

}  // namespace

LobbySettings::LobbySettings(const QString& path) : file_(path, QSettings::IniFormat) {}

plat::ScaleMode LobbySettings::scaling() const {
    return plat::ScaleModeFromText(file_.value(kScalingKey).toString().toStdString());
}

bool LobbySettings::SetScaling(plat::ScaleMode mode) {
    file_.setValue(kScalingKey, QString::fromUtf8(plat::TextOf(mode)));
    // setValue() only changes the copy in memory; the status tells of a failed write after this.
    file_.sync();
    return file_.status() == QSettings::NoError;
}

}  // namespace lobby
