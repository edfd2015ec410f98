#include "locale_encoding.h"

#include "character_sets.h"
#include "default_codesets.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// The locale name that decides the character type, as POSIX orders the variables; the C locale
// is what a program gets when none of them is set.
std::string usersLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* name = std::getenv(variable);
        if (name != nullptr && *name != '\0') {
            return name;
        }
    }
    return "C";
}

// The codeset that glibc gives a name of its locale aliases or of its list of supported locales
// that names none: the name as it stands, modifier and all (de_DE@euro is ISO-8859-15, de_DE
// ISO-8859-1, ja_JP EUC-JP), else the name without its modifier (zh_CN@x is zh_CN's GB2312);
// empty for a name that neither has.
std::string_view defaultCodeset(const std::string& locale) {
    const std::string withoutModifier = locale.substr(0, locale.find('@'));
    for (const std::string& name : {locale, withoutModifier}) {
        for (std::string_view rows = defaultCodesets; !rows.empty();) {
            const std::string_view row = rows.substr(0, rows.find('\n'));
            rows.remove_prefix(std::min(rows.size(), row.size() + 1));
            const std::size_t space = row.find(' ');
            if (row.substr(0, space) == name) {
                return row.substr(space + 1);
            }
        }
    }
    return {};
}

} // namespace

// The spellings of a codeset differ in case and in dashes and underscores, which are left out here.
std::string normalCodeset(const std::string& locale) {
    const std::string_view listed = defaultCodeset(locale);
    if (!listed.empty()) {
        return std::string(listed);
    }
    const std::size_t dot = locale.find('.');
    std::string codeset;
    for (std::size_t i = dot == std::string::npos ? 0 : dot + 1; i < locale.size() && locale[i] != '@'; ++i) {
        const auto c = static_cast<unsigned char>(locale[i]);
        if (std::isalnum(c) != 0) {
            codeset += static_cast<char>(std::tolower(c));
        }
    }
    return codeset;
}

KeyEncoding usersKeyEncoding() {
    return encodingOfCodeset(normalCodeset(usersLocaleName()));
}
