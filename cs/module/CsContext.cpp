/*
 * Builds the context; the view's voice callback captures this, tying it to this object's address.
 */
#include "cs/module/CsContext.h"

#include "cs/module/Registration.h"

namespace cs {

CsContext::CsContext(plat::Platform& p)
    : gk::TableContext(p, kStatusField),
      view(graphics, [this](const char* file) { Voice(file); }) {}

}  // namespace cs
