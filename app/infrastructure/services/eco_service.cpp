/*
 * Turns the five tab-separated opening tables into one flat list, and that list into groups
 * sharing a code and a main name. Asset bytes pass through parseTable into loadAllLocked, then
 * grouped, and byVolume picks from the groups by prefix. Both results are cached under one mutex
 * and handed out as shared pointers to const data, so callers can go on reading them after the
 * lock is released.
 */
#include "infrastructure/services/eco_service.h"

#include <unordered_map>

#include "chess/text.h"

namespace corvina {

namespace {

using chess::trim;

}  // namespace

std::vector<EcoOpening> EcoService::parseTable(std::string_view text) {
    std::vector<EcoOpening> lines;
    bool header = true;
    std::size_t start = 0;
    // With <=, a text ending in a newline yields one last empty line, which is skipped; start then
    // passes the size and the loop ends.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        // The first line is dropped whatever it holds, even when it is blank.
        if (header) {
            header = false;
            continue;
        }
        if (line.empty()) continue;
        std::string_view fields[3];
        std::size_t count = 0;
        std::size_t from = 0;
        while (count < 3) {
            const auto tab = line.find('\t', from);
            // Without a further tab the field runs to the end of the line; npos serves as the
            // length.
            fields[count++] = line.substr(from, tab == std::string_view::npos ? tab : tab - from);
            if (tab == std::string_view::npos) break;
            from = tab + 1;
        }
        if (count < 3) continue;
        lines.push_back({std::string(trim(fields[0])), std::string(trim(fields[1])),
                         std::string(trim(fields[2]))});
    }
    return lines;
}

// The caller must hold mutex_, which is not recursive: grouped() has to call this and not
// loadAll(), or it would deadlock.
std::shared_ptr<const std::vector<EcoOpening>> EcoService::loadAllLocked() {
    if (allOpenings_) return allOpenings_;
    std::vector<EcoOpening> all;
    for (const char* file : {"a.tsv", "b.tsv", "c.tsv", "d.tsv", "e.tsv"}) {
        const auto bytes = assets_.load(QStringLiteral("assets/eco/") + QLatin1String(file));
        if (!bytes) return nullptr;
        auto lines = parseTable(
            std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
        all.insert(all.end(), std::make_move_iterator(lines.begin()),
                   std::make_move_iterator(lines.end()));
    }
    allOpenings_ = std::make_shared<const std::vector<EcoOpening>>(std::move(all));
    return allOpenings_;
}

std::shared_ptr<const std::vector<EcoOpening>> EcoService::loadAll() {
    std::lock_guard lock(mutex_);
    return loadAllLocked();
}

std::shared_ptr<const std::vector<EcoOpeningGroup>> EcoService::grouped() {
    std::lock_guard lock(mutex_);
    if (groupedCache_) return groupedCache_;
    const auto all = loadAllLocked();
    if (!all) return nullptr;
    std::vector<EcoOpeningGroup> groups;
    std::unordered_map<std::string, std::size_t> byKey;
    for (const EcoOpening& line : *all) {
        std::string main = line.mainName();
        std::string key = line.eco + ':' + main;
        // groups.size() is the index the new group will get. An index stays valid when the vector
        // grows, where a pointer would not.
        const auto [it, inserted] = byKey.try_emplace(std::move(key), groups.size());
        if (inserted)
            groups.push_back({line.eco, std::move(main), {line}});
        else
            groups[it->second].openings.push_back(line);
    }
    groupedCache_ = std::make_shared<const std::vector<EcoOpeningGroup>>(std::move(groups));
    return groupedCache_;
}

std::optional<std::vector<EcoOpeningGroup>> EcoService::byVolume(std::string_view letter) {
    // The lock is already released here; the matching groups are copied out of the shared list. A
    // letter that matches nothing gives an empty list, not none.
    const auto groups = grouped();
    if (!groups) return std::nullopt;
    std::vector<EcoOpeningGroup> volume;
    for (const EcoOpeningGroup& g : *groups) {
        if (std::string_view(g.eco).starts_with(letter)) volume.push_back(g);
    }
    return volume;
}

const std::vector<std::string>& EcoService::volumes() {
    static const std::vector<std::string> letters{"A", "B", "C", "D", "E"};
    return letters;
}

std::string EcoService::volumeDescription(std::string_view letter) {
    if (letter == "A") return "Flank Openings, Dutch, Benoni, etc.";
    if (letter == "B") return "Semi-Open Games (e4 without e5)";
    if (letter == "C") return "Open Games & French Defense";
    if (letter == "D") return "Closed & Semi-Closed Games (d4 d5)";
    if (letter == "E") return "Indian Defenses (d4 Nf6)";
    return {};
}

}  // namespace corvina
