// Includes a layer above its own.
#include "gamekit/table/TableGame.h"
