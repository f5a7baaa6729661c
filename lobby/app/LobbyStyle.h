// The lobby's look: a dark-green felt with gold lettering.
#pragma once

#include <QString>

namespace lobby {

QString LobbyStyleSheet();

}  // namespace lobby
