/*
 * Looks a codeset up word by word in the table's rows; the first row that holds it wins.
 */
#include "character_sets.h"

namespace {

bool namesHold(std::string_view names, std::string_view codeset) {
    while (!names.empty()) {
        const std::size_t space = names.find(' ');
        if (names.substr(0, space) == codeset) {
            return true;
        }
        // After the last name, npos + 1 would wrap to 0 and repeat that name forever.
        names = space == std::string_view::npos ? std::string_view() : names.substr(space + 1);
    }
    return false;
}

} // namespace

KeyEncoding encodingOfCodeset(std::string_view codeset) {
    // Stops short of the last row, which is the fallback.
    for (std::size_t i = 0; i + 1 < characterSets.size(); ++i) {
        if (namesHold(characterSets.at(i).names, codeset)) {
            return characterSets.at(i).encoding;
        }
    }
    return characterSets.back().encoding;
}
