// The opening browser's search over one volume: which groups match a text.
#pragma once

#include <QString>
#include <vector>

#include "domain/entities/eco_opening.h"

namespace corvina {

// The indices of the groups, in order, whose lower-cased name or code, or the lower-cased name
// of one of whose lines, contains `query` lower-cased; every group for an empty query.
class OpeningSearch {
  public:
    explicit OpeningSearch(const std::vector<EcoOpeningGroup>& groups);
    std::vector<int> filter(const QString& query) const;

  private:
    // Each group's searched texts, lower-cased, one per line of text.
    std::vector<QString> keys_;
};

}  // namespace corvina
