// What the Black Jack table shows: the cards on it and their total labels, the chip
// stacks, the money field and the hand marker, and the queue of movements (a card dealt,
// a stack sliding, cards collected) that run one after another, one step a frame.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "bj/table/ChipStacks.h"
#include "bj/table/TableLayout.h"
#include "gamekit/graphics/AnimationSlots.h"
#include "gamekit/graphics/ModuleGraphics.h"
#include "gamekit/server/Cards.h"
#include "gamekit/table/MovementQueue.h"

namespace bj {

enum class HandPlace : int { kSingle = 0, kHand1 = 1, kHand2 = 2, kDealer = 3 };
inline constexpr int kHandPlaces = 4;

// The stacks: the six chip spots (ClientRecord's order), then the winnings below each.
constexpr int WinningsOf(int spot) {
    return spot + 6;
}

class TableView {
  public:
    using SoundHook = std::function<void(const char* file)>;

    TableView(gk::ModuleGraphics& graphics, gk::AnimationSlots& slots, SoundHook dealSound);

    // After the graphics are up: keys from the remapped sheet, the chip surface.
    bool SetUp();
    void SetAnimationsOn(bool on) { slots_.SetAnimationsOn(on); }
    ChipJitter& jitter() { return jitter_; }

    // --- cards ---
    // A card flies from the shoe to the next place of the hand; the label follows it.
    void QueueDeal(HandPlace hand, const gk::Card& card);
    // The dealer's face-down card.
    void QueueHoleCard();
    // The two cards of the single hand slide apart to the places of hands 1 and 2.
    void QueueSplitCards();
    // Every card to the discard pile, the face-down card first when the dealer drew nothing.
    void QueueCollect();
    // Nothing on the table any more (a new round).
    void ClearHands();
    int CardsShown(HandPlace hand) const;
    const std::vector<gk::Card>& Shown(HandPlace hand) const;
    bool HoleCardShown() const { return holeShown_; }

    // --- chips ---
    void SetSplitPlaces(bool split) { split_ = split; }
    layout::Point StackBase(int stack) const;
    // Draws the stack in place with that amount (erasing what it showed before).
    void PlaceStack(int stack, double amount);
    double StackAmount(int stack) const { return stacks_[static_cast<std::size_t>(stack)]; }
    // Slides: a stack to the dealer (gone), from the dealer below its stake, to the tray
    // (gone), from the tray to its place, and from its place without a split to its place
    // with one.
    void QueueStackToDealer(int stack);
    void QueueStackFromDealer(int stack, double amount);
    void QueueStackToTray(int stack);
    void QueueStackFromTray(int stack, double amount);
    void QueueStackToSplitPlace(int stack);
    void ClearStacks();

    // --- fields and marker ---
    void ShowMoney(double amount);
    // 0 none, 1 above hand 1, 2 above hand 2: bounces, drawn afresh every frame.
    void SetMarker(int hand) { marker_ = hand; }
    int Marker() const { return marker_; }
    // The still marker at a hand's place while its result is spoken.
    void DrawStillMarker(int hand);
    void EraseStillMarkers();

    // A pause of that many frames in the queue.
    void QueuePause(int frames);
    // One frame: the queued movements, then the bouncing marker.
    void Step();
    // Movements still queued or running.
    bool Busy() const { return queue_.Busy(); }

  private:
    void Queue(std::function<void()> begin, std::function<void()> end = {});
    layout::Point CardPlace(HandPlace hand, int k) const;
    void DrawCard(layout::Point at, const gk::Card& card);
    void DrawCardBack(layout::Point at);
    // The hand's cards drawn again after the area they cover was restored.
    void RedrawHand(HandPlace hand, int count);
    void RestoreHandArea(HandPlace hand, int count);
    void WriteLabel(HandPlace hand);
    void EraseLabel(HandPlace hand);
    void StartFlight(const gk::Card* card, layout::Point to, bool dealer);
    void StartSlide(int stack, double amount, layout::Point from, layout::Point to);
    // A stack slides off the table (gone), or onto its place from elsewhere.
    void QueueStackAway(int stack, layout::Point to);
    void QueueStackIn(int stack, double amount, layout::Point from);
    void EraseStack(int stack);
    void DrawMarker();

    gk::ModuleGraphics& graphics_;
    gk::AnimationSlots& slots_;
    SoundHook dealSound_;
    int spriteKey_ = gk::kOpaque;
    int labelKey_ = gk::kOpaque;
    ChipJitter jitter_;
    ChipSurface surface_;

    std::array<std::vector<gk::Card>, kHandPlaces> shown_;
    std::array<std::optional<gk::ScreenRect>, kHandPlaces> labels_;
    bool holeShown_ = false;
    bool split_ = false;
    std::array<double, kStacks> stacks_{};
    std::array<layout::Point, kStacks> drawnAt_{};
    gk::MovementQueue queue_;
    int marker_ = 0;
    int markerFrames_ = 0;
};

// The label text of a hand: "%d", "%d/%d" for a soft hand, "Black Jack" for a blackjack
// that is not a split hand; empty for no cards.
std::string HandLabel(const std::vector<gk::Card>& cards, bool splitHand);

}  // namespace bj
