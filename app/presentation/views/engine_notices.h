// Tells the user, in the window's message bar and once each, what the list of engines has to
// say: the engines found on the machine at the first start, a chosen engine whose program has
// gone (ours takes its place) and its return. Never a dialog: the program goes on meanwhile.
#pragma once

#include <QColor>
#include <QObject>
#include <QWidget>
#include <cstdint>

#include "application/state_container.h"

namespace corvina {

class EngineNotices final : public QObject {
  public:
    static constexpr std::int64_t kLifetimeMs = 9000;
    static constexpr QRgb kColour = 0xFF37474F;

    // Over the window of `anchor`, for as long as `anchor` lives.
    EngineNotices(StateContainer& container, QWidget* anchor);

  private:
    void showWaiting();

    StateContainer& container_;
    QWidget* anchor_;
};

}  // namespace corvina
