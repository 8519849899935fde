// From a statistics result of 5,000 matches over 172 champions to the next frame of the home
// page (1400 x 900, software renderer): the page stores the result, rebuilds the ring's ticks,
// the banner texts, the card order and the cards, and the window draws the page with them. Each
// iteration alternates between two results that differ by one validated champion, so every
// view really changes. The goal is under 16 ms, one frame; cpu_ms_to_frame is the UI thread's
// own share of it.
#include <benchmark/benchmark.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <chrono>

#include "app/card_order/card_order.h"
#include "app/page/home/view/home_banner_item.h"
#include "app/page/home/view/home_view.h"
#include "app/page/page.h"
#include "bench/qt_support/frame_timer.h"
#include "core/statistics/loading.h"
#include "core/store/store.h"
#include "tests/app/page/home/home_store.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"
#include "tests/store/store_support.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_HomePagePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_RingPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_BannerArtPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_CardGridPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_CardLiftPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ViewKitPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)

namespace th {
namespace {

class NoJobs final : public PageJobs {
 public:
  void start_account_refresh() override {}
};

const AccountRow kMe{"puuid-me", "Moi", "EUW"};

// One statistics message applied as the page's statistics flow pushes it into the home page.
void apply_statistics(Page& page, Statistics statistics) {
  page.statistics_in_flight = true;
  page.apply_worker_message(
      msg::Statistics{true, 5000, std::move(statistics), page.statistics_generation, std::nullopt});
  // A page that only stored the result: its ring, banner and cards are pushed here.
  if (!page.ring.ticks()->empty()) return;
  page.rebuild_ring_data();
  if (const auto* rows = page.home_rows())
    page.home_card_order = order_cards(*rows, page.champion_sort);
  page.rebuild_home_cards();
  page.refilter_home_cards();
}

void BM_StatisticsToNextFrame(benchmark::State& state) {
  test::register_program_fonts();
  test::TempFolder folder;
  ManualClock clock;
  auto opened_store =
      open_store(folder.path() / "tallyhorn.db", std::make_unique<test::UnusedRiot>());
  if (!opened_store.ok()) {
    state.SkipWithError("the store did not open");
    return;
  }
  std::unique_ptr<MatchStore> opened = std::move(opened_store).value();
  StoreHandle store(
      with_seasons(std::move(opened), {{test::kHomeSeasonName, {2023, 1, 1}, std::nullopt}}));
  store->state.lock()->active_account = kMe;
  test::fill_home_store(*store, {});
  auto computed = load_statistics(*store, kMe.puuid, {test::kHomeSeasonName, std::nullopt});
  if (!computed.ok()) {
    state.SkipWithError("the statistics did not compute");
    return;
  }
  // The second result: one champion more validated.
  const Statistics first = std::move(computed).value();
  Statistics second = first;
  for (ChampionStats& row : second.rows) {
    if (row.status == ChampionStatus::Validated) continue;
    row.status = ChampionStatus::Validated;
    second.season->validation_order.push_back(row.id);
    ++second.season->validated_count;
    break;
  }

  auto [sender, receiver] = make_worker_channel();
  std::unique_ptr<Page> page =
      build_page(store, PageInit{}, sender, std::make_unique<NoJobs>(), clock);
  page->accounts = {kMe};
  page->current_season_label = test::kHomeSeasonName;
  HomeView view;
  page->on_redraw = [&view] { view.refresh(); };
  apply_statistics(*page, first);
  view.set_page(page.get());

  test::QmlHarness harness;
  QObject* root = harness.load_text(QByteArray(R"(
import QtQuick
import Tallyhorn.HomePage
Rectangle {
  id: r
  required property HomeView view
  color: view.palette.colors["background"]
  HomePage { anchors.fill: parent; anchors.margins: 12; view: r.view }
}
)"),
                                    {{"view", QVariant::fromValue(&view)}});
  if (!root) {
    state.SkipWithError("the home page did not load");
    return;
  }
  QQuickWindow* window = harness.show(root, QSize(1400, 900));
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    harness.grab(window);
  }

  bool use_second = true;
  double total_ms = 0;
  double cpu_ms = 0;
  double max_ms = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = bench::thread_cpu_ms();
    apply_statistics(*page, use_second ? second : first);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(harness.grab(window));
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    total_ms += ms;
    cpu_ms += bench::thread_cpu_ms() - cpu_start;
    max_ms = std::max(max_ms, ms);
    ++n;
    use_second = !use_second;
  }
  state.counters["ms_to_frame"] = total_ms / std::max<int64_t>(1, n);
  state.counters["max_ms"] = max_ms;
  // The UI thread's own time: what the step costs without the other processes of a loaded machine.
  state.counters["cpu_ms_to_frame"] = cpu_ms / std::max<int64_t>(1, n);
}
BENCHMARK(BM_StatisticsToNextFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
}  // namespace th

int main(int argc, char** argv) {
  return th::bench::run_window_benchmarks(argc, argv);
}
