// Every line exchanged with the engine, with the time it passed, and what the client made of
// the engine (started, ended, replaced): what a user copies into a report of engine trouble.
// Bounded: the oldest lines go first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace corvina {

class UciTrace {
  public:
    enum class Kind { sent, received, note };

    static constexpr std::size_t kDefaultMaxBytes = std::size_t{1} << 20;

    explicit UciTrace(std::size_t maxBytes = kDefaultMaxBytes) : maxBytes_(maxBytes) {}

    // ms: the client's clock. A line longer than the whole trace keeps its start only.
    void record(Kind kind, std::string_view text, std::int64_t ms);
    // Each formatted line as it is recorded, without its line break (standard error, say).
    void setEcho(std::function<void(std::string_view line)> echo) { echo_ = std::move(echo); }

    // "   12.345 > go depth 8", "   12.351 < bestmove e2e4", "   12.400 # …", one a line.
    std::string text() const;
    std::size_t lineCount() const { return lines_.size(); }
    std::size_t bytes() const { return bytes_; }
    // Grows with every line recorded, so that a view can tell when to refresh.
    std::uint64_t revision() const { return revision_; }

    static std::string format(Kind kind, std::string_view text, std::int64_t ms);

  private:
    std::size_t maxBytes_;
    std::deque<std::string> lines_;
    std::size_t bytes_ = 0;
    std::uint64_t revision_ = 0;
    std::function<void(std::string_view)> echo_;
};

}  // namespace corvina
