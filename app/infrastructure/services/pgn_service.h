// The PGN reader and writer live in the domain layer; this name stays for existing callers.
#pragma once

#include "domain/pgn/pgn_service.h"
