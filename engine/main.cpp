// corvina_engine: our UCI engine on standard input and output.
#include <iostream>

#include "engine/uci_engine.h"

int main() {
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    engine::runUci(std::cin, std::cout);
    return 0;
}
