// Test entry of the GoogleTest binaries without Qt.
#include <gtest/gtest.h>

#include "tests/test_main/test_exit.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int code = RUN_ALL_TESTS();
  return th::test::end_test_binary(code);
}
