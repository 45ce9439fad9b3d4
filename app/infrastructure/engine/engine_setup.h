// How the program's engine client is set up: the engine found beside the program, or the one
// named by CORVINA_ENGINE (a program's full path); the trace kept for the user, and echoed to
// standard error with CORVINA_UCI_LOG=1.
#pragma once

#include <memory>

#include "chess_engine.h"

namespace corvina {

ChessEngineConfig standardEngineConfig(std::shared_ptr<Clock> clock);

}  // namespace corvina
