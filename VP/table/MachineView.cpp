/*
 * Keeps the cards of the five places and draws them, the money amounts and the coin-value
 * selector, mostly from one sprite sheet. SetUp has to run before any drawing, because the sprite
 * key is kOpaque until then. A running flip gets this view as its canvas and draws through
 * ClearPlace, DrawTurned and DrawFlat, where the kind stored by StartFlip decides which side of a
 * card appears.
 */
#include "VP/table/MachineView.h"

#include "VP/protocol/Texts.h"
#include "gamekit/common/FormatV.h"

namespace vp {

namespace L = layout;

L::Point CardSpriteOf(const gk::Card& card) {
    // An empty place ends here too, so callers can pass any card without checking it first.
    if (!card.IsValid())
        return L::kCardBack;
    return L::CardFace(gk::sheet::CardRowOfSuit(card.suit), card.value);
}

// The three public members are declared before graphics_ and so are initialised before it; they
// must take the parameter, as the reference member is not bound yet.
MachineView::MachineView(gk::ModuleGraphics& graphics, const SineTables& tables)
    : payTable(graphics.screen, graphics.data),
      coinIn(graphics.screen, graphics.data),
      payout(graphics.screen, graphics.data),
      graphics_(graphics),
      tables_(tables) {}

void MachineView::SetUp() {
    spriteKey_ = graphics_.KeyAt(L::kSpriteKeyPixel.x, L::kSpriteKeyPixel.y);
    coinIn.SetKey(spriteKey_);
}

void MachineView::ClearPlace(int place) {
    const auto p = L::CardPlace(place);
    graphics_.screen.RestoreArea(p.x, p.y, L::kCard.width, L::kCard.height);
}

void MachineView::DrawPlace(int place) {
    // The sprite's key pixels are not copied, so without this the old card would show at the
    // corners, and a held marker no longer wanted would stay.
    ClearPlace(place);
    const PlaceCard& c = places_[static_cast<unsigned>(place)];
    const auto at = L::CardPlace(place);
    const auto sprite = CardSpriteOf(c.card);
    auto& screen = graphics_.screen;
    screen.DrawFixed(at.x, at.y, graphics_.data, sprite.x, sprite.y, L::kCard.width,
                     L::kCard.height, spriteKey_);
    if (c.held && c.card.IsValid()) {
        const auto m = L::HeldMarkerPlace(place);
        screen.DrawFixed(m.x, m.y, graphics_.data, L::kHeldMarkerSprite.x, L::kHeldMarkerSprite.y,
                         L::kHeldMarker.width, L::kHeldMarker.height, spriteKey_);
    }
}

void MachineView::DrawAllPlaces() {
    for (int i = 0; i < L::kCardPlaces; ++i) DrawPlace(i);
}

void MachineView::StartFlip(FlipKind kind, const CardFlip::Positions& positions, bool playSound) {
    // The kind is kept after the flip ends, since the canvas callbacks read it to tell turn-downs
    // from deals and draws.
    flipKind_ = kind;
    flip_.Start(kind, positions, playSound);
}

void MachineView::CancelFlip(MachineSounds& sounds) {
    // StopAll is not limited to the flip's wave, so without a running flip the other sounds must
    // be left alone.
    if (!flip_.Running())
        return;
    flip_.Cancel();
    sounds.StopAll();
}

bool MachineView::ShowsFaceAtStart() const {
    return flipKind_ == FlipKind::kTurnDownAfterHold || flipKind_ == FlipKind::kTurnDownBeforeBet;
}

// In a deal, otherSide false gives the back and true the face; in a turn-down, false gives the
// face and true the back. The angle goes in as the turn about the vertical axis.
void MachineView::DrawTurned(int place, bool otherSide, int angle) {
    // Deal and draw turn a back into the face; the turn-downs a face into the back.
    const bool face = otherSide != ShowsFaceAtStart();
    const auto sprite =
        face ? CardSpriteOf(places_[static_cast<unsigned>(place)].card) : L::kCardBack;
    const auto at = L::CardPlace(place);
    DrawRotatedCard(graphics_.screen, tables_,
                    {&graphics_.data, sprite.x, sprite.y, L::kCard.width, L::kCard.height}, at.x,
                    at.y, 0, angle, 0, spriteKey_);
}

void MachineView::DrawFlat(int place) {
    // After a turn-down places_ may still hold the old card, so DrawPlace would bring its face
    // back; the back is drawn directly, without a held marker.
    if (ShowsFaceAtStart()) {
        ClearPlace(place);
        const auto at = L::CardPlace(place);
        graphics_.screen.DrawFixed(at.x, at.y, graphics_.data, L::kCardBack.x, L::kCardBack.y,
                                   L::kCard.width, L::kCard.height, spriteKey_);
        return;
    }
    DrawPlace(place);
}

void MachineView::ShowMoney(const MoneyShown& money) {
    auto& screen = graphics_.screen;
    const std::pair<L::Point, double> windows[] = {{L::kMoneyOutside, money.outside},
                                                   {L::kWonWindow, money.won},
                                                   {L::kCreditsWindow, money.credits},
                                                   {L::kBetWindow, money.betDollars}};
    for (auto [at, amount] : windows) {
        // Wipes the previous amount first, or a shorter one would leave old digits standing beside
        // it.
        screen.RestoreArea(at.x, at.y, L::kMoneyWindow.width, L::kMoneyWindow.height);
        screen.DrawText(gk::Format(txt::kMoneyFormat, amount), at.x, at.y, graphics_.font,
                        graphics_.font.Key());
    }
}

void MachineView::ShowCoinValue(int oldIndex, int newIndex) {
    auto& screen = graphics_.screen;
    const int n = static_cast<int>(L::kCoinValuePlaces.size());
    // Each index is checked on its own, so -1 on either side skips just that half. The old coin is
    // restored before the new one is drawn, so equal indexes end with the coin lit.
    if (oldIndex >= 0 && oldIndex < n) {
        const auto p = L::kCoinValuePlaces[static_cast<unsigned>(oldIndex)];
        screen.RestoreArea(p.x, p.y, L::kCoinValueSize.width, L::kCoinValueSize.height);
    }
    if (newIndex >= 0 && newIndex < n) {
        const auto p = L::kCoinValuePlaces[static_cast<unsigned>(newIndex)];
        const auto s = L::kCoinValueSelected[static_cast<unsigned>(newIndex)];
        screen.DrawFixed(p.x, p.y, graphics_.data, s.x, s.y, L::kCoinValueSize.width,
                         L::kCoinValueSize.height);
    }
}

}  // namespace vp
