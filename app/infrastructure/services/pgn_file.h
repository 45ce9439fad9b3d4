// A large PGN file listed without holding it: read in chunks, each chunk's games listed and
// their tags kept in a GameTable with the games' offsets in the file; a game's text is read
// from the file when it is opened. Offsets are the file's own bytes, whatever its encoding:
// a text cut at a game's start is decoded as the whole file would be.
#pragma once

#include <QString>
#include <atomic>
#include <optional>
#include <string>

#include "domain/pgn/game_table.h"
#include "infrastructure/services/game_index.h"

namespace corvina {

struct PgnFileListing {
    QString error;  // empty when the file was listed
    GameTable games;
};

class PgnFile {
  public:
    static constexpr std::size_t kChunkBytes = std::size_t{8} << 20;

    // Lists a file on disk (not a pipe or a device: GameIndex::stampOf tells which). `bytesRead`
    // follows the reading; `cancelled` ends it (with the error "cancelled").
    static PgnFileListing list(const QString& path, std::size_t chunkBytes = kChunkBytes,
                               std::atomic<qint64>* bytesRead = nullptr,
                               const std::atomic<bool>* cancelled = nullptr);

    // The texts of a file's games, read when asked for; a file that no longer has its stamp's
    // size gives none.
    static std::shared_ptr<const GameTexts> texts(const QString& path, const FileStamp& stamp);
};

}  // namespace corvina
