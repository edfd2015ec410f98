#include "locale_encoding.h"

#include "character_sets.h"

#include <array>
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

// The locales that glibc's list of supported locales gives without a codeset, and whose
// character set is multibyte: the codeset each stands for. ja_JP and ko_KR are listed with
// theirs only, which these are.
struct DefaultCodeset {
    std::string_view locale;
    std::string_view codeset;
};

constexpr std::array<DefaultCodeset, 6> defaultCodesets = {{
    {"zh_CN", "gb2312"},
    {"zh_SG", "gb2312"},
    {"zh_TW", "big5"},
    {"zh_HK", "big5hkscs"},
    {"ja_JP", "eucjp"},
    {"ko_KR", "euckr"},
}};

// A locale name is language[_territory][.codeset][@modifier], or a codeset alone, as macOS names
// LC_CTYPE (and ssh passes it on); the codeset's spellings differ in case and in dashes and
// underscores, which are left out here.
std::string normalCodeset(const std::string& locale) {
    const std::size_t dot = locale.find('.');
    if (dot == std::string::npos) {
        const std::string language = locale.substr(0, locale.find('@'));
        for (const DefaultCodeset& known : defaultCodesets) {
            if (language == known.locale) {
                return std::string(known.codeset);
            }
        }
    }
    std::string codeset;
    for (std::size_t i = dot == std::string::npos ? 0 : dot + 1; i < locale.size() && locale[i] != '@'; ++i) {
        const auto c = static_cast<unsigned char>(locale[i]);
        if (std::isalnum(c) != 0) {
            codeset += static_cast<char>(std::tolower(c));
        }
    }
    return codeset;
}

} // namespace

KeyEncoding usersKeyEncoding() {
    return encodingOfCodeset(normalCodeset(usersLocaleName()));
}
