/*
 * Runs catalog updates on one background thread per worker and folds overlapping requests
 * together. request_game_data_run starts a thread only when none is running; otherwise it sets
 * rerun. The thread then loops as long as rerun was set during its pass. A pass may first post the
 * cached catalog, then calls update_catalog, which posts a fresh catalog through publish_catalog
 * each time it writes one.
 */
#include "app/worker/game_data_thread.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/test_hooks/test_hooks.h"
#include "core/game_data/catalog.h"
#include "core/riot/http_agent.h"
#include "platform/thread_priority/thread_priority.h"

namespace th {

namespace {

void run_game_data_worker(const std::shared_ptr<GameDataWorker>& worker, bool publish_cached) {
  (void)lower_current_thread_priority();
  // Only the first pass of a thread may republish the cached catalog; reruns go straight to the
  // update.
  bool publish = publish_cached;
  for (;;) {
    // An exception from either step is posted as BackgroundFailed, and the loop still reaches the
    // rerun check below.
    try {
      if (publish) publish_catalog(worker->folder, worker->sender);
      // An error result is dropped: the window keeps the catalog it has.
      (void)update_catalog(
          worker->folder, *worker->source.fetch,
          [&worker] { publish_catalog(worker->folder, worker->sender); }, worker->source.sources);
    } catch (...) {
      (void)worker->sender.send(msg::BackgroundFailed{});
    }
    publish = false;
    std::lock_guard lock(worker->mutex);
    // Both flags are read and cleared under one lock. A request that arrives after this point
    // finds running false and starts a new thread, so it is never lost.
    worker->running = worker->rerun;
    worker->rerun = false;
    if (!worker->running) return;
  }
}

}  // namespace

GameDataSource program_game_data_source() {
  return GameDataSource{
      std::make_shared<AgentCatalogFetch>(new_http_agent(test_hooks::outside_agent_settings())),
      test_hooks::catalog_sources()};
}

std::shared_ptr<GameDataWorker> start_game_data_worker(std::filesystem::path folder,
                                                       const WorkerSender& sender) {
  return start_game_data_worker(std::move(folder), sender, program_game_data_source());
}

std::shared_ptr<GameDataWorker> start_game_data_worker(std::filesystem::path folder,
                                                       const WorkerSender& sender,
                                                       GameDataSource source,
                                                       const ThreadStarter& start) {
  auto worker = std::shared_ptr<GameDataWorker>(
      new GameDataWorker{std::move(folder), std::move(source), sender, start, {}, false, false});
  request_game_data_run(worker, true);
  return worker;
}

void request_game_data_run(const std::shared_ptr<GameDataWorker>& worker, bool publish_cached) {
  {
    std::lock_guard lock(worker->mutex);
    if (worker->running) {
      worker->rerun = true;
      return;
    }
    // Set under the lock before the thread starts, so a racing second request only marks a rerun.
    worker->running = true;
  }
  // The lambda holds its own shared_ptr copy, which keeps the worker alive for the whole run of
  // the thread.
  if (worker->start([worker, publish_cached] { run_game_data_worker(worker, publish_cached); })) {
    return;
  }
  std::fputs("Failed to start the game-data thread\n", stderr);
  std::abort();
}

void publish_catalog(const std::filesystem::path& folder, const WorkerSender& sender) {
  (void)sender.send(msg::GameData{std::make_shared<const Catalog>(load_catalog(folder))});
}

}  // namespace th
