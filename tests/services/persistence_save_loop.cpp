// Test helper: saves the three files in an endless loop, printing a line after each full set,
// until it is killed.
#include <cstdio>
#include <string>

#include "infrastructure/services/persistence_service.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    corvina::PersistenceService service(QString::fromLocal8Bit(argv[1]));
    for (int i = 0;; ++i) {
        // Large enough that a write takes a while; the length leads so a torn file shows.
        const std::size_t n = 200000 + static_cast<std::size_t>(i % 7) * 30001;
        service.saveGame(std::to_string(n) + "\n" +
                         std::string(n, static_cast<char>('a' + i % 26)));
        service.savePieceSet("set-" + std::string(static_cast<std::size_t>(i % 50), 'x'));
        service.saveGuessStats(i, i / 2).waitForFinished();
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
