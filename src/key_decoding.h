#ifndef ACCIDENT_SURVEY_KEY_DECODING_H
#define ACCIDENT_SURVEY_KEY_DECODING_H

#include <array>
#include <cstddef>

// The most bytes taken as one key: an Alt ESC, then ESC [ and a control sequence of at most 32
// bytes, so that a stream of bytes cannot hold the wait open. The longest real keys, such as
// mouse reports, are well within it.
constexpr std::size_t longestKey = 35;

using KeyBytes = std::array<unsigned char, longestKey>;

// The byte values from low to high, and those from otherLow to otherHigh, both ends included; a
// range whose low end is above its high end holds none.
struct ByteSet {
    unsigned char low = 1;
    unsigned char high = 0;
    unsigned char otherLow = 1;
    unsigned char otherHigh = 0;
};

constexpr bool inSet(unsigned char byte, const ByteSet& set) {
    return (byte >= set.low && byte <= set.high) || (byte >= set.otherLow && byte <= set.otherHigh);
}

constexpr std::size_t mostFollowingBytes = 3;

// A multibyte character: a lead byte, then following bytes, each in a set of its own.
struct CharacterShape {
    ByteSet lead;
    std::size_t following = 0;
    std::array<ByteSet, mostFollowingBytes> next;
};

constexpr std::size_t mostShapes = 3;

// How the terminal sends characters outside ASCII, as its character set has them (see
// character_sets.h): the shapes of the multibyte characters, first shapeCount of shapes (a byte
// that begins none is a character of its own, as in a Latin-1 terminal, or where Alt sets a key's
// high bit), and whether 0x9B and 0x8F are the 8-bit controls CSI and SS3, each where the set has
// no character of its own there.
struct KeyEncoding {
    std::array<CharacterShape, mostShapes> shapes;
    std::size_t shapeCount = 0;
    bool eightBitCsi = false;
    bool eightBitSs3 = false;
};

// Whether the first count bytes of a key are the whole of it. A key that is not whole by then takes
// the next byte that arrives within the quiet time, if one does, however its bytes were split
// into reads.
bool keyIsWhole(const KeyBytes& bytes, std::size_t count, const KeyEncoding& encoding);

// Takes one key that begins with first: nextByte(byte) gives the next byte of the input, which the
// caller reads as the key's only if it arrives within the quiet time, or false once none does,
// which ends the key there. Returns how many bytes it took.
template <typename NextByte> std::size_t takeKey(unsigned char first, const KeyEncoding& encoding, NextByte nextByte) {
    KeyBytes bytes{};
    bytes.at(0) = first;
    std::size_t count = 1;
    while (count < bytes.size() && !keyIsWhole(bytes, count, encoding) && nextByte(bytes.at(count))) {
        ++count;
    }
    return count;
}

#endif
