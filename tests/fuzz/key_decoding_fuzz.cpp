// The closing wait's key decoder, given every byte stream a terminal could send (libFuzzer).
//
// The first byte of an input chooses the character set (bit 0: UTF-8, or the set that the second
// byte names among the other rows of characterSets) and how the rest is read (bit 1):
// - as the bytes a terminal sent, in pieces of the length that bits 2 to 7 give (0: all in one),
//   each piece arriving after a pause longer than the quiet time: every key takes at least one
//   byte and at most the bound, none takes a byte of a later piece than its first byte's, and
//   once a piece runs out the decoder waits for one more byte at most once, for one quiet time,
//   before it ends the key;
// - as the recipe for a row of well-formed keys typed at once: each key is taken whole, and no
//   byte of the key after it.

#include "character_sets.h"
#include "key_decoding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The bytes of the stream, read as the terminal's input queue is: a piece has arrived whole once
// its first byte is read, and the next one comes only after a longer pause than the quiet time.
struct Arrived {
    const std::string& bytes;
    std::size_t piece = 0; // the length of a piece, or 0 for all in one
    std::size_t at = 0;
    int waits = 0; // reads that found nothing more and so waited for the quiet time

    [[nodiscard]] std::size_t pieceEnd(std::size_t of) const {
        return piece == 0 ? bytes.size() : std::min(bytes.size(), (of / piece + 1) * piece);
    }

    unsigned char readByte() { return static_cast<unsigned char>(bytes[at++]); }

    bool readByteSoon(unsigned char& byte, std::size_t end) {
        if (at == end) {
            ++waits;
            return false;
        }
        byte = readByte();
        return true;
    }
};

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// Takes the next key from the stream, and checks that the decoder never waits twice for one key.
std::size_t takeNextKey(Arrived& stream, const KeyEncoding& encoding) {
    const std::size_t end = stream.pieceEnd(stream.at);
    const unsigned char first = stream.readByte();
    const int waitsBefore = stream.waits;
    const std::size_t taken = takeKey(first, encoding, [&stream, waitsBefore, end](unsigned char& byte) {
        require(stream.waits == waitsBefore);
        return stream.readByteSoon(byte, end);
    });
    require(taken >= 1 && taken <= longestKey);
    return taken;
}

void decodeAnyStream(const std::string& bytes, const KeyEncoding& encoding, std::size_t piece) {
    Arrived stream{bytes, piece};
    std::size_t consumed = 0;
    while (stream.at < bytes.size()) {
        consumed += takeNextKey(stream, encoding);
        require(consumed == stream.at);
    }
}

// Makes well-formed keys from the recipe's bytes, one choice a byte.
struct Recipe {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;

    [[nodiscard]] bool more() const { return at < size; }
    unsigned char next() { return more() ? data[at++] : 0; }
    unsigned char within(unsigned char low, unsigned char high) {
        return static_cast<unsigned char>(low + next() % (high - low + 1));
    }
};

std::string bytesWithin(Recipe& recipe, std::size_t most, unsigned char low, unsigned char high) {
    std::string bytes;
    const std::size_t count = most == 0 ? 0 : recipe.next() % (most + 1);
    for (std::size_t i = 0; i < count; ++i) {
        bytes += static_cast<char>(recipe.within(low, high));
    }
    return bytes;
}

unsigned char byteIn(Recipe& recipe, const ByteSet& set) {
    const bool other = set.otherLow <= set.otherHigh && recipe.next() % 2 == 1;
    return other ? recipe.within(set.otherLow, set.otherHigh) : recipe.within(set.low, set.high);
}

// Whether a byte outside ASCII is a character of its own: it begins no multibyte character of the
// set and is none of its 8-bit controls.
bool isOneByteCharacter(const KeyEncoding& encoding, unsigned char byte) {
    if ((encoding.eightBitCsi && byte == 0x9b) || (encoding.eightBitSs3 && byte == 0x8f)) {
        return false;
    }
    for (std::size_t i = 0; i < encoding.shapeCount; ++i) {
        if (inSet(byte, encoding.shapes.at(i).lead)) {
            return false;
        }
    }
    return true;
}

// A character with no ESC in it: ASCII, or outside it in the terminal's character set, one byte or
// a shape of the set's multibyte characters.
std::string character(Recipe& recipe, const KeyEncoding& encoding) {
    const unsigned char kind = recipe.next() % 3;
    if (kind == 1 || (kind == 2 && encoding.shapeCount == 0)) {
        const unsigned char byte = recipe.within(0x80, 0xff);
        if (isOneByteCharacter(encoding, byte)) {
            return {static_cast<char>(byte)};
        }
    }
    if (kind != 2 || encoding.shapeCount == 0) {
        const unsigned char byte = recipe.within(0x00, 0x7f);
        return {static_cast<char>(byte == 0x1b ? 'e' : byte)};
    }
    const CharacterShape& shape = encoding.shapes.at(recipe.next() % encoding.shapeCount);
    std::string bytes(1, static_cast<char>(byteIn(recipe, shape.lead)));
    for (std::size_t i = 0; i < shape.following; ++i) {
        bytes += static_cast<char>(byteIn(recipe, shape.next.at(i)));
    }
    return bytes;
}

// A control sequence after ESC [, within the bound of 32 bytes: parameter bytes, intermediate
// bytes (not beginning with rxvt's $) and a final byte; rxvt's $ keys; the Linux console's keys;
// the legacy mouse report.
std::string controlSequence(Recipe& recipe) {
    switch (recipe.next() % 4) {
    case 0:
        return "[" + std::string(1, static_cast<char>(recipe.next()));
    case 1:
        return "M" + std::string(1, static_cast<char>(recipe.next())) + static_cast<char>(recipe.next()) +
               static_cast<char>(recipe.next());
    case 2:
        return bytesWithin(recipe, 20, 0x30, 0x3f) + "$";
    default:
        break;
    }
    const std::string parameters = bytesWithin(recipe, 20, 0x30, 0x3f);
    std::string intermediates = bytesWithin(recipe, 10, 0x20, 0x2f);
    if (!intermediates.empty() && intermediates[0] == '$') {
        intermediates[0] = ' ';
    }
    unsigned char final = recipe.within(0x40, 0x7e);
    if (parameters.empty() && intermediates.empty() && (final == 'M' || final == '[')) {
        final = 'A';
    }
    return parameters + intermediates + static_cast<char>(final);
}

// A key that begins with ESC and needs no quiet time to end: a control sequence, an ESC O key,
// or Alt and a character.
std::string escapeKey(Recipe& recipe, const KeyEncoding& encoding) {
    switch (recipe.next() % 3) {
    case 0:
        return "\x1b[" + controlSequence(recipe);
    case 1:
        return "\x1bO" + bytesWithin(recipe, 20, 0x30, 0x3f) + static_cast<char>(recipe.within(0x40, 0x7e));
    default: {
        std::string typed = character(recipe, encoding);
        if (typed == "[" || typed == "O") {
            typed = "o";
        }
        return "\x1b" + typed;
    }
    }
}

// A key sent with xterm's 8-bit controls, where the set has them: CSI (0x9B) as ESC [, SS3 (0x8F)
// as ESC O.
std::string eightBitControlKey(Recipe& recipe, const KeyEncoding& encoding) {
    if (encoding.eightBitCsi && (!encoding.eightBitSs3 || recipe.next() % 2 == 0)) {
        return "\x9b" + controlSequence(recipe);
    }
    return "\x8f" + bytesWithin(recipe, 20, 0x30, 0x3f) + static_cast<char>(recipe.within(0x40, 0x7e));
}

std::string wellFormedKey(Recipe& recipe, const KeyEncoding& encoding) {
    switch (recipe.next() % 4) {
    case 0:
        return character(recipe, encoding);
    case 1:
        return escapeKey(recipe, encoding);
    case 2:
        if (encoding.eightBitCsi || encoding.eightBitSs3) {
            return eightBitControlKey(recipe, encoding);
        }
        return character(recipe, encoding);
    default:
        // With Alt, sent as an ESC before a key that begins with ESC itself.
        return "\x1b" + escapeKey(recipe, encoding);
    }
}

void decodeWellFormedKeys(Recipe& recipe, const KeyEncoding& encoding) {
    std::vector<std::string> keys;
    std::string bytes;
    while (recipe.more() && keys.size() < 64) {
        keys.push_back(wellFormedKey(recipe, encoding));
        bytes += keys.back();
    }
    Arrived stream{bytes};
    for (const std::string& key : keys) {
        require(takeNextKey(stream, encoding) == key.size());
    }
    require(stream.at == bytes.size() && stream.waits == 0);
}

} // namespace

// NOLINTNEXTLINE(readability-identifier-naming): the name that libFuzzer calls
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t* rest = data + 1;
    std::size_t set = 0;
    if ((data[0] & 1U) != 0) {
        if (size == 1) {
            return 0;
        }
        set = 1 + data[1] % (characterSets.size() - 1);
        ++rest;
    }
    const KeyEncoding& encoding = characterSets.at(set).encoding;
    const auto left = static_cast<std::size_t>(data + size - rest);
    if ((data[0] & 2U) != 0) {
        Recipe recipe{rest, left};
        decodeWellFormedKeys(recipe, encoding);
    } else {
        decodeAnyStream(std::string(rest, rest + left), encoding, data[0] >> 2U);
    }
    return 0;
}
