#pragma once
// The game-data thread: publishes the game-data catalog already on disk (so tooltips work at
// once), then runs the catalog update, publishing every catalog the update writes the moment it
// is written. Runs never overlap: any number of requests during a run cause exactly one more run
// on the same thread, right after it. One worker per window, shared by the window, the client
// watcher and the running thread.

#include <filesystem>
#include <memory>
#include <mutex>

#include "app/worker/frame.h"
#include "app/worker/worker_message.h"
#include "core/game_data/catalog_update.h"

namespace th {

// Where the update fetches from: the requests and the two services' origins.
struct GameDataSource {
  std::shared_ptr<const CatalogFetch> fetch;
  CatalogSources sources;
};

struct GameDataWorker {
  std::filesystem::path folder;  // the game-data folder
  GameDataSource source;
  WorkerSender sender;
  ThreadStarter start;

  // Guards only the two flags; never held during an update or a post.
  std::mutex mutex;
  bool running = false;  // a thread is working on a run
  bool rerun = false;    // another run was asked for meanwhile
};

// The program's sources: an HTTP agent of its own (30 s) for outside requests and the two
// services' origins, both as the test hooks give them (a build without hooks: the real ones).
GameDataSource program_game_data_source();

// The worker over the program's sources; asks for the first run, which publishes the cached
// catalog first.
std::shared_ptr<GameDataWorker> start_game_data_worker(std::filesystem::path folder,
                                                       const WorkerSender& sender);
std::shared_ptr<GameDataWorker> start_game_data_worker(
    std::filesystem::path folder, const WorkerSender& sender, GameDataSource source,
    const ThreadStarter& start = system_thread_starter());

// Asks for one run. While a run goes on this only marks one more run (its publish_cached is not
// kept); otherwise it starts a thread. A thread the system refuses to create ends the program.
void request_game_data_run(const std::shared_ptr<GameDataWorker>& worker, bool publish_cached);

// Loads the folder's catalog (the empty catalog when there is none) and posts it as GameData.
void publish_catalog(const std::filesystem::path& folder, const WorkerSender& sender);

}  // namespace th
