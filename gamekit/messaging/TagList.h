// One message: an ordered list of (name, value) texts and its text form.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gamekit/messaging/ByteSearch.h"
#include "gamekit/messaging/MessageBuffer.h"

namespace gk {

// True when both texts have the same length and, position by position, the two bytes are
// equal once bit 0x20 is set in both (so letters match regardless of case; the same folding
// also pairs a few punctuation bytes, e.g. "@" with "`", "[" with "{", and 0x00 with 0x20).
// Inline: lookups compare a name with nearly every tag they pass.
inline bool EqualsNoCase(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = a.size();
    if (n != b.size()) {
        return false;
    }
    // Two bytes match when they differ at most in bit 0x20. Eight (or four) bytes at a time;
    // the last such piece overlaps the one before it rather than leaving a tail of bytes.
    const char* x = a.data();
    const char* y = b.data();
    const auto differ8 = [&](std::size_t i) {
        std::uint64_t u = 0, v = 0;
        std::memcpy(&u, x + i, 8);
        std::memcpy(&v, y + i, 8);
        return ((u ^ v) & ~std::uint64_t{0x2020202020202020}) != 0;
    };
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (differ8(i)) {
                return false;
            }
        }
        return !differ8(n - 8);
    }
    if (n >= 4) {
        std::uint32_t u = 0, v = 0, s = 0, t = 0;
        std::memcpy(&u, x, 4);
        std::memcpy(&v, y, 4);
        std::memcpy(&s, x + n - 4, 4);
        std::memcpy(&t, y + n - 4, 4);
        return (((u ^ v) | (s ^ t)) & ~std::uint32_t{0x20202020}) == 0;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (((static_cast<unsigned char>(x[i]) ^ static_cast<unsigned char>(y[i])) & ~0x20U) != 0) {
            return false;
        }
    }
    return true;
}

class TagList;

// Where a tag's two texts are in its list's store; a store is kept below 4 GiB, so the
// places fit 32 bits and the sizes leave the top values free for the list's marks.
struct TagPlaces {
    std::uint32_t nameAt;
    std::uint32_t nameSize;
    std::uint32_t valueAt;
    std::uint32_t valueSize;
};

// Tags composed ahead, as a list's store keeps them ("name=value&" each), for messages that
// send the same few tags often (a card's): a list appends them with one copy.
struct ComposedPairs {
    static constexpr std::size_t kMaxPairs = 4;
    static constexpr std::size_t kMaxBytes = 32;

    constexpr ComposedPairs() = default;
    // Too many pairs or bytes: std::length_error (a compile error where built as a constant).
    constexpr ComposedPairs(
        std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
        for (const auto& [name, value] : pairs) {
            const std::size_t used = size + name.size() + value.size() + 2;
            if (count == kMaxPairs || used > kMaxBytes) {
                throw std::length_error("ComposedPairs: too many pairs or bytes");
            }
            char* out = text + size;
            for (const char c : name) {
                *out++ = c;
            }
            *out++ = '=';
            for (const char c : value) {
                *out++ = c;
            }
            *out = '&';
            const auto n = static_cast<std::uint32_t>(name.size());
            places[count] =
                TagPlaces{size, n, size + n + 1, static_cast<std::uint32_t>(value.size())};
            ++count;
            size = static_cast<std::uint8_t>(used);
        }
    }

    char text[kMaxBytes] = {};  // the pairs, then zeros
    std::uint8_t size = 0;
    std::uint8_t count = 0;
    // Each pair's places, from the start of `text`: a list adds where the text goes.
    TagPlaces places[kMaxPairs] = {};
};

// Bytes the encoder does not copy as they are.
using EncodeSpecials = ByteSet<' ', '%', '&', '+', '='>;
// Bytes a stored pair may not hold, besides its own "=" and "&", for the store to be the
// message's text exactly as a peer receives it: those the encoder changes (" ", "%", "&",
// "+", "="), the zero byte, which ends a text on its way, and, because they are found with
// fewer instructions together, the rest of " " .. "+". Numbers, names and the other texts
// the games send have none of these; a message that has one is merely sent as its text.
struct NotPlainBytes {
    static constexpr bool Contains(unsigned char c) {
        return c == '\0' || c == '=' || (c >= ' ' && c <= '+');
    }
#if defined(__SSE2__)
    static __m128i BlockHits(__m128i bytes) noexcept {
        const __m128i fromSpace = _mm_sub_epi8(bytes, _mm_set1_epi8(' '));
        const __m128i inRange =
            _mm_cmpeq_epi8(_mm_min_epu8(fromSpace, _mm_set1_epi8('+' - ' ')), fromSpace);
        const __m128i zero = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
        const __m128i equals = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('='));
        return _mm_or_si128(inRange, _mm_or_si128(zero, equals));
    }
#endif
};

// A name and a value, both owned texts of any length (empty allowed). Plain bytes, no
// character-set conversion. Copying a Tag copies only the two texts, never its place in a
// list: assigning to a tag inside a list keeps it where it is.
//
// Every tag the list hands out (Append, Find, First, Next, ValueOf, and the endpoint's
// accessors) has its texts in name() and value(), and SetName/SetValue change them there.
// Inside the list a tag not handed out yet keeps its texts in the list's text store instead;
// readers that only compare or parse go through the list's views (NameText, ValueText,
// Locate), which are right either way and never copy the texts out.
class Tag {
  public:
    Tag() = default;
    Tag(std::string_view n, std::string_view v) : name_(n), value_(v) {}
    Tag(const Tag& other) : name_(other.name_), value_(other.value_) {}
    Tag(Tag&& other) noexcept : name_(std::move(other.name_)), value_(std::move(other.value_)) {}
    Tag& operator=(const Tag& other) {
        name_ = other.name_;
        value_ = other.value_;
        return *this;
    }
    Tag& operator=(Tag&& other) noexcept {
        name_ = std::move(other.name_);
        value_ = std::move(other.value_);
        return *this;
    }
    ~Tag() = default;

    const std::string& name() const noexcept { return name_; }
    const std::string& value() const noexcept { return value_; }
    void SetName(std::string_view name) { name_.assign(name); }
    void SetValue(std::string_view value) { value_.assign(value); }

  private:
    std::string name_;
    std::string value_;

    friend class TagList;
    friend class Endpoint;
    using Places = TagPlaces;
    // Marks in nameSize: the tag has been handed out (its texts are name_ and value_); the
    // node ends a chunk and the list goes on in the next one; the node is the first after
    // the list's last tag. A walk tests them only where a size does not match.
    static constexpr std::uint32_t kHandedOut = 0xFFFFFFFD;
    static constexpr std::uint32_t kBridge = 0xFFFFFFFE;
    static constexpr std::uint32_t kEnd = 0xFFFFFFFF;
    bool Stored() const noexcept { return places_.nameSize < kHandedOut; }

    Places places_{0, kEnd, 0, 0};
    // The node's position among its list's nodes, fixed when the node is made (a bridge:
    // the position the next chunk starts at).
    std::uint32_t index_ = 0;
};

// An ordered sequence of tags that owns them. Order is the order of appending; names need
// not be unique; every lookup returns the first match (EqualsNoCase) from its start.
//
// Pointers to tags stay valid until the list is cleared or destroyed (appending never moves
// a tag), which the endpoint relies on for its cursor and last-tag pointers. Moving a list
// moves its tags with it (their addresses do not change).
//
// Handing a tag out fills its strings, also through a const list: a list is not to be read
// from several threads at once.
class TagList {
  public:
    TagList() = default;
    TagList(const TagList& other);
    TagList(TagList&& other) noexcept;
    TagList& operator=(const TagList& other);
    TagList& operator=(TagList&& other) noexcept;
    ~TagList() = default;

    // Adds a new tag holding copies of both texts at the end; returns the new tag.
    Tag* Append(std::string_view name, std::string_view value);

    // The first tag at or after `start` (nullptr = the first tag) whose name equals `name`
    // by EqualsNoCase; nullptr if there is none. `start` must be a tag of this list.
    Tag* Find(std::string_view name, Tag* start = nullptr);
    const Tag* Find(std::string_view name, const Tag* start = nullptr) const;

    // The tag after `tag`, or nullptr (also for a nullptr argument).
    Tag* Next(Tag* tag) { return Opened(After(tag)); }
    const Tag* Next(const Tag* tag) const { return Opened(After(tag)); }

    // The first tag, or nullptr for an empty list.
    Tag* First() { return Opened(Head()); }
    const Tag* First() const { return Opened(Head()); }

    // The value of Find(name), or nullptr when there is no such tag.
    const std::string* ValueOf(std::string_view name) const;

    // Views of a tag's texts, valid until the list or the tag changes. No copy is made.
    std::string_view NameText(const Tag& tag) const noexcept;
    std::string_view ValueText(const Tag& tag) const noexcept;
    // Find without handing the tag out: the result is for NameText/ValueText and as a start.
    const Tag* Locate(std::string_view name, const Tag* start = nullptr) const noexcept;
    // The value of Locate(name) as a view, or none.
    std::optional<std::string_view> ValueTextOf(std::string_view name) const noexcept;

    // Frees all tags; the list is empty. Every Tag* into the list becomes invalid. The
    // storage of the tags is kept for the next ones, so a list reused for message after
    // message stops allocating once it has held its largest.
    void Clear() noexcept;

    std::size_t Size() const noexcept {
        // free_ is past the last tag: it enters a chunk only to fill its first node.
        return free_ != first_ ? std::size_t{free_[-1].index_} + 1 : 0;
    }
    bool Empty() const noexcept { return free_ == first_; }

    // The encoded message: name "=" value pairs joined by "&", a space as "+", and each of
    // "%", "&", "+", "=" as "%" and two upper-case hex digits. The text is zero-terminated
    // (c_str(); the terminator is not counted in size()). The buffer is obtained with one
    // allocation sized for the worst case, 3 * sum(len(name) + len(value) + 2) + 1 bytes.
    // std::nullopt only when that memory cannot be obtained.
    std::optional<std::string> Encode() const;
    // The same text into `out`, replacing its content and reusing its buffer (it grows to
    // the worst case only when that is larger than its capacity). False, and `out` empty,
    // only when that memory cannot be obtained.
    bool EncodeTo(std::string& out) const;
    // The same text, zero-terminated, in `buffer` (grown to the worst case plus the
    // terminator only when that is larger than it is); a view of it without the terminator,
    // valid until the buffer is used again. None when that memory cannot be obtained.
    std::optional<std::string_view> EncodeInto(MessageBuffer& buffer) const;

    // Appends the tags decoded from `text` (the list is not cleared first) and returns how
    // many were appended. Exactly the bytes of `text` are read (a zero byte inside is an
    // ordinary byte; the caller cuts the text at its terminator). Any text decodes to some
    // list. A "%" with fewer than two bytes after it inside its field (name or value) is
    // kept literally together with what follows it in that field; nothing past the end of a
    // field is ever read.
    int Decode(std::string_view text);

    // Same tags (names and values compared exactly) in the same order.
    friend bool operator==(const TagList& a, const TagList& b) noexcept;

    // Whether the text form of the list is its store as it is: composed of plain texts only
    // (no NotPlainBytes), no tag handed out.
    bool IsPlain() const noexcept {
        // Composed, each pair holds its "=" and "&": any further one of those bytes is in a text.
        return composed_ && CountPadded<NotPlainBytes>(store_.get(), storeSize_) == 2 * Size();
    }
    // Whether a peer decoding the list's text form gets exactly its tags, with their texts
    // where the store has them: composed (nothing decoded, handed out or stored apart; its
    // texts may hold bytes the encoder escapes, which decoding gives back), and no text
    // holds a zero byte (a text form ends at its first).
    bool CanHandOver() const noexcept {
        return composed_ &&
               (storeSize_ == 0 || std::memchr(store_.get(), 0, storeSize_) == nullptr);
    }
    // At most this many bytes are in the text form of a list that CanHandOver: the store,
    // each byte escaped.
    std::size_t HandOverTextBound() const noexcept { return 3 * storeSize_; }
    // For an `other` that CanHandOver (not checked again here), what Decode(other's text
    // form) appends, without writing or scanning that text: its store is copied and its tags
    // keep their places in it.
    void AppendHandedOver(const TagList& other);

  private:
    friend class Endpoint;

    // The appending and walking the endpoint does on its own lists, without handing tags
    // out (their texts stay in the store).
    Tag* Add(std::string_view name, std::string_view value) {
        // The pair goes in as the text form has it, "name=value&": a list composed of plain
        // texts is then its own encoding. Both texts are copied after the one check for
        // room: the store may move only there.
        const std::size_t n = name.size();
        const std::size_t v = value.size();
        char* const at = StoreRoom(n + v + 2);
        char* const equals = CopyRun(at, name.data(), n);
        *equals = '=';
        *CopyRun(equals + 1, value.data(), v) = '&';
        const std::size_t nameAt = storeSize_;
        storeSize_ += n + v + 2;
        return KeepStored(nameAt, n, nameAt + n + 1, v);
    }
    void SetValue(Tag& tag, std::string_view value);
    // Add for each of the pairs, in order; the last tag added, or nullptr for no pairs.
    Tag* AddComposed(const ComposedPairs& pairs);
    Tag* AddComposedOneByOne(const ComposedPairs& pairs);
    // Add(name, value), then AddComposed(pairs), with one check for room: a card's label and
    // its pairs. The last tag added.
    Tag* AddThenComposed(std::string_view name, std::string_view value, const ComposedPairs& pairs);
    // Exchanges the tags and the store with other (the store kept from before it last
    // grew stays with each list).
    void SwapContents(TagList& other) noexcept;
    Tag* Head() const noexcept { return free_ != first_ ? first_ : nullptr; }
    // The tag after `tag` (a tag of this list, or nullptr), or nullptr.
    Tag* After(const Tag* tag) const noexcept {
        if (tag == nullptr) {
            return nullptr;
        }
        Tag* const next = const_cast<Tag*>(tag + 1);
        const std::uint32_t mark = next->places_.nameSize;
        if (mark < Tag::kBridge) {
            return next;
        }
        return mark == Tag::kEnd ? nullptr : Across(*next);
    }
    // The first node of the chunk after a bridge.
    Tag* Across(const Tag& bridge) const noexcept {
        return chunks_[bridge.index_ / kChunkTags].get();
    }

    // Locate from `node` on: a tag, or the node after one (the end or a bridge there).
    const Tag* LocateAt(std::string_view name, const Tag* node) const noexcept;
    // The node after a tag, for LocateAt.
    static const Tag* NodeAfter(const Tag* tag) noexcept { return tag + 1; }
    // LocateAt for a name whose size is below the marks; `sameText` compares it with a
    // stored name of its size.
    template <typename SameText>
    const Tag* FirstNamed(std::string_view name, const Tag* node, SameText sameText) const noexcept;
    // LocateAt tag by tag from `tag` (nullptr: none), and from any node: the rare cases
    // (a mark, a tag handed out, a name as long as the marks) out of line.
    const Tag* LocateFrom(std::string_view name, const Tag* tag) const noexcept;
    const Tag* LocateFromMark(std::string_view name, const Tag* node) const noexcept;

    // Moves a stored tag's texts into its name and value; the tag itself (or nullptr).
    Tag* Opened(Tag* tag) const;
    const Tag* Opened(const Tag* tag) const { return Opened(const_cast<Tag*>(tag)); }

    // The last tag, or nullptr for an empty list.
    Tag* Tail() const noexcept { return free_ != first_ ? free_ - 1 : nullptr; }
    // Appends the next free node (one kept from before the last Clear, or a new one) with
    // the places given; the node after it is marked as the end.
    Tag* Keep(const Tag::Places& places) {
        if (free_ == chunkEnd_) {
            NextChunk();
        }
        Tag* const tag = free_++;
        tag->places_ = places;
        free_->places_.nameSize = Tag::kEnd;
        return tag;
    }
    // Makes free_ the first node of the next chunk (a new one if none is kept), its bridge
    // pointing there.
    void NextChunk();
    // Appends a tag whose two texts are at the places given in the store.
    Tag* KeepStored(std::size_t nameAt, std::size_t nameSize, std::size_t valueAt,
                    std::size_t valueSize) {
        // Every place is inside the store, which stays below 4 GiB (GrowStore).
        return Keep(Tag::Places{
            static_cast<std::uint32_t>(nameAt), static_cast<std::uint32_t>(nameSize),
            static_cast<std::uint32_t>(valueAt), static_cast<std::uint32_t>(valueSize)});
    }
    // A decoded field: its place in the store, and whether it holds "+" or "%".
    struct Field {
        std::size_t at;
        std::size_t size;
        bool special;
    };
    // Decodes the escaped fields in place, then appends the tag.
    void KeepEscaped(Field name, Field value);
    // Room for `more` bytes at the end of the store, and kStorePadding readable bytes after
    // them (the decoder reads whole blocks). The store's end; texts already in the store
    // stay where they are in it, but the store itself may move.
    char* StoreRoom(std::size_t more) {
        if (more + kSearchBlock > storeCapacity_ - storeSize_) {
            GrowStore(more);
        }
        return store_.get() + storeSize_;
    }
    void GrowStore(std::size_t more);
    // Copies `text` to the end of the store; its position there.
    std::size_t Store(std::string_view text);
    // The encoded text at `out`, which has room for the worst case; the end of the text.
    char* WriteEncoded(char* out) const noexcept;
    // 3 * sum(len(name) + len(value) + 2), or none when that does not fit a size_t.
    std::optional<std::size_t> WorstCase() const noexcept;

    // The nodes, in chunks that never move, kept across Clear: tag i is node i % kChunkTags
    // of chunks_[i / kChunkTags], so the next one follows without a link. Each chunk has
    // one node more, its bridge; the node after the last tag is marked kEnd.
    static constexpr std::size_t kChunkTags = 32;
    std::vector<std::unique_ptr<Tag[]>> chunks_;
    Tag* first_ = nullptr;     // the first node of chunks_[0]
    Tag* free_ = nullptr;      // the node the next tag goes in (first_: the list is empty)
    Tag* chunkEnd_ = nullptr;  // the bridge of free_'s chunk
    // The texts of stored tags, back to back; kept across Clear like the nodes.
    std::unique_ptr<char[]> store_;
    std::size_t storeSize_ = 0;
    std::size_t storeCapacity_ = 0;
    std::unique_ptr<char[]> retired_;  // the store before it last grew
    // The store holds every tag, in order, as "name=value&", and nothing else: when no text
    // holds one of NotPlainBytes the encoded list is the store less its last "&". Cleared
    // by anything else that writes the store (decoding, a value stored apart) and by handing
    // a tag out.
    mutable bool composed_ = true;
};

// The lookups, inline: a message is searched for nearly every tag read from it.

inline std::string_view TagList::NameText(const Tag& tag) const noexcept {
    return tag.Stored() ? std::string_view(store_.get() + tag.places_.nameAt, tag.places_.nameSize)
                        : std::string_view(tag.name_);
}

inline std::string_view TagList::ValueText(const Tag& tag) const noexcept {
    return tag.Stored()
               ? std::string_view(store_.get() + tag.places_.valueAt, tag.places_.valueSize)
               : std::string_view(tag.value_);
}

// The first 1..8 bytes of a text as the low bytes of a number, the rest zero, without a call.
inline std::uint64_t LoadUpToEight(const char* p, std::size_t n) noexcept {
    if (n >= 4) {
        std::uint32_t low = 0, high = 0;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);  // overlaps low where n < 8, with the same bytes
        return low | (std::uint64_t{high} << (8 * (n - 4)));
    }
    const auto byte = [p](std::size_t i) {
        return std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    };
    return byte(0) | byte(n / 2) | byte(n - 1);
}

// Forced inline: it is LocateAt's loop, split out only to be written once for both kinds of
// names (the compiler would otherwise keep it apart as a cold call).
template <typename SameText>
[[gnu::always_inline]] inline const Tag* TagList::FirstNamed(std::string_view name, const Tag* node,
                                                             SameText sameText) const noexcept {
    // Node after node: the size is the one field read where it does not match; the marks
    // are looked at only where it is one of them, and all but the end's out of line.
    const auto n = static_cast<std::uint32_t>(name.size());
    for (const Tag* t = node;; ++t) {
        const std::uint32_t size = t->places_.nameSize;
        if (size == n) {
            if (sameText(*t)) {
                return t;
            }
        } else if (size >= Tag::kHandedOut) {
            return size == Tag::kEnd ? nullptr : LocateFromMark(name, t);
        }
    }
}

inline const Tag* TagList::Locate(std::string_view name, const Tag* start) const noexcept {
    // An empty list that has nodes has its end mark at the first.
    const Tag* const node = start != nullptr ? start : first_;
    return node != nullptr ? LocateAt(name, node) : nullptr;
}

inline const Tag* TagList::LocateAt(std::string_view name, const Tag* node) const noexcept {
    const std::size_t n = name.size();
    const char* const store = store_.get();
    if constexpr (std::endian::native == std::endian::little) {
        if (n - 1 < 8) {
            // A name of one to eight bytes is compared with a stored name in one load of
            // eight bytes, both folded as EqualsNoCase folds them: the store has readable
            // padding after its last text.
            constexpr std::uint64_t kFold = 0x2020202020202020;
            const std::uint64_t mask = ~std::uint64_t{0} >> (64 - 8 * n);
            const std::uint64_t key = (LoadUpToEight(name.data(), n) | kFold) & mask;
            return FirstNamed(name, node, [&](const Tag& t) {
                std::uint64_t eight = 0;
                std::memcpy(&eight, store + t.places_.nameAt, 8);
                return ((eight | kFold) & mask) == key;
            });
        }
    }
    if (n >= Tag::kHandedOut) {
        return LocateFromMark(name, node);
    }
    return FirstNamed(name, node, [&](const Tag& t) {
        return EqualsNoCase(std::string_view(store + t.places_.nameAt, n), name);
    });
}

inline std::optional<std::string_view> TagList::ValueTextOf(std::string_view name) const noexcept {
    const Tag* t = Locate(name);
    if (t == nullptr) {
        return std::nullopt;
    }
    return ValueText(*t);
}

}  // namespace gk
