// Everything the running cashier keeps: its pictures and main screen, the button sound, the
// run's temporary file, the dialogs, the client and the play-for-fun account server. One
// instance per module, so a test can run several in one process.
#pragma once

#include <functional>
#include <memory>

#include "Cash/client/CashierSession.h"
#include "Cash/client/CashierView.h"
#include "Cash/client/TempFile.h"
#include "Cash/screen/MainScreen.h"
#include "Cash/server/LocalAccountServer.h"
#include "gamekit/graphics/DibImage.h"
#include "gamekit/graphics/ModuleGraphics.h"
#include "gamekit/shell/ModuleContext.h"
#include "gamekit/sound/WavePlayer.h"
#include "platform/Platform.h"

namespace cash {

struct CashierContext;

// Makes the payment and log dialogs over the module's context, once its pictures are loaded.
using DialogsMaker = std::function<std::unique_ptr<CashierDialogs>(CashierContext&)>;

struct CashierContext {
    CashierContext(plat::Platform& p, const EnvironmentLookup& environment)
        : platform(p), waves(p.audio(), p.files()), tempFile(p.files(), environment) {}
    CashierContext(const CashierContext&) = delete;
    CashierContext& operator=(const CashierContext&) = delete;

    // Effects as the options allow them now.
    void PlayEffect(const char* file);

    plat::Platform& platform;
    gk::ModuleContext* shell = nullptr;  // known from the first hook on
    gk::ModuleGraphics graphics;
    gk::DibImage dialogBackground{&graphics.lastError};  // res\BGround.bmp, on the palette
    MainScreen screen{graphics};
    gk::WavePlayer waves;
    TempFile tempFile;
    std::unique_ptr<CashierDialogs> dialogs;
    std::unique_ptr<CashierSession> session;
    std::unique_ptr<LocalAccountServer> server;
};

}  // namespace cash
