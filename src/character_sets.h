#ifndef ACCIDENT_SURVEY_CHARACTER_SETS_H
#define ACCIDENT_SURVEY_CHARACTER_SETS_H

#include "key_decoding.h"

#include <array>
#include <string_view>

// The character sets whose keys the wait takes whole, by the names their codesets go by in
// locale names, each written as lower-case letters and digits alone ("EUC-JP" and "eucJP" are
// "eucjp"). Each row is the set's rules as its standard gives them: a byte that begins none of
// its shapes is a character of its own. In UTF-8 and in the single-byte sets of the second row
// 0x9B and 0x8F are C1 controls, CSI and SS3, which xterm's 8-bit controls send (UTF-8, ISO 8859
// and ASCII have no characters there); in the third row's (KOI8-R, CP1251 and the like) and in
// the multibyte sets they are characters or parts of them.
struct NamedCharacterSet {
    std::string_view names; // separated by spaces
    KeyEncoding encoding;
};

inline constexpr ByteSet anyContinuation{0x80, 0xbf};
inline constexpr ByteSet euc{0xa1, 0xfe};
// Where the second of two bytes may be ASCII too.
inline constexpr ByteSet gbkTrail{0x40, 0x7e, 0x80, 0xfe};
inline constexpr ByteSet big5Trail{0x40, 0x7e, 0xa1, 0xfe};
inline constexpr ByteSet digit{0x30, 0x39};

constexpr CharacterShape shape(ByteSet lead, ByteSet second) {
    return {lead, 1, {second}};
}

constexpr CharacterShape shape(ByteSet lead, ByteSet second, ByteSet third) {
    return {lead, 2, {second, third}};
}

constexpr CharacterShape shape(ByteSet lead, ByteSet second, ByteSet third, ByteSet fourth) {
    return {lead, 3, {second, third, fourth}};
}

constexpr KeyEncoding multibyte(CharacterShape a) {
    return {{a}, 1, false};
}

constexpr KeyEncoding multibyte(CharacterShape a, CharacterShape b) {
    return {{a, b}, 2, false};
}

constexpr KeyEncoding multibyte(CharacterShape a, CharacterShape b, CharacterShape c) {
    return {{a, b, c}, 3, false};
}

constexpr KeyEncoding singleByte(bool eightBitControls) {
    return {{}, 0, eightBitControls};
}

constexpr KeyEncoding withEightBitControls(KeyEncoding encoding) {
    encoding.eightBitControls = true;
    return encoding;
}

inline constexpr std::array<NamedCharacterSet, 13> characterSets = {{
    // UTF-8: a lead byte, then one to three continuation bytes. 0x9B and 0x8F begin no character.
    {"utf8", withEightBitControls(multibyte(shape({0xc0, 0xdf}, anyContinuation),
                                            shape({0xe0, 0xef}, anyContinuation, anyContinuation),
                                            shape({0xf0, 0xf7}, anyContinuation, anyContinuation, anyContinuation)))},
    {"c posix ascii usascii ansix341968 iso88591 iso88592 iso88593 iso88594 iso88595 iso88596 iso88597 iso88598 "
     "iso88599 iso885910 iso885911 iso885913 iso885914 iso885915 iso885916 latin1 latin9",
     singleByte(true)},
    {"koi8r koi8u koi8t cp1250 cp1251 cp1252 cp1253 cp1254 cp1255 cp1256 cp1257 cp1258 cp866 georgianps tcvn57121",
     singleByte(false)},
    // GB18030: two bytes, or four whose second and fourth are ASCII digits.
    {"gb18030", multibyte(shape({0x81, 0xfe}, gbkTrail), shape({0x81, 0xfe}, digit, {0x81, 0xfe}, digit))},
    {"gbk cp936", multibyte(shape({0x81, 0xfe}, gbkTrail))},
    // GB2312 in EUC-CN: its rows 1 to 87.
    {"gb2312 euccn", multibyte(shape({0xa1, 0xf7}, euc))},
    // EUC-JP: JIS X 0208 in two bytes; half-width kana after SS2 (0x8E); JIS X 0212 after SS3 (0x8F).
    {"eucjp ujis", multibyte(shape(euc, euc), shape({0x8e, 0x8e}, {0xa1, 0xdf}), shape({0x8f, 0x8f}, euc, euc))},
    {"euckr", multibyte(shape(euc, euc))},
    // EUC-TW: CNS 11643 plane 1 in two bytes; any plane in four, after SS2 (0x8E) and the plane.
    {"euctw", multibyte(shape(euc, euc), shape({0x8e, 0x8e}, {0xa1, 0xb0}, euc, euc))},
    {"big5 cp950", multibyte(shape({0xa1, 0xf9}, big5Trail))},
    {"big5hkscs", multibyte(shape({0x87, 0xfe}, big5Trail))},
    // Shift_JIS: two bytes; its one-byte half-width kana (0xA1 to 0xDF) begin no shape.
    {"sjis shiftjis mskanji", multibyte(shape({0x81, 0x9f, 0xe0, 0xfc}, {0x40, 0x7e, 0x80, 0xfc}))},
    // What the locale's name does not name: one byte a character, and no byte taken as a control.
    {"", singleByte(false)},
}};

// The character set of a codeset name written as above; an unknown name's is the last row's.
KeyEncoding encodingOfCodeset(std::string_view codeset);

#endif
