// What the Caribbean Stud table shows: the ten cards at their places, the ante and bet
// stacks and their winnings (or the "You win" panel), the money field and the shoe; and the
// movements that run one after another, one step a frame: dealing from the shoe, turning the
// dealer's cards, re-laying both hands, collecting the cards and the stacks leaving.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>

#include "cs/table/TableLayout.h"
#include "gamekit/graphics/ArcStep.h"
#include "gamekit/graphics/ModuleGraphics.h"
#include "gamekit/table/ChipStacks.h"

namespace cs {

// The stacks, in the order they leave the table.
enum Stack : int { kAnteWin = 0, kAnte = 1, kBetWin = 2, kBet = 3, kStackCount = 4 };

inline constexpr int kNoCard = -1;
inline constexpr int kFaceDown = -2;

class TableView {
  public:
    using SoundHook = std::function<void(const char* file)>;

    TableView(gk::ModuleGraphics& graphics, SoundHook voice);

    // After the graphics are up: the keys of the remapped sheet.
    void SetUp();
    void SetAnimationsOn(bool on) { animate_ = on; }
    gk::ChipJitter& jitter() { return jitter_; }
    // 0 or 1: the back and flying pictures of the next round's deck.
    void SetDeckColour(int colour) { colour_ = colour == 1 ? 1 : 0; }
    int DeckColour() const { return colour_; }

    // --- at once ---
    void ShowShoe();
    void ClearShoe();
    // A card number face up, kFaceDown for the back, kNoCard for nothing; numbers outside
    // 0..51 are not drawn.
    void LayCard(int place, int card);
    int Shown(int place) const { return shown_[static_cast<std::size_t>(place)]; }
    void ShowMoney(double amount);
    // The stack's amount drawn at its base (erasing what it showed before); false, and
    // nothing drawn, when it needs more chips than a stack holds.
    bool PlaceStack(Stack stack, double amount);
    double StackAmount(Stack stack) const { return stacks_[static_cast<std::size_t>(stack)]; }
    // The "You win" panel with "You win $%.0f" on its plate.
    void ShowWinPanel(double amount);
    bool WinPanelShown() const { return panel_; }
    // Everything of a round off the table.
    void ClearRound();

    // --- movements ---
    // Player's five face up at 0..4, four backs at 5..8, the dealer's open card at 9.
    void QueueDeal(const std::array<int, 6>& first);
    // Cards 6..9 of the round face up at places 5..8.
    void QueueTurn(const std::array<int, 4>& rest);
    // All ten again, one every second frame: player's at 0..4, dealer's at 5..9.
    void QueueRelay(const std::array<int, 10>& order);
    // The player's and then the dealer's hand gathered and carried off.
    void QueueCollect();
    // Every stack leaves, to the player when paid or refunded, else to the dealer.
    void QueueStacksLeave(bool paid);

    // One frame of the movements.
    void Step();
    bool Busy() const { return !moves_.empty(); }

  private:
    // One frame of a movement; true once it is over.
    using Move = std::function<bool(int frame)>;
    void Queue(Move move);
    void DrawCardAt(int x, int y, int card, bool fixed);
    void RestorePlace(int place);
    void DrawOverlayStack(int x, int y, double amount);
    void EraseStack(Stack stack);
    // A hand's top card slides down to its first place and then flies off.
    void QueueGather(int first, int last, int flightSteps, double arriveX, double arriveY);

    gk::ModuleGraphics& graphics_;
    SoundHook voice_;
    int spriteKey_ = gk::kOpaque;
    int plateKey_ = gk::kOpaque;
    bool animate_ = true;
    int colour_ = 0;
    gk::ChipJitter jitter_{1, layout::kJitterPositions};
    std::array<int, 10> shown_{};
    std::array<double, kStackCount> stacks_{};
    bool panel_ = false;
    int plateWidth_ = 0;
    bool shoe_ = false;

    struct Running {
        Move move;
        int frame = 0;
    };
    std::deque<Running> moves_;
};

// The chip sprites of the sheet as the table base takes them.
const gk::ChipSprites& CsChipSprites();
// Whether the amount fits a stack (fewer than 16 chips).
bool FitsStack(double amount);

}  // namespace cs
