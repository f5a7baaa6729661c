/*
 * Joins context, client and controls into the game the table base runs: a table step goes to the
 * client, an animation step to the view.
 */
#include "cs/module/CsGame.h"

#include "cs/server/Server.h"
#include "cs/table/Buttons.h"
#include "cs/table/TableLayout.h"

namespace cs {

namespace {

gk::TableDescription Description() {
    return {.buttons = MakeButtonRecords(),
            .spriteKeyPixel = {layout::kSpriteKeyPixel.x, layout::kSpriteKeyPixel.y},
            .exitButton = layout::kExit,
            .buttonCursor = 106,
            .serverInit = &cs::ServerInit};
}

}  // namespace

// Bases are constructed before members, so m_ and controls_ are not yet built when the base
// receives them; its constructor must not use them.
CsGame::CsGame(plat::Platform& platform)
    : NumberedTableGame(m_, controls_, Description()),
      m_(platform),
      client_(m_),
      controls_(m_, client_) {}

ClientState CsGame::CurrentState() const {
    return m_.client.state;
}

bool CsGame::CreateClientState(gk::ModuleContext& ctx) {
    m_.shell = &ctx;
    m_.client = CSClientState{};
    m_.view.jitter().Fill(m_.random);
    return true;
}

void CsGame::SetQuitRequest(gk::ModuleContext&, bool on) {
    m_.client.quitRequest = on ? 1 : 0;
}

std::optional<std::string> CsGame::SetUpTable(gk::ModuleContext&) {
    m_.view.SetUp();
    return std::nullopt;
}

int CsGame::TableStep(gk::ModuleContext&) {
    return client_.Step();
}

void CsGame::StepAnimations(gk::ModuleContext&) {
    // The option is passed on before each step, so a change already applies to that step.
    m_.view.SetAnimationsOn(m_.AnimationsOn());
    m_.view.Step();
}

}  // namespace cs
