#pragma once
// What the window benchmarks share: a timer of every frame of a window, and the main function
// that runs the benchmarks under a QApplication (offscreen, software renderer unless the
// environment says otherwise).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QQuickWindow>
#include <algorithm>
#include <chrono>

#include "platform/memory/memory.h"

namespace th::bench {

// The CPU time of the calling thread, in milliseconds.
inline double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Times every frame of a window from its update request to the end of the swap.
struct FrameTimer : QObject {
  explicit FrameTimer(QQuickWindow* window) {
    window->installEventFilter(this);
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
          if (!started) return;
          started = false;
          const double ms =
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
          total_ms += ms;
          cpu_ms += thread_cpu_ms() - cpu_start;
          max_ms = std::max(max_ms, ms);
          ++frames;
        },
        Qt::DirectConnection);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest) {
      start = std::chrono::steady_clock::now();
      cpu_start = thread_cpu_ms();
      started = true;
    }
    return false;
  }
  std::chrono::steady_clock::time_point start;
  bool started = false;
  double cpu_start = 0;
  double cpu_ms = 0;
  int frames = 0;
  double total_ms = 0;
  double max_ms = 0;
};

// The frame counters of a benchmark: frames, mean and longest frame time, and the UI thread's own
// time in a frame (what the frame costs without the other processes of a loaded machine).
inline void report_frames(benchmark::State& state, const FrameTimer& timer) {
  state.counters["frames"] = timer.frames;
  state.counters["ms_per_frame"] = timer.total_ms / std::max(1, timer.frames);
  state.counters["max_ms"] = timer.max_ms;
  state.counters["cpu_ms_per_frame"] = timer.cpu_ms / std::max(1, timer.frames);
}

inline int run_window_benchmarks(int argc, char** argv) {
  // The allocator as the program sets it, before any thread exists.
  th::tune_allocator();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_QUICK_BACKEND", "software", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace th::bench
