// A change of the season select on the statistics page of the program's own window, with 5,000
// stored matches of one account over 170 champions and three seasons: how long the UI thread is
// blocked from the choice to the frame that shows it. The window is the program's (its launch
// step, its page host and QML, its background threads), offscreen with the software renderer
// unless the environment says otherwise; the season is chosen through the statistics page's own
// model, the entry point of the page's season select. A 1 ms timer on the UI thread notes when
// the thread is free; the block of one change is the longest gap between two notes from the
// choice to the first note after the frame that follows it. Goal: under 16 ms at the 95th
// percentile (no dropped frame at 60 Hz). The handler figures are the share of the select's
// handler itself (the page's reload and its push into the view models); the rest of a block is
// the window's bindings, layout and frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main/page/main_page.h"
#include "app/main/window/launch_step.h"
#include "bench/qt_support/program_data.h"
#include "platform/credentials/memory_credential_store.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_TitleBarPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MainPlugin)

namespace th {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs the event loop until `done` holds; false after `limit`.
bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// When the UI thread was free: one note per tick of a 1 ms timer.
struct FreeNotes : QObject {
  FreeNotes() {
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    connect(&timer, &QTimer::timeout, this, [this] { notes.push_back(Clock::now()); });
    timer.start();
  }
  QTimer timer;
  std::vector<Clock::time_point> notes;
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

// The first item of that name below `item`, through the item tree.
QQuickItem* find_item(QQuickItem* item, const QString& name) {
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = find_item(child, name)) return found;
  }
  return nullptr;
}

struct Program {
  QQuickWindow* window = nullptr;
  QObject* host = nullptr;
  QObject* statistics = nullptr;
};

Program* program = nullptr;

void BM_SeasonChange(benchmark::State& state) {
  QQuickWindow* window = program->window;
  QObject* statistics = program->statistics;
  const QStringList seasons = statistics->property("seasonOptions").toStringList();
  if (seasons.size() < 2) {
    state.SkipWithError("the season select has fewer than two entries");
    return;
  }
  int frames = 0;
  const auto swapped = QObject::connect(
      window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; }, Qt::DirectConnection);
  FreeNotes free;
  std::vector<double> blocks;
  std::vector<double> handlers;  // the page's own part: the reload and the push into the models
  int next = 0;
  for (auto _ : state) {
    next = (next + 1) % static_cast<int>(seasons.size());
    // Settled: a few free ticks in a row before the choice.
    free.notes.clear();
    spin_until([&] { return free.notes.size() >= 20; }, std::chrono::seconds(10));
    const int frames_before = frames;
    const Clock::time_point chosen = free.notes.back();
    bool ran = false;
    QTimer::singleShot(0, statistics, [&] {
      const auto before = Clock::now();
      QMetaObject::invokeMethod(statistics, "chooseSeason", Q_ARG(int, next));
      handlers.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
      window->requestUpdate();
      ran = true;
    });
    Clock::time_point framed{};
    if (!spin_until(
            [&] {
              if (ran && frames > frames_before && framed == Clock::time_point{})
                framed = Clock::now();
              return framed != Clock::time_point{} && free.notes.back() > framed;
            },
            std::chrono::seconds(10))) {
      state.SkipWithError("no frame after the season change");
      break;
    }
    if (statistics->property("seasonIndex").toInt() != next) {
      state.SkipWithError("the season select did not follow the choice");
      break;
    }
    double longest = 0;
    Clock::time_point previous = chosen;
    for (const Clock::time_point note : free.notes) {
      if (note <= chosen) continue;
      longest =
          std::max(longest, std::chrono::duration<double, std::milli>(note - previous).count());
      previous = note;
      if (note > framed) break;
    }
    blocks.push_back(longest);
    state.SetIterationTime(longest / 1e3);
  }
  QObject::disconnect(swapped);
  state.counters["block_median_ms"] = percentile(blocks, 0.5);
  state.counters["block_p95_ms"] = percentile(blocks, 0.95);
  state.counters["block_max_ms"] = percentile(blocks, 1.0);
  state.counters["handler_median_ms"] = percentile(handlers, 0.5);
  state.counters["handler_p95_ms"] = percentile(handlers, 0.95);
  state.counters["matches"] = bench::kBenchMatches;
}

}  // namespace
}  // namespace th

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/th-season-change-XXXXXX";
  const fs::path appdata = mkdtemp(pattern);
  th::bench::seed_program_data(appdata / "tallyhorn", false);
  const fs::path runtime = appdata / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  setenv("APPDATA", appdata.c_str(), 1);
  setenv("LOCALAPPDATA", (appdata / "local").c_str(), 1);
  setenv("PROGRAMDATA", (appdata / "programdata").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("HOME", appdata.c_str(), 1);
  // No session bus: the portal and the credential store are not asked.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_QUICK_BACKEND", "software", 0);

  int status = 0;
  {
    QApplication app(argc, argv);
    auto credentials = std::make_shared<th::MemoryCredentialStore>();
    bool first_frame = false;
    auto launched = th::on_application_launch(
        app, th::LaunchArgs{{}, nullptr, false, th::main_window_page()}, *credentials, credentials,
        [&first_frame](QQuickWindow&) { first_frame = true; });
    if (!launched) {
      std::fprintf(stderr, "no window: %s\n", launched.error().c_str());
      return 1;
    }
    th::Program program;
    program.window = (*launched)->window();
    const auto found = [&] {
      if (!first_frame || !program.window) return false;
      QQuickItem* view = th::find_item(program.window->contentItem(), "page-view");
      if (!view) return false;
      program.host = view->property("host").value<QObject*>();
      if (!program.host) return false;
      program.statistics = program.host->property("statistics").value<QObject*>();
      return program.statistics != nullptr;
    };
    if (!th::spin_until(found, std::chrono::seconds(60))) {
      std::fprintf(stderr, "the window shows no page\n");
      return 1;
    }
    // The statistics page, once its fade has ended.
    QMetaObject::invokeMethod(program.host, "requestKind", Q_ARG(int, 1));
    if (!th::spin_until(
            [&] {
              return program.host->property("shownKind").toInt() == 1 &&
                     !program.host->property("fading").toBool() &&
                     program.statistics->property("hasStatistics").toBool();
            },
            std::chrono::seconds(60))) {
      std::fprintf(stderr, "the statistics page did not show\n");
      return 1;
    }
    th::program = &program;
    benchmark::RegisterBenchmark("BM_SeasonChange", th::BM_SeasonChange)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(60);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    th::program = nullptr;
    launched->reset();
    // The program's threads end with its window; the loop runs until they have.
    QCoreApplication::processEvents();
  }
  fs::remove_all(appdata);
  return status;
}
