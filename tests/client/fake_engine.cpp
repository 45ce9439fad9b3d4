// A scripted stand-in for a UCI engine, for the client's tests.
//
//   corvina_fake_engine <script file> <log file>
//
// Every received line is appended to the log (after a "#start" line per run) before the program
// reacts. The script holds rules "trigger => action | action | ...". A trigger is a command's
// first word, optionally "#n" for its n-th occurrence in this run, optionally prefixed "r:" to
// apply only in the r-th run that shares the log; "start" fires when the program starts. Without
// a rule, "uci" answers "uciok", "isready" answers "readyok" and "quit" exits. Actions are lines
// to print, or: @silent (nothing), @exit N, @abort (crash), @raw HEX (bytes as given),
// @flood N TEXT (TEXT printed N times), @bytes N C (the character C N times, no line break),
// @hang (stop reading and wait forever), @deaf (from now on log what comes, answer nothing, and
// exit at the end of input: hung to its client, yet its log shows what it was sent).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chess/text.h"

namespace {

bool deaf = false;

std::string trim(const std::string& s) {
    return std::string(chess::trim(s));
}

std::vector<std::string> splitActions(const std::string& text) {
    std::vector<std::string> actions;
    std::size_t from = 0;
    while (true) {
        const auto bar = text.find(" | ", from);
        actions.push_back(trim(text.substr(from, bar == std::string::npos ? bar : bar - from)));
        if (bar == std::string::npos) break;
        from = bar + 3;
    }
    return actions;
}

void act(const std::string& action) {
    if (action.empty() || action == "@silent") return;
    if (action.rfind("@exit", 0) == 0) {
        std::cout.flush();
        std::exit(std::atoi(action.c_str() + 5));
    }
    if (action == "@abort") {
        std::cout.flush();
        std::abort();
    }
    if (action == "@deaf") {
        std::cout.flush();
        deaf = true;
        return;
    }
    if (action == "@hang") {
        std::cout.flush();
        while (true) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    if (action.rfind("@raw ", 0) == 0) {
        const std::string hex = action.substr(5);
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
            std::cout.put(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        }
        std::cout.flush();
        return;
    }
    if (action.rfind("@bytes ", 0) == 0) {
        std::istringstream in(action.substr(7));
        long count = 0;
        char c = 'x';
        in >> count >> c;
        const std::string chunk(4096, c);
        for (; count > 0; count -= static_cast<long>(chunk.size()))
            std::cout.write(chunk.data(), std::min<long>(count, static_cast<long>(chunk.size())));
        std::cout.flush();
        return;
    }
    if (action.rfind("@flood ", 0) == 0) {
        std::istringstream in(action.substr(7));
        long count = 0;
        in >> count;
        std::string text;
        std::getline(in, text);
        text = trim(text);
        for (long i = 0; i < count; ++i) std::cout << text << '\n';
        std::cout.flush();
        return;
    }
    std::cout << action << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    int run = 1;
    {
        std::ifstream previous(argv[2]);
        for (std::string line; std::getline(previous, line);) run += line == "#start" ? 1 : 0;
    }
    std::ofstream log(argv[2], std::ios::app);
    log << "#start" << std::endl;

    std::map<std::string, std::vector<std::string>> rules;
    std::ifstream script(argv[1]);
    for (std::string line; std::getline(script, line);) {
        const auto arrow = line.find("=>");
        if (arrow == std::string::npos) continue;
        std::string trigger = trim(line.substr(0, arrow));
        const auto colon = trigger.find(':');
        if (colon != std::string::npos) {
            if (std::atoi(trigger.substr(0, colon).c_str()) != run) continue;
            trigger = trigger.substr(colon + 1);
        }
        rules[trigger] = splitActions(line.substr(arrow + 2));
    }
    const auto fire = [&](const std::string& trigger) -> bool {
        const auto it = rules.find(trigger);
        if (it == rules.end()) return false;
        for (const auto& action : it->second) act(action);
        return true;
    };

    fire("start");
    std::map<std::string, int> seen;
    for (std::string line; std::getline(std::cin, line);) {
        log << line << std::endl;
        if (deaf) continue;
        const std::string text = trim(line);
        const std::string word = text.substr(0, text.find(' '));
        const int n = ++seen[word];
        if (fire(word + "#" + std::to_string(n)) || fire(word)) continue;
        if (word == "uci") std::cout << "uciok" << std::endl;
        if (word == "isready") std::cout << "readyok" << std::endl;
        if (word == "quit") return 0;
    }
    return 0;
}
