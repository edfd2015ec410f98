#include "key_decoding.h"

namespace {

constexpr unsigned char escapeByte = 0x1b;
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
    KeyEncoding encoding = KeyEncoding::utf8;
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

// In UTF-8, how many continuation bytes follow a lead byte.
std::size_t continuationBytes(unsigned char lead) {
    if ((lead & 0xe0U) == 0xc0U) {
        return 1;
    }
    if ((lead & 0xf0U) == 0xe0U) {
        return 2;
    }
    if ((lead & 0xf8U) == 0xf0U) {
        return 3;
    }
    return 0;
}

// How far the bytes read so far go: to the end of the key, not yet to its end, or to a byte that
// cannot belong to it and begins another key.
enum class Reading { whole, needsMore, anotherKeyBegins };

Reading readingOf(bool whole) {
    return whole ? Reading::whole : Reading::needsMore;
}

// A character: one byte, or in UTF-8 a lead byte and its continuation bytes. A byte that cannot
// continue the character begins the next key, left in next; it has been read by then, and a
// terminal cannot take a byte back, so that key is taken whole with it rather than leave its tail
// behind.
Reading readCharacter(KeyScan& scan, unsigned char lead, unsigned char& next) {
    const std::size_t following = scan.encoding == KeyEncoding::utf8 ? continuationBytes(lead) : 0;
    for (std::size_t i = 0; i < following; ++i) {
        if (!scan.more()) {
            return Reading::needsMore;
        }
        next = scan.next();
        if (!inRange(next, 0x80, 0xbf)) {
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

// After ESC: a lone Escape (once nothing follows), a control sequence, an ESC O key (whose
// parameters say the modifiers: konsole's ESC O 2 R is Shift+F3), or a key with Alt, which
// terminals send as one ESC before the key's own bytes, ESC included.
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
            return readingOf(scan.more() && sequenceIsWhole(scan, scan.next(), false));
        }
        if (byte != escapeByte) {
            return readCharacter(scan, byte, next);
        }
        if (!altAllowed) {
            return Reading::whole;
        }
    }
}

} // namespace

bool keyIsWhole(const KeyBytes& bytes, std::size_t count, KeyEncoding encoding) {
    KeyScan scan{bytes, count, encoding};
    if (count == 0) {
        return false;
    }
    for (unsigned char first = scan.next();;) {
        const Reading reading = first == escapeByte ? readEscapeKey(scan, first) : readCharacter(scan, first, first);
        if (reading != Reading::anotherKeyBegins) {
            return reading == Reading::whole;
        }
    }
}
