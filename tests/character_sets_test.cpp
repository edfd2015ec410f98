// The key cases that are one character of a character set, against glibc's own reading of that
// character: in a locale made with localedef from glibc's character map, in a scratch folder,
// mbrtowc must take the case's bytes as one character, as the terminal tests find the program
// does. Where localedef, the locale's source or the map is missing (a minimal system has no
// "locales" package), the case is skipped and says so.

#include "key_cases.h"
#include "process.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::filesystem::path i18n = "/usr/share/i18n";

std::vector<KeyCase> charactersOfGlibcSets() {
    std::vector<KeyCase> characters;
    for (const std::vector<KeyCase>& table : {keyCases(), characterSetCases()}) {
        for (const KeyCase& key : table) {
            if (!key.charmap.empty()) {
                characters.push_back(key);
            }
        }
    }
    return characters;
}

// The locale that a case's first variable names, such as zh_CN.GB18030 of LANG=zh_CN.GB18030.
std::string localeOf(const KeyCase& key) {
    const std::string& setting = key.start.locale.at(0);
    return setting.substr(setting.find('=') + 1);
}

class GlibcReading : public testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("accident-survey-locales-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

// The key's bytes as mbrtowc reads them in the locale: one character, or, where the program reads
// an 8-bit control or a byte of its own, no character or the C1 control itself at the first byte.
testing::AssertionResult readsAsTheProgramDoes(const KeyCase& key, locale_t ctype) {
    const locale_t before = uselocale(ctype);
    std::mbstate_t state{};
    wchar_t character = 0;
    const std::string typed = key.noCharacter ? key.keys + key.typedAhead : key.keys;
    const std::size_t taken = std::mbrtowc(&character, typed.data(), typed.size(), &state);
    uselocale(before);
    const bool control = taken == 1 && character >= 0x80 && character <= 0x9f;
    if (key.noCharacter ? taken == static_cast<std::size_t>(-1) || control : taken == key.keys.size()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "glibc reads " << testing::PrintToString(typed)
                                       << " otherwise than the program: " << static_cast<long>(taken) << " bytes, U+"
                                       << std::hex << static_cast<unsigned long>(character);
}

TEST_P(GlibcReading, ReadsTheKeyAsOneCharacterAsTheProgramDoes) {
#ifdef ACCIDENT_SURVEY_PROGRAM_SANITIZED
    GTEST_SKIP() << "glibc's newlocale keeps the folders that LOCPATH names for good, which LeakSanitizer takes "
                    "for a leak; the build without sanitizers runs this";
#endif
    const KeyCase& key = GetParam();
    const std::string locale = localeOf(key);
    const std::string source = locale.substr(0, locale.find_first_of(".@"));
    for (const std::filesystem::path& needed : {i18n / "locales" / source, i18n / "charmaps" / (key.charmap + ".gz"),
                                                std::filesystem::path("/usr/bin/localedef")}) {
        if (!std::filesystem::exists(needed)) {
            GTEST_SKIP() << needed << " is missing (on Debian: apt-get install locales)";
        }
    }
    RunOptions options;
    options.timeout = std::chrono::milliseconds(60000);
    // localedef says it made a locale that is not ASCII compatible (Shift_JIS) with status 1; the
    // locale is there all the same, and newlocale below says whether it is.
    const RunResult made =
        runProgram({"localedef", "-i", source, "-f", key.charmap, (folder / locale).string()}, options);
    ASSERT_FALSE(made.timedOut) << made.err;
    setenv("LOCPATH", folder.c_str(), 1);
    const locale_t ctype = newlocale(LC_CTYPE_MASK, locale.c_str(), nullptr);
    unsetenv("LOCPATH");
    ASSERT_NE(ctype, nullptr) << "localedef made no " << locale << ": " << made.err;

    EXPECT_TRUE(readsAsTheProgramDoes(key, ctype)) << "in " << locale;
    freelocale(ctype);
}

INSTANTIATE_TEST_SUITE_P(Characters, GlibcReading, testing::ValuesIn(charactersOfGlibcSets()),
                         [](const testing::TestParamInfo<KeyCase>& param) { return param.param.name; });

} // namespace
