// Test entry of the Qt test binaries: one QApplication for the whole run, on the platform that the
// test environment chose (offscreen with the software renderer under CTest).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <string>

#include "tests/test_main/test_exit.h"

int main(int argc, char** argv) {
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!getenv("QT_QUICK_BACKEND")) setenv("QT_QUICK_BACKEND", "software", 0);
  if (!getenv("XDG_RUNTIME_DIR")) {
    // Qt warns without a runtime folder; a private one per run keeps the output clean.
    char pattern[] = "/tmp/th-qt-test-XXXXXX";
    if (char* dir = mkdtemp(pattern)) {
      chmod(dir, 0700);
      setenv("XDG_RUNTIME_DIR", dir, 0);
    }
  }
  testing::InitGoogleTest(&argc, argv);
  int code = 0;
  {
    QApplication app(argc, argv);
    code = RUN_ALL_TESTS();
  }
  // The application object is gone, with the threads Qt ends as it goes (thread pools, the QML
  // loader): they may still be on their way out.
  return th::test::end_test_binary(code);
}
