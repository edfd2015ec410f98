#ifndef ACCIDENT_SURVEY_TESTS_KEY_CASES_H
#define ACCIDENT_SURVEY_TESTS_KEY_CASES_H

#include "key_posix.h"
#include "terminal.h"

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

// A key, and what is typed after it, at once or a gap later as over a slow link: what it leaves
// unread for the shell, in a terminal whose character set is the locale's. Each byte that comes
// within the quiet time after the last belongs to the key; ESC and then nothing for longer is a
// lone Escape, and what comes after that is not the program's. Where charmap names one of
// glibc's character maps, the key is one character of it, which glibc must read as the program
// does, in the locale of the case's first variable made with that charmap; or, where noCharacter
// holds, read as no character, or as the C1 control itself, at the key's first byte.
struct KeyCase {
    std::string name;
    std::string keys;
    std::string typedAhead = "ls";
    std::string left = typedAhead;
    TerminalOptions start = {};
    std::chrono::milliseconds gap{0};
    std::string charmap = {};
    bool noCharacter = false;
};

// The program's quiet time after a byte that may begin a longer key.
constexpr std::chrono::milliseconds quietTime(escapeSequenceGapMs);

// A case by its name, as gtest shows it.
std::ostream& operator<<(std::ostream& os, const KeyCase& key);

// Every key case of the terminal tests.
std::vector<KeyCase> keyCases();

// The keys at the ends of the character sets' byte ranges, under each name of each set (see
// character_set_cases.cpp).
std::vector<KeyCase> characterSetCases();

#endif
