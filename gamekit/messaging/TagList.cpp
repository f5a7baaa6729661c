#include "gamekit/messaging/TagList.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "gamekit/messaging/ByteSearch.h"

namespace gk {

namespace {

constexpr char kHexUpper[] = "0123456789ABCDEF";

// Bytes that end a field ("&", "=") or make it need decoding ("+", "%").
using DecodeStops = ByteSet<'&', '=', '+', '%'>;

// Writes the encoded form of `text` at `out` (at most 3 bytes per input byte) and returns
// the position after it, byte by byte. kPadded: the text is in a tag list's store, which
// has readable bytes after every text; there the plain run up to the first byte that needs
// escaping is found by blocks and copied whole (a text with one such byte, a readable
// sentence with spaces, mostly has more).
template <bool kPadded>
char* EncodeField(char* out, std::string_view text) noexcept {
    const char* p = text.data();
    const char* const end = p + text.size();
    if constexpr (kPadded) {
        const char* const stop = FindFirstOfPadded<EncodeSpecials>(p, end);
        out = CopyRun(out, p, static_cast<std::size_t>(stop - p));
        p = stop;
    }
    for (; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (!EncodeSpecials::kTable.in[c]) {
            *out++ = *p;
        } else if (c == ' ') {
            *out++ = '+';
        } else {
            out[0] = '%';
            out[1] = kHexUpper[c >> 4U];
            out[2] = kHexUpper[c & 0x0FU];
            out += 3;
        }
    }
    return out;
}

// The value of one escape digit as the message format defines it, unvalidated: a byte below "A"
// counts as its code minus the code of "0"; any other byte as its code with bit 0x20
// cleared, minus 55. Codes are the unsigned byte values 0..255.
int HexDigitValue(unsigned char c) noexcept {
    if (c < 'A') {
        return static_cast<int>(c) - '0';
    }
    return static_cast<int>(c & 0xDFU) - 55;
}

// After step 3's first pass every "+" of the field is a space; the escape digits are read
// from that converted text, so a "+" in a digit position counts as a space.
unsigned char PlusAsSpace(char ch) noexcept {
    return ch == '+' ? static_cast<unsigned char>(' ') : static_cast<unsigned char>(ch);
}

// Decodes the field [field, field + n) where it is; the decoded text is never longer, and
// each byte is written only after the bytes it comes from were read. The decoded size.
std::size_t DecodeInPlace(char* field, std::size_t n) noexcept {
    char* o = field;
    std::size_t i = 0;
    while (i < n) {
        const char ch = field[i];
        if (ch == '+') {
            *o++ = ' ';
            ++i;
        } else if (ch == '%' && n - i > 2) {
            // "%" and the two bytes after it (both inside this field) become one byte. The
            // sum is reduced modulo 256 (the byte's code), which only matters for digits
            // that are not hexadecimal.
            const int code = HexDigitValue(PlusAsSpace(field[i + 1])) * 16 +
                             HexDigitValue(PlusAsSpace(field[i + 2]));
            *o++ = static_cast<char>(static_cast<unsigned char>(code & 0xFF));
            i += 3;
        } else {
            // An ordinary byte, or a "%" with fewer than two bytes after it in its field:
            // that "%" is kept literally and the bytes after it are handled as usual.
            *o++ = ch;
            ++i;
        }
    }
    return static_cast<std::size_t>(o - field);
}

}  // namespace

TagList::TagList(const TagList& other) {
    for (const Tag* t = other.Head(); t != nullptr; t = other.After(t)) {
        Add(other.NameText(*t), other.ValueText(*t));
    }
}

TagList::TagList(TagList&& other) noexcept {
    SwapContents(other);
}

void TagList::SwapContents(TagList& other) noexcept {
    chunks_.swap(other.chunks_);
    std::swap(first_, other.first_);
    std::swap(free_, other.free_);
    std::swap(chunkEnd_, other.chunkEnd_);
    store_.swap(other.store_);
    std::swap(storeSize_, other.storeSize_);
    std::swap(storeCapacity_, other.storeCapacity_);
    std::swap(composed_, other.composed_);
}

TagList& TagList::operator=(const TagList& other) {
    if (this != &other) {
        TagList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TagList& TagList::operator=(TagList&& other) noexcept {
    if (this != &other) {
        Clear();
        SwapContents(other);
    }
    return *this;
}

void TagList::NextChunk() {
    // Full chunks only before this one: it starts at its bridge's position.
    const std::size_t chunk = chunkEnd_ != nullptr ? chunkEnd_->index_ / kChunkTags : 0;
    if (chunk == chunks_.size()) {
        // Each position below the store's size, which stays below 4 GiB.
        auto nodes = std::make_unique<Tag[]>(kChunkTags + 1);
        for (std::size_t i = 0; i <= kChunkTags; ++i) {
            nodes[i].index_ = static_cast<std::uint32_t>(chunk * kChunkTags + i);
        }
        chunks_.push_back(std::move(nodes));
    }
    Tag* const next = chunks_[chunk].get();
    if (chunk == 0) {
        first_ = next;
    } else {
        chunkEnd_->places_.nameSize = Tag::kBridge;  // its index_ is where `next` starts
    }
    free_ = next;
    chunkEnd_ = next + kChunkTags;
}

void TagList::GrowStore(std::size_t more) {
    // The places of the texts are 32-bit: the store, its padding included, stays below
    // 4 GiB (each tag takes at least one byte of it, so the count of tags does too).
    constexpr std::size_t kMaxStore = std::numeric_limits<std::uint32_t>::max();
    if (more > kMaxStore - kSearchBlock - storeSize_) {
        throw std::length_error("TagList: a message of 4 GiB or more");
    }
    const std::size_t needed = storeSize_ + more + kSearchBlock;
    const std::size_t capacity = std::min(std::max(needed, 2 * storeCapacity_), kMaxStore);
    // Zeroed, so that the padding the decoder reads past a text is never undefined.
    auto grown = std::make_unique<char[]>(capacity);
    if (storeSize_ != 0) {
        std::memcpy(grown.get(), store_.get(), storeSize_);
    }
    // A text about to be stored may point into the old store: it is kept until the store
    // grows again.
    std::swap(store_, grown);
    retired_ = std::move(grown);
    storeCapacity_ = capacity;
}

std::size_t TagList::Store(std::string_view text) {
    CopyRun(StoreRoom(text.size()), text.data(), text.size());
    const std::size_t position = storeSize_;
    storeSize_ += text.size();
    return position;
}

void TagList::SetValue(Tag& tag, std::string_view value) {
    if (!tag.Stored()) {
        tag.value_.assign(value);
        return;
    }
    // The last pair's value, last in the store, is written over where it is, its "&" after
    // it: the list stays its own encoding. A value from the store itself is stored apart.
    const std::less<const char*> before;
    const bool fromStore =
        !before(value.data(), store_.get()) && before(value.data(), store_.get() + storeCapacity_);
    Tag::Places& at = tag.places_;
    if (&tag == Tail() && at.valueAt + at.valueSize + 1 == storeSize_ && !fromStore) {
        storeSize_ = at.valueAt;
        *CopyRun(StoreRoom(value.size() + 1), value.data(), value.size()) = '&';
        storeSize_ += value.size() + 1;
        at.valueSize = static_cast<std::uint32_t>(value.size());
        return;
    }
    at.valueAt = static_cast<std::uint32_t>(Store(value));
    at.valueSize = static_cast<std::uint32_t>(value.size());
    composed_ = false;
}

Tag* TagList::AddComposed(const ComposedPairs& pairs) {
    // The whole buffer is copied: the store has room for it and padding after it, and
    // what lies past the pairs is not part of the list. Growing the store, a new chunk
    // and no pairs at all go the way that may call out, so that this one needs no saved
    // registers.
    const std::size_t count = pairs.count;
    if (ComposedPairs::kMaxBytes + kSearchBlock > storeCapacity_ - storeSize_ || count == 0 ||
        static_cast<std::size_t>(chunkEnd_ - free_) < count) {
        return AddComposedOneByOne(pairs);
    }
    std::memcpy(store_.get() + storeSize_, pairs.text, ComposedPairs::kMaxBytes);
    const auto base = static_cast<std::uint32_t>(storeSize_);
    storeSize_ += pairs.size;
    // The places are the pairs' own moved by where the text went, four at once.
    Tag* const tags = free_;
    free_ += count;
    free_->places_.nameSize = Tag::kEnd;
#if defined(__SSE2__)
    const __m128i move = _mm_setr_epi32(static_cast<int>(base), 0, static_cast<int>(base), 0);
    for (std::size_t i = 0; i < count; ++i) {
        const __m128i relative =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(&pairs.places[i]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&tags[i].places_),
                         _mm_add_epi32(relative, move));
    }
#else
    for (std::size_t i = 0; i < count; ++i) {
        const TagPlaces& p = pairs.places[i];
        tags[i].places_ = TagPlaces{base + p.nameAt, p.nameSize, base + p.valueAt, p.valueSize};
    }
#endif
    return tags + (count - 1);
}

Tag* TagList::AddThenComposed(std::string_view name, std::string_view value,
                              const ComposedPairs& pairs) {
    const std::size_t n = name.size();
    const std::size_t v = value.size();
    const std::size_t count = pairs.count;
    const std::size_t room = storeCapacity_ - storeSize_;
    // The sizes are checked one by one first, so that their sum cannot wrap.
    if (n > room || v > room || n + v + 2 + ComposedPairs::kMaxBytes + kSearchBlock > room ||
        count == 0 || static_cast<std::size_t>(chunkEnd_ - free_) < count + 1) {
        Tag* const tag = Add(name, value);
        Tag* const last = AddComposed(pairs);
        return last != nullptr ? last : tag;
    }
    char* const at = store_.get() + storeSize_;
    char* const equals = CopyRun(at, name.data(), n);
    *equals = '=';
    *CopyRun(equals + 1, value.data(), v) = '&';
    const auto base = static_cast<std::uint32_t>(storeSize_);
    const auto pairsAt = static_cast<std::uint32_t>(base + n + v + 2);
    std::memcpy(at + (pairsAt - base), pairs.text, ComposedPairs::kMaxBytes);
    storeSize_ = pairsAt + pairs.size;
    Tag* const tags = free_;
    free_ += count + 1;
    free_->places_.nameSize = Tag::kEnd;
    tags[0].places_ =
        TagPlaces{base, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(base + n + 1),
                  static_cast<std::uint32_t>(v)};
    for (std::size_t i = 0; i < count; ++i) {
        const TagPlaces& p = pairs.places[i];
        tags[i + 1].places_ =
            TagPlaces{pairsAt + p.nameAt, p.nameSize, pairsAt + p.valueAt, p.valueSize};
    }
    return tags + count;
}

Tag* TagList::AddComposedOneByOne(const ComposedPairs& pairs) {
    std::memcpy(StoreRoom(ComposedPairs::kMaxBytes), pairs.text, ComposedPairs::kMaxBytes);
    const auto base = static_cast<std::uint32_t>(storeSize_);
    storeSize_ += pairs.size;
    Tag* tag = nullptr;
    for (std::size_t i = 0; i < pairs.count; ++i) {
        const TagPlaces& p = pairs.places[i];
        tag = Keep(TagPlaces{base + p.nameAt, p.nameSize, base + p.valueAt, p.valueSize});
    }
    return tag;
}

Tag* TagList::Opened(Tag* tag) const {
    if (tag != nullptr && tag->Stored()) {
        tag->name_.assign(NameText(*tag));
        tag->value_.assign(ValueText(*tag));
        tag->places_.nameSize = Tag::kHandedOut;
        composed_ = false;  // its texts may change now without the list knowing
    }
    return tag;
}

Tag* TagList::Append(std::string_view name, std::string_view value) {
    return Opened(Add(name, value));
}

Tag* TagList::Find(std::string_view name, Tag* start) {
    // The tags are the list's own (never const objects), so handing one out may open it.
    return Opened(const_cast<Tag*>(Locate(name, start)));
}

const Tag* TagList::Find(std::string_view name, const Tag* start) const {
    return Opened(Locate(name, start));
}

const Tag* TagList::LocateFrom(std::string_view name, const Tag* tag) const noexcept {
    for (const Tag* t = tag; t != nullptr; t = After(t)) {
        const std::string_view tagName = NameText(*t);
        if (tagName.size() == name.size() && EqualsNoCase(tagName, name)) {
            return t;
        }
    }
    return nullptr;
}

const Tag* TagList::LocateFromMark(std::string_view name, const Tag* node) const noexcept {
    switch (node->places_.nameSize) {
        case Tag::kEnd:
            return nullptr;
        case Tag::kBridge:
            return LocateFrom(name, Across(*node));
        default:
            return LocateFrom(name, node);
    }
}

const std::string* TagList::ValueOf(std::string_view name) const {
    const Tag* t = Find(name);
    return t != nullptr ? &t->value_ : nullptr;
}

void TagList::Clear() noexcept {
    free_ = first_;
    if (first_ != nullptr) {
        first_->places_.nameSize = Tag::kEnd;
        chunkEnd_ = first_ + kChunkTags;
    }
    storeSize_ = 0;
    composed_ = true;
}

std::optional<std::size_t> TagList::WorstCase() const noexcept {
    // Step 1: the worst case (every byte escaped) bounds the output, so one allocation.
    // A composed store is the pairs with their "=" and "&", nothing else; any other list is
    // walked.
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    std::size_t sum = composed_ ? storeSize_ : 0;
    for (const Tag* t = composed_ ? nullptr : Head(); t != nullptr; t = After(t)) {
        const std::size_t add = NameText(*t).size() + ValueText(*t).size() + 2;
        if (add > kMax - sum) {
            return std::nullopt;
        }
        sum += add;
    }
    if (sum > (kMax - 1) / 3) {
        return std::nullopt;
    }
    return 3 * sum;
}

char* TagList::WriteEncoded(char* o) const noexcept {
    if (IsPlain()) {
        return CopyRun(o, store_.get(), Empty() ? 0 : storeSize_ - 1);
    }
    // Step 2: the pairs, "&" between tags.
    const Tag* const head = Head();
    for (const Tag* t = head; t != nullptr; t = After(t)) {
        if (t != head) {
            *o++ = '&';
        }
        if (t->Stored()) {
            o = EncodeField<true>(o, NameText(*t));
            *o++ = '=';
            o = EncodeField<true>(o, ValueText(*t));
        } else {
            o = EncodeField<false>(o, t->name_);
            *o++ = '=';
            o = EncodeField<false>(o, t->value_);
        }
    }
    return o;
}

std::optional<std::string_view> TagList::EncodeInto(MessageBuffer& buffer) const {
    const std::optional<std::size_t> worst = WorstCase();
    // Room for the terminator, and a block after it for readers that look at whole blocks.
    constexpr std::size_t kExtra = 1 + kSearchBlock;
    char* const begin = worst && *worst <= std::numeric_limits<std::size_t>::max() - kExtra
                            ? buffer.Room(*worst + kExtra)
                            : nullptr;
    if (begin == nullptr) {
        return std::nullopt;
    }
    char* const end = WriteEncoded(begin);
    *end = '\0';  // step 3
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

std::optional<std::string> TagList::Encode() const {
    std::string out;
    if (!EncodeTo(out)) {
        return std::nullopt;
    }
    return out;
}

bool TagList::EncodeTo(std::string& out) const {
    const std::optional<std::size_t> worst = WorstCase();
    out.clear();
    if (!worst) {
        return false;
    }
    try {
        // std::string keeps room for its own terminator, so this is at most one allocation
        // of 3 * sum + 1 bytes; the result is cut to its length below without reallocating.
        out.resize(*worst);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    char* const begin = out.data();
    // Step 3: the terminator is the string's own (c_str()).
    out.resize(static_cast<std::size_t>(WriteEncoded(begin) - begin));
    return true;
}

void TagList::KeepEscaped(Field name, Field value) {
    // Steps 3 and 4: a field with "+" or "%" is decoded where it is.
    if (name.special) {
        name.size = DecodeInPlace(store_.get() + name.at, name.size);
    }
    if (value.special) {
        value.size = DecodeInPlace(store_.get() + value.at, value.size);
    }
    KeepStored(name.at, name.size, value.at, value.size);
}

int TagList::Decode(std::string_view text) {
    // The text is copied into the store once, and every tag keeps its two texts as places
    // in the store. The separators and escapes are found sixteen bytes at a time and taken
    // in order: step 1 cuts the pairs at "&", step 2 the name at its pair's first "=".
    const std::size_t base = Store(text);
    const std::size_t end = base + text.size();
    if (!text.empty()) {
        composed_ = false;  // the store holds the text as it came
    }
    const char* const store = store_.get();  // does not move while decoding
    int count = 0;
    std::size_t pair = base;   // where the pair being read starts
    std::size_t equals = end;  // its first "=", once seen (end: none yet)
    bool nameSpecial = false;
    bool valueSpecial = false;
    // The pair [pair, last) as a tag; the next pair starts after `last`.
    const auto keep = [&](std::size_t last) {
        const bool hasValue = equals != end;
        const std::size_t nameEnd = hasValue ? equals : last;
        const std::size_t valueAt = hasValue ? equals + 1 : last;
        if (nameSpecial || valueSpecial) {
            KeepEscaped(Field{pair, nameEnd - pair, nameSpecial},
                        Field{valueAt, last - valueAt, valueSpecial});
        } else {
            KeepStored(pair, nameEnd - pair, valueAt, last - valueAt);
        }
        ++count;
        pair = last + 1;
        equals = end;
        nameSpecial = valueSpecial = false;
    };
    for (std::size_t block = base; block < end; block += kSearchBlock) {
        std::uint32_t stops = DecodeStops::BlockMatches(store + block);
        if (end - block < kSearchBlock) {
            stops &= (std::uint32_t{1} << (end - block)) - 1;  // the padding is not text
        }
        for (; stops != 0; stops &= stops - 1) {
            const std::size_t at = block + static_cast<std::size_t>(std::countr_zero(stops));
            const char c = store[at];
            if (c == '&') {
                keep(at);
            } else if (equals == end) {
                if (c == '=') {
                    equals = at;
                } else {
                    nameSpecial = true;  // "+" or "%"
                }
            } else if (c != '=') {
                valueSpecial = true;  // further "=" belong to the value
            }
        }
    }
    // The last pair, unless the text is empty or ends with its "&".
    if (pair < end) {
        keep(end);
    }
    return count;
}

void TagList::AppendHandedOver(const TagList& other) {
    // The other store is nothing but its pairs as "name=value&", so after the copy that is
    // still true of this one if it was before; a tag's places move by where the copy starts.
    // Counted, not walked to the end: the list may be this one.
    const std::size_t count = other.Size();
    if (count == 0) {
        return;
    }
    const auto base =
        static_cast<std::uint32_t>(Store(std::string_view(other.store_.get(), other.storeSize_)));
    const Tag* from = other.first_;
    for (std::size_t i = 0; i < count; ++i, ++from) {
        if (from->places_.nameSize == Tag::kBridge) {
            from = other.Across(*from);
        }
        const Tag::Places& p = from->places_;
        Keep(Tag::Places{base + p.nameAt, p.nameSize, base + p.valueAt, p.valueSize});
    }
}

bool operator==(const TagList& a, const TagList& b) noexcept {
    if (a.Size() != b.Size()) {
        return false;
    }
    const Tag* x = a.Head();
    const Tag* y = b.Head();
    for (; x != nullptr && y != nullptr; x = a.After(x), y = b.After(y)) {
        if (a.NameText(*x) != b.NameText(*y) || a.ValueText(*x) != b.ValueText(*y)) {
            return false;
        }
    }
    return x == nullptr && y == nullptr;
}

}  // namespace gk
