#pragma once
// The four threads that run beside the window for its whole life, each in the job frame with
// the fallback BackgroundFailed, all detached and never joined:
//   - the death-recap fetcher fetches the death recaps the store queues, one match at a time;
//   - the champion art job caches every champion's card and splash once (paced DataChanged);
//   - the watch thread runs a watch pass on each fresh client status the client watcher
//     publishes in the mailbox and posts the watch state;
//   - the client watcher follows the League client: it publishes each status it reads, posts
//     the game session and the champion-select snapshot when they changed, and waits on the
//     client's events.
// Each ends on its own: the watcher when the worker channel is closed or the watch thread is
// gone, the watch thread when the watcher is gone or the window no longer listens, the fetcher
// when the worker channel is closed (after its current wait), the art job when it is done.

#include <memory>
#include <optional>
#include <string>

#include "app/worker/frame.h"
#include "app/worker/mailbox.h"
#include "app/worker/worker_message.h"
#include "core/util/clock.h"

namespace th {

class MatchStore;
struct GameDataWorker;

using StoreHandle = std::shared_ptr<MatchStore>;

// The longest wait of the death-recap fetcher for a queued match before it looks again at the
// worker channel.
inline constexpr std::chrono::seconds kDeathRecapQueueWait{3600};

// `clock` gives the wall time of the watch passes, the monotonic time of the pacer and every
// sleep of the core calls; the program passes the system clock.
void run_death_recap_fetcher(StoreHandle store, const WorkerSender& sender, Clock& clock);
void run_champion_art_job(StoreHandle store, const WorkerSender& sender, const Clock& clock);
// `riot_id` as configured; a blank one (white space only) is handed to the passes as none.
void run_watch_worker(StoreHandle store, MailboxReader mailbox, std::string riot_id,
                      const WorkerSender& sender, Clock& clock);
void run_client_watcher(StoreHandle store, MailboxPublisher mailbox,
                        std::shared_ptr<GameDataWorker> game_data, const WorkerSender& sender,
                        Clock& clock);

// Starts, in this order, the death-recap fetcher, the champion art job, then (with a new
// mailbox) the watch thread and the client watcher; each gets its own store handle and sender.
// A thread the system refuses to create ends the program.
void start_workers(StoreHandle store, std::string riot_id,
                   std::shared_ptr<GameDataWorker> game_data, const WorkerSender& sender,
                   Clock& clock = system_clock(),
                   const ThreadStarter& start = system_thread_starter());

}  // namespace th
