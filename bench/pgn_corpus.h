// The large PGN file the PGN benchmarks read, built at benchmark time from Debian's real games.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace corvina::bench {

// The games the benchmarks read: 100,000 (about 40 MB).
inline constexpr std::size_t kCorpusGames = 100000;

// `games` games taken in turn from pychess's lessons and puzzles (four in five) and scid's
// opening lines (one in five, each as a game of its own), each copy with its Event tag marked by
// the copy so that no two games are the same text. Empty when the Debian files are missing
// (scripts/install-deps.sh unpacks them under build/asset-sources).
std::string generatePgnCorpus(const std::filesystem::path& sourceDir, std::size_t games);

// The whole file as bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Every .pgn file under root, in path order (none when root is missing).
std::vector<std::filesystem::path> pgnFilesUnder(const std::filesystem::path& root);

}  // namespace corvina::bench
