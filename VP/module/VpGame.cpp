/*
 * Joins the shell's calls to the machine's parts. The options and client state calls store the
 * shell context and reset the record; after that TableStep advances the client and StepAnimations
 * moves the view's running pieces. All parts work on the one VpContext held here, so the client,
 * the controls and the view see the same record.
 */
#include "VP/module/VpGame.h"

#include "VP/client/MoneyRules.h"
#include "VP/server/Server.h"
#include "VP/table/Buttons.h"
#include "VP/table/TableLayout.h"
#include "gamekit/graphics/GraphicsTexts.h"

namespace vp {

namespace {

gk::TableDescription Description() {
    return {.buttons = MakeButtonRecords(),
            .spriteKeyPixel = {layout::kSpriteKeyPixel.x, layout::kSpriteKeyPixel.y},
            .exitButton = layout::kExit,
            .buttonCursor = 106,
            .serverInit = &vp::ServerInit};
}

}  // namespace

// The base is constructed before the members, so it is handed references to m_ and controls_ that
// do not exist yet: its constructor may bind them but not use them. The members follow in the
// order the class declares them, m_ first because client_ and controls_ take it.
VpGame::VpGame(plat::Platform& platform)
    : NumberedTableGame(m_, controls_, Description()),
      m_(platform),
      client_(m_),
      controls_(m_, client_) {}

ClientState VpGame::CurrentState() const {
    return m_.client.state;
}

void VpGame::LoadGameOptions(gk::ModuleContext& ctx) {
    m_.shell = &ctx;
    m_.machineOptions = gk::LoadVideoPokerOptions(ctx.platform.files(), ctx.params.optionsFile);
    m_.tables = SineTables::Build();
}

void VpGame::SaveGameOptions(gk::ModuleContext& ctx) {
    gk::SaveVideoPokerOptions(ctx.platform.files(), ctx.params.optionsFile, m_.machineOptions);
}

bool VpGame::CreateClientState(gk::ModuleContext& ctx) {
    m_.shell = &ctx;
    // Puts back every default at once: empty hand, zero pots, no requests, state kSendClientInit.
    // machineOptions lies outside the record, so the chosen coin value survives.
    m_.client = ClientRecord{};
    m_.bettingPhase = false;
    m_.flipSound = false;
    return true;
}

void VpGame::SetQuitRequest(gk::ModuleContext&, bool on) {
    m_.client.quitRequest = on ? 1 : 0;
}

bool VpGame::CanLeaveNow(gk::ModuleContext&) {
    return !client_.HoldPhase();
}

std::optional<std::string> VpGame::SetUpTable(gk::ModuleContext&) {
    m_.view.SetUp();
    return std::nullopt;
}

void VpGame::DrawInitialScene(gk::ModuleContext& ctx) {
    // The base scene goes first, so that the card places and the coin selector are drawn over it.
    gk::TableGame::DrawInitialScene(ctx);
    m_.view.DrawAllPlaces();
    m_.view.ShowCoinValue(-1, CoinValueIndex(m_.CoinValue()));
}

int VpGame::TableStep(gk::ModuleContext&) {
    return client_.Step();
}

void VpGame::StepAnimations(gk::ModuleContext&) {
    m_.view.payTable.Step();
    m_.view.coinIn.Step();
    client_.StepTurnDown();
    m_.view.payout.Step(m_);
}

}  // namespace vp
