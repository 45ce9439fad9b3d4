// A controller numbers its engine searches so that only the answer to the latest one is taken:
// an answer for a game or position already left is dropped.
#pragma once

#include <cstdint>

namespace corvina {

class LatestSearch {
  public:
    using Id = std::uint64_t;

    // A new search; every earlier one stops being current.
    Id begin() { return current_ = ++counter_; }
    bool isCurrent(Id id) const { return id == current_; }
    // The current search was answered or abandoned.
    void end() { current_ = 0; }
    bool running() const { return current_ != 0; }

  private:
    Id counter_ = 0;
    Id current_ = 0;  // 0 while none runs
};

}  // namespace corvina
