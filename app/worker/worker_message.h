#pragma once
// WorkerMessage: everything the background threads and one-shot jobs tell the window, one value
// per post on the worker channel. The payloads are the core's records; texts are the French
// texts the window shows.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/worker/channel.h"
#include "core/champ_select/snapshot.h"
#include "core/death_recap/aggregate.h"
#include "core/follow/friends.h"
#include "core/game_data/catalog.h"
#include "core/league_client/watcher/watcher.h"
#include "core/recap/recap.h"
#include "core/statistics/loading.h"
#include "core/statistics/statistics.h"
#include "core/store/state.h"
#include "core/util/result.h"

namespace th {

// The catalog as the window and the jobs share it: never changed once published.
using SharedCatalog = std::shared_ptr<const Catalog>;

// One stored match as the match list and the in-game page show it.
struct MatchListEntry {
  // The Arena queue class of the match: format code 0 (queue 1750), 1 (1740), 2 (1700 and
  // 1710) or 3 (any other queue, told apart by its number).
  struct QueueClass {
    int32_t format_code = 3;
    int32_t queue_id = 0;  // meaningful for code 3

    bool operator==(const QueueClass&) const = default;
  };

  std::string match_id;
  std::string champion_name;
  std::string date_text;  // the start in local time
  QueueClass queue;
  int64_t started_at_ms = 0;
  uint32_t champion_id = 0;
  bool provisional = false;
  bool win = false;
  uint8_t placement = 0;

  bool operator==(const MatchListEntry&) const = default;
};

// The champion select the signed-in summoner is in.
struct ChampSelectSession {
  std::string riot_id;  // game name, '#', tag line
  ChampSelectSnapshot snapshot;
};

// The last-game signal the watch pass left in the store's shared state.
struct GameSignal {
  enum Kind : uint8_t {
    Ended = 0,        // a game ended; its id is not known
    EndedWithId = 1,  // a game ended; `game_id` is its id
    None = 2,         // no game ended since the last look
  };
  uint8_t kind = None;
  uint64_t game_id = 0;  // EndedWithId

  bool operator==(const GameSignal&) const = default;
};

// The signal in the form take_pending_result gives it.
GameSignal game_signal_of(const std::optional<std::optional<uint64_t>>& taken);

// The one-shot job kinds whose fallback tells which job ended, so the window can clear that
// kind's in-flight mark; None for every other thread or job.
enum class BackgroundJob : uint8_t { None, Statistics, MatchRows, Recap, DeathRecap };

using FriendResult = Result<AddFriendOutcome, AddFriendError>;

namespace msg {

// None when the summoner is in no Arena champion select.
struct ChampSelect {
  std::optional<ChampSelectSession> session;
};

// Kind Known: the game session; kind Nothing: none. The client watcher never posts a failure:
// after a reading of the client that failed, the session it posted last stays current.
struct GameSession {
  ClientSession session;
};

struct RecentMatches {
  Result<std::vector<MatchListEntry>, std::string> rows;  // at most 5, newest first
  uint64_t request = 0;
};

struct Progress {
  uint64_t done = 0;
  uint64_t total = 0;
};

struct DataChanged {};

struct WatchState {
  SyncStatus status;
  std::vector<RecordedMatch> recorded;  // in report order
  GameSignal signal;
  bool changed = false;
};

struct Accounts {
  SyncStatus status;
};

struct Statistics {
  bool count_known = false;
  uint64_t count = 0;  // the account's stored matches; meaningful only when count_known
  Result<th::Statistics, std::string> result;
  uint64_t generation = 0;
  std::optional<Result<th::Statistics, std::string>> second;  // only when it was asked for
};

struct MatchRows {
  Result<std::vector<MatchListEntry>, std::string> rows;  // newest first
  uint64_t generation = 0;
};

struct Recap {
  Result<std::optional<MatchRecap>, std::string> recap;  // none: the match is no longer stored
  Result<DeathRecapStatus, std::string> death;
  SharedCatalog catalog;
  uint64_t generation = 0;
};

struct DeathRecap {
  Result<DeathRecapStatus, std::string> result;
  std::string match_id;
  SharedCatalog catalog;
  bool fetched = false;  // the job was asked to fetch, not only to read
};

struct DeathRecapFetched {
  std::string match_id;
};

struct GameData {
  SharedCatalog catalog;
};

struct FriendAdded {
  FriendResult result;
};

struct ImportProgress {
  std::string puuid;
  uint64_t done = 0;
  uint64_t total = 0;
};

struct ImportDone {
  std::string puuid;
  std::optional<std::string> hint;  // the French hint of the import's failure
};

struct FriendImportFailed {};

struct BackgroundFailed {
  BackgroundJob job = BackgroundJob::None;
};

struct RefreshFailed {};

}  // namespace msg

using WorkerMessage =
    std::variant<msg::ChampSelect, msg::GameSession, msg::RecentMatches, msg::Progress,
                 msg::DataChanged, msg::WatchState, msg::Accounts, msg::Statistics, msg::MatchRows,
                 msg::Recap, msg::DeathRecap, msg::DeathRecapFetched, msg::GameData,
                 msg::FriendAdded, msg::ImportProgress, msg::ImportDone, msg::FriendImportFailed,
                 msg::BackgroundFailed, msg::RefreshFailed>;

using WorkerSender = Sender<WorkerMessage>;
using WorkerReceiver = Receiver<WorkerMessage>;

// The worker channel: unbounded.
inline std::pair<WorkerSender, WorkerReceiver> make_worker_channel() {
  return make_channel<WorkerMessage>();
}

// One turn of the window's message loop: hands the next waiting message, whole, to `apply`.
// Ended once every sender is gone; the loop then drops the receiver.
enum class PumpStatus { Applied, Empty, Ended };
PumpStatus apply_next_message(WorkerReceiver& receiver,
                              const std::function<void(WorkerMessage)>& apply);

}  // namespace th
