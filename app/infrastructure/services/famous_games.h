// The built-in games of the "Famous Games" tab, held as complete PGN texts.
#pragma once

#include <string>
#include <vector>

namespace corvina {

struct GameInfo {
    std::string name;   // the entry's heading
    std::string white;  // surname of the player of the white pieces
    std::string black;
    std::string year;  // four digits
    std::string pgn;   // eight tag lines, an empty line, the move text in lines of at most 80
};

struct FamousGames {
    // A new list of the five games, in their fixed order.
    static std::vector<GameInfo> all();
};

}  // namespace corvina
