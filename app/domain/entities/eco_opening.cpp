#include "domain/entities/eco_opening.h"

#include <string_view>

namespace corvina {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\f\v";

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(kBlanks);
    return std::string(s.substr(first, last - first + 1));
}

// Position of the colon that splits the name, or npos.
std::size_t splitAt(const std::string& name) {
    const auto colon = name.find(':');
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
    int count = 0;
    std::size_t i = 0;
    while (i < pgn.size()) {
        i = pgn.find_first_not_of(kBlanks, i);
        if (i == std::string::npos) break;
        auto end = pgn.find_first_of(kBlanks, i);
        if (end == std::string::npos) end = pgn.size();
        if (std::string_view(pgn).substr(i, end - i).find('.') == std::string_view::npos) ++count;
        i = end;
    }
    return count;
}

}  // namespace corvina
