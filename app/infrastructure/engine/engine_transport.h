// How the client reaches a running engine: lines out, lines in. The child process is the real
// transport; a test can put another in its place.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace corvina {

class EngineTransport {
  public:
    struct Handlers {
        std::function<void()> started;
        std::function<void()> failedToStart;
        std::function<void(std::string_view line)>
            line;  // one line of standard output, valid UTF-8
        // The output ended, could not be read or decoded, or the program died. Nothing follows.
        std::function<void()> ended;
    };

    virtual ~EngineTransport() = default;

    // Handlers are only ever called from the event loop, never from inside start, write or kill.
    virtual void start(Handlers handlers) = 0;
    virtual void write(std::string_view text) = 0;  // sent as is; write errors are ignored
    // Ends the program, without waiting for it; no handler is called afterwards.
    virtual void kill() = 0;
    // What runs, for the trace ("/usr/games/stockfish").
    virtual std::string describe() const { return "the engine"; }
};

using EngineTransportFactory = std::function<std::unique_ptr<EngineTransport>()>;

}  // namespace corvina
