#pragma once

#include <QtGlobal>

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Block-at-a-time helpers of the JSON scanner: they look at 16 or 64 bytes at
// once to find the few bytes that matter (quotes, backslashes, brackets,
// non-ASCII bytes) and leave every decision about those bytes to byte-by-byte
// code. They never read at or past `end`.
namespace JsonBlocks {

// Bit k set when byte k of the 16 at p is a quote, a backslash or 0x80 and above.
inline unsigned stringStops16(const char *p)
{
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
    // A byte's top bit is set exactly when it is 0x80 or above.
    return unsigned(_mm_movemask_epi8(_mm_or_si128(stops, v)));
#else
    unsigned bits = 0;
    for (int k = 0; k < 16; ++k) {
        const auto c = static_cast<unsigned char>(p[k]);
        if (c == '"' || c == '\\' || c >= 0x80)
            bits |= 1u << k;
    }
    return bits;
#endif
}

// The first position from i on (at most end) of a quote, a backslash or a byte
// of 0x80 and above: the end of a run of plain ASCII inside a string.
inline qsizetype plainRunEnd(const char *s, qsizetype i, qsizetype end)
{
    while (end - i >= 16) {
        if (const unsigned bits = stringStops16(s + i))
            return i + __builtin_ctz(bits);
        i += 16;
    }
    while (i < end) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\' || c >= 0x80)
            return i;
        ++i;
    }
    return end;
}

// Masks of 64 bytes: bit k for byte k.
struct Masks64 {
    std::uint64_t quotes = 0;
    std::uint64_t backslashes = 0;
    std::uint64_t opens = 0;   // '{' and '['
    std::uint64_t closes = 0;  // '}' and ']'
};

inline Masks64 masks64(const char *p)
{
    Masks64 m;
#if defined(__SSE2__)
    for (int part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * part));
        // '{' and '[' differ only in bit 0x20, as do '}' and ']'; no other
        // byte becomes either with that bit set.
        const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
        const auto bits = [](__m128i eq) { return std::uint64_t(unsigned(_mm_movemask_epi8(eq))); };
        const int shift = 16 * part;
        m.quotes |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('"'))) << shift;
        m.backslashes |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))) << shift;
        m.opens |= bits(_mm_cmpeq_epi8(folded, _mm_set1_epi8('{'))) << shift;
        m.closes |= bits(_mm_cmpeq_epi8(folded, _mm_set1_epi8('}'))) << shift;
    }
#else
    for (int k = 0; k < 64; ++k) {
        const std::uint64_t bit = std::uint64_t(1) << k;
        switch (p[k]) {
        case '"': m.quotes |= bit; break;
        case '\\': m.backslashes |= bit; break;
        case '{': case '[': m.opens |= bit; break;
        case '}': case ']': m.closes |= bit; break;
        default: break;
        }
    }
#endif
    return m;
}

// Bit k is the parity of bits 0..k of x.
inline std::uint64_t prefixXor(std::uint64_t x)
{
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

inline int bitCount(std::uint64_t x)
{
    // Without POPCNT, which the x86-64 baseline lacks.
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return int((x * 0x0101010101010101u) >> 56);
}

// Bit k set when byte k of the 16 at p is a quote or a backslash.
inline unsigned quotesAndBackslashes16(const char *p)
{
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    return unsigned(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')))));
#else
    unsigned bits = 0;
    for (int k = 0; k < 16; ++k)
        if (p[k] == '"' || p[k] == '\\')
            bits |= 1u << k;
    return bits;
#endif
}

// Position after the string whose opening quote is at i, in text a checker
// accepted (a backslash escapes exactly the byte after it); end when it does
// not close before end.
inline qsizetype skipString(const char *s, qsizetype i, qsizetype end)
{
    ++i;
    for (;;) {
        while (end - i >= 16) {
            if (const unsigned bits = quotesAndBackslashes16(s + i)) {
                i += __builtin_ctz(bits);
                break;
            }
            i += 16;
        }
        while (i < end && s[i] != '"' && s[i] != '\\')
            ++i;
        if (i >= end)
            return end;
        if (s[i] == '"')
            return i + 1;
        i += 2;  // a backslash and the byte it escapes
    }
}

// Where skipContainer() stands between blocks.
struct ContainerWalk {
    std::uint64_t inString = 0;  // all ones inside a string
    qsizetype depth = 0;
};

// Walks the bytes from i to limit one at a time; returns the position after
// the bracket that closes the container, or -1 with i where the walk stopped
// (one past limit when the last byte is a backslash escaping the next).
inline qsizetype walkBytes(const char *s, qsizetype &i, qsizetype limit, ContainerWalk &walk)
{
    while (i < limit) {
        const char c = s[i++];
        if (walk.inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                walk.inString = 0;
        } else if (c == '"') {
            walk.inString = ~std::uint64_t(0);
        } else if (c == '{' || c == '[') {
            ++walk.depth;
        } else if ((c == '}' || c == ']') && --walk.depth == 0) {
            return i;
        }
    }
    return -1;
}

// Position after the container (object or array) whose opening bracket is at
// i, in text a checker accepted; end when it does not close before end.
//
// 64 bytes at a time: the quotes' running parity marks the bytes inside
// strings, so brackets there are ignored, and a block with fewer closing
// brackets than open containers cannot close the container and is passed with
// two counts. Backslashes are rare in content: a block holding one is walked
// byte by byte, as is the last part, shorter than a block.
inline qsizetype skipContainer(const char *s, qsizetype i, qsizetype end)
{
    ContainerWalk walk;
    while (end - i >= 64) {
        const Masks64 m = masks64(s + i);
        if (m.backslashes != 0) {
            if (const qsizetype after = walkBytes(s, i, i + 64, walk); after >= 0)
                return after;
            continue;
        }
        const std::uint64_t strings = prefixXor(m.quotes) ^ walk.inString;
        walk.inString = std::uint64_t(std::int64_t(strings) >> 63);
        const std::uint64_t opens = m.opens & ~strings;
        const std::uint64_t closes = m.closes & ~strings;
        const int closeCount = bitCount(closes);
        if (closeCount < walk.depth) {
            walk.depth += bitCount(opens) - closeCount;
        } else {
            for (std::uint64_t brackets = opens | closes; brackets; brackets &= brackets - 1) {
                const int k = __builtin_ctzll(brackets);
                if (opens >> k & 1)
                    ++walk.depth;
                else if (--walk.depth == 0)
                    return i + k + 1;
            }
        }
        i += 64;
    }
    const qsizetype after = walkBytes(s, i, end, walk);
    return after >= 0 ? after : end;
}

}  // namespace JsonBlocks
