#include "key_decoding.h"

namespace {

constexpr unsigned char escapeByte = 0x1b;
// The 8-bit forms of ESC [ and ESC O, where the character set leaves them free.
constexpr unsigned char controlSequenceIntroducer = 0x9b;
constexpr unsigned char singleShiftThree = 0x8f;
// After ESC [ or ESC O, at most this many bytes belong to the sequence, its final byte included.
constexpr std::size_t longestControlSequence = 32;
// The legacy mouse report, ESC [ M, carries the button and the position in three bytes of any
// value. st sends ESC [ M alone for Ctrl+Delete, which is told from a report only by nothing
// following it within the quiet time.
constexpr std::size_t mouseReportBytes = 3;

// The bytes of one key read so far, walked from the first; next() is called only while more() holds.
struct KeyScan {
    const KeyBytes& bytes;
    std::size_t count = 0;
    const KeyEncoding& encoding;
    std::size_t at = 0;

    [[nodiscard]] bool more() const { return at < count; }
    unsigned char next() { return bytes.at(at++); }
};

bool inRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

bool isParameter(unsigned char byte) {
    return inRange(byte, 0x30, 0x3f);
}

bool isIntermediate(unsigned char byte) {
    return inRange(byte, 0x20, 0x2f);
}

// Whether n more bytes have arrived, which then belong to the key whatever they are.
bool takesBytes(KeyScan& scan, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (!scan.more()) {
            return false;
        }
        scan.next();
    }
    return true;
}

// How far the bytes read so far go: to the end of the key, not yet to its end, or to a byte that
// cannot belong to it and begins another key.
enum class Reading { whole, needsMore, anotherKeyBegins };

Reading readingOf(bool whole) {
    return whole ? Reading::whole : Reading::needsMore;
}

// The shapes that a character still fits once its lead and its first `read` following bytes are
// known, one bit each.
using Fitting = unsigned int;

Fitting shapesLedBy(const KeyEncoding& encoding, unsigned char lead) {
    Fitting fitting = 0;
    for (std::size_t i = 0; i < encoding.shapeCount; ++i) {
        if (inSet(lead, encoding.shapes.at(i).lead)) {
            fitting |= 1U << i;
        }
    }
    return fitting;
}

// Whether a shape still fitting has no more following bytes than read.
bool endsAfter(const KeyEncoding& encoding, Fitting fitting, std::size_t read) {
    for (std::size_t i = 0; i < encoding.shapeCount; ++i) {
        if ((fitting & (1U << i)) != 0 && encoding.shapes.at(i).following == read) {
            return true;
        }
    }
    return false;
}

Fitting stillFitting(const KeyEncoding& encoding, Fitting fitting, std::size_t read, unsigned char byte) {
    for (std::size_t i = 0; i < encoding.shapeCount; ++i) {
        const CharacterShape& shape = encoding.shapes.at(i);
        if ((fitting & (1U << i)) != 0 && (shape.following <= read || !inSet(byte, shape.next.at(read)))) {
            fitting &= ~(1U << i);
        }
    }
    return fitting;
}

// A character: one byte, or a lead byte and the following bytes of a shape of the character set.
// A byte that cannot continue the character begins the next key, left in next; it has been read by
// then, and a terminal cannot take a byte back, so that key is taken whole with it rather than
// leave its tail behind.
Reading readCharacter(KeyScan& scan, unsigned char lead, unsigned char& next) {
    Fitting fitting = shapesLedBy(scan.encoding, lead);
    for (std::size_t read = 0; fitting != 0 && !endsAfter(scan.encoding, fitting, read); ++read) {
        if (!scan.more()) {
            return Reading::needsMore;
        }
        next = scan.next();
        fitting = stillFitting(scan.encoding, fitting, read, next);
        if (fitting == 0) {
            return Reading::anotherKeyBegins;
        }
    }
    return Reading::whole;
}

// Where a walk over a run of bytes of one kind stopped: at the first byte of another kind, at the
// bound, or at the last byte that has arrived.
enum class Walk { atOtherByte, atBound, needsMore };

// Steps over the run of bytes of one kind that byte begins; taken counts the sequence's bytes.
Walk walkOver(KeyScan& scan, unsigned char& byte, std::size_t& taken, bool (*ofKind)(unsigned char)) {
    while (ofKind(byte)) {
        if (taken == longestControlSequence) {
            return Walk::atBound;
        }
        if (!scan.more()) {
            return Walk::needsMore;
        }
        byte = scan.next();
        ++taken;
    }
    return Walk::atOtherByte;
}

// Parameter bytes, then intermediate bytes where the kind of sequence has them, then one final byte,
// whatever it is; byte is the sequence's first. rxvt ends its Shift keys with $ straight after the
// parameters, where a final byte would be: ESC [ 2 $ is its Shift+Insert.
bool sequenceIsWhole(KeyScan& scan, unsigned char byte, bool withIntermediates) {
    std::size_t taken = 1;
    const Walk parameters = walkOver(scan, byte, taken, isParameter);
    if (parameters != Walk::atOtherByte) {
        return parameters == Walk::atBound;
    }
    if (!withIntermediates || byte == '$') {
        return true;
    }
    return walkOver(scan, byte, taken, isIntermediate) != Walk::needsMore;
}

// After ESC [: the Linux console's function keys, ESC [ [ and one letter; the legacy mouse
// report, if a byte came after its M; or a control sequence of parameter bytes, intermediate
// bytes and one final byte.
bool controlSequenceIsWhole(KeyScan& scan) {
    if (!scan.more()) {
        return false;
    }
    const unsigned char byte = scan.next();
    if (byte == '[') {
        return takesBytes(scan, 1);
    }
    if (byte == 'M') {
        return takesBytes(scan, mouseReportBytes);
    }
    return sequenceIsWhole(scan, byte, true);
}

// After ESC O, or its 8-bit form SS3: a key whose parameters say the modifiers (konsole's ESC O 2 R
// is Shift+F3).
Reading readSingleShiftKey(KeyScan& scan) {
    return readingOf(scan.more() && sequenceIsWhole(scan, scan.next(), false));
}

// After ESC: a lone Escape (once nothing follows), a control sequence, an ESC O key, or a key with
// Alt, which terminals send as one ESC before the key's own bytes, ESC included.
Reading readEscapeKey(KeyScan& scan, unsigned char& next) {
    for (bool altAllowed = true;; altAllowed = false) {
        if (!scan.more()) {
            return Reading::needsMore;
        }
        const unsigned char byte = scan.next();
        if (byte == '[') {
            return readingOf(controlSequenceIsWhole(scan));
        }
        if (byte == 'O') {
            return readSingleShiftKey(scan);
        }
        if (byte != escapeByte) {
            return readCharacter(scan, byte, next);
        }
        if (!altAllowed) {
            return Reading::whole;
        }
    }
}

// A key from its first byte: ESC and what follows it; where the character set leaves them free,
// CSI and SS3, the 8-bit forms of ESC [ and ESC O, with what follows them as there (a lone one is
// a key of its own once nothing follows); or a character.
Reading readKey(KeyScan& scan, unsigned char first, unsigned char& next) {
    if (first == escapeByte) {
        return readEscapeKey(scan, next);
    }
    if (scan.encoding.eightBitCsi && first == controlSequenceIntroducer) {
        return readingOf(controlSequenceIsWhole(scan));
    }
    if (scan.encoding.eightBitSs3 && first == singleShiftThree) {
        return readSingleShiftKey(scan);
    }
    return readCharacter(scan, first, next);
}

} // namespace

bool keyIsWhole(const KeyBytes& bytes, std::size_t count, const KeyEncoding& encoding) {
    KeyScan scan{bytes, count, encoding};
    if (count == 0) {
        return false;
    }
    for (unsigned char first = scan.next();;) {
        const Reading reading = readKey(scan, first, first);
        if (reading != Reading::anotherKeyBegins) {
            return reading == Reading::whole;
        }
    }
}
