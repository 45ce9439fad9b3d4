/*
 * Keeps a log bounded by bytes. Each entry is formatted once, echoed if an echo is set, then
 * stored, and the oldest entries are dropped until the total fits. The total counts a newline per
 * line, matching what text() writes.
 */
#include "infrastructure/engine/uci_trace.h"

#include <cstdio>

namespace corvina {

std::string UciTrace::format(Kind kind, std::string_view text, std::int64_t ms) {
    char stamp[32];
    const long long seconds = static_cast<long long>(ms / 1000);
    // The remainder takes the sign of ms, so it is made positive for the three-digit field.
    const int millis = static_cast<int>(ms % 1000 < 0 ? -(ms % 1000) : ms % 1000);
    std::snprintf(stamp, sizeof stamp, "%6lld.%03d ", seconds, millis);
    const char* mark = kind == Kind::sent ? "> " : kind == Kind::received ? "< " : "# ";
    std::string line = stamp;
    line += mark;
    line += text;
    return line;
}

void UciTrace::record(Kind kind, std::string_view text, std::int64_t ms) {
    std::string line = format(kind, text, ms);
    if (line.size() > maxBytes_) line.resize(maxBytes_);
    if (echo_) echo_(line);
    bytes_ += line.size() + 1;
    lines_.push_back(std::move(line));
    while (bytes_ > maxBytes_ && !lines_.empty()) {
        bytes_ -= lines_.front().size() + 1;
        lines_.pop_front();
    }
    // Counts recordings, not lines held.
    ++revision_;
}

std::string UciTrace::text() const {
    std::string out;
    out.reserve(bytes_);
    for (const std::string& line : lines_) {
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace corvina
