/*
 * Looks a codeset up row by row, comparing whole names.
 */
#include "character_sets.h"

namespace {

bool namesHold(std::string_view names, std::string_view codeset) {
    while (!names.empty()) {
        const std::size_t space = names.find(' ');
        if (names.substr(0, space) == codeset) {
            return true;
        }
        // After the last name space is npos, and npos + 1 wraps to 0: substr would give the same
        // name again, without end.
        names = space == std::string_view::npos ? std::string_view() : names.substr(space + 1);
    }
    return false;
}

} // namespace

KeyEncoding encodingOfCodeset(std::string_view codeset) {
    for (const NamedCharacterSet& set : characterSets) {
        if (namesHold(set.names, codeset)) {
            return set.encoding;
        }
    }
    return unknownCharacterSet;
}
