// The piece images beside the benchmark programs, for a benchmark whose boards draw pieces.
#pragma once

#include <memory>

#include "application/fakes.h"
#include "presentation/views/piece_renderer.h"

namespace corvina::bench {

// Before anything in the container has drawn a piece.
inline void drawPiecesFromAssets(testing::Harness& h) {
    h.c().overrideValue(cells::pieceRenderer,
                        std::make_shared<PieceRenderer>(QStringLiteral(CORVINA_BIN_DIR)));
}

}  // namespace corvina::bench
