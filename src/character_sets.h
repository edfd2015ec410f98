#ifndef ACCIDENT_SURVEY_CHARACTER_SETS_H
#define ACCIDENT_SURVEY_CHARACTER_SETS_H

#include "key_decoding.h"

#include <array>
#include <string_view>

// The character sets whose keys the wait takes whole, by the names their codesets go by in
// locale names, each written as lower-case letters and digits alone ("EUC-JP" and "eucJP" are
// "eucjp"). Each row is the set's rules as its standard gives them: a byte that begins none of
// its shapes is a character of its own. 0x9B and 0x8F are the C1 controls CSI and SS3, which
// xterm's 8-bit controls send, wherever glibc's reading of the set has no character there, or
// has the control itself; where the set has a character there (KOI8-R's box drawing, CP1251's
// letters) or begins one (the lead bytes of GBK and Shift_JIS, EUC-JP's SS3), it stays that.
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

constexpr KeyEncoding singleByte() {
    return {};
}

constexpr KeyEncoding withEightBitControls(KeyEncoding encoding) {
    encoding.eightBitCsi = true;
    encoding.eightBitSs3 = true;
    return encoding;
}

constexpr KeyEncoding withEightBitCsi(KeyEncoding encoding) {
    encoding.eightBitCsi = true;
    return encoding;
}

constexpr KeyEncoding withEightBitSs3(KeyEncoding encoding) {
    encoding.eightBitSs3 = true;
    return encoding;
}

inline constexpr std::array characterSets = {
    // UTF-8: a lead byte, then one to three continuation bytes. 0x9B and 0x8F begin no character.
    NamedCharacterSet{"utf8",
                      withEightBitControls(multibyte(
                          shape({0xc0, 0xdf}, anyContinuation), shape({0xe0, 0xef}, anyContinuation, anyContinuation),
                          shape({0xf0, 0xf7}, anyContinuation, anyContinuation, anyContinuation)))},
    // One byte a character, with C1 controls or nothing at 0x9B and 0x8F.
    NamedCharacterSet{"c posix ascii usascii ansix341968 iso88591 iso88592 iso88593 iso88594 iso88595 iso88596 "
                      "iso88597 iso88598 iso88599 iso885910 iso885911 iso885913 iso885914 iso885915 iso885916 latin1 "
                      "latin9 armscii8 tis620",
                      withEightBitControls(singleByte())},
    // A character at 0x9B, and the control or nothing at 0x8F.
    NamedCharacterSet{"cp1252 cp1253 cp1254 cp1255 cp1258 koi8t georgianps", withEightBitSs3(singleByte())},
    // Characters at both.
    NamedCharacterSet{"koi8r koi8u cp1250 cp1251 cp1256 cp1257 cp866 tcvn57121 pt154 rk1048", singleByte()},
    // GB18030: two bytes, or four whose second and fourth are ASCII digits.
    NamedCharacterSet{"gb18030",
                      multibyte(shape({0x81, 0xfe}, gbkTrail), shape({0x81, 0xfe}, digit, {0x81, 0xfe}, digit))},
    NamedCharacterSet{"gbk cp936", multibyte(shape({0x81, 0xfe}, gbkTrail))},
    // GB2312 in EUC-CN: its rows 1 to 87.
    NamedCharacterSet{"gb2312 euccn", withEightBitControls(multibyte(shape({0xa1, 0xf7}, euc)))},
    // EUC-JP: JIS X 0208 in two bytes; half-width kana after SS2 (0x8E); JIS X 0212 after SS3 (0x8F).
    NamedCharacterSet{"eucjp ujis", withEightBitCsi(multibyte(shape(euc, euc), shape({0x8e, 0x8e}, {0xa1, 0xdf}),
                                                              shape({0x8f, 0x8f}, euc, euc)))},
    NamedCharacterSet{"euckr", withEightBitControls(multibyte(shape(euc, euc)))},
    // EUC-TW: CNS 11643 plane 1 in two bytes; any plane in four, after SS2 (0x8E) and the plane.
    NamedCharacterSet{"euctw",
                      withEightBitControls(multibyte(shape(euc, euc), shape({0x8e, 0x8e}, {0xa1, 0xb0}, euc, euc)))},
    NamedCharacterSet{"big5 cp950", withEightBitControls(multibyte(shape({0xa1, 0xf9}, big5Trail)))},
    NamedCharacterSet{"big5hkscs", multibyte(shape({0x87, 0xfe}, big5Trail))},
    // Shift_JIS: two bytes; its one-byte half-width kana (0xA1 to 0xDF) begin no shape.
    NamedCharacterSet{"sjis shiftjis mskanji", multibyte(shape({0x81, 0x9f, 0xe0, 0xfc}, {0x40, 0x7e, 0x80, 0xfc}))},
};

// What a locale's name does not name, or names in a set not above: one byte a character, and no
// byte taken as a control.
inline constexpr KeyEncoding unknownCharacterSet = singleByte();

// The character set of a codeset name written as above; an unknown name's is unknownCharacterSet.
KeyEncoding encodingOfCodeset(std::string_view codeset);

#endif
