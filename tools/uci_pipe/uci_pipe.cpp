/*
 * Runs a program as a child process and exchanges lines with it over two pipes. The constructor
 * forks and keeps one end of each pipe; readLine gathers output in a buffer, and waitFor, until
 * and waitExit all read through it. waitExit reaps the child, and the destructor kills and reaps
 * it if that has not happened.
 */
#include "uci_pipe.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvina::tools {

UciPipe::UciPipe(const std::string& path) {
    if (access(path.c_str(), X_OK) != 0) return;
    int in[2];
    int out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    // A program that exits early must fail a write, not end the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // The child must drop its copy of in[1] as well, or it would hold its own input open and
        // never see it end.
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        // Reached when exec fails. started() is still true then, and waitExit reports 127.
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (pid_ < 0) {
        close(in[1]);
        close(out[0]);
        return;
    }
    toChild_ = in[1];
    fromChild_ = out[0];
}

UciPipe::~UciPipe() {
    closeInput();
    if (fromChild_ >= 0) close(fromChild_);
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool UciPipe::send(std::string_view line) {
    if (toChild_ < 0) return false;
    std::string text(line);
    text += '\n';
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t n = write(toChild_, rest.data(), rest.size());
        if (n <= 0) return false;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void UciPipe::closeInput() {
    if (toChild_ < 0) return;
    close(toChild_);
    toChild_ = -1;
}

std::optional<std::string> UciPipe::readLine(Timeout timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // One read can bring several lines or part of one: "a\nb" yields "a" now and keeps "b" for
        // later.
        const auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        if (fromChild_ < 0) return std::nullopt;
        const auto left =
            std::chrono::duration_cast<Timeout>(deadline - std::chrono::steady_clock::now());
        pollfd p{fromChild_, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char chunk[8192];
        const ssize_t n = read(fromChild_, chunk, sizeof chunk);
        if (n <= 0) {
            endOfOutput_ = true;
            return std::nullopt;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

std::optional<std::string> UciPipe::waitFor(std::string_view prefix, Timeout timeout) {
    // The timeout starts afresh for each line, so steady output can make the whole wait longer.
    while (auto line = readLine(timeout))
        if (line->starts_with(prefix)) return line;
    return std::nullopt;
}

std::vector<std::string> UciPipe::until(std::string_view prefix, Timeout timeout) {
    std::vector<std::string> lines;
    while (auto line = readLine(timeout)) {
        lines.push_back(std::move(*line));
        if (lines.back().starts_with(prefix)) break;
    }
    return lines;
}

int UciPipe::waitExit(Timeout timeout) {
    while (readLine(timeout)) {
    }
    if (pid_ <= 0 || reaped_) return -1;
    // Reading stopped before the end of output, and waitpid has no time limit, so the child is
    // killed first.
    if (!endOfOutput_) kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Keeps the destructor from signalling a pid that the system may have reused.
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace corvina::tools
