/*
 * Draws and animates the cards, labels, chip stacks, money field and hand marker of the table. The
 * Queue methods add movements made of a begin part, which lifts something off the screen and
 * starts a sprite, and in many cases an end part, which draws it at its goal and updates the
 * records. Those records (shown_, labels_, stacks_, drawnAt_, holeShown_) describe what is on the
 * screen now, so erasing works from them and not from what is planned. Step advances the queue and
 * then the marker once a frame. SetUp has to run before anything is drawn, since it finds the
 * colour keys and creates the chip surface.
 */
#include "bj/table/TableView.h"

#include <algorithm>
#include <memory>

#include "bj/protocol/Texts.h"
#include "bj/rules/HandRules.h"
#include "bj/table/CardSprites.h"
#include "gamekit/common/FormatV.h"

namespace bj {

namespace {

constexpr int kDealFrames = 13;
constexpr int kSplitFrames = 10;
constexpr int kCollectFrames = 5;
constexpr int kStackFrames = 10;
constexpr double kFlightX = 0.25;
constexpr double kLeavePlayerY = 1.8;
constexpr double kLeaveDealerY = 0.9;
constexpr double kArriveY = -0.25;
// Heights in pixels of one bounce. Each entry is held for kFramesPerMarkerStep frames, so a full
// bounce takes 11 * 3 = 33 frames. kMarkerHeightCount has to match the number of entries, because
// it is the modulus of the index.
constexpr int kMarkerHeights[] = {0, 3, 6, 8, 9, 10, 10, 9, 8, 6, 3};
constexpr int kMarkerHeightCount = 11;
constexpr int kFramesPerMarkerStep = 3;

gk::CardPile PileOf(const std::vector<gk::Card>& cards) {
    gk::CardPile pile{};
    for (const gk::Card& c : cards) pile.AddCard(c.suit, c.value);
    return pile;
}

bool IsSplitHand(HandPlace hand) {
    return hand == HandPlace::kHand1 || hand == HandPlace::kHand2;
}

}  // namespace

// An empty hand gives an empty text, which WriteLabel takes as nothing to draw. Blackjack is
// tested before the totals, and a split hand skips that test, so an ace and a ten after a split
// show their totals. A second total other than 0 marks a soft hand and picks the format with two
// numbers.
std::string HandLabel(const std::vector<gk::Card>& cards, bool splitHand) {
    if (cards.empty())
        return {};
    const gk::CardPile pile = PileOf(cards);
    if (!splitHand && IsBlackjack(pile))
        return txt::kBlackJackLabel;
    const Totals totals = HandTotals(pile);
    return totals.second != 0 ? gk::Format(txt::kSoftTotalFormat, totals.first, totals.second)
                              : gk::Format(txt::kTotalFormat, totals.first);
}

TableView::TableView(gk::ModuleGraphics& graphics, gk::AnimationSlots& slots, SoundHook dealSound)
    : graphics_(graphics), slots_(slots), dealSound_(std::move(dealSound)), queue_(slots) {}

// The sprite key is read from a pixel of the loaded sheet, so the graphics have to be up first.
// The animation slots get the same key, so that flying and resting cards are cut out alike. The
// result is true only when the chip surface was created.
bool TableView::SetUp() {
    spriteKey_ = graphics_.KeyAt(layout::kSpriteKeyPixel.x, layout::kSpriteKeyPixel.y);
    labelKey_ = gk::MakeKey(0);
    slots_.SetSpriteKey(spriteKey_);
    return surface_.Create() == 1;
}

// --- the queue ------------------------------------------------------------------------------

void TableView::Queue(std::function<void()> begin, std::function<void()> end) {
    queue_.Queue(std::move(begin), std::move(end));
}

void TableView::QueuePause(int frames) {
    queue_.QueuePause(frames);
}

void TableView::Step() {
    // The queue goes first, so the marker is drawn after whatever a movement put on the screen in
    // this frame.
    queue_.Step();
    DrawMarker();
}

// --- cards ----------------------------------------------------------------------------------

layout::Point TableView::CardPlace(HandPlace hand, int k) const {
    // The dealer leaves the switch and shares the return below it, which also gives a value
    // outside the enum a place.
    switch (hand) {
        case HandPlace::kSingle:
            return layout::SingleHandCard(k);
        case HandPlace::kHand1:
            return layout::SplitHand1Card(k);
        case HandPlace::kHand2:
            return layout::SplitHand2Card(k);
        case HandPlace::kDealer:
            break;
    }
    return layout::DealerCard(k);
}

int TableView::CardsShown(HandPlace hand) const {
    return static_cast<int>(Shown(hand).size());
}

const std::vector<gk::Card>& TableView::Shown(HandPlace hand) const {
    return shown_[static_cast<std::size_t>(hand)];
}

void TableView::DrawCard(layout::Point at, const gk::Card& card) {
    const layout::Point face = CardSprite(card);
    graphics_.screen.DrawFixed(at.x, at.y, graphics_.data, face.x, face.y, layout::kCard.width,
                               layout::kCard.height, spriteKey_);
}

void TableView::DrawCardBack(layout::Point at) {
    graphics_.screen.DrawFixed(at.x, at.y, graphics_.data, layout::kCardBack.x, layout::kCardBack.y,
                               layout::kCard.width, layout::kCard.height, spriteKey_);
}

// Draws the first count cards, but never more than the hand holds. QueueCollect uses a smaller
// count to leave out the card that is being taken away.
void TableView::RedrawHand(HandPlace hand, int count) {
    const auto& cards = Shown(hand);
    for (int k = 0; k < count && k < static_cast<int>(cards.size()); ++k)
        DrawCard(CardPlace(hand, k), cards[static_cast<std::size_t>(k)]);
}

void TableView::RestoreHandArea(HandPlace hand, int count) {
    // A count of 0 would ask for the place of card -1 below, so it ends here.
    if (count <= 0)
        return;
    const layout::Point first = CardPlace(hand, 0), last = CardPlace(hand, count - 1);
    // Cards of a hand may step up or down, so the top and bottom come from whichever end lies
    // higher or lower. Across, the area runs from the first card to the right edge of the last,
    // which needs the last card not to lie left of the first.
    const int top = std::min(first.y, last.y);
    const int bottom = std::max(first.y, last.y) + layout::kCard.height;
    graphics_.screen.RestoreArea(first.x, top, last.x + layout::kCard.width - first.x,
                                 bottom - top);
}

// The label hangs on the last card shown, so it moves with each new card and the old one has to be
// erased first. It reads shown_, so callers update the hand before they call it.
void TableView::WriteLabel(HandPlace hand) {
    EraseLabel(hand);
    const auto& cards = Shown(hand);
    const std::string text = HandLabel(cards, IsSplitHand(hand));
    if (text.empty())
        return;
    layout::Point at = CardPlace(hand, static_cast<int>(cards.size()) - 1);
    at.x += layout::kLabelOffsetX;
    // With one open card and the face-down card on the table, the label takes its own fixed place
    // instead of the one beside the open card.
    if (hand == HandPlace::kDealer && holeShown_ && cards.size() == 1)
        at = layout::kDealerLabelAfterHole;
    gk::ScreenBuffer& screen = graphics_.screen;
    // The box starts 4 pixels left of the text and is 7 wider than it, which leaves 3 on the
    // right: a text of 20 pixels gets a box of 27. It cannot be wider than the strip it is copied
    // from.
    const int width =
        std::min(screen.TextWidth(text, graphics_.font) + 7, layout::kLabelStripSize.width);
    const gk::ScreenRect box{at.x - 4, at.y - 1, width, layout::kLabelStripSize.height};
    screen.DrawFixed(box.x, box.y, graphics_.data, layout::kLabelStrip.x, layout::kLabelStrip.y,
                     box.width, box.height, labelKey_);
    // The strip is cut to the text, so its left edge closes the box on the right too.
    screen.DrawFixed(box.x + box.width - 1, box.y, graphics_.data, layout::kLabelStrip.x,
                     layout::kLabelStrip.y, 1, box.height, labelKey_);
    screen.DrawText(text, at.x, at.y, graphics_.font, graphics_.font.Key());
    // The exact box is kept because its width depends on the text; EraseLabel restores just this
    // area.
    labels_[static_cast<std::size_t>(hand)] = box;
}

// Resetting the record makes a second call harmless: without a box nothing is restored. Callers
// can therefore erase without asking whether a label is there.
void TableView::EraseLabel(HandPlace hand) {
    auto& label = labels_[static_cast<std::size_t>(hand)];
    if (label)
        graphics_.screen.RestoreArea(label->x, label->y, label->width, label->height);
    label.reset();
}

// A null card flies as a card back. The dealer flag changes only the vertical leaving value; the
// horizontal values are the same for both sides.
void TableView::StartFlight(const gk::Card* card, layout::Point to, bool dealer) {
    const layout::Point sprite = card != nullptr ? CardSprite(*card) : layout::kCardBack;
    const gk::FlightAxis x{layout::kShoe.x, to.x, kFlightX, kFlightX};
    const gk::FlightAxis y{layout::kShoe.y, to.y, dealer ? kLeaveDealerY : kLeavePlayerY, kArriveY};
    slots_.StartFlight(graphics_.data, sprite.x, sprite.y, x, y, layout::kCard.width,
                       layout::kCard.height, kDealFrames, 0);
}

// The place is found when the movement begins, not when it is queued, because deals queued earlier
// add cards first. Two deals queued for an empty hand thus land at places 0 and 1. The shared
// pointer carries the place from the begin part to the end part, which are separate closures.
void TableView::QueueDeal(HandPlace hand, const gk::Card& card) {
    auto place = std::make_shared<layout::Point>();
    Queue(
        [this, hand, card, place] {
            EraseLabel(hand);
            dealSound_(txt::kDealWave);
            *place = CardPlace(hand, CardsShown(hand));
            StartFlight(&card, *place, hand == HandPlace::kDealer);
        },
        [this, hand, card, place] {
            DrawCard(*place, card);
            // The card counts as shown only once it has landed. The label is written after this so
            // that its total includes the card.
            shown_[static_cast<std::size_t>(hand)].push_back(card);
            WriteLabel(hand);
        });
}

// The face-down card never enters shown_; only holeShown_ records it, so it adds nothing to the
// total or to CardsShown. The flag is set before WriteLabel because the label's place depends on
// it.
void TableView::QueueHoleCard() {
    Queue(
        [this] {
            EraseLabel(HandPlace::kDealer);
            dealSound_(txt::kDealWave);
            StartFlight(nullptr, layout::kHoleCard, true);
        },
        [this] {
            DrawCardBack(layout::kHoleCard);
            holeShown_ = true;
            WriteLabel(HandPlace::kDealer);
        });
}

void TableView::QueueSplitCards() {
    Queue(
        [this] {
            // Both parts test for exactly two cards, so with any other count neither the screen
            // nor the records change.
            const auto& single = Shown(HandPlace::kSingle);
            if (single.size() != 2)
                return;
            EraseLabel(HandPlace::kSingle);
            // Both cards leave the background before either sprite starts, otherwise a copy would
            // stay behind at the old place.
            RestoreHandArea(HandPlace::kSingle, 2);
            const layout::Point from0 = layout::SingleHandCard(0),
                                from1 = layout::SingleHandCard(1);
            const layout::Point to1 = layout::SplitHand1Card(0), to2 = layout::SplitHand2Card(0);
            const layout::Point face0 = CardSprite(single[0]), face1 = CardSprite(single[1]);
            slots_.Start(graphics_.data, face0.x, face0.y, from0.x, from0.y, to1.x, to1.y,
                         layout::kCard.width, layout::kCard.height, kSplitFrames, 0);
            slots_.Start(graphics_.data, face1.x, face1.y, from1.x, from1.y, to2.x, to2.y,
                         layout::kCard.width, layout::kCard.height, kSplitFrames, 0);
        },
        [this] {
            auto& single = shown_[static_cast<std::size_t>(HandPlace::kSingle)];
            if (single.size() != 2)
                return;
            // Each card is copied to its new hand before the single hand is cleared, since single
            // refers to the stored vector itself.
            shown_[static_cast<std::size_t>(HandPlace::kHand1)] = {single[0]};
            shown_[static_cast<std::size_t>(HandPlace::kHand2)] = {single[1]};
            single.clear();
            RedrawHand(HandPlace::kHand1, 1);
            RedrawHand(HandPlace::kHand2, 1);
            WriteLabel(HandPlace::kHand1);
            WriteLabel(HandPlace::kHand2);
        });
}

// The movements are laid out from the cards shown at the moment of the call, not when they run. A
// deal still waiting in the queue would not be counted, so the cards should have landed before
// this is called.
void TableView::QueueCollect() {
    Queue([this] {
        for (int h = 0; h < kHandPlaces; ++h) EraseLabel(static_cast<HandPlace>(h));
    });
    if (holeShown_ && CardsShown(HandPlace::kDealer) <= 1) {
        Queue(
            [this] {
                graphics_.screen.RestoreArea(layout::kHoleCard.x, layout::kHoleCard.y,
                                             layout::kCard.width, layout::kCard.height);
                // The open card is drawn again because restoring the area of the face-down card
                // may cut into it.
                RedrawHand(HandPlace::kDealer, 1);
                slots_.Start(graphics_.data, layout::kCardBack.x, layout::kCardBack.y,
                             layout::kHoleCard.x, layout::kHoleCard.y, layout::kDiscard.x,
                             layout::kDiscard.y, layout::kCard.width, layout::kCard.height,
                             kDealFrames, 0);
            },
            [this] { holeShown_ = false; });
    }
    const HandPlace order[] = {HandPlace::kDealer, HandPlace::kSingle, HandPlace::kHand1,
                               HandPlace::kHand2};
    for (HandPlace hand : order) {
        // Cards leave from the last to the first, in step with pop_back at the end of each
        // movement. For three cards k runs 2, 1, 0, and when a movement begins the hand holds
        // exactly k + 1 cards, so index k is valid.
        for (int k = CardsShown(hand) - 1; k >= 0; --k) {
            Queue(
                [this, hand, k] {
                    // The area of all k + 1 cards is restored and only the first k are drawn
                    // again, which takes card k off the table and repairs the ones it overlapped.
                    RestoreHandArea(hand, k + 1);
                    if (hand == HandPlace::kDealer && k == 0 && holeShown_)
                        holeShown_ = false;
                    RedrawHand(hand, k);
                    const layout::Point from = CardPlace(hand, k);
                    const layout::Point face = CardSprite(Shown(hand)[static_cast<std::size_t>(k)]);
                    slots_.Start(graphics_.data, face.x, face.y, from.x, from.y, layout::kDiscard.x,
                                 layout::kDiscard.y, layout::kCard.width, layout::kCard.height,
                                 kCollectFrames, 0);
                },
                [this, hand] { shown_[static_cast<std::size_t>(hand)].pop_back(); });
        }
    }
    Queue([this] { holeShown_ = false; });
}

// Each area is restored before its vector is cleared, because the card count gives the size of the
// area. The queue is cleared as well, so that movements of the old round do not add cards to the
// new one. Chip stacks are left alone; ClearStacks removes those.
void TableView::ClearHands() {
    for (int h = 0; h < kHandPlaces; ++h) {
        const auto hand = static_cast<HandPlace>(h);
        EraseLabel(hand);
        RestoreHandArea(hand, CardsShown(hand));
        shown_[static_cast<std::size_t>(h)].clear();
    }
    if (holeShown_)
        graphics_.screen.RestoreArea(layout::kHoleCard.x, layout::kHoleCard.y, layout::kCard.width,
                                     layout::kCard.height);
    holeShown_ = false;
    queue_.Clear();
    slots_.ClearAll();
}

// --- chips ----------------------------------------------------------------------------------

layout::Point TableView::StackBase(int stack) const {
    const layout::StackBases& bases = split_ ? layout::kStacksSplit : layout::kStacksNoSplit;
    const layout::Point spots[kStacks / 2] = {bases.stake1,  bases.double1,    bases.stake2,
                                              bases.double2, bases.insurance1, bases.insurance2};
    // Stacks from 6 on are winnings and share the spot of their stake, moved down. Stack 8 gives 8
    // % 6 = 2, the place of stake2, lowered by kWinningsBelow.
    layout::Point base = spots[stack % (kStacks / 2)];
    if (stack >= kStacks / 2)
        base.y += layout::kWinningsBelow;
    return base;
}

// The area comes from drawnAt_ and not from StackBase, since the split setting may have changed
// after the stack was drawn. Its size depends on the amount, so the amount is set to 0 only after
// the area is restored.
void TableView::EraseStack(int stack) {
    double& amount = stacks_[static_cast<std::size_t>(stack)];
    if (amount > 0) {
        const StackBox box = StackBounds(drawnAt_[static_cast<std::size_t>(stack)], amount);
        graphics_.screen.RestoreArea(box.x, box.y, box.width, box.height);
    }
    amount = 0;
    // Neighbouring stacks may have lost a corner.
    for (int other = 0; other < kStacks; ++other) {
        const double a = stacks_[static_cast<std::size_t>(other)];
        if (other != stack && a > 0)
            DrawStack(graphics_.screen, graphics_.data, spriteKey_,
                      drawnAt_[static_cast<std::size_t>(other)], other, a, jitter_);
    }
}

// Replaces whatever the stack showed. A stack number out of range is ignored, and a negative
// amount is stored as 0 and draws nothing. The place is recorded even for 0, so drawnAt_ follows
// the current split setting.
void TableView::PlaceStack(int stack, double amount) {
    if (stack < 0 || stack >= kStacks)
        return;
    EraseStack(stack);
    const layout::Point base = StackBase(stack);
    stacks_[static_cast<std::size_t>(stack)] = amount > 0 ? amount : 0;
    drawnAt_[static_cast<std::size_t>(stack)] = base;
    if (amount > 0)
        DrawStack(graphics_.screen, graphics_.data, spriteKey_, base, stack, amount, jitter_);
}

void TableView::StartSlide(int stack, double amount, layout::Point from, layout::Point to) {
    // The chip surface holds one cell for each stack number, side by side, so stack 3 is read from
    // x = 3 * kCellWidth. Slides of different stacks therefore do not share a picture.
    surface_.Draw(stack, amount, graphics_.data, spriteKey_, jitter_);
    slots_.Start(surface_.Image(), stack * ChipSurface::kCellWidth, 0, from.x, from.y, to.x, to.y,
                 ChipSurface::kCellWidth, ChipSurface::kCellHeight, kStackFrames, 0);
}

void TableView::QueueStackAway(int stack, layout::Point to) {
    Queue([this, stack, to] {
        // The amount is read when the slide begins, so changes queued earlier count. It has to be
        // saved before EraseStack, which sets it to 0. No end part is needed, as the stack stays
        // empty.
        const double amount = StackAmount(stack);
        if (amount <= 0)
            return;
        const layout::Point from = CellAt(drawnAt_[static_cast<std::size_t>(stack)]);
        EraseStack(stack);
        StartSlide(stack, amount, from, to);
    });
}

// Here the amount is fixed when the slide is queued, and 0 or less queues nothing. The stack gets
// its amount only on arrival, so until then StackAmount still gives the old value.
void TableView::QueueStackIn(int stack, double amount, layout::Point from) {
    if (amount <= 0)
        return;
    Queue(
        [this, stack, amount, from] { StartSlide(stack, amount, from, CellAt(StackBase(stack))); },
        [this, stack, amount] { PlaceStack(stack, amount); });
}

void TableView::QueueStackToDealer(int stack) {
    QueueStackAway(stack, layout::kDealerSide);
}

void TableView::QueueStackToTray(int stack) {
    QueueStackAway(stack, layout::kPlayerTray);
}

void TableView::QueueStackFromDealer(int stack, double amount) {
    QueueStackIn(stack, amount, layout::kDealerSide);
}

void TableView::QueueStackFromTray(int stack, double amount) {
    QueueStackIn(stack, amount, layout::kPlayerTray);
}

// Slides from where the stack was drawn to where StackBase puts it now, so SetSplitPlaces(true)
// has to be in force before this movement begins. The shared amount outlives EraseStack, which
// clears the stored one, and lets the end part place the same value again.
void TableView::QueueStackToSplitPlace(int stack) {
    auto amount = std::make_shared<double>(0);
    Queue(
        [this, stack, amount] {
            *amount = StackAmount(stack);
            if (*amount <= 0)
                return;
            const layout::Point from = CellAt(drawnAt_[static_cast<std::size_t>(stack)]);
            EraseStack(stack);
            StartSlide(stack, *amount, from, CellAt(StackBase(stack)));
        },
        [this, stack, amount] { PlaceStack(stack, *amount); });
}

void TableView::ClearStacks() {
    for (int s = 0; s < kStacks; ++s) EraseStack(s);
}

// --- fields and marker ----------------------------------------------------------------------

void TableView::ShowMoney(double amount) {
    gk::ScreenBuffer& screen = graphics_.screen;
    // The old figure is wiped first, since the new text covers only its own letters and a shorter
    // amount would leave digits behind.
    screen.RestoreArea(layout::kMoneyField.x, layout::kMoneyField.y, layout::kMoneyFieldSize.width,
                       layout::kMoneyFieldSize.height);
    screen.DrawText(gk::Format(txt::kMoneyFormat, amount), layout::kMoneyField.x,
                    layout::kMoneyField.y, graphics_.font, graphics_.font.Key());
}

void TableView::DrawMarker() {
    if (marker_ != 1 && marker_ != 2)
        return;
    // Height and picture run from the same step but wrap separately. At frame 7 the step is 7 / 3
    // = 2, which gives height 6 and picture 2 % kMarkerFrames. The frame count is not reset when
    // the marker changes hands, so the bounce carries on where it was.
    const int step = markerFrames_ / kFramesPerMarkerStep;
    ++markerFrames_;
    const int h = kMarkerHeights[step % kMarkerHeightCount];
    const layout::Point frame = layout::MarkerFrame(step % layout::kMarkerFrames);
    const layout::Point at = marker_ == 1 ? layout::kMarkerHand1 : layout::kMarkerHand2;
    graphics_.screen.DrawSprite(at.x, at.y - h, graphics_.data, frame.x, frame.y,
                                layout::kMarker.width, layout::kMarker.height, spriteKey_);
}

void TableView::DrawStillMarker(int hand) {
    // Any value other than 1 takes the place of hand 2.
    const layout::Point at = hand == 1 ? layout::kMarkerHand1 : layout::kMarkerHand2;
    const layout::Point frame = layout::MarkerFrame(0);
    graphics_.screen.DrawFixed(at.x, at.y, graphics_.data, frame.x, frame.y, layout::kMarker.width,
                               layout::kMarker.height, spriteKey_);
}

// Restores both places whichever marker was drawn, so callers need not remember the hand.
void TableView::EraseStillMarkers() {
    for (layout::Point at : {layout::kMarkerHand1, layout::kMarkerHand2})
        graphics_.screen.RestoreArea(at.x, at.y, layout::kMarker.width, layout::kMarker.height);
}

}  // namespace bj
