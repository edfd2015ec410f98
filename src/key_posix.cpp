#include "key_posix.h"

#include "key_decoding.h"

#include <cstring>

#include <langinfo.h>
#include <locale.h> // NOLINT(modernize-deprecated-headers): newlocale is POSIX's, not C++'s
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The bytes of an escape sequence arrive together; a lone Escape key is followed by nothing within this time.
constexpr int escapeSequenceGapMs = 100;

bool readByteSoon(int terminal, unsigned char& byte) {
    pollfd input{terminal, POLLIN, 0};
    return poll(&input, 1, escapeSequenceGapMs) == 1 && read(terminal, &byte, 1) == 1;
}

// The terminal sends characters in the character set of the user's locale, which is read here
// without making it the program's own.
KeyEncoding usersKeyEncoding() {
    locale_t users = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (users == static_cast<locale_t>(nullptr)) {
        return KeyEncoding::singleByte;
    }
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, users), "UTF-8") == 0;
    freelocale(users);
    return utf8 ? KeyEncoding::utf8 : KeyEncoding::singleByte;
}

// How many bytes have arrived and are not read yet.
std::size_t bytesWaiting(int terminal) {
    int waiting = 0;
    const int asked = ioctl(terminal, FIONREAD, &waiting); // NOLINT(cppcoreguidelines-pro-type-vararg): as ioctl is
    return asked == 0 && waiting > 0 ? static_cast<std::size_t>(waiting) : 0;
}

} // namespace

void consumeKey(int terminal) {
    unsigned char first = 0;
    if (read(terminal, &first, 1) == 1) {
        takeKey(
            first, usersKeyEncoding(), [terminal](unsigned char& byte) { return readByteSoon(terminal, byte); },
            [terminal] { return bytesWaiting(terminal); });
    }
}
