// The opening encyclopedia: the lines of the five ECO tables, grouped by code and main name.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/entities/eco_opening.h"
#include "infrastructure/services/asset_loader.h"

namespace corvina {

// The tables are read and grouped on first use and kept for the life of the service. A table
// that cannot be read fails the call (null or none) and caches nothing, so a later call tries
// again. Safe to call from any thread.
class EcoService {
  public:
    explicit EcoService(AssetLoader assets) : assets_(std::move(assets)) {}

    // Every line of "assets/eco/a.tsv" ... "e.tsv", files in order, lines in file order.
    std::shared_ptr<const std::vector<EcoOpening>> loadAll();
    // The groups in order of first appearance.
    std::shared_ptr<const std::vector<EcoOpeningGroup>> grouped();
    // The groups whose code starts with the letter (case-sensitive), in order.
    std::optional<std::vector<EcoOpeningGroup>> byVolume(std::string_view letter);

    static const std::vector<std::string>& volumes();  // "A" ... "E"
    static std::string volumeDescription(std::string_view letter);

    // The lines of one table's text: the first line is a header; blank lines and lines of fewer
    // than three tab-separated fields are skipped; fields beyond the third are ignored.
    static std::vector<EcoOpening> parseTable(std::string_view text);

  private:
    AssetLoader assets_;
    std::mutex mutex_;
    std::shared_ptr<const std::vector<EcoOpening>> allOpenings_;
    std::shared_ptr<const std::vector<EcoOpeningGroup>> groupedCache_;

    std::shared_ptr<const std::vector<EcoOpening>> loadAllLocked();
};

}  // namespace corvina
