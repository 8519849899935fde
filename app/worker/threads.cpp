#include "app/worker/threads.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/card_images/champion_art.h"
#include "app/worker/game_data_thread.h"
#include "app/worker/pacing.h"
#include "core/death_recap/storage.h"
#include "core/follow/watch/watch.h"
#include "core/league_client/watcher/watcher.h"
#include "core/store/status.h"
#include "core/store/store.h"

namespace th {

namespace {

bool is_blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  });
}

bool posted(const WorkerSender& sender, WorkerMessage message) {
  return sender.send(std::move(message)) == SendStatus::Sent;
}

// The client names a signed-in summoner.
bool names_summoner(const ClientStatus& status) {
  return status.summoner.ok();
}

// The client could not be asked: no session was read.
bool unavailable(const ClientStatus& status) {
  return !status.session.has_value();
}

void start_or_stop(const ThreadStarter& start, const WorkerSender& sender, JobBody body) {
  if (spawn_job_frame(sender, msg::BackgroundFailed{}, std::move(body), start)) return;
  std::fputs("Failed to start a background thread\n", stderr);
  std::abort();
}

}  // namespace

void run_death_recap_fetcher(StoreHandle store, const WorkerSender& sender, Clock& clock) {
  while (!sender.is_closed()) {
    std::optional<QueuedDeathRecap> fetched =
        next_queued_death_recap(*store, kDeathRecapQueueWait, clock);
    if (!fetched || !fetched->outcome.ok()) continue;  // a failed fetch is dropped
    (void)sender.send(msg::DeathRecapFetched{std::move(fetched->match_id)});
  }
}

void run_champion_art_job(StoreHandle store, const WorkerSender& sender, const Clock& clock) {
  DataChangedPacer pacer(sender, clock);
  // An error of the job is not shown: the art that failed is tried again at the next launch.
  (void)load_champion_art(
      *store, [&sender] { (void)sender.send(msg::DataChanged{}); },
      [&pacer](bool changed) { pacer(changed); });
  pacer.finish();
}

void run_watch_worker(StoreHandle store, MailboxReader mailbox, std::string riot_id,
                      const WorkerSender& sender, Clock& clock) {
  const std::optional<std::string> configured =
      is_blank(riot_id) ? std::nullopt : std::optional<std::string>(std::move(riot_id));
  bool first = true;
  while (mailbox.wait()) {
    std::optional<ClientStatus> status = mailbox.take();
    if (!status) continue;  // an earlier wake-up took it
    const int64_t now_ms = std::max<int64_t>(clock.wall_ms(), 0);
    std::vector<RecordedMatch> recorded;
    const bool changed = run_watch_step(
        *store, now_ms, configured, *status,
        [&sender](uint64_t done, uint64_t total) {
          (void)sender.send(msg::Progress{done, total});
        },
        [&recorded](RecordedMatch match) { recorded.push_back(std::move(match)); }, clock);
    SyncStatus shared = sync_status(*store);
    const GameSignal signal = game_signal_of(take_pending_result(*store));
    if (!posted(sender, msg::WatchState{std::move(shared), std::move(recorded), signal,
                                        changed || first})) {
      return;
    }
    first = false;
  }
}

void run_client_watcher(StoreHandle store, MailboxPublisher mailbox,
                        std::shared_ptr<GameDataWorker> game_data, const WorkerSender& sender,
                        Clock& clock) {
  ClientStatus status = client_status(*store);
  ClientSession last_session = ClientSession::nothing();
  std::optional<ChampSelectSession> last_snapshot;
  bool refreshed = true;
  bool known_before = false;

  while (!sender.is_closed()) {
    const bool known = names_summoner(status);
    if (known && !known_before && game_data) request_game_data_run(game_data, false);

    if (refreshed && !mailbox.publish(status)) return;

    const bool fallback_known = last_snapshot && last_snapshot->snapshot.local_champion;
    const uint32_t fallback_champion = fallback_known ? *last_snapshot->snapshot.local_champion : 0;
    ClientSession session =
        client_session_state(status, last_session, fallback_known, fallback_champion);
    // A client that answered an error or did not answer in time tells nothing of the game: the
    // last posted session stays current, and it is the previous one of the next reading (so the
    // same game keeps its champion through its end). Only a reading that succeeded, or a client
    // that is not there, is posted.
    if (session.kind != ClientSession::Kind::Failed && !(session == last_session)) {
      if (!posted(sender, msg::GameSession{session})) return;
      last_session = std::move(session);
    }

    ChampSelectFetch fetched = champ_select_snapshot(*store, status);
    switch (fetched.kind) {
      case ChampSelectFetch::Kind::Failed:
        break;  // the last posted snapshot stays current
      case ChampSelectFetch::Kind::Snapshot:
        if (!last_snapshot || last_snapshot->riot_id != fetched.riot_id ||
            !champ_select_state_eq(last_snapshot->snapshot, fetched.snapshot)) {
          ChampSelectSession now{std::move(fetched.riot_id), std::move(fetched.snapshot)};
          if (!posted(sender, msg::ChampSelect{now})) return;
          last_snapshot = std::move(now);
        }
        break;
      case ChampSelectFetch::Kind::Nothing:
        if (last_snapshot) {
          if (!posted(sender, msg::ChampSelect{std::nullopt})) return;
          last_snapshot.reset();
        }
        break;
    }

    const bool pumped = pump_client_events(*store, clock);
    known_before = known;
    refreshed = pumped || unavailable(status);
    if (refreshed) status = client_status(*store);
  }
}

void start_workers(StoreHandle store, std::string riot_id,
                   std::shared_ptr<GameDataWorker> game_data, const WorkerSender& sender,
                   Clock& clock, const ThreadStarter& start) {
  start_or_stop(start, sender, [store, &clock](const WorkerSender& s) {
    run_death_recap_fetcher(store, s, clock);
  });
  start_or_stop(start, sender,
                [store, &clock](const WorkerSender& s) { run_champion_art_job(store, s, clock); });
  auto [publisher, reader] = make_watch_mailbox();
  // The mailbox ends move into the threads; a shared box lets a copyable body hand them on.
  auto reader_box = std::make_shared<std::optional<MailboxReader>>(std::move(reader));
  auto publisher_box = std::make_shared<std::optional<MailboxPublisher>>(std::move(publisher));
  start_or_stop(start, sender,
                [store, reader_box, riot_id = std::move(riot_id), &clock](const WorkerSender& s) {
                  MailboxReader taken = std::move(**reader_box);
                  reader_box->reset();
                  run_watch_worker(store, std::move(taken), riot_id, s, clock);
                });
  start_or_stop(start, sender, [store, publisher_box, game_data, &clock](const WorkerSender& s) {
    MailboxPublisher taken = std::move(**publisher_box);
    publisher_box->reset();
    run_client_watcher(store, std::move(taken), game_data, s, clock);
  });
}

}  // namespace th
