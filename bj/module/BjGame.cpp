/*
 * Joins the Black Jack context, client state machine and controls to the numbered table base. The
 * base calls the overrides, which pass the work on: a table step goes to the client, an animation
 * step to the view, and a quit request becomes a flag in the client record.
 */
#include "bj/module/BjGame.h"

#include "bj/server/Server.h"
#include "bj/table/Buttons.h"
#include "bj/table/TableLayout.h"
#include "gamekit/graphics/GraphicsTexts.h"

namespace bj {

namespace {

gk::TableDescription Description() {
    return {.buttons = MakeButtonRecords(),
            .spriteKeyPixel = {layout::kSpriteKeyPixel.x, layout::kSpriteKeyPixel.y},
            .exitButton = layout::kExit,
            .buttonCursor = 106,
            .serverInit = &bj::ServerInit};
}

}  // namespace

// Bases are initialised before members, so the base constructor receives m_ and controls_
// unconstructed and may bind them but not use them.
BjGame::BjGame(plat::Platform& platform)
    : NumberedTableGame(m_, controls_, Description()),
      m_(platform),
      client_(m_),
      controls_(m_, client_) {}

ClientState BjGame::CurrentState() const {
    return m_.client.state;
}

bool BjGame::CreateClientState(gk::ModuleContext& ctx) {
    // Controls::LeftAction dereferences this pointer, so it has to be set before a button is
    // handled.
    m_.shell = &ctx;
    m_.client = ClientRecord{};
    m_.view.jitter().Fill(m_.random);
    return true;
}

void BjGame::SetQuitRequest(gk::ModuleContext&, bool on) {
    m_.client.requests.leave = on;
}

std::optional<std::string> BjGame::SetUpTable(gk::ModuleContext&) {
    if (!m_.view.SetUp())
        return std::string(gk::kSetupBuffersFailed);
    return std::nullopt;
}

int BjGame::TableStep(gk::ModuleContext&) {
    return client_.Step();
}

void BjGame::StepAnimations(gk::ModuleContext&) {
    m_.view.Step();
}

}  // namespace bj
