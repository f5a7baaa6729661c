// Everything the running Caribbean Stud module keeps: the table's shared pieces and the
// game's own. One instance per module, so a test can run several modules in one process.
#pragma once

#include "cs/client/ClientRecord.h"
#include "cs/table/TableView.h"
#include "gamekit/table/TableContext.h"
#include "platform/Platform.h"

namespace cs {

struct CsContext final : gk::TableContext {
    explicit CsContext(plat::Platform& platform);

    // A voice sample, as the voice option allows.
    void Voice(const char* file) { PlayWave(file, 0, gk::SoundCategory::kVoice); }

    TableView view;
    CSClientState client;
    RoundValues round;
    bool betting = false;  // chips and the ante spot respond
    bool continueFlag = false;
    bool betPlaced = false;
};

}  // namespace cs
