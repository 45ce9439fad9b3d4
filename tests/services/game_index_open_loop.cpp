// Test helper: one of two programs opening the same PGN file with the same index at once. It
// lists the file, waits for a line on its standard input (so that both start together), then
// for ROUNDS rounds stores the listing and reads it back as a program opening the file would.
// Exits 0 when every read gave the whole listing, 1 when one did not, 2 when a store failed.
#include <cstdio>
#include <iostream>
#include <string>

#include "infrastructure/services/game_index.h"
#include "infrastructure/services/pgn_file.h"

int main(int argc, char** argv) {
    if (argc != 4) return 3;
    const QString database = QString::fromLocal8Bit(argv[1]);
    const QString pgn = QString::fromLocal8Bit(argv[2]);
    const int rounds = std::stoi(argv[3]);
    const corvina::PgnFileListing listed = corvina::PgnFile::list(pgn);
    const auto stamp = corvina::GameIndex::stampOf(pgn);
    if (!listed.error.isEmpty() || !stamp || listed.games.size() == 0) return 3;
    std::string go;
    std::getline(std::cin, go);
    corvina::GameIndex index(database);
    const auto whole = [&](const corvina::GameTable& t) {
        const std::size_t last = listed.games.size() - 1;
        return t.size() == listed.games.size() && t.offset(last) == listed.games.offset(last) &&
               t.tag(last, corvina::GameTable::Tag::white) ==
                   listed.games.tag(last, corvina::GameTable::Tag::white);
    };
    for (int round = 0; round < rounds; ++round) {
        // A read may find the other program's store or its own; either is the whole file.
        if (const auto read = index.table(pgn, *stamp); read && !whole(*read)) return 1;
        if (!index.store(pgn, *stamp, listed.games)) return 2;
        const auto read = index.table(pgn, *stamp);
        if (!read || !whole(*read)) return 1;
    }
    return 0;
}
