// Finding the first of a few byte values in a text, sixteen bytes at a time: the encoder and
// the decoder spend most of their time looking for the next byte that is not copied as is.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gk {

inline constexpr std::size_t kSearchBlock = 16;

// A copy of at most 16 bytes in at most two overlapping fixed-size moves.
inline void CopyShort(char* out, const char* from, std::size_t n) noexcept {
    if (n >= 8) {
        std::memcpy(out, from, 8);
        std::memcpy(out + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, from, 4);
        std::memcpy(out + n - 4, from + n - 4, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) out[i] = from[i];
    }
}

// memcpy for the short runs between escapes, which a call would mostly spend its time on.
inline char* CopyRun(char* out, const char* from, std::size_t n) noexcept {
    if (n > 16)
        std::memcpy(out, from, n);
    else
        CopyShort(out, from, n);
    return out + n;
}

// The byte values to look for.
template <unsigned char... Bytes>
struct ByteSet {
    static constexpr bool Contains(unsigned char c) { return ((c == Bytes) || ...); }

    // Contains as a table, for texts read byte by byte.
    struct Table {
        bool in[256] = {};
        constexpr Table() { ((in[Bytes] = true), ...); }
    };
    static constexpr Table kTable{};

    // Bit i is set when block[i] is one of the values, for the 16 bytes at `block`.
    static std::uint32_t BlockMatchesPortable(const char* block) noexcept {
        std::uint32_t mask = 0;
        for (std::size_t i = 0; i < kSearchBlock; ++i)
            if (Contains(static_cast<unsigned char>(block[i])))
                mask |= std::uint32_t{1} << i;
        return mask;
    }

#if defined(__SSE2__)
    // 0xFF in each byte of `bytes` that is one of the values, else 0.
    static __m128i BlockHits(__m128i bytes) noexcept {
        __m128i hits = _mm_setzero_si128();
        ((hits =
              _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(Bytes))))),
         ...);
        return hits;
    }
#endif

    static std::uint32_t BlockMatches(const char* block) noexcept {
#if defined(__SSE2__)
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(BlockHits(bytes)));
#else
        return BlockMatchesPortable(block);
#endif
    }
};

// The first byte in [p, end) that is in Set, or end, for a text followed by at least
// kSearchBlock readable bytes (of any value): whole blocks are read, and what lies past
// `end` is left out of the result.
template <typename Set>
const char* FindFirstOfPadded(const char* p, const char* end) noexcept {
    for (;; p += kSearchBlock) {
        std::uint32_t found = Set::BlockMatches(p);
        const auto left = static_cast<std::size_t>(end - p);
        if (left < kSearchBlock)
            found &= (std::uint32_t{1} << left) - 1;
        if (found != 0)
            return p + std::countr_zero(found);
        if (left <= kSearchBlock)
            return end;
    }
}

// How many bytes of [p, p + n) are in Set, for a text followed by at least kSearchBlock
// readable bytes (of any value): whole blocks are read, what lies past the end not counted.
template <typename Set>
std::size_t CountPadded(const char* p, std::size_t n) noexcept {
#if defined(__SSE2__)
    // Each match adds 1 to its byte of the sum (a match compares as -1); the bytes are
    // added up before any could pass 255.
    constexpr std::size_t kFlushBlocks = 255;
    alignas(16) static constexpr unsigned char kFirst[2 * kSearchBlock] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::size_t count = 0;
    __m128i sums = _mm_setzero_si128();
    std::size_t blocks = 0;
    const auto flush = [&] {
        const __m128i halves = _mm_sad_epu8(sums, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(halves)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(halves, 8)));
        sums = _mm_setzero_si128();
        blocks = 0;
    };
    for (std::size_t i = 0; i < n; i += kSearchBlock) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i hits = Set::BlockHits(bytes);
        if (n - i < kSearchBlock) {
            // Only the first n - i bytes are text.
            hits = _mm_and_si128(
                hits,
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirst + kSearchBlock - (n - i))));
        }
        sums = _mm_sub_epi8(sums, hits);
        if (++blocks == kFlushBlocks) {
            flush();
        }
    }
    flush();
    return count;
#else
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
        count += Set::Contains(static_cast<unsigned char>(p[i])) ? 1 : 0;
    return count;
#endif
}

}  // namespace gk
