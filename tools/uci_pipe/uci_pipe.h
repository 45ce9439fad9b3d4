#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvina::tools {

// A UCI program started as a child process, its standard input and output on pipes. Reads wait
// with a limit so that a hung program fails a test or a benchmark instead of stalling it.
class UciPipe {
  public:
    using Timeout = std::chrono::milliseconds;
    static constexpr Timeout kDefaultTimeout{60000};

    explicit UciPipe(const std::string& path);
    // Closes the program's input and kills it unless it has already been reaped.
    ~UciPipe();
    UciPipe(const UciPipe&) = delete;
    UciPipe& operator=(const UciPipe&) = delete;

    bool started() const { return pid_ > 0 && toChild_ >= 0; }
    pid_t pid() const { return pid_; }

    // The line and its newline, written whole; false when the program no longer reads.
    bool send(std::string_view line);
    // End of input, which a UCI program takes as "quit".
    void closeInput();

    // The next line without its line ending; nullopt at the end of output or after the timeout.
    std::optional<std::string> readLine(Timeout timeout = kDefaultTimeout);
    // The first line that starts with prefix; nullopt when output ends or a read times out.
    std::optional<std::string> waitFor(std::string_view prefix, Timeout timeout = kDefaultTimeout);
    // Every line up to and including the first that starts with prefix.
    std::vector<std::string> until(std::string_view prefix, Timeout timeout = kDefaultTimeout);
    // Reads to the end of output and reaps the program: its exit status, or -1 when it was
    // killed, including by us because its output did not end within the timeout.
    int waitExit(Timeout timeout = kDefaultTimeout);

  private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    bool endOfOutput_ = false;
    bool reaped_ = false;
    std::string buffer_;
};

}  // namespace corvina::tools
