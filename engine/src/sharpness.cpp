/*
 * Condenses measurements from a search into one number from 0 to 1, a weighted mix of how few
 * moves hold, how far the score swings between depths and how forcing the main line is.
 */
#include "engine/sharpness.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

double sharpness(const SharpnessInputs& in) {
    if (in.mateFound) return 1.0;
    double swing = 0.0;
    for (std::size_t d = 4; d < in.iterationScores.size(); ++d) {
        // iterationScores[d] is depth d + 1; compare with the depth before it.
        const Score delta = std::abs(in.iterationScores[d] - in.iterationScores[d - 1]);
        swing = std::max(swing, std::min(1.0, delta / 150.0));
    }
    const double forcing = in.pvMoves > 0 ? static_cast<double>(in.forcingMoves) / in.pvMoves : 0.0;
    double value = 0.0;
    if (in.holdingMoves > 0) {
        const double fragility =
            in.legalMoves <= 1 ? 0.0 : std::clamp(1.0 - (in.holdingMoves - 1) / 3.0, 0.0, 1.0);
        value = 0.45 * fragility + 0.35 * swing + 0.20 * forcing;
    } else {
        // Without a holding count, the other two weights are divided by their sum, 0.55.
        value = (0.35 * swing + 0.20 * forcing) / 0.55;
    }
    return std::clamp(value, 0.0, 1.0);
}

}  // namespace engine
