#include "gamekit/messaging/TagList.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace gk {

bool EqualsNoCase(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = a.size();
    if (n != b.size()) {
        return false;
    }
    // Two bytes match when they differ at most in bit 0x20; eight bytes at a time.
    const char* x = a.data();
    const char* y = b.data();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t u = 0, v = 0;
        std::memcpy(&u, x + i, 8);
        std::memcpy(&v, y + i, 8);
        if (((u ^ v) & ~std::uint64_t{0x2020202020202020}) != 0) {
            return false;
        }
    }
    if (i + 4 <= n) {
        std::uint32_t u = 0, v = 0;
        std::memcpy(&u, x + i, 4);
        std::memcpy(&v, y + i, 4);
        if (((u ^ v) & ~std::uint32_t{0x20202020}) != 0) {
            return false;
        }
        i += 4;
    }
    for (; i < n; ++i) {
        if (((static_cast<unsigned char>(x[i]) ^ static_cast<unsigned char>(y[i])) & ~0x20U) != 0) {
            return false;
        }
    }
    return true;
}

namespace {

constexpr char kHexUpper[] = "0123456789ABCDEF";

// Byte classes for the two directions, one table lookup per byte.
enum : unsigned char {
    kPlain = 0,
    kEncSpace = 1,   // encode: " " becomes "+"
    kEncEscape = 2,  // encode: "%", "&", "+", "=" become "%XX"
    kDecAmp = 1,     // decode: pair separator
    kDecEq = 2,      // decode: name/value separator
    kDecSpecial = 4  // decode: "+" or "%", the field needs work beyond a copy
};

struct ByteClasses {
    unsigned char encode[256] = {};
    unsigned char decode[256] = {};
    constexpr ByteClasses() {
        encode[static_cast<unsigned char>(' ')] = kEncSpace;
        for (const char c : {'%', '&', '+', '='}) {
            encode[static_cast<unsigned char>(c)] = kEncEscape;
        }
        decode[static_cast<unsigned char>('&')] = kDecAmp;
        decode[static_cast<unsigned char>('=')] = kDecEq;
        decode[static_cast<unsigned char>('+')] = kDecSpecial;
        decode[static_cast<unsigned char>('%')] = kDecSpecial;
    }
};
constexpr ByteClasses kClasses;

// Writes the encoded form of `text` at `out` (at most 3 bytes per input byte) and returns
// the position after it.
char* EncodeField(char* out, std::string_view text) noexcept {
    const char* p = text.data();
    const char* const end = p + text.size();
    for (; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        const unsigned char cls = kClasses.encode[c];
        if (cls == kPlain) {
            *out++ = *p;
        } else if (cls == kEncSpace) {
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

// Decodes one field (a name or a value) into `out`, replacing its content. `special` says
// whether the field holds a "+" or "%" at all; without one the field is copied as it is.
// The decoded text is never longer than the field, so `out` is sized to the field and cut
// at the end. Only the bytes of `field` are read.
void DecodeField(std::string_view field, bool special, std::string& out) {
    if (!special) {
        out.assign(field);
        return;
    }
    const std::size_t n = field.size();
    out.resize(n);
    char* const begin = out.data();
    char* o = begin;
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
    out.resize(static_cast<std::size_t>(o - begin));
}

}  // namespace

TagList::TagList(const TagList& other) {
    for (const Tag* t = other.head_; t != nullptr; t = t->next_) {
        Append(t->name, t->value);
    }
}

TagList::TagList(TagList&& other) noexcept {
    nodes_.swap(other.nodes_);
    std::swap(size_, other.size_);
    std::swap(head_, other.head_);
    std::swap(tail_, other.tail_);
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
        nodes_.swap(other.nodes_);
        std::swap(size_, other.size_);
        std::swap(head_, other.head_);
        std::swap(tail_, other.tail_);
    }
    return *this;
}

Tag* TagList::Link(Tag& tag) noexcept {
    tag.next_ = nullptr;
    if (tail_ == nullptr) {
        head_ = &tag;
    } else {
        tail_->next_ = &tag;
    }
    tail_ = &tag;
    return &tag;
}

Tag& TagList::FreeTag() {
    return size_ < nodes_.size() ? *nodes_[size_] : *nodes_.emplace_back(std::make_unique<Tag>());
}

Tag* TagList::Keep(Tag& tag) noexcept {
    ++size_;
    return Link(tag);
}

Tag* TagList::Append(std::string_view name, std::string_view value) {
    Tag& tag = FreeTag();
    tag.name.assign(name);
    tag.value.assign(value);
    return Keep(tag);
}

Tag* TagList::Find(std::string_view name, Tag* start) noexcept {
    for (Tag* t = start != nullptr ? start : head_; t != nullptr; t = t->next_) {
        if (EqualsNoCase(t->name, name)) {
            return t;
        }
    }
    return nullptr;
}

const Tag* TagList::Find(std::string_view name, const Tag* start) const noexcept {
    for (const Tag* t = start != nullptr ? start : head_; t != nullptr; t = t->next_) {
        if (EqualsNoCase(t->name, name)) {
            return t;
        }
    }
    return nullptr;
}

const std::string* TagList::ValueOf(std::string_view name) const noexcept {
    const Tag* t = Find(name);
    return t != nullptr ? &t->value : nullptr;
}

void TagList::Clear() noexcept {
    size_ = 0;
    head_ = nullptr;
    tail_ = nullptr;
}

std::optional<std::size_t> TagList::WorstCase() const noexcept {
    // Step 1: the worst case (every byte escaped) bounds the output, so one allocation.
    std::size_t sum = 0;
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    for (const Tag* t = head_; t != nullptr; t = t->next_) {
        const std::size_t add = t->name.size() + t->value.size() + 2;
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

char* TagList::EncodeInto(char* o) const noexcept {
    // Step 2: the pairs, "&" between tags.
    for (const Tag* t = head_; t != nullptr; t = t->next_) {
        if (t != head_) {
            *o++ = '&';
        }
        o = EncodeField(o, t->name);
        *o++ = '=';
        o = EncodeField(o, t->value);
    }
    return o;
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
    out.resize(static_cast<std::size_t>(EncodeInto(begin) - begin));
    return true;
}

int TagList::Decode(std::string_view text) {
    // One pass over the text classifies each byte; the fields are then copied or decoded.
    const char* p = text.data();
    const char* const end = p + text.size();
    int count = 0;
    while (p != end) {
        // Step 1: the pair runs up to the first "&" (dropped) or the end. Step 2: the name
        // is what precedes its first "=", the value what follows (further "=" belong to it).
        const char* const nameBegin = p;
        unsigned char seen = 0;
        unsigned char cls = 0;
        while (p != end && ((cls = kClasses.decode[static_cast<unsigned char>(*p)]) &
                            (kDecAmp | kDecEq)) == 0) {
            seen |= cls;
            ++p;
        }
        const std::string_view name(nameBegin, static_cast<std::size_t>(p - nameBegin));
        const bool nameSpecial = (seen & kDecSpecial) != 0;
        std::string_view value;
        bool valueSpecial = false;
        if (p != end && *p == '=') {
            ++p;
            const char* const valueBegin = p;
            seen = 0;
            while (p != end &&
                   ((cls = kClasses.decode[static_cast<unsigned char>(*p)]) & kDecAmp) == 0) {
                seen |= cls;
                ++p;
            }
            value = std::string_view(valueBegin, static_cast<std::size_t>(p - valueBegin));
            valueSpecial = (seen & kDecSpecial) != 0;
        }
        if (p != end) {
            ++p;  // the "&"
        }
        // Steps 3 and 4: decode straight into the new tag's texts.
        Tag& tag = FreeTag();
        DecodeField(name, nameSpecial, tag.name);
        DecodeField(value, valueSpecial, tag.value);
        Keep(tag);
        ++count;
    }
    return count;
}

bool operator==(const TagList& a, const TagList& b) noexcept {
    if (a.Size() != b.Size()) {
        return false;
    }
    const Tag* x = a.head_;
    const Tag* y = b.head_;
    for (; x != nullptr && y != nullptr; x = a.Next(x), y = b.Next(y)) {
        if (x->name != y->name || x->value != y->value) {
            return false;
        }
    }
    return x == nullptr && y == nullptr;
}

}  // namespace gk
