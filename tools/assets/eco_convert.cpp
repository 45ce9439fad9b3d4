// Converts an ECO classification table in the "CODE "Name" 1.e4 c5 2.Nf3 *" layout (entries may
// span lines, "#" starts a comment) into the five tab-separated tables the encyclopedia reads:
// a.tsv ... e.tsv, each with a header line, codes cut to three characters and the moves written
// as "1. e4 c5 2. Nf3" in our rules library's exact SAN. Every line is replayed; lines with a move
// the library cannot match to exactly one legal move are dropped and counted.
//
// usage: eco_convert <table.eco> <output folder>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "chess/notation.h"
#include "chess/position.h"

namespace {

struct Entry {
    std::string code;
    std::string name;
    std::vector<std::string> tokens;
};

// Splits the table into entries; comments run from "#" to the end of the line.
std::vector<Entry> readTable(std::istream& in) {
    std::string text;
    for (std::string line; std::getline(in, line);) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        text += line;
        text += '\n';
    }
    std::vector<Entry> entries;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    auto word = [&] {
        const std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        return text.substr(start, i - start);
    };
    for (;;) {
        skipBlanks();
        if (i >= text.size()) break;
        Entry e;
        e.code = word();
        skipBlanks();
        if (i < text.size() && text[i] == '"') {
            const auto close = text.find('"', i + 1);
            if (close == std::string::npos) break;
            e.name = text.substr(i + 1, close - i - 1);
            i = close + 1;
        }
        for (;;) {
            skipBlanks();
            if (i >= text.size()) break;
            std::string t = word();
            if (t == "*") break;
            e.tokens.push_back(std::move(t));
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

// "12.Nf3" -> "Nf3", "12." -> "", "Nf3" -> "Nf3".
std::string withoutNumber(const std::string& token) {
    std::size_t i = 0;
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
    if (i == 0 || i >= token.size() || token[i] != '.') return token;
    while (i < token.size() && token[i] == '.') ++i;
    return token.substr(i);
}

std::string withoutMarks(std::string san) {
    while (!san.empty() && std::string_view("+#!?").find(san.back()) != std::string_view::npos)
        san.pop_back();
    if (san == "0-0") san = "O-O";
    if (san == "0-0-0") san = "O-O-O";
    return san;
}

struct Pattern {
    std::optional<chess::PieceType> piece;  // none: pawn
    int fromFile = -1, fromRank = -1;
    chess::Square to = chess::NoSquare;
    chess::PieceType promotion = chess::NoPieceType;
    bool castle = false, longCastle = false;
};

std::optional<chess::PieceType> pieceOfLetter(char c) {
    switch (c) {
        case 'N':
            return chess::Knight;
        case 'B':
            return chess::Bishop;
        case 'R':
            return chess::Rook;
        case 'Q':
            return chess::Queen;
        case 'K':
            return chess::King;
        default:
            return std::nullopt;
    }
}

// A lenient reading of SAN: over-disambiguation, a missing "x" or "=" and missing or extra check
// signs are tolerated, since the library's SAN is written out afterwards anyway.
std::optional<Pattern> readSan(std::string san) {
    san = withoutMarks(std::move(san));
    Pattern p;
    if (san == "O-O") return p.castle = true, p;
    if (san == "O-O-O") return p.longCastle = true, p;
    std::size_t i = 0;
    if (i < san.size() && pieceOfLetter(san[i])) p.piece = pieceOfLetter(san[i++]);
    std::string rest;
    for (; i < san.size(); ++i) {
        if (san[i] != 'x' && san[i] != '-' && san[i] != ':') rest += san[i];
    }
    if (const auto eq = rest.find('='); eq != std::string::npos) rest.erase(eq, 1);
    if (!rest.empty() && pieceOfLetter(rest.back()) && rest.back() != 'K') {
        p.promotion = *pieceOfLetter(rest.back());
        rest.pop_back();
    }
    if (rest.size() < 2) return std::nullopt;
    const auto dest = chess::parseSquare(rest.substr(rest.size() - 2));
    if (!dest) return std::nullopt;
    p.to = *dest;
    rest.resize(rest.size() - 2);
    for (char c : rest) {
        if (c >= 'a' && c <= 'h')
            p.fromFile = c - 'a';
        else if (c >= '1' && c <= '8')
            p.fromRank = c - '1';
        else
            return std::nullopt;
    }
    return p;
}

// The single legal move the text can mean, if there is exactly one.
std::optional<chess::Move> match(const chess::Position& pos, const std::string& san) {
    if (const auto exact = chess::parseSan(pos, san)) return exact;
    const auto p = readSan(san);
    if (!p) return std::nullopt;
    chess::MoveList moves;
    pos.legalMoves(moves);
    std::optional<chess::Move> found;
    for (chess::Move m : moves) {
        if (p->castle || p->longCastle) {
            if (m.kind() != (p->castle ? chess::Move::KingCastle : chess::Move::QueenCastle))
                continue;
        } else {
            const auto type = chess::typeOf(pos.pieceOn(m.from()));
            if (type != p->piece.value_or(chess::Pawn) || m.isCastle() || m.to() != p->to) continue;
            if (p->fromFile >= 0 && chess::fileOf(m.from()) != p->fromFile) continue;
            if (p->fromRank >= 0 && chess::rankOf(m.from()) != p->fromRank) continue;
            if (m.promotion() != p->promotion) continue;
        }
        if (found) return std::nullopt;  // ambiguous
        found = m;
    }
    return found;
}

// "1. e4 c5 2. Nf3" in the library's SAN, or none when a move cannot be replayed.
std::optional<std::string> replay(const std::vector<std::string>& tokens) {
    chess::Position pos = chess::Position::startpos();
    std::string out;
    int ply = 0;
    for (const std::string& token : tokens) {
        const std::string san = withoutNumber(token);
        if (san.empty()) continue;
        const auto move = match(pos, san);
        if (!move) return std::nullopt;
        if (!out.empty()) out += ' ';
        if (ply % 2 == 0) out += std::to_string(ply / 2 + 1) + ". ";
        out += chess::toSan(pos, *move);
        chess::Undo undo;
        pos.makeMove(*move, undo);
        ++ply;
    }
    return out;
}

std::string clean(std::string s) {
    for (char& c : s) {
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    }
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <table.eco> <output folder>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<Entry> entries = readTable(in);
    std::array<std::ostringstream, 5> tables;
    for (auto& t : tables) t << "eco\tname\tpgn\n";
    int written = 0, dropped = 0, empty = 0;
    for (const Entry& e : entries) {
        const char volume = e.code.empty() ? '?' : e.code[0];
        if (e.code.size() < 3 || volume < 'A' || volume > 'E') {
            ++dropped;
            continue;
        }
        const auto moves = replay(e.tokens);
        if (!moves) {
            std::fprintf(stderr, "dropped %s \"%s\"\n", e.code.c_str(), e.name.c_str());
            ++dropped;
            continue;
        }
        if (moves->empty()) {  // the start position itself: nothing to study
            ++empty;
            continue;
        }
        tables[static_cast<std::size_t>(volume - 'A')] << e.code.substr(0, 3) << '\t'
                                                       << clean(e.name) << '\t' << *moves << '\n';
        ++written;
    }
    for (std::size_t v = 0; v < tables.size(); ++v) {
        const std::string path = std::string(argv[2]) + "/" + static_cast<char>('a' + v) + ".tsv";
        std::ofstream out(path, std::ios::binary);
        out << tables[v].str();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("eco_convert: %zu entries, %d written, %d dropped, %d without moves\n",
                entries.size(), written, dropped, empty);
    return 0;
}
