// Everything the running Black Jack module keeps: the table's shared pieces and the seat's
// own. One instance per module, so a test can run several modules in one process.
#pragma once

#include "bj/client/ClientRecord.h"
#include "bj/table/TableView.h"
#include "gamekit/table/TableContext.h"
#include "platform/Platform.h"

namespace bj {

struct BjContext final : gk::TableContext {
    explicit BjContext(plat::Platform& platform);

    TableView view;
    ClientRecord client;
    bool bettingOpen = false;
    bool continueFlag = false;
};

}  // namespace bj
