// Cells computed from others and never written: the selected square's legal targets, the move
// that led to the position shown, and the evaluation the evaluation bar shows.
#pragma once

#include <optional>
#include <vector>

#include "application/cell.h"
#include "application/state_container.h"
#include "domain/entities/move.h"
#include "domain/entities/square.h"
#include "infrastructure/engine/engine_client.h"

namespace corvina {

// Recomputes whenever one of its sources changes; tells its watchers only when the value
// differs.
template <class T>
class DerivedCell : public Notifier<T> {
  public:
    using Notifier<T>::Notifier;

  protected:
    void recompute(T next) {
        if (!(next == this->state())) this->publish(std::move(next));
    }
    void follow(Subscription s) { sources_.push_back(std::move(s)); }

  private:
    std::vector<Subscription> sources_;
};

// Empty without a selection; otherwise the legal targets from the selected square.
class LegalMovesCell : public DerivedCell<std::vector<Square>> {
  public:
    explicit LegalMovesCell(StateContainer& container);

  private:
    std::vector<Square> compute() const;
    StateContainer& container_;
};

// None at the start of the game; otherwise the move at the shown index, so stepping back
// highlights the move that led to the position shown.
class LastMoveCell : public DerivedCell<std::optional<Move>> {
  public:
    explicit LastMoveCell(StateContainer& container);

  private:
    std::optional<Move> compute() const;
    StateContainer& container_;
};

// During a game against the engine with a result, the engine's last move result; otherwise
// the analysis result. Null: none.
class CurrentEvaluationCell : public DerivedCell<EngineResultPtr> {
  public:
    explicit CurrentEvaluationCell(StateContainer& container);

  private:
    EngineResultPtr compute() const;
    StateContainer& container_;
};

namespace cells {
inline const ControllerKey<LegalMovesCell> legalMoves{
    "legalMoves", [](StateContainer& c) { return std::make_unique<LegalMovesCell>(c); }};
inline const ControllerKey<LastMoveCell> lastMove{
    "lastMove", [](StateContainer& c) { return std::make_unique<LastMoveCell>(c); }};
inline const ControllerKey<CurrentEvaluationCell> currentEvaluation{
    "currentEvaluation",
    [](StateContainer& c) { return std::make_unique<CurrentEvaluationCell>(c); }};
}  // namespace cells

}  // namespace corvina
