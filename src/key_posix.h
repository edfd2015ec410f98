#ifndef ACCIDENT_SURVEY_KEY_POSIX_H
#define ACCIDENT_SURVEY_KEY_POSIX_H

// Reads the bytes of one key from a terminal in single-key mode: a character, or the whole escape
// sequence that an arrow, function or Alt-modified key sends, so that none of it is left over for
// whoever reads the terminal next. Keys typed after it stay unread. Characters outside ASCII are
// taken in the character set of the user's locale.
void consumeKey(int terminal);

// The bytes of an escape sequence arrive together; a lone Escape key is followed by nothing within
// this time. The tests of the wait read it from here.
constexpr int escapeSequenceGapMs = 100;

#endif
