#include "Cash/module/CashierContext.h"

namespace cash {

void CashierContext::PlayEffect(const char* file) {
    // The cashier has effects only: no voice.
    if (shell != nullptr)
        waves.Play(file, 0, gk::SoundCategory::kEffect,
                   {.effects = shell->casinoOptions.soundEffects == 1, .voice = false});
}

}  // namespace cash
