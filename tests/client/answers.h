// Records every answer a callback receives, so a test can tell one answer from two.
#pragma once

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace corvina::testing {

template <typename T>
struct Answers {
    std::vector<T> values;
    std::function<void(T)> callback() {
        return [this](T value) { values.push_back(std::move(value)); };
    }
    bool arrived() const { return !values.empty(); }
    // The one answer; a second one is a fault.
    T only() const {
        EXPECT_EQ(values.size(), 1u);
        return values.at(0);
    }
};

}  // namespace corvina::testing
