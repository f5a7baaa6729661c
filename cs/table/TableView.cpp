/*
 * Paints the cards, chip stacks, win panel, money and shoe, and plays queued movements over them.
 * The direct methods draw at once and note what lies where in shown_, stacks_ and panel_; clearing
 * and the movements read these back to know which areas to restore. The Queue methods only append
 * closures to moves_, and Step runs the front one, a frame per call, until it returns true. SetUp
 * must come before drawing from the sheet, because it fetches the keys.
 */
#include "cs/table/TableView.h"

#include <algorithm>
#include <memory>

#include "cs/protocol/Texts.h"
#include "cs/rules/CardNumber.h"
#include "gamekit/common/FormatV.h"

namespace cs {

namespace {

namespace L = layout;

// The closing frame comes on top of this count: a dealt card is in flight at frames 0..9 and laid
// at frame 10, so it takes eleven steps.
constexpr int kDealFrames = 10;
constexpr int kTurnIdleFrames = 10;
constexpr int kStackFrames = 7;
// Flight steps are drawn from 0 up to and including the count, so 7 gives eight positions.
constexpr int kPlayerFlightSteps = 7;
constexpr int kDealerFlightSteps = 4;
constexpr double kDealBendX = -0.9;
constexpr double kDealBendY = 0.9;
constexpr double kPlayerCollectX = -1.5;
constexpr double kPlayerCollectY = 1.9;
constexpr double kDealerCollectY = 0.9;
constexpr double kPaidBendY = 0.9;

// The order matters: the numbers from gk::ChipBreakdown are used as indexes into these places.
const gk::ChipSprites kChipSet{{{{L::kChipSprites[0].x, L::kChipSprites[0].y},
                                 {L::kChipSprites[1].x, L::kChipSprites[1].y},
                                 {L::kChipSprites[2].x, L::kChipSprites[2].y},
                                 {L::kChipSprites[3].x, L::kChipSprites[3].y},
                                 {L::kChipSprites[4].x, L::kChipSprites[4].y},
                                 {L::kChipSprites[5].x, L::kChipSprites[5].y}}},
                               L::kChip.width,
                               L::kChip.height,
                               L::kChipStep};

constexpr L::Point BaseOf(Stack stack) {
    switch (stack) {
        case kAnteWin:
            return L::kAnteWinBase;
        case kAnte:
            return L::kAnteBase;
        case kBetWin:
            return L::kBetWinBase;
        default:
            return L::kBetBase;
    }
}

}  // namespace

const gk::ChipSprites& CsChipSprites() {
    return kChipSet;
}

// The limit itself still fits: 15 chips pass, 16 do not.
bool FitsStack(double amount) {
    return static_cast<int>(gk::ChipBreakdown(amount).size()) <= L::kMaxStackChips;
}

TableView::TableView(gk::ModuleGraphics& graphics, SoundHook voice)
    : graphics_(graphics), voice_(std::move(voice)) {
    // Zero is a valid card number, so the array's default zeros would read as ten laid cards.
    shown_.fill(kNoCard);
}

void TableView::SetUp() {
    // The key is read from a pixel of the loaded sheet; until then both keys hold gk::kOpaque.
    spriteKey_ = graphics_.KeyAt(L::kSpriteKeyPixel.x, L::kSpriteKeyPixel.y);
    plateKey_ = gk::MakeKey(0);
}

// --- at once --------------------------------------------------------------------------------

void TableView::ShowShoe() {
    // The shoe is the first flying picture, drawn where the deal's flights begin, so a card
    // leaving at frame 0 matches it.
    const L::FlyFrame f = L::FlyingFrame(0, colour_);
    graphics_.screen.RestoreArea(L::kShoe.x, L::kShoe.y, f.size.width, f.size.height);
    graphics_.screen.DrawFixed(L::kShoe.x, L::kShoe.y, graphics_.data, f.place.x, f.place.y,
                               f.size.width, f.size.height, spriteKey_);
    shoe_ = true;
}

void TableView::ClearShoe() {
    const L::FlyFrame f = L::FlyingFrame(0, colour_);
    graphics_.screen.RestoreArea(L::kShoe.x, L::kShoe.y, f.size.width, f.size.height);
    shoe_ = false;
}

// Fixed drawing stays until the area is restored and is used for laid cards; the other kind is
// used for moving cards, which are drawn anew each frame and never restored. kNoCard and numbers
// outside the deck draw nothing.
void TableView::DrawCardAt(int x, int y, int card, bool fixed) {
    L::Point from;
    if (card == kFaceDown)
        from = L::kCardBack[static_cast<std::size_t>(colour_)];
    else if (IsCardNumber(card))
        from = L::CardFace(card);
    else
        return;
    gk::ScreenBuffer& screen = graphics_.screen;
    if (fixed)
        screen.DrawFixed(x, y, graphics_.data, from.x, from.y, L::kCard.width, L::kCard.height,
                         spriteKey_);
    else
        screen.DrawSprite(x, y, graphics_.data, from.x, from.y, L::kCard.width, L::kCard.height,
                          spriteKey_);
}

void TableView::LayCard(int place, int card) {
    if (place < 0 || place >= 10)
        return;
    const L::Point at = L::kCardPlaces[static_cast<std::size_t>(place)];
    // Invalid numbers are stored as kNoCard, so shown_ holds only 0..51, kFaceDown or kNoCard. The
    // drawing below goes over what is there without restoring it first, which is enough when a
    // face covers a back of the same size.
    shown_[static_cast<std::size_t>(place)] =
        IsCardNumber(card) || card == kFaceDown ? card : kNoCard;
    DrawCardAt(at.x, at.y, card, true);
}

// Clears the whole card rectangle. The player's places lie 20 pixels apart while a card is 53
// wide, so this also cuts into neighbouring cards, and a caller that keeps those must redraw them.
// The place is not range checked.
void TableView::RestorePlace(int place) {
    const L::Point at = L::kCardPlaces[static_cast<std::size_t>(place)];
    graphics_.screen.RestoreArea(at.x, at.y, L::kCard.width, L::kCard.height);
}

void TableView::ShowMoney(double amount) {
    gk::ScreenBuffer& screen = graphics_.screen;
    screen.RestoreArea(L::kMoneyField.x, L::kMoneyField.y, L::kMoneyFieldSize.width,
                       L::kMoneyFieldSize.height);
    screen.DrawText(gk::Format(txt::kMoneyFormat, amount), L::kMoneyField.x, L::kMoneyField.y,
                    graphics_.font, graphics_.font.Key());
}

// The area to restore is worked out from the old amount, so the amount may be zeroed only after
// that.
void TableView::EraseStack(Stack stack) {
    double& amount = stacks_[static_cast<std::size_t>(stack)];
    if (amount > 0) {
        const gk::StackBox box =
            gk::StackBounds(kChipSet, {BaseOf(stack).x, BaseOf(stack).y}, amount);
        graphics_.screen.RestoreArea(box.x, box.y, box.width, box.height);
    }
    amount = 0;
}

bool TableView::PlaceStack(Stack stack, double amount) {
    // Erasing comes before the size check, so a refused amount still leaves the stack empty with
    // amount 0.
    EraseStack(stack);
    if (!FitsStack(amount))
        return false;
    stacks_[static_cast<std::size_t>(stack)] = amount > 0 ? amount : 0;
    const L::Point base = BaseOf(stack);
    gk::DrawStack(graphics_.screen, graphics_.data, spriteKey_, kChipSet, {base.x, base.y}, 0,
                  amount, jitter_);
    return true;
}

// Chips are drawn from the bottom up, each 4 pixels higher than the last: the fifth (d = 4) lies
// 16 above the base. The stack's amount is passed in because stacks_ is already zero while it
// flies.
void TableView::DrawOverlayStack(int x, int y, double amount) {
    const std::vector<int> chips = gk::ChipBreakdown(amount);
    for (std::size_t i = 0; i < chips.size(); ++i) {
        const int d = static_cast<int>(i);
        const plat::POINT sprite = kChipSet.places[static_cast<std::size_t>(chips[i])];
        graphics_.screen.DrawSprite(x + jitter_.Shift(0, d), y - kChipSet.step * d, graphics_.data,
                                    sprite.x, sprite.y, kChipSet.width, kChipSet.height,
                                    spriteKey_);
    }
}

void TableView::ShowWinPanel(double amount) {
    gk::ScreenBuffer& screen = graphics_.screen;
    screen.DrawFixed(L::kWinPanelPlace.x, L::kWinPanelPlace.y, graphics_.data, L::kWinPanel.x,
                     L::kWinPanel.y, L::kWinPanelSize.width, L::kWinPanelSize.height, spriteKey_);
    const std::string text = gk::Format(txt::kYouWinFormat, amount);
    // The text starts 4 pixels inside the plate (179 against 175), so adding 7 leaves 3 on the
    // right. Text wider than 165 meets the limit of 172. The width is kept because removing the
    // plate later needs the same rectangle.
    plateWidth_ = std::min(screen.TextWidth(text, graphics_.font) + 7, L::kTextPlateSize.width);
    const int height = graphics_.font.Height() + 2;
    screen.DrawFixed(L::kTextPlatePlace.x, L::kTextPlatePlace.y, graphics_.data, L::kTextPlate.x,
                     L::kTextPlate.y, plateWidth_, height, plateKey_);
    // The plate is cut to the text, so its left edge closes it on the right too.
    screen.DrawFixed(L::kTextPlatePlace.x + plateWidth_ - 1, L::kTextPlatePlace.y, graphics_.data,
                     L::kTextPlate.x, L::kTextPlate.y, 1, height, plateKey_);
    screen.DrawText(text, L::kWinTextPlace.x, L::kWinTextPlace.y, graphics_.font,
                    graphics_.font.Key());
    panel_ = true;
}

// Queued movements go first, so none can draw on the cleared table later. This must not be called
// from inside a movement, as it would destroy the closure that is running. The shoe and the money
// field are left alone.
void TableView::ClearRound() {
    moves_.clear();
    for (int place = 0; place < 10; ++place) {
        if (shown_[static_cast<std::size_t>(place)] != kNoCard)
            RestorePlace(place);
        shown_[static_cast<std::size_t>(place)] = kNoCard;
    }
    for (int s = 0; s < kStackCount; ++s) EraseStack(static_cast<Stack>(s));
    if (panel_) {
        graphics_.screen.RestoreArea(L::kWinPanelPlace.x, L::kWinPanelPlace.y,
                                     L::kWinPanelSize.width, L::kWinPanelSize.height);
        // The plate needs its own restore: at full width it reaches x = 347, while the panel ends
        // at 286.
        graphics_.screen.RestoreArea(L::kTextPlatePlace.x, L::kTextPlatePlace.y, plateWidth_,
                                     graphics_.font.Height() + 2);
    }
    panel_ = false;
}

// --- movements ------------------------------------------------------------------------------

void TableView::Queue(Move move) {
    moves_.push_back({std::move(move), 0});
}

void TableView::Step() {
    // One movement's frame a frame: without animations each movement ends in its first,
    // and the next begins in the frame after, so their sounds follow each other.
    if (moves_.empty())
        return;
    Running& front = moves_.front();
    // The frame number counts up from 0 for each movement. The closure may queue further
    // movements, because push_back on a deque keeps the reference to the front valid, but it must
    // not remove the front itself.
    if (front.move(front.frame++))
        moves_.pop_front();
}

void TableView::QueueDeal(const std::array<int, 6>& first) {
    // Player's five, the dealer's four backs, then the dealer's open card last.
    std::array<int, 10> cards{};
    for (int i = 0; i < 5; ++i)
        cards[static_cast<std::size_t>(i)] = first[static_cast<std::size_t>(i)];
    for (int i = 5; i < 9; ++i) cards[static_cast<std::size_t>(i)] = kFaceDown;
    // The sixth card given is the dealer's open one and goes to place 9, not 5.
    cards[9] = first[5];
    for (int place = 0; place < 10; ++place) {
        const int card = cards[static_cast<std::size_t>(place)];
        Queue([this, place, card](int frame) {
            if (frame == 0) {
                voice_(txt::kDealVoice);
                // The last card empties the shoe as it takes off. With animations off this still
                // happens, since frame 0 always runs.
                if (place == 9)
                    ClearShoe();
            }
            const L::Point to = L::kCardPlaces[static_cast<std::size_t>(place)];
            if (!animate_ || frame >= kDealFrames) {
                LayCard(place, card);
                return true;
            }
            const L::FlyFrame f = L::FlyingFrame(frame, colour_);
            const int x = gk::ArcStep(L::kShoe.x, kDealBendX, to.x, kDealBendX, frame, kDealFrames);
            const int y = gk::ArcStep(L::kShoe.y, 0, to.y, kDealBendY, frame, kDealFrames);
            graphics_.screen.DrawSprite(x, y, graphics_.data, f.place.x, f.place.y, f.size.width,
                                        f.size.height, spriteKey_);
            return false;
        });
    }
}

// Each card waits through frames 0..9 and is turned at frame 10, covering the back at its place.
// Without animations, one card turns per step.
void TableView::QueueTurn(const std::array<int, 4>& rest) {
    for (int i = 0; i < 4; ++i) {
        const int card = rest[static_cast<std::size_t>(i)];
        Queue([this, i, card](int frame) {
            if (animate_ && frame < kTurnIdleFrames)
                return false;
            voice_(txt::kTurnVoice);
            LayCard(5 + i, card);
            return true;
        });
    }
}

// Frame 0 is idle and frame 1 lays the card, so all ten take twenty steps, or ten without
// animations.
void TableView::QueueRelay(const std::array<int, 10>& order) {
    for (int place = 0; place < 10; ++place) {
        const int card = order[static_cast<std::size_t>(place)];
        Queue([this, place, card](int frame) {
            if (animate_ && frame < 1)
                return false;
            LayCard(place, card);
            return true;
        });
    }
}

// With slides = 5 and 7 flight steps, frames 0..4 slide the top card from last down to first,
// frames 5..12 fly it to the discard place, and frame 13 clears up. The card is looked up when the
// movement runs, not when it is queued; if place last is empty then, the movement ends at once and
// leaves the hand's other places as they are.
void TableView::QueueGather(int first, int last, int flightSteps, double arriveX, double arriveY) {
    Queue([this, first, last, flightSteps, arriveX, arriveY](int frame) {
        const int moving = shown_[static_cast<std::size_t>(last)];
        if (moving == kNoCard)
            return true;
        const int slides = last - first + 1;
        if (!animate_ || frame >= slides + flightSteps + 1) {
            for (int p = first; p <= last; ++p) {
                if (shown_[static_cast<std::size_t>(p)] != kNoCard)
                    RestorePlace(p);
            }
            // Wider than a place: the cards below may show round the cleared rectangles.
            for (int p = first; p <= last; ++p) shown_[static_cast<std::size_t>(p)] = kNoCard;
            return true;
        }
        if (frame < slides) {
            const int place = last - frame;
            RestorePlace(place);
            // Place last keeps its entry during the slide because every frame reads the moving
            // card from there; emptying it would end the movement on the next frame. The other
            // places are emptied as the card passes.
            shown_[static_cast<std::size_t>(place)] = place == last ? moving : kNoCard;
            // Restoring a place also wipes the overlapping parts of the cards below, so these are
            // drawn again, lowest first, before the moving card goes on top.
            for (int below = first; below < place; ++below)
                DrawCardAt(L::kCardPlaces[static_cast<std::size_t>(below)].x,
                           L::kCardPlaces[static_cast<std::size_t>(below)].y,
                           shown_[static_cast<std::size_t>(below)], true);
            const L::Point at = L::kCardPlaces[static_cast<std::size_t>(place)];
            DrawCardAt(at.x, at.y, moving, false);
            return false;
        }
        const int e = frame - slides;
        const L::Point from = L::kCardPlaces[static_cast<std::size_t>(first)];
        const int x = gk::ArcStep(from.x, 0, L::kDiscard.x, arriveX, e, flightSteps);
        const int y = gk::ArcStep(from.y, 0, L::kDiscard.y, arriveY, e, flightSteps);
        DrawCardAt(x, y, moving, false);
        return false;
    });
}

void TableView::QueueCollect() {
    QueueGather(0, 4, kPlayerFlightSteps, kPlayerCollectX, kPlayerCollectY);
    QueueGather(5, 9, kDealerFlightSteps, 0, kDealerCollectY);
}

// Queues one movement per stack in enum order. An empty stack uses up a single step; one with
// chips takes eight when animated.
void TableView::QueueStacksLeave(bool paid) {
    for (int s = 0; s < kStackCount; ++s) {
        const auto stack = static_cast<Stack>(s);
        // Shared storage carries the amount from frame 0 to the later frames, since EraseStack
        // zeroes the stack's own entry.
        auto amount = std::make_shared<double>(0);
        Queue([this, stack, paid, amount](int frame) {
            if (frame == 0) {
                // The win panel covers the base of the bet winnings, so it goes in that stack's
                // turn, even when the stack itself is empty.
                if (stack == kBetWin && panel_) {
                    graphics_.screen.RestoreArea(L::kWinPanelPlace.x, L::kWinPanelPlace.y,
                                                 L::kWinPanelSize.width, L::kWinPanelSize.height);
                    graphics_.screen.RestoreArea(L::kTextPlatePlace.x, L::kTextPlatePlace.y,
                                                 plateWidth_, graphics_.font.Height() + 2);
                    panel_ = false;
                }
                *amount = StackAmount(stack);
                EraseStack(stack);
            }
            if (*amount <= 0 || !animate_ || frame >= kStackFrames)
                return true;
            const L::Point from = BaseOf(stack);
            const L::Point to = paid ? L::kPlayerTray : L::kDealerSide;
            const double bend = paid ? kPaidBendY : 0.0;
            // Frame 0 already draws the first step away from the base: e runs 1..7 over frames
            // 0..6, and frame 7 draws nothing and ends the movement.
            const int e = frame + 1;
            DrawOverlayStack(gk::ArcStep(from.x, 0, to.x, 0, e, kStackFrames),
                             gk::ArcStep(from.y, 0, to.y, bend, e, kStackFrames), *amount);
            return false;
        });
    }
}

}  // namespace cs
