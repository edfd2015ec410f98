#ifndef ACCIDENT_SURVEY_LOCALE_ENCODING_H
#define ACCIDENT_SURVEY_LOCALE_ENCODING_H

#include "key_decoding.h"

// The character set in which the user's terminal sends keys, as the user's environment names the
// locale: the first of LC_ALL, LC_CTYPE and LANG that is set and not empty. UTF-8 when that name's
// codeset is UTF-8, however it is spelt (en_US.UTF-8, C.utf8, de_DE.UTF-8@euro), else one byte a
// character. It is read from the name alone, so that it holds whether or not that locale is
// installed, and in a static program whose C library cannot load it; the program's own locale is
// left as it is.
KeyEncoding usersKeyEncoding();

#endif
