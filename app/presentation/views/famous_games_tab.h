// The "Famous Games" tab of the import dialog: a card per famous game, with its preview and
// its load button.
#pragma once

#include <QScrollArea>
#include <functional>

#include "infrastructure/services/famous_games.h"

namespace corvina {

class ImportNotifier;

class FamousGamesTab final : public QScrollArea {
  public:
    using Preview = std::function<void(const GameInfo&)>;
    FamousGamesTab(ImportNotifier& importer, Preview preview, QWidget* parent = nullptr);
};

}  // namespace corvina
