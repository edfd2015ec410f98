/*
 * Reads one key byte by byte, asking for another only while takeKey finds the key unfinished.
 */
#include "key_posix.h"

#include "key_decoding.h"
#include "locale_encoding.h"

#include <poll.h>
#include <unistd.h>

namespace {

bool readByteSoon(int terminal, unsigned char& byte) {
    pollfd input{terminal, POLLIN, 0};
    // A timeout, a failed poll or an end of input gives false, which ends the key.
    return poll(&input, 1, escapeSequenceGapMs) == 1 && read(terminal, &byte, 1) == 1;
}

} // namespace

void consumeKey(int terminal) {
    unsigned char first = 0;
    if (read(terminal, &first, 1) == 1) {
        takeKey(first, usersKeyEncoding(), [terminal](unsigned char& byte) { return readByteSoon(terminal, byte); });
    }
}
