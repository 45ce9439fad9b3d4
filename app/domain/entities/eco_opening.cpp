/*
 * Splits an opening's name at its first colon and counts the plies in its move text. Both name
 * getters use the same split, so they agree on whether a variation exists.
 */
#include "domain/entities/eco_opening.h"

#include <algorithm>
#include <string_view>

#include "chess/text.h"

namespace corvina {

namespace {

std::string trimmed(std::string_view s) {
    return std::string(chess::trim(s));
}

// Position of the colon that splits the name, or npos.
std::size_t splitAt(const std::string& name) {
    const auto colon = name.find(':');
    // A leading colon would leave an empty main name, so it counts as no split.
    return colon == 0 ? std::string::npos : colon;
}

}  // namespace

std::string EcoOpening::mainName() const {
    const auto colon = splitAt(name);
    return colon == std::string::npos ? name : trimmed(std::string_view(name).substr(0, colon));
}

std::string EcoOpening::variationName() const {
    const auto colon = splitAt(name);
    return colon == std::string::npos ? std::string()
                                      : trimmed(std::string_view(name).substr(colon + 1));
}

int EcoOpening::plyCount() const {
    const auto words = chess::splitWhitespace(pgn);
    // Needs a blank after each move number: "1. e4 e6" gives 2, but "1.e4 e6" gives 1.
    return static_cast<int>(std::count_if(words.begin(), words.end(), [](std::string_view w) {
        return w.find('.') == std::string_view::npos;
    }));
}

}  // namespace corvina
