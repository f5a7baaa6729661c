// What the machine shows: the five card places (flat or turning), the money windows, the
// coin-value selector, the pay-table lights, the coin slot and the coin tray.
#pragma once

#include <array>

#include "VP/table/CardFlip.h"
#include "VP/table/CoinAnimations.h"
#include "VP/table/MachineSounds.h"
#include "VP/table/PayTableHighlight.h"
#include "VP/table/RotatedCard.h"
#include "VP/table/TableLayout.h"
#include "gamekit/graphics/ModuleGraphics.h"
#include "gamekit/server/Cards.h"

namespace vp {

// A card place as the client knows it: suit 0 with value 0 is empty, shown as the back.
struct PlaceCard {
    gk::Card card{};
    bool held = false;
};

// The sprite of a card's face, or of the back for anything but a real card.
layout::Point CardSpriteOf(const gk::Card& card);

struct MoneyShown {
    double outside = 0;
    double won = 0;
    double credits = 0;
    double betDollars = 0;
};

class MachineView final : public FlipCanvas {
  public:
    MachineView(gk::ModuleGraphics& graphics, const SineTables& tables);

    // After the graphics are up: the sprite key from the remapped sheet.
    void SetUp();
    int SpriteKey() const { return spriteKey_; }

    void SetPlace(int place, const PlaceCard& card) {
        places_[static_cast<unsigned>(place)] = card;
    }
    const PlaceCard& Place(int place) const { return places_[static_cast<unsigned>(place)]; }
    // The place flat: its face with the held marker when held, or the back.
    void DrawPlace(int place);
    void DrawAllPlaces();

    // A flip of the places over the cards set now; the turn-downs show the old faces first.
    void StartFlip(FlipKind kind, const CardFlip::Positions& positions, bool playSound);
    // One frame; true once done.
    bool StepFlip(MachineSounds& sounds) { return flip_.Step(*this, sounds); }
    const CardFlip& Flip() const { return flip_; }
    // A flip stopped half-way, its sound with it.
    void CancelFlip(MachineSounds& sounds);

    void ShowMoney(const MoneyShown& money);
    // The selector's lit coin: index 0 for $0.25, 1 for $1, 2 for $5; -1 for none.
    void ShowCoinValue(int oldIndex, int newIndex);

    PayTableHighlight payTable;
    CoinInAnimation coinIn;
    PayoutAnimation payout;

    // FlipCanvas
    void ClearPlace(int place) override;
    void DrawTurned(int place, bool otherSide, int angle) override;
    void DrawFlat(int place) override;

  private:
    bool ShowsFaceAtStart() const;

    gk::ModuleGraphics& graphics_;
    const SineTables& tables_;
    int spriteKey_ = gk::kOpaque;
    std::array<PlaceCard, layout::kCardPlaces> places_{};
    CardFlip flip_;
    FlipKind flipKind_ = FlipKind::kDeal;
};

}  // namespace vp
