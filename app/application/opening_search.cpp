#include "application/opening_search.h"

namespace corvina {

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

OpeningSearch::OpeningSearch(const std::vector<EcoOpeningGroup>& groups) {
    keys_.reserve(groups.size());
    for (const EcoOpeningGroup& g : groups) {
        QString key = qt(g.name) + QLatin1Char('\n') + qt(g.eco);
        for (const EcoOpening& line : g.openings) key += QLatin1Char('\n') + qt(line.name);
        keys_.push_back(key.toLower());
    }
}

std::vector<int> OpeningSearch::filter(const QString& query) const {
    std::vector<int> shown;
    shown.reserve(keys_.size());
    const QString q = query.toLower();
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        // The texts are separate lines of the key: a query with a line feed matches none.
        if (q.isEmpty() || (!q.contains(QLatin1Char('\n')) && keys_[i].contains(q)))
            shown.push_back(static_cast<int>(i));
    }
    return shown;
}

}  // namespace corvina
