// A locale's codeset and a key's bytes, in process: which codeset a locale's name gives, and when
// the bytes of a key are whole in that codeset's character set, case by case; a failure names the
// input beside what came and what was expected.
#include "character_sets.h"
#include "key_decoding.h"
#include "locale_encoding.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The codeset is written in the form normalCodeset gives back, lower case without dashes, so
// ISO-8859-15 is expected as iso885915.
struct LocaleCodeset {
    const char* locale;
    const char* codeset;
};

TEST(NormalCodeset, IsTheNamesOwnOrGlibcsForIt) {
    // A codeset in the name counts up to any @, so de_DE.UTF-8@euro gives utf8. Without one the
    // language and country decide, and there the modifier matters: de_DE gives iso88591,
    // de_DE@euro iso885915.
    const std::vector<LocaleCodeset> names = {
        {"en_US.UTF-8", "utf8"},
        {"C.utf8", "utf8"},
        {"de_DE.UTF-8@euro", "utf8"},
        {"ja_JP.eucJP", "eucjp"},
        {"UTF-8", "utf8"},
        {"xx_YY.ISO-8859-15", "iso885915"},
        {"zh_TW", "big5"},
        {"en_US", "iso88591"},
        {"de_DE@euro", "iso885915"},
        {"de_DE", "iso88591"},
        {"C", "c"},
        {"POSIX", "posix"},
    };
    for (const LocaleCodeset& name : names) {
        EXPECT_EQ(normalCodeset(name.locale), name.codeset) << "the locale name " << name.locale;
    }
}

// Only the first count of the bytes are judged, so one character can stand in several rows: c3 a9
// is unfinished at 1 and whole at 2.
struct KeyPrefix {
    const char* codeset;
    std::string bytes;
    std::size_t count;
    bool whole;
};

std::string inHex(const std::string& bytes) {
    std::ostringstream hex;
    for (const char byte : bytes) {
        // Where char is signed, c3 without the unsigned cast would print as ffffffc3. The width is
        // set anew for each byte because a stream drops it after one output.
        hex << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(static_cast<unsigned char>(byte));
    }
    return hex.str();
}

TEST(KeyIsWhole, WhenItsCharacterOrSequenceHasEnded) {
    // "\x1b\x61" spells its letter in hex because "\x1ba" would be read as a single escape. The
    // byte 9b alone is unfinished in utf8, where it may open a control sequence, but whole in
    // koi8r, where it is a character.
    const std::vector<KeyPrefix> keys = {
        {"utf8", "a", 1, true},
        {"utf8", "\x1b", 1, false},
        {"utf8", "\x1b\x61", 2, true},
        {"utf8", "\x1b[", 2, false},
        {"utf8", "\x1b[A", 3, true},
        {"utf8", "\x1bOP", 3, true},
        {"utf8", "\xc3\xa9", 1, false},
        {"utf8", "\xc3\xa9", 2, true},
        {"utf8", "\xe2\x82\xac", 2, false},
        {"utf8", "\xe2\x82\xac", 3, true},
        {"utf8", "\x9b", 1, false},
        {"koi8r", "\x9b", 1, true},
        {"iso88591", "\xe9", 1, true},
        {"gb18030", "\x81\x40", 2, true},
        {"gb18030", "\x81\x30\x81\x30", 2, false},
        {"gb18030", "\x81\x30\x81\x30", 4, true},
        {"sjis", "\xa1", 1, true},
        {"sjis", "\x81\x40", 1, false},
        {"eucjp", "\x8f\xa1\xa1", 2, false},
        {"eucjp", "\x8f\xa1\xa1", 3, true},
        {"nonsense", "\xe9", 1, true},
        {"nonsense", "\x9b", 1, true},
    };
    for (const KeyPrefix& key : keys) {
        // All the row's bytes are copied in, those past count too, so keyIsWhole has to go by
        // count and not by what lies after it.
        KeyBytes bytes{};
        for (std::size_t i = 0; i < key.bytes.size(); ++i) {
            bytes.at(i) = static_cast<unsigned char>(key.bytes[i]);
        }
        EXPECT_EQ(keyIsWhole(bytes, key.count, encodingOfCodeset(key.codeset)), key.whole)
            << "the first " << key.count << " of the bytes " << inHex(key.bytes) << " in " << key.codeset;
    }
}

} // namespace
