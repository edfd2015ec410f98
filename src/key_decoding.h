#ifndef ACCIDENT_SURVEY_KEY_DECODING_H
#define ACCIDENT_SURVEY_KEY_DECODING_H

#include <array>
#include <cstddef>

// The most bytes taken as one key: an Alt ESC, then ESC [ and a control sequence of at most 32
// bytes, so that a stream of bytes cannot hold the wait open. The longest real keys, such as
// mouse reports, are well within it.
constexpr std::size_t longestKey = 35;

using KeyBytes = std::array<unsigned char, longestKey>;

// How the terminal sends characters outside ASCII: in UTF-8, or one byte each (a Latin-1 or
// other 8-bit character set, where Alt may also set a key's high bit).
enum class KeyEncoding { utf8, singleByte };

// Whether the first count bytes of a key are the whole of it. A key that is not whole by then takes
// the next byte that arrives within the quiet time, if one does, however its bytes were split
// into reads.
bool keyIsWhole(const KeyBytes& bytes, std::size_t count, KeyEncoding encoding);

// Takes one key that begins with first: nextByte(byte) gives the next byte of the input, which the
// caller reads as the key's only if it arrives within the quiet time, or false once none does,
// which ends the key there. Returns how many bytes it took.
template <typename NextByte> std::size_t takeKey(unsigned char first, KeyEncoding encoding, NextByte nextByte) {
    KeyBytes bytes{};
    bytes.at(0) = first;
    std::size_t count = 1;
    while (count < bytes.size() && !keyIsWhole(bytes, count, encoding) && nextByte(bytes.at(count))) {
        ++count;
    }
    return count;
}

#endif
