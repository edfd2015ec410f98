#include "key_cases.h"

namespace {

using std::chrono::milliseconds;

KeyCase key(const std::string& name, const std::string& keys) {
    return KeyCase{name, keys};
}

// A lone Escape, or Alt with it, cannot be told from the start of a longer key until nothing
// follows for a moment, so nothing is typed straight after them.
KeyCase keyAlone(const std::string& name, const std::string& keys) {
    return KeyCase{name, keys, "", ""};
}

KeyCase keyLeaving(const std::string& name, const std::string& keys, const std::string& left) {
    return KeyCase{name, keys, "ls", left};
}

TerminalOptions inLocale(const std::vector<std::string>& locale) {
    TerminalOptions options;
    options.locale = locale;
    return options;
}

// Under the locale that the variables name, installed or not: the first of LC_ALL, LC_CTYPE and
// LANG that is set and not empty.
KeyCase keyInLocale(const std::string& name, const std::string& keys, const std::vector<std::string>& locale,
                    const std::string& left = "ls") {
    return KeyCase{name, keys, "ls", left, inLocale(locale)};
}

// In a terminal that sends one byte a character (LANG=C xterm, a Latin-1 terminal).
KeyCase singleByteKey(const std::string& name, const std::string& keys, const std::string& left = "ls") {
    return keyInLocale(name, keys, {"LC_ALL=C"}, left);
}

// The key's first bytes, then the rest and what follows it, gap later.
KeyCase keyApart(const std::string& name, const std::string& first, const std::string& rest,
                 std::chrono::milliseconds gap, const std::string& left = "ls") {
    return KeyCase{name, first, rest, left, {}, gap};
}

// A character of a character set whose map glibc has, under a locale of that set named and not
// installed; glibc, with the locale made from charmap, must read it as one character too.
KeyCase characterIn(const std::string& name, const std::string& keys, const std::string& locale,
                    const std::string& charmap, const std::string& left = "ls") {
    KeyCase key = keyInLocale(name, keys, {"LANG=" + locale}, left);
    key.charmap = charmap;
    return key;
}

// A lone C1 control, in a character set where it is one, and what is typed gap later.
KeyCase loneControl(const std::string& name, const std::string& control, milliseconds gap) {
    KeyCase key = keyApart(name, control, gap.count() == 0 ? "" : "ls", gap, "");
    key.start = inLocale({"LC_ALL=C"});
    return key;
}

// Taken whole in UTF-8, and as two keys in one byte a character.
const std::string eAcute = "\xc3\xa9";
const std::string eAcuteTail = "\xa9ls";

// The longest control sequence that is taken as one key: 32 bytes after ESC [, the final one included.
const std::string longestControlSequence = "\x1b[" + std::string(31, '1') + "~";

} // namespace

std::ostream& operator<<(std::ostream& os, const KeyCase& key) {
    return os << key.name;
}

std::vector<KeyCase> keyCases() {
    return {
        key("letter", "x"),
        KeyCase{"letter_then_another", "a", "b"},
        key("enter", "\r"),
        key("space", " "),
        key("arrow_up", "\x1b[A"),
        key("arrow_in_application_mode", "\x1bOB"),
        key("page_down", "\x1b[6~"),
        key("ctrl_arrow", "\x1b[1;5C"),
        keyAlone("escape", "\x1b"),
        key("alt_letter", "\x1bx"),
        key("accented_letter", "\xc3\xa9"),
        key("euro_sign", "\xe2\x82\xac"),
        key("emoji", "\xf0\x9f\x98\x80"),
        key("ctrl_d", "\x04"),
        key("ctrl_s", "\x13"),
        key("ctrl_q", "\x11"),
        key("shift_tab", "\x1b[Z"),
        key("linux_console_f1", "\x1b[[A"),
        key("linux_console_f5", "\x1b[[E"),
        key("modified_enter", "\x1b[27;5;13~"),
        key("mouse_click", "\x1b[<0;12;5M"),
        key("mouse_report_far_out", "\x1b[<0;120;45M"),
        key("legacy_mouse_click", "\x1b[M !!"),
        key("legacy_mouse_report_far_out", "\x1b[M \xff\xff"),
        keyAlone("st_ctrl_delete", "\x1b[M"),
        key("longest_control_sequence", longestControlSequence),
        key("alt_and_the_longest_control_sequence", "\x1b" + longestControlSequence),
        key("intermediate_byte", "\x1b[1 @"),
        key("two_intermediate_bytes", "\x1b[1 !p"),
        key("private_parameter_and_slash", "\x1b[?5/y"),
        key("rxvt_shift_insert", "\x1b[2$"),
        key("rxvt_shift_delete", "\x1b[3$"),
        key("rxvt_shift_f5", "\x1b[15$"),
        key("rxvt_ctrl_insert", "\x1b[2^"),
        key("rxvt_ctrl_shift_insert", "\x1b[2@"),
        key("konsole_shift_f3", "\x1bO2R"),
        key("xterm_shift_f1_unmodified_function_keys", "\x1bO2P"),
        key("ctrl_keypad_enter_in_application_mode", "\x1bO5M"),
        key("old_vte_shift_f1", "\x1bO1;2P"),
        key("alt_arrow", "\x1b\x1b[A"),
        key("alt_arrow_in_application_mode", "\x1b\x1bOA"),
        key("alt_f5", "\x1b\x1b[15~"),
        key("alt_linux_console_f2", "\x1b\x1b[[B"),
        key("alt_konsole_shift_f3", "\x1b\x1bO2R"),
        keyAlone("alt_escape", "\x1b\x1b"),
        KeyCase{"alt_escape_then_a_key_at_once", "\x1b\x1b", "x", ""},
        key("alt_accented_letter", "\x1b\xc3\xa9"),
        key("alt_euro_sign", "\x1b\xe2\x82\xac"),
        // Runaway sequences end at the bound, and what follows is left.
        keyLeaving("parameters_past_the_bound", "\x1b[" + std::string(40, '1') + "~", std::string(8, '1') + "~ls"),
        keyLeaving("intermediates_past_the_bound", "\x1b[1" + std::string(40, ' ') + "~", std::string(9, ' ') + "~ls"),
        keyLeaving("esc_o_parameters_past_the_bound", "\x1bO" + std::string(40, '1') + "P",
                   std::string(8, '1') + "Pls"),
        keyLeaving("lead_bytes_past_the_bound", std::string(40, '\xc3'), std::string(5, '\xc3') + "ls"),
        key("esc_o_and_a_space", "\x1bO "),
        key("three_escapes", "\x1b\x1b\x1b"),
        // In UTF-8 a byte that cannot continue a character begins the next key, which is taken with it.
        key("stray_continuation_byte", "\xa9"),
        keyLeaving("lead_byte_then_a_letter", "\xe9", "s"),
        key("lead_byte_then_an_arrow", "\xe9\x1b[A"),
        // One byte a character: a high byte is a key of its own, and what follows is not taken with it.
        singleByteKey("alt_letter_as_a_high_bit", "\xe1"),
        singleByteKey("latin1_letter", "\xe9"),
        singleByteKey("alt_latin1_letter", "\x1b\xe9"),
        singleByteKey("high_byte_like_a_4_byte_lead", "\xf0"),
        singleByteKey("high_byte_like_a_6_byte_lead", "\xfc"),
        singleByteKey("utf8_bytes_are_two_keys", "\xc3\xa9", "\xa9ls"),
        // The locale's codeset, from its name alone, however it is spelt.
        keyInLocale("euro_sign_in_a_utf8_locale_not_installed", "\xe2\x82\xac", {"LANG=en_US.UTF-8"}),
        keyInLocale("ctrl_arrow_in_a_utf8_locale_not_installed", "\x1b[1;5A", {"LANG=en_US.UTF-8"}),
        keyInLocale("codeset_in_lower_case_without_dash", eAcute, {"LC_CTYPE=eo_XX.utf8"}),
        keyInLocale("codeset_before_a_modifier", eAcute, {"LANG=de_DE.UTF-8@euro"}),
        keyInLocale("codeset_alone", eAcute, {"LC_CTYPE=UTF-8"}),
        keyInLocale("empty_lc_all_is_passed_over", eAcute, {"LC_ALL=", "LANG=C.UTF-8"}),
        keyInLocale("lc_all_before_lc_ctype", eAcute, {"LC_ALL=C", "LC_CTYPE=C.UTF-8"}, eAcuteTail),
        keyInLocale("lc_ctype_before_lang", eAcute, {"LC_CTYPE=POSIX", "LANG=C.UTF-8"}, eAcuteTail),
        keyInLocale("latin1_locale", "\xe1", {"LANG=de_DE.ISO-8859-1"}),
        keyInLocale("latin1_letter_in_lang_c", "\xe1", {"LANG=C"}),
        keyInLocale("no_locale_named", eAcute, {}, eAcuteTail),
        keyInLocale("codeset_up_to_the_modifier_after_the_first_dot", eAcute, {"LANG=de_DE.UTF-8@euro.x"}),
        // A byte that begins no UTF-8 character, as a Latin-1 terminal sends ü, is a key of its own.
        key("latin1_byte_in_utf8", "\xfc"),
        // The multibyte character sets of glibc's locales, a trail byte ASCII where the set allows it.
        characterIn("gb18030_two_bytes", "\x81\x40", "zh_CN.GB18030", "GB18030"),
        characterIn("gb18030_four_bytes", "\x81\x30\x81\x30", "zh_CN.GB18030", "GB18030"),
        characterIn("gb18030_four_bytes_beyond_the_bmp", "\x95\x32\x82\x36", "zh_CN.GB18030", "GB18030"),
        characterIn("gbk_ascii_trail", "\x81\x40", "zh_CN.GBK", "GBK"),
        characterIn("gbk_letter", "\xb0\xa1", "zh_SG.GBK", "GBK"),
        characterIn("gb2312_by_zh_cn_alone", "\xb0\xa1", "zh_CN", "GB2312"),
        characterIn("gb2312_by_zh_sg_alone", "\xd6\xd0", "zh_SG", "GB2312"),
        characterIn("euc_jp", "\xa4\xa2", "ja_JP.EUC-JP", "EUC-JP"),
        characterIn("euc_jp_after_ss3", "\x8f\xb0\xa1", "ja_JP.EUC-JP", "EUC-JP"),
        characterIn("euc_jp_half_width_kana_after_ss2_spelt_eucjp", "\x8e\xb1", "ja_JP.eucJP", "EUC-JP"),
        characterIn("euc_jp_by_ja_jp_alone", "\xa4\xa2", "ja_JP", "EUC-JP"),
        characterIn("euc_kr", "\xb0\xa1", "ko_KR.EUC-KR", "EUC-KR"),
        characterIn("euc_kr_by_ko_kr_alone", "\xb0\xa1", "ko_KR", "EUC-KR"),
        characterIn("euc_tw", "\xc4\xa1", "zh_TW.EUC-TW", "EUC-TW"),
        characterIn("euc_tw_four_bytes_after_ss2", "\x8e\xa2\xa1\xa1", "zh_TW.EUC-TW", "EUC-TW"),
        characterIn("big5_ascii_trail", "\xa4\x40", "zh_TW.BIG5", "BIG5"),
        characterIn("big5_backslash_trail_by_zh_tw_alone", "\xb3\x5c", "zh_TW", "BIG5"),
        characterIn("big5_hkscs_lowest_lead", "\x87\x40", "zh_HK.BIG5-HKSCS", "BIG5-HKSCS"),
        characterIn("big5_hkscs_by_zh_hk_alone", "\xa4\x40", "zh_HK", "BIG5-HKSCS"),
        characterIn("shift_jis_backslash_trail", "\x83\x5c", "ja_JP.SJIS", "SHIFT_JIS"),
        characterIn("shift_jis_one_byte_kana", "\xb1", "ja_JP.SJIS", "SHIFT_JIS"),
        // Where 0x9B and 0x8F are characters, they stay characters.
        characterIn("koi8_r_0x9b_is_a_character", "\x9b", "ru_RU.KOI8-R", "KOI8-R"),
        characterIn("cp1251_0x8f_is_a_character", "\x8f", "ru_RU.CP1251", "CP1251"),
        characterIn("koi8_r_0x8f_is_a_character", "\x8f", "ru_RU.KOI8-R", "KOI8-R"),
        characterIn("cp1251_0x9b_is_a_character", "\x9b", "ru_RU.CP1251", "CP1251"),
        characterIn("utf8_c1_character", "\xc2\x9b", "en_US.UTF-8", "UTF-8"),
        // xterm's 8-bit controls: CSI (0x9B) and SS3 (0x8F) where they cannot be characters.
        keyInLocale("csi_arrow_up_in_latin1",
                    "\x9b"
                    "A",
                    {"LANG=de_DE.ISO-8859-1"}),
        keyInLocale("csi_f5_in_latin9",
                    "\x9b"
                    "15~",
                    {"LANG=de_DE.ISO-8859-15"}),
        keyInLocale("ss3_f1_in_latin1",
                    "\x8f"
                    "P",
                    {"LANG=de_DE.ISO-8859-1"}),
        keyInLocale("csi_ctrl_arrow_up_in_c",
                    "\x9b"
                    "1;5A",
                    {"LC_ALL=C"}),
        keyInLocale("csi_shift_tab_in_posix",
                    "\x9b"
                    "Z",
                    {"LC_ALL=POSIX"}),
        keyInLocale("ss3_keypad_enter_in_c",
                    "\x8f"
                    "M",
                    {"LC_ALL=C"}),
        key("csi_arrow_up_in_utf8", "\x9b"
                                    "A"),
        key("ss3_f1_in_utf8", "\x8f"
                              "P"),
        key("csi_f5_in_utf8", "\x9b"
                              "15~"),
        // With 8-bit Meta, Alt+Escape is a lone CSI and Alt+Ctrl+O a lone SS3: each a key of its own
        // once nothing follows within the quiet time.
        loneControl("lone_csi", "\x9b", milliseconds(0)),
        loneControl("lone_ss3", "\x8f", milliseconds(0)),
        // Apart: the release's tests leave these out, since an emulator may take longer than the gap.
        keyApart("arrow_20ms_apart", "\x1b", "[Als", milliseconds(20)),
        keyApart("arrow_70ms_apart", "\x1b", "[Als", milliseconds(70)),
        keyApart("parameters_70ms_apart", "\x1b[1;", "5Cls", milliseconds(70)),
        keyApart("accented_letter_70ms_apart", "\xc3", "\xa9ls", milliseconds(70)),
        keyApart("legacy_mouse_report_70ms_apart", "\x1b[M", " !!ls", milliseconds(70)),
        keyApart("legacy_mouse_report_split_in_its_bytes_apart", "\x1b[M !", "!ls", milliseconds(70)),
        keyApart("st_ctrl_delete_then_ls_200ms_later_apart", "\x1b[M", "ls", milliseconds(200), ""),
        keyApart("escape_then_ls_200ms_later_apart", "\x1b", "ls", milliseconds(200), ""),
        loneControl("lone_csi_then_ls_200ms_later_apart", "\x9b", milliseconds(200)),
    };
}
