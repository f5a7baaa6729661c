/*
 * Builds the context and gives its view a sound callback that captures this, tying the view to
 * this one object.
 */
#include "bj/module/BjContext.h"

#include "bj/module/Registration.h"

namespace bj {

BjContext::BjContext(plat::Platform& p)
    : gk::TableContext(p, kStatusField), view(graphics, slots, [this](const char* file) {
          PlayWave(file, 0, gk::SoundCategory::kEffect);
      }) {}

}  // namespace bj
