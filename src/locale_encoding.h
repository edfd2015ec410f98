#ifndef ACCIDENT_SURVEY_LOCALE_ENCODING_H
#define ACCIDENT_SURVEY_LOCALE_ENCODING_H

#include "key_decoding.h"

#include <string>

// The character set in which the user's terminal sends keys, as the user's environment names the
// locale: the first of LC_ALL, LC_CTYPE and LANG that is set and not empty (the C locale where none
// is). The set is the row of characterSets that names the name's codeset, however it is spelt
// (en_US.UTF-8, C.utf8, de_DE.UTF-8@euro, ja_JP.eucJP), or for a name without one, and for an
// alias, the set that glibc gives it (zh_TW is Big5, en_US ISO-8859-1, en_IN UTF-8, ja_JP EUC-JP);
// else one byte a character. It is read
// from the name alone, so that it holds whether or not that locale is installed, and in a static
// program whose C library cannot load it; the program's own locale is left as it is.
KeyEncoding usersKeyEncoding();

// The codeset of a locale name (language[_territory][.codeset][@modifier], or a codeset alone, as
// macOS names LC_CTYPE and ssh passes it on), spelt as characterSets spells codesets: its own, or
// for a name without one, glibc's for it.
std::string normalCodeset(const std::string& locale);

#endif
