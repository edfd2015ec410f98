// The keys that pin the terminal's character sets: each set's byte ranges at both ends and just
// outside them, each name that a locale may give a set, the sets that glibc gives the locale names
// without a codeset, and where 0x9B and 0x8F are the 8-bit controls CSI and SS3. Each key is
// followed by "ls", typed at once, and the case says what of it, and of the key, is left for the
// shell: a key cut short leaves its tail, and a byte that cannot continue a character begins the
// next key, which then takes what follows. A byte just outside a range is tested where taking it
// inside would leave something else.

#include "key_cases.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace {

// A key and what it leaves.
struct Typed {
    std::string keys;
    std::string left;
};

std::string hexName(const std::string& bytes) {
    std::string name;
    for (const char byte : bytes) {
        std::array<char, 4> hex{};
        std::snprintf(hex.data(), hex.size(), "_%02x", static_cast<unsigned char>(byte));
        name += hex.data();
    }
    return name;
}

KeyCase inLocale(const std::string& name, const std::string& setting, const Typed& typed) {
    KeyCase key{name, typed.keys, "ls", typed.left};
    key.start.locale = {setting};
    return key;
}

// Keys under one locale setting, each case named after the set and the key's bytes.
void addKeys(std::vector<KeyCase>& cases, const std::string& set, const std::string& setting,
             const std::vector<Typed>& keys) {
    for (const Typed& typed : keys) {
        cases.push_back(inLocale(set + hexName(typed.keys), setting, typed));
    }
}

// One key under each locale name, each case named after the set and the name.
void addNames(std::vector<KeyCase>& cases, const std::string& set, const Typed& typed,
              const std::vector<std::string>& settings) {
    for (const std::string& setting : settings) {
        std::string name = set;
        name += "_named_";
        name += setting;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        cases.push_back(inLocale(name, setting, typed));
    }
}

// A key that glibc, in the locale made with charmap, reads as one character, or (noCharacter) as
// no character at all, or one of the C1 controls, at its first byte.
KeyCase checkedByGlibc(KeyCase key, const std::string& charmap, bool noCharacter = false) {
    key.charmap = charmap;
    key.noCharacter = noCharacter;
    return key;
}

const std::string csiUp = "\x9b"
                          "A";
const std::string ss3F1 = "\x8f"
                          "P";

void addUtf8(std::vector<KeyCase>& cases) {
    addKeys(cases, "utf8", "LC_ALL=C.UTF-8",
            {
                {"\xbf", "ls"},             // below the lowest lead: a continuation byte alone
                {"\xc0\x80", "ls"},         // the lowest lead of two bytes
                {"\xc0", "s"},              // and alone: the l cannot continue it, and goes with it
                {"\xc2\x80", "ls"},         // the lowest continuation
                {"\xdf\xbf", "ls"},         // the highest lead of two bytes, the highest continuation
                {"\xe0\xa4\x85", "ls"},     // the lowest lead of three
                {"\xe1\x80\x80", "ls"},     // the lowest continuations, second and third
                {"\xef\xbf\xbf", "ls"},     // the highest lead of three
                {"\xe2\x80\xa6", "ls"},     // U+2026
                {"\xf0\x90\x80\x80", "ls"}, // the lowest lead of four
                {"\xf0", "s"},              // and alone
                {"\xf5\x80\x80\x80", "ls"}, // leads past U+10FFFF keep the shape
                {"\xf7\xbf\xbf\xbf", "ls"}, // the highest lead of four
                {"\xf8", "ls"},             // above the highest lead
                {"\xe2\x7f", "ls"},         // DEL is no continuation, and a key of its own
                {"\xf0\x9f\x7f", "ls"},
                {"\xc3\xc0", "s"}, // 0xC0 is no continuation: it begins the next key, with the l
                {"\xe2\x82\xc0", "s"},
                {"\xf0\x9f\x98\xc0", "s"},
            });
}

void addGb18030(std::vector<KeyCase>& cases) {
    addKeys(cases, "gb18030", "LANG=zh_CN.GB18030",
            {
                {"\x80", "ls"}, // below the lowest lead
                {"\x81\x40", "ls"},
                {"\x81\x7e", "ls"},
                {"\x81\x80", "ls"},
                {"\x81\x81", "ls"}, // the lead of four bytes leads two as well
                {"\xfe\xfe", "ls"},
                {"\xff", "ls"}, // above the highest lead
                {"\x81\x30\x81\x30", "ls"},
                {"\xfe\x39\xfe\x39", "ls"},
                {"\x81\x2f", "ls"},          // below the lowest digit: no shape goes on
                {"\x81\x3a", "ls"},          // above the highest
                {"\x81\x30\x80", "ls"},      // below the third byte's range
                {"\x81\x30\xff", "ls"},      // above it
                {"\x81\x30\x81\x81", "s"},   // no digit: 0x81 begins the next key, with the l
                {"\x81\x30\xfe\x30", "ls"},  // the highest third byte
                {"\x9b\x31\x31\x7e", "~ls"}, // no CSI 1 1 ~: 0x9B leads a character here
                {"\x8f:", "ls"},             // no SS3 either, whose parameter : would take the l as its end
            });
}

void addGbk(std::vector<KeyCase>& cases) {
    addKeys(cases, "gbk", "LANG=zh_CN.GBK",
            {
                {"\x80", "ls"},
                {"\x81\x40", "ls"},
                {"\x81\x7e", "ls"},
                {"\x81\x80", "ls"},
                {"\x81\x81", "ls"},
                {"\x81\xfe", "ls"},
                {"\xfe\x40", "ls"},
                {"\xff", "ls"},
                {"\x8f\x31", "ls"},      // 0x8F leads a character here: no SS3
                {"\x9b", "s"},           // nor is 0x9B a CSI
                {"\x9b\x31\x7e", "~ls"}, // a character and a ~, not CSI 1 ~
            });
}

void addEucSets(std::vector<KeyCase>& cases) {
    addKeys(cases, "gb2312", "LANG=zh_CN.GB2312",
            {
                {"\xa0", "ls"},
                {"\xa1\xa1", "ls"},
                {"\xa1\xfe", "ls"},
                {"\xf7\xa1", "ls"},
                {"\xf7\xfe", "ls"},
                {"\xf8", "ls"},
                {"\xa1\x8f", "s"}, // 0x8F is no trail: it leads the next key, with the l
            });
    addKeys(cases, "euc_jp", "LANG=ja_JP.EUC-JP",
            {
                {"\xa0", "ls"},
                {"\xa1\xa1", "ls"},
                {"\xfe\xa1", "ls"},
                {"\xfe\xfe", "ls"},
                {"\xff", "ls"},
                {"\x8e\xa1", "ls"},
                {"\x8e\xdf", "ls"},
                {"\x8e\xe0", "s"}, // past the half-width kana: 0xE0 begins the next key, with the l
                {"\x8f\xa1\xa1", "ls"},
                {"\x8f\xfe\xfe", "ls"},
                {"\x8f\xa0", "ls"},
                {"\x8f\xff", "ls"},
            });
    addKeys(cases, "euc_kr", "LANG=ko_KR.EUC-KR",
            {
                {"\xa0", "ls"},
                {"\xa1\xa1", "ls"},
                {"\xfe\xfe", "ls"},
                {"\xff", "ls"},
                {"\xa1\x8f", "s"}, // 0x8F is no trail: it leads the next key, with the l
            });
    addKeys(cases, "euc_tw", "LANG=zh_TW.EUC-TW",
            {
                {"\xa0", "ls"},
                {"\xa1\xa1", "ls"},
                {"\xfe\xfe", "ls"},
                {"\xff", "ls"},
                {"\x8e\xa1\xa1\xa1", "ls"},
                {"\x8e\xb0\xfe\xfe", "ls"},
                {"\x8e\xa0", "ls"},             // below the lowest plane
                {"\x8e\xb1\xa1\xa1", "\xa1ls"}, // above the highest: 0xB1 0xA1 is the next key
                {"\x8e\xa1\xa0", "ls"},
                {"\x8e\xa1\xff", "ls"},
            });
}

void addBig5Sets(std::vector<KeyCase>& cases) {
    addKeys(cases, "big5", "LANG=zh_TW.BIG5",
            {
                {"\xa0", "ls"},
                {"\xa1\x40", "ls"},
                {"\xa4\x7e", "ls"},
                {"\xa4\xa1", "ls"},
                {"\xa4\xfe", "ls"},
                {"\xf9\xfe", "ls"},
                {"\xfa", "ls"},
                {"\xa1\x8f", "s"}, // 0x8F is no trail: it leads the next key, with the l
            });
    addKeys(cases, "big5_hkscs", "LANG=zh_HK.BIG5-HKSCS",
            {
                {"\x86", "ls"},
                {"\x87\x40", "ls"},
                {"\x87\x7e", "ls"},
                {"\x87\xa1", "ls"},
                {"\x87\xa0", "s"}, // no trail: 0xA0 leads the next key, with the l
                {"\xfe\xfe", "ls"},
                {"\xff", "ls"},
                {"\x9b\x31\x7e", "~ls"}, // a character and a ~, not CSI 1 ~
            });
}

void addShiftJis(std::vector<KeyCase>& cases) {
    addKeys(cases, "shift_jis", "LANG=ja_JP.SJIS",
            {
                {"\x80", "ls"},
                {"\x81\x40", "ls"},
                {"\x81\x7e", "ls"},
                {"\x81\x80", "ls"},
                {"\x81\x81", "ls"},
                {"\x81\xfc", "ls"},
                {"\x9f\x40", "ls"},
                {"\xa0", "ls"},
                {"\xdf", "ls"},
                {"\xe0\x40", "ls"},
                {"\xfc\x40", "ls"},
                {"\xfc\xfc", "ls"},
                {"\xfd", "ls"},
            });
}

// Each name of each character set, with a key that its set reads otherwise than the sets next to
// it: in UTF-8 and the multibyte sets a character of more than one byte; in one byte a character,
// 0xE9 alone (which UTF-8 takes as the lead of three) and the 8-bit controls where the set has
// them.
void addNamesOfSets(std::vector<KeyCase>& cases) {
    addNames(cases, "utf8", {"\xc3\xa9", "ls"}, {"LANG=en_US.UTF-8", "LANG=en_US.utf8"});
    const std::vector<std::string> withBothControls = {"LC_ALL=C",
                                                       "LC_ALL=POSIX",
                                                       "LANG=en_US.ASCII",
                                                       "LANG=en_US.US-ASCII",
                                                       "LANG=C.ANSI_X3.4-1968",
                                                       "LANG=de_DE.ISO-8859-1",
                                                       "LANG=pl_PL.ISO-8859-2",
                                                       "LANG=mt_MT.ISO-8859-3",
                                                       "LANG=lt_LT.ISO-8859-4",
                                                       "LANG=ru_RU.ISO-8859-5",
                                                       "LANG=ar_EG.ISO-8859-6",
                                                       "LANG=el_GR.ISO-8859-7",
                                                       "LANG=he_IL.ISO-8859-8",
                                                       "LANG=tr_TR.ISO-8859-9",
                                                       "LANG=lg_UG.ISO-8859-10",
                                                       "LANG=th_TH.ISO-8859-11",
                                                       "LANG=lt_LT.ISO-8859-13",
                                                       "LANG=cy_GB.ISO-8859-14",
                                                       "LANG=de_DE.ISO-8859-15",
                                                       "LANG=ro_RO.ISO-8859-16",
                                                       "LANG=en_US.LATIN1",
                                                       "LANG=en_US.LATIN9",
                                                       "LANG=hy_AM.ARMSCII-8",
                                                       "LANG=th_TH.TIS-620"};
    addNames(cases, "csi", {"\x9b\x8f", "ls"}, withBothControls);
    addNames(cases, "ss3", {"\x8f", "s"}, withBothControls);
    const std::vector<std::string> withSs3Alone = {"LANG=en_US.CP1252",     "LANG=el_GR.CP1253", "LANG=tr_TR.CP1254",
                                                   "LANG=he_IL.CP1255",     "LANG=vi_VN.CP1258", "LANG=tg_TJ.KOI8-T",
                                                   "LANG=ka_GE.GEORGIAN-PS"};
    addNames(cases, "no_csi", {"\x9b", "ls"}, withSs3Alone);
    addNames(cases, "ss3", {"\x8f", "s"}, withSs3Alone);
    addNames(cases, "no_ss3", {"\x8f", "ls"},
             {"LANG=ru_RU.KOI8-R", "LANG=uk_UA.KOI8-U", "LANG=pl_PL.CP1250", "LANG=ru_RU.CP1251", "LANG=fa_IR.CP1256",
              "LANG=lt_LT.CP1257", "LANG=ru_RU.CP866", "LANG=vi_VN.TCVN5712-1", "LANG=kk_KZ.PT154",
              "LANG=kk_KZ.RK1048"});
    addNames(cases, "gb18030", {"\x81\x30\x81\x30", "ls"}, {"LANG=zh_CN.GB18030"});
    addNames(cases, "gbk", {"\x81\x40", "ls"}, {"LANG=zh_CN.GBK", "LANG=zh_CN.CP936"});
    addNames(cases, "gb2312", {"\xb0\xa1", "ls"}, {"LANG=zh_CN.GB2312", "LANG=zh_CN.EUC-CN"});
    addNames(cases, "euc_jp", {"\x8e\xb1", "ls"}, {"LANG=ja_JP.EUC-JP", "LANG=ja_JP.UJIS"});
    addNames(cases, "euc_kr", {"\xb0\xa1", "ls"}, {"LANG=ko_KR.EUC-KR"});
    addNames(cases, "euc_tw", {"\x8e\xa2\xa1\xa1", "ls"}, {"LANG=zh_TW.EUC-TW"});
    addNames(cases, "big5", {"\xa4\x40", "ls"}, {"LANG=zh_TW.BIG5", "LANG=zh_TW.CP950"});
    addNames(cases, "big5_hkscs", {"\x87\x40", "ls"}, {"LANG=zh_HK.BIG5-HKSCS"});
    addNames(cases, "shift_jis", {"\x82\xa0", "ls"},
             {"LANG=ja_JP.SJIS", "LANG=ja_JP.Shift_JIS", "LANG=ja_JP.MS_KANJI"});
    // Names that no row has: one byte a character, and no 8-bit controls.
    addNames(cases, "unknown", {"\xc3\xa9", "\xa9ls"}, {"LANG=xx_YY.8", "LANG=xx_YY"});
    addNames(cases, "unknown_no_ss3", {"\x8f", "ls"}, {"LANG=xx_YY", "LANG=en_US.KOI8-X"});
}

// The names without a codeset, one for each set that glibc's list gives such names, as glibc reads
// the key in the locale made from that list's line.
void addDefaultCodesets(std::vector<KeyCase>& cases) {
    struct Default {
        std::string locale;
        std::string charmap;
        Typed typed;
    };
    const std::vector<Default> defaults = {
        {"en_US", "ISO-8859-1", {"\xe9", "ls"}},
        {"lg_UG", "ISO-8859-10", {"\xe9", "ls"}},
        {"lv_LV", "ISO-8859-13", {"\xe9", "ls"}},
        {"cy_GB", "ISO-8859-14", {"\xe9", "ls"}},
        {"de_DE@euro", "ISO-8859-15", {"\xe9", "ls"}},
        {"cs_CZ", "ISO-8859-2", {"\xe9", "ls"}},
        {"mt_MT", "ISO-8859-3", {"\xe9", "ls"}},
        {"ru_RU", "ISO-8859-5", {"\xe9", "ls"}},
        {"ar_EG", "ISO-8859-6", {"\xe9", "ls"}},
        {"el_GR", "ISO-8859-7", {"\xe9", "ls"}},
        {"he_IL", "ISO-8859-8", {"\xe9", "ls"}},
        {"tr_TR", "ISO-8859-9", {"\xe9", "ls"}},
        {"th_TH", "TIS-620", {"\xe9", "ls"}},
        {"bg_BG", "CP1251", {"\x9b", "ls"}},
        {"yi_US", "CP1255", {"\xe9", "ls"}},
        {"tg_TJ", "KOI8-T", {"\xe9", "ls"}},
        {"uk_UA", "KOI8-U", {"\x9b", "ls"}},
        {"ka_GE", "GEORGIAN-PS", {"\xe9", "ls"}},
        {"kk_KZ", "PT154", {"\x9b", "ls"}},
        {"en_IN", "UTF-8", {"\xe0\xbf\xbf", "ls"}},
        {"sr_RS@latin", "UTF-8", {"\xc3\xa9", "ls"}},
        {"ca_ES@valencia", "UTF-8", {"\xc3\xa9", "ls"}},
        {"zh_CN", "GB2312", {"\xb0\xa1", "ls"}},
        {"zh_TW", "BIG5", {"\xa4\x40", "ls"}},
        {"zh_HK", "BIG5-HKSCS", {"\x87\x40", "ls"}},
    };
    for (const Default& known : defaults) {
        std::string name = "by_" + known.locale + "_alone";
        std::replace(name.begin(), name.end(), '@', '_');
        cases.push_back(checkedByGlibc(inLocale(name, "LANG=" + known.locale, known.typed), known.charmap));
    }
    addKeys(cases, "by_en_US_alone", "LANG=en_US",
            {{csiUp, "ls"},
             {"\x9b"
              "15~",
              "ls"}});
    addKeys(cases, "by_ca_ES_alone", "LANG=ca_ES", {{"\xe9", "ls"}});
    // A modifier that the list does not have leaves the name's own default.
    addKeys(cases, "by_zh_CN_with_a_modifier", "LANG=zh_CN@x", {{"\xb0\xa1", "ls"}});
    addKeys(cases, "by_zh_CN_not_gbk", "LANG=zh_CN", {{"\x81\x40", "@ls"}});
    addKeys(cases, "by_zh_SG_not_gbk", "LANG=zh_SG", {{"\x81\x40", "@ls"}});
    addKeys(cases, "by_zh_TW_not_hkscs", "LANG=zh_TW", {{"\x87\x40", "@ls"}});
    addKeys(cases, "by_ko_KR_not_euc_jp", "LANG=ko_KR", {{"\x8e\xa1", "\xa1ls"}});
}

// Where glibc has no character at 0x9B or 0x8F, or the C1 control itself, they are CSI and SS3.
void addEightBitControls(std::vector<KeyCase>& cases) {
    struct Control {
        std::string set;
        std::string locale;
        std::string charmap;
        std::string keys;
    };
    const std::vector<Control> controls = {
        {"euc_jp", "ja_JP.EUC-JP", "EUC-JP", csiUp},
        {"euc_kr", "ko_KR.EUC-KR", "EUC-KR", csiUp},
        {"euc_kr", "ko_KR.EUC-KR", "EUC-KR", ss3F1},
        {"euc_tw", "zh_TW.EUC-TW", "EUC-TW", csiUp},
        {"euc_tw", "zh_TW.EUC-TW", "EUC-TW", ss3F1},
        {"gb2312", "zh_CN.GB2312", "GB2312", csiUp},
        {"gb2312", "zh_CN.GB2312", "GB2312", ss3F1},
        {"big5", "zh_TW.BIG5", "BIG5", csiUp},
        {"big5", "zh_TW.BIG5", "BIG5", ss3F1},
        {"tis_620", "th_TH.TIS-620", "TIS-620", csiUp},
        {"tis_620", "th_TH.TIS-620", "TIS-620", ss3F1},
        {"armscii_8", "hy_AM.ARMSCII-8", "ARMSCII-8", csiUp},
        {"armscii_8", "hy_AM.ARMSCII-8", "ARMSCII-8", ss3F1},
        {"cp1255", "he_IL.CP1255", "CP1255", ss3F1},
        {"koi8_t", "tg_TJ.KOI8-T", "KOI8-T", ss3F1},
        {"georgian_ps", "ka_GE.GEORGIAN-PS", "GEORGIAN-PS", ss3F1},
    };
    for (const Control& control : controls) {
        cases.push_back(checkedByGlibc(
            inLocale(control.set + "_control" + hexName(control.keys), "LANG=" + control.locale, {control.keys, "ls"}),
            control.charmap, true));
    }
    // Where 0x9B is a character it stays one.
    cases.push_back(checkedByGlibc(inLocale("cp1255_character_9b", "LANG=he_IL.CP1255", {"\x9b", "ls"}), "CP1255"));
    addKeys(cases, "csi_intermediate", "LC_ALL=C", {{"\x9b ", "s"}});
}

// Control keys and the bound of a key's length.
void addBounds(std::vector<KeyCase>& cases) {
    addKeys(cases, "control", "LC_ALL=C.UTF-8", {{std::string(1, '\0'), "ls"}, {"\x01", "ls"}});
    addKeys(cases, "alt_parameters_past_the_bound", "LC_ALL=C.UTF-8",
            {{"\x1b\x1b[" + std::string(40, '1'), std::string(8, '1') + "ls"}});
    KeyCase order = inLocale("lc_all_utf8_before_lc_ctype_shift_jis", "LC_ALL=C.UTF-8", {"\xc3\xa9", "ls"});
    order.start.locale.emplace_back("LC_CTYPE=ja_JP.SJIS");
    cases.push_back(order);
    cases.push_back(inLocale("no_locale_variable_is_c", "", {"\x8f", "s"}));
    cases.back().start.locale = {};
}

} // namespace

std::vector<KeyCase> characterSetCases() {
    std::vector<KeyCase> cases;
    addUtf8(cases);
    addGb18030(cases);
    addGbk(cases);
    addEucSets(cases);
    addBig5Sets(cases);
    addShiftJis(cases);
    addNamesOfSets(cases);
    addDefaultCodesets(cases);
    addEightBitControls(cases);
    addBounds(cases);
    return cases;
}
