// Parsing of the UCI commands that carry arguments. Input is untrusted: anything that does not
// read is skipped, numbers are range-checked, and nothing here throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chess/position.h"
#include "engine/time_manager.h"

namespace engine {

struct GoCommand {
    SearchLimits limits;
    std::optional<int> perftDepth;
};

// The arguments after "go"; "searchmoves" keeps only the moves legal in pos.
GoCommand parseGo(std::string_view args, const chess::Position& pos);

struct PositionCommand {
    chess::Position position;
    std::vector<std::uint64_t> history;  // keys of the positions before it, oldest first
};

// The arguments after "position": nullopt when neither "startpos" nor a valid FEN is given, with
// the reason in *error when error is given. The move list ends at its first move that is not legal.
std::optional<PositionCommand> parsePosition(std::string_view args, std::string* error = nullptr);

struct SetOptionCommand {
    std::string name;
    std::string value;  // everything after "value ", spaces included
};

std::optional<SetOptionCommand> parseSetOption(std::string_view args);

}  // namespace engine
