// One named opening line of the encyclopedia, and the lines that share a code and a main name.
#pragma once

#include <string>
#include <vector>

namespace corvina {

struct EcoOpening {
    std::string eco;   // "C02"
    std::string name;  // "French Defense: Advance Variation"
    std::string pgn;   // "1. e4 e6 2. d4 d5 3. e5"

    // The name before its first colon, trimmed; the whole name when there is no colon or the
    // name starts with one.
    std::string mainName() const;
    // The name after its first colon, trimmed; empty when mainName is the whole name.
    std::string variationName() const;
    // Tokens of the move text that hold no "." (move numbers do not count).
    int plyCount() const;

    friend bool operator==(const EcoOpening&, const EcoOpening&) = default;
};

struct EcoOpeningGroup {
    std::string eco;
    std::string name;                  // the main name common to the group
    std::vector<EcoOpening> openings;  // in file order; never empty

    friend bool operator==(const EcoOpeningGroup&, const EcoOpeningGroup&) = default;
};

}  // namespace corvina
