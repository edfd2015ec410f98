#include "key_posix.h"

#include <poll.h>
#include <unistd.h>

namespace {

// The bytes of an escape sequence arrive together; a lone Escape key is followed by nothing within this time.
constexpr int escapeSequenceGapMs = 100;
constexpr unsigned char escapeByte = 0x1b;
// A bound on the bytes of a control sequence taken as one key, so that a stream of bytes cannot
// hold the wait open. The longest real keys, such as mouse reports, are well within it.
constexpr int longestControlSequence = 32;

bool readByteSoon(int terminal, unsigned char& byte) {
    pollfd input{terminal, POLLIN, 0};
    return poll(&input, 1, escapeSequenceGapMs) == 1 && read(terminal, &byte, 1) == 1;
}

bool inRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// A control sequence after ESC [: parameter bytes, then intermediate bytes, then one final byte,
// all of it at most longestControlSequence bytes. rxvt ends its Shift keys with $ straight after
// the parameters, where a final byte would be: ESC [ 2 $ is its Shift+Insert.
void consumeControlSequence(int terminal) {
    unsigned char byte = 0;
    if (!readByteSoon(terminal, byte)) {
        return;
    }
    if (byte == '[') {
        // The Linux console's function keys: ESC [ [ and one letter.
        readByteSoon(terminal, byte);
        return;
    }
    int taken = 1;
    while (inRange(byte, 0x30, 0x3f)) {
        if (taken == longestControlSequence || !readByteSoon(terminal, byte)) {
            return;
        }
        ++taken;
    }
    if (byte == '$') {
        return;
    }
    while (inRange(byte, 0x20, 0x2f)) {
        if (taken == longestControlSequence || !readByteSoon(terminal, byte)) {
            return;
        }
        ++taken;
    }
}

// A letter outside ASCII comes as a lead byte and up to three continuation bytes.
void consumeRestOfCharacter(int terminal, unsigned char lead) {
    int following = 0;
    if ((lead & 0xe0U) == 0xc0U) {
        following = 1;
    } else if ((lead & 0xf0U) == 0xe0U) {
        following = 2;
    } else if ((lead & 0xf8U) == 0xf0U) {
        following = 3;
    }
    unsigned char byte = 0;
    for (int i = 0; i < following && readByteSoon(terminal, byte); ++i) {
    }
}

// What follows a key's first byte. Terminals that send Alt as an ESC prefix put one ESC before
// the key's own bytes, which may begin with ESC themselves.
void consumeRestOfKey(int terminal, unsigned char first) {
    if (first != escapeByte) {
        consumeRestOfCharacter(terminal, first);
        return;
    }
    unsigned char byte = 0;
    if (!readByteSoon(terminal, byte) || (byte == escapeByte && !readByteSoon(terminal, byte))) {
        return;
    }
    if (byte == '[') {
        consumeControlSequence(terminal);
    } else if (byte == 'O') {
        readByteSoon(terminal, byte);
    } else {
        consumeRestOfCharacter(terminal, byte);
    }
}

} // namespace

void consumeKey(int terminal) {
    unsigned char first = 0;
    if (read(terminal, &first, 1) == 1) {
        consumeRestOfKey(terminal, first);
    }
}
