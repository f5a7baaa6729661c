// Includes only what its layer may.
#include <vector>

#include "gamekit/messaging/TagList.h"
