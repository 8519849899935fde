#pragma once
// Shared helpers of the record tests: fixture loading and the check of a reader error.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "core/json/json.h"
#include "core/util/atomic_file.h"

namespace th::models::testing {

inline std::string fixture(std::string_view name) {
  auto text = read_file(std::string(TH_TEST_DATA_DIR) + "/models/" + std::string(name));
  EXPECT_TRUE(text.ok()) << name;
  return text.ok() ? *text : std::string();
}

// One bad input and the error it must give.
struct ErrorCase {
  std::string_view name;
  std::string input;
  std::string_view message;
  std::size_t line;
  std::size_t column;
};

inline std::ostream& operator<<(std::ostream& os, const ErrorCase& c) {
  return os << c.name;
}

// Checks that `result` failed with exactly the case's message and position.
template <class R>
void expect_error(const R& result, const ErrorCase& c) {
  ASSERT_FALSE(result.ok()) << c.name << ": parsed";
  const json::Error& e = result.error();
  EXPECT_EQ(e.message, c.message) << c.name;
  EXPECT_EQ(e.line, c.line) << c.name << ": " << e.text();
  EXPECT_EQ(e.column, c.column) << c.name << ": " << e.text();
}

}  // namespace th::models::testing
