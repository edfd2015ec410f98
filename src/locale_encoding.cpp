#include "locale_encoding.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// The locale name that decides the character type, as POSIX orders the variables; empty for the
// C locale, which is what a program gets when none of them is set.
std::string usersLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* name = std::getenv(variable);
        if (name != nullptr && *name != '\0') {
            return name;
        }
    }
    return "";
}

// A locale name is language[_territory][.codeset][@modifier], or a codeset alone, as macOS names
// LC_CTYPE (and ssh passes it on); the codeset's spellings differ in case and in dashes and
// underscores, which are left out here.
std::string normalCodeset(const std::string& locale) {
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

} // namespace

KeyEncoding usersKeyEncoding() {
    return normalCodeset(usersLocaleName()) == "utf8" ? KeyEncoding::utf8 : KeyEncoding::singleByte;
}
