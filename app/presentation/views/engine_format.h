// How engine figures are written in the engine panel and on the evaluation bar. Scores are
// centipawns from White's point of view; beyond 9000 they are mates.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace corvina {

// "M3" / "-M2" for a mate, else pawns with two decimals and a sign ("+0.35", "-1.20").
QString formatEval(std::int64_t score);
// The evaluation bar's text: as formatEval but with one decimal ("+2.5").
QString formatEvaluation(std::int64_t score);
// "999", "12.3K", "1000.0K", "1.0M".
QString formatNodes(std::int64_t nodes);
// "999ms", "1.0s", "12.3s".
QString formatTime(std::int64_t ms);
// The first 8 moves joined by spaces, " …" after them when there are more.
QString formatPv(const std::vector<std::string>& pv);

}  // namespace corvina
