// Answers from the engine, the disk or a timer may arrive after their controller is gone; a
// guarded callback then does nothing.
#pragma once

#include <memory>
#include <utility>

namespace corvina {

class Liveness {
  public:
    Liveness() = default;
    Liveness(const Liveness&) = delete;
    Liveness& operator=(const Liveness&) = delete;

    template <class F>
    auto guard(F f) const {
        return
            [weak = std::weak_ptr<const char>(token_), f = std::move(f)](auto&&... args) mutable {
                if (weak.lock()) f(std::forward<decltype(args)>(args)...);
            };
    }

  private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

}  // namespace corvina
