/*
 * Reads the client's REST replies into the records of LeagueClientApi. Free parse functions turn
 * reply text into summoner, gameflow, progression and champion-select data and report unreadable
 * text as a plain string. The LeagueClient methods fetch the paths and map failures to
 * ClientError. current_summoner stores the identity whose puuid gameflow_status later uses to find
 * the local champion. Progression groups are cached under progression_mutex_, and the
 * champion-select session and champion lists are taken from champ_select_ when present, else
 * requested.
 */
#include <limits>

#include "core/json/tolerant.h"
#include "core/league_client/league_client.h"
#include "core/util/format.h"
#include "core/util/unicode.h"

namespace th {

namespace {

constexpr std::string_view kSummonerPath = "/lol-summoner/v1/current-summoner";
constexpr std::string_view kGameflowPath = "/lol-gameflow/v1/session";
constexpr std::string_view kProgressionConfigurationPath =
    "/lol-progression/v1/groups/configuration";
constexpr std::string_view kProgressionInstancePath = "/lol-progression/v1/groups/{}/instanceData";
constexpr std::string_view kChampSelectSessionPath = "/lol-champ-select/v1/session";
constexpr std::string_view kPickablePath = "/lol-champ-select/v1/pickable-champion-ids";
constexpr std::string_view kDisabledPath = "/lol-champ-select/v1/disabled-champion-ids";
// Spelled "favorte" by the client's REST interface (its event says "favorite").
constexpr std::string_view kCrowdFavoritesPath =
    "/lol-lobby-team-builder/champ-select/v1/crowd-favorte-champion-list";
constexpr std::string_view kEndOfGamePath = "/lol-end-of-game/v1/gameclient-eog-stats-block";

constexpr uint64_t kU32Max = std::numeric_limits<uint32_t>::max();

// Percent-encodes every byte outside the unreserved set (letters, digits, "-", ".", "_", "~") so
// the text stays one path segment: "a b/c" gives "a%20b%2Fc", and a two-byte UTF-8 character gives
// two escapes.
std::string encode_path_segment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (kept) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // High nibble, then low nibble, in upper-case hex: the byte 0x2F gives "2F".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

// A JSON integer without fraction or exponent, not negative.
std::optional<uint64_t> non_negative_integer(const json::Value* v) {
  // as_u64 only accepts the unsigned integer class, so a float such as 5.0, a negative number or a
  // missing value all give none.
  return v ? v->as_u64() : std::nullopt;
}

// Accepts only integers in [min, 4294967295]; a min of 1 makes a zero id count as absent, and
// 4294967296 gives none.
std::optional<uint32_t> u32_from(const json::Value* v, uint64_t min) {
  const auto n = non_negative_integer(v);
  if (!n || *n < min || *n > kU32Max) return std::nullopt;
  return static_cast<uint32_t>(*n);
}

const std::string* text_at(const json::Value& root, std::string_view pointer) {
  const json::Value* v = root.pointer(pointer);
  return v ? v->as_string() : nullptr;
}

// Scans playerChampionSelections, then teamOne, then teamTwo under gameData for an element whose
// puuid matches. The first match with a championId of at least 1 wins, so a match whose id is
// still 0 lets the search go on.
std::optional<uint32_t> local_champion(const json::Value& session, const std::string& puuid) {
  const json::Value* game_data = session.find("gameData");
  for (std::string_view list : {"playerChampionSelections", "teamOne", "teamTwo"}) {
    const json::Value* members = game_data ? game_data->find(list) : nullptr;
    const json::Array* elements = members ? members->as_array() : nullptr;
    if (!elements) continue;
    for (const json::Value& element : *elements) {
      const json::Value* who = element.find("puuid");
      if (!who || !who->as_string() || *who->as_string() != puuid) continue;
      if (auto id = u32_from(element.find("championId"), 1)) return id;
    }
  }
  return std::nullopt;
}

}  // namespace

// Any phase text not listed here, including an empty one, maps to None.
ClientPhase phase_of(std::string_view phase) {
  if (phase == "ChampSelect") return ClientPhase::ChampSelect;
  if (phase == "GameStart" || phase == "InProgress" || phase == "Reconnect") {
    return ClientPhase::InGame;
  }
  if (phase == "PreEndOfGame" || phase == "WaitingForStats" || phase == "EndOfGame") {
    return ClientPhase::EndOfGame;
  }
  return ClientPhase::None;
}

// The outer error is for a reply that cannot be read. Both names missing or empty gives none,
// which the caller treats as no client. An empty puuid is left unset.
Result<std::optional<ClientSummoner>, std::string> parse_summoner(std::string_view text) {
  auto reply = json::parse_client_reply(text);
  if (!reply.ok()) return err(std::move(reply).error());
  auto game_name = json::get_string(*reply, "gameName");
  auto tag_line = json::get_string(*reply, "tagLine");
  if (!game_name || game_name->empty() || !tag_line || tag_line->empty()) {
    return std::optional<ClientSummoner>{};
  }
  ClientSummoner summoner{*std::move(game_name), *std::move(tag_line), {}};
  if (auto puuid = json::get_string(*reply, "puuid"); puuid && !puuid->empty()) {
    summoner.puuid = std::move(puuid);
  }
  return std::optional<ClientSummoner>{std::move(summoner)};
}

Result<GameflowStatus, std::string> parse_gameflow(long status, std::string_view text,
                                                   const std::optional<std::string>& puuid) {
  // 404 means there is no gameflow session, so it gives the default status (phase None, no ids)
  // rather than an error; any other non-200 status gives text such as "HTTP 500".
  if (status == 404) return GameflowStatus{};
  if (status != 200) return err(fill("HTTP {}", status));
  auto reply = json::parse_client_reply(text);
  if (!reply.ok()) return err(std::move(reply).error());
  const json::Value& session = *reply;
  GameflowStatus result;
  const auto is_cherry = [&](std::string_view pointer) {
    const std::string* mode = text_at(session, pointer);
    return mode && *mode == "CHERRY";
  };
  result.is_arena = is_cherry("/gameData/queue/gameMode") || is_cherry("/map/gameMode");
  if (auto phase = json::get_string(session, "phase")) result.phase = phase_of(*phase);
  // A game id of 0 counts as no game.
  if (auto id = non_negative_integer(session.pointer("/gameData/gameId")); id && *id != 0) {
    result.game_id = id;
  }
  result.queue_id = u32_from(session.pointer("/gameData/queue/id"), 1);
  // Without a known puuid the champion stays unset.
  if (puuid) result.champion_id = local_champion(session, *puuid);
  return result;
}

// The first group whose name matches decides the result: if its id is not a string, the result is
// none, and no later group is tried. The counter is the id of the group's first counter, when
// present.
Result<std::optional<ProgressionGroup>, std::string> find_progression_counter(
    std::string_view text, std::string_view group_name) {
  using Found = std::optional<ProgressionGroup>;
  auto reply = json::parse_client_reply(text);
  if (!reply.ok()) return err(std::move(reply).error());
  const json::Array* groups = reply->as_array();
  if (!groups) return Found{};
  for (const json::Value& group : *groups) {
    const json::Value* name = group.find("name");
    if (!name || !name->as_string() || *name->as_string() != group_name) continue;
    const json::Value* id = group.find("id");
    if (!id || !id->as_string()) return Found{};
    ProgressionGroup found{*id->as_string(), {}};
    if (const std::string* counter = text_at(group, "/counters/0/id")) found.counter_id = *counter;
    return Found{std::move(found)};
  }
  return Found{};
}

Result<std::optional<uint32_t>, std::string> read_progression_value(
    std::string_view text, const std::optional<std::string>& counter_id) {
  using Counter = std::optional<uint32_t>;
  auto reply = json::parse_client_reply(text);
  if (!reply.ok()) return err(std::move(reply).error());
  const json::Value* counters_value = reply->find("counters");
  const json::Array* counters = counters_value ? counters_value->as_array() : nullptr;
  if (!counters || counters->empty()) return Counter{};
  // Falls back to the first counter when no counter id is given or none matches.
  const json::Value* chosen = &counters->front();
  if (counter_id) {
    for (const json::Value& counter : *counters) {
      const json::Value* id = counter.find("counterId");
      if (id && id->as_string() && *id->as_string() == *counter_id) {
        chosen = &counter;
        break;
      }
    }
  }
  // A min of 0 lets a counter value of 0 count as a real value.
  return u32_from(chosen->find("counterValue"), 0);
}

ClientResult<SummonerName> LeagueClient::current_summoner() const {
  // All failures pass through this one result, so the identity below is cleared on every failing
  // path. A 404 and a reply without both names both give NoClient.
  auto summoner = [&]() -> ClientResult<ClientSummoner> {
    auto reply = client_get(kSummonerPath);
    if (!reply.ok()) return err(std::move(reply).error());
    if (reply->status == 404) return err(ClientError::no_client());
    if (reply->status != 200) return err(ClientError::message(fill("HTTP {}", reply->status)));
    auto parsed = parse_summoner(reply->body);
    if (!parsed.ok()) return err(ClientError::message(std::move(parsed).error()));
    if (!*parsed) return err(ClientError::no_client());
    return **std::move(parsed);
  }();
  if (!summoner.ok()) {
    set_identity(std::nullopt);
    return err(std::move(summoner).error());
  }
  // The Riot ID is stored as "gameName#tagLine", for example "Name#EUW".
  set_identity(
      ClientIdentity{fill("{}#{}", summoner->game_name, summoner->tag_line), summoner->puuid});
  return SummonerName{std::move(summoner->game_name), std::move(summoner->tag_line)};
}

ClientResult<GameflowStatus> LeagueClient::gameflow_status() const {
  auto reply = client_get(kGameflowPath);
  if (!reply.ok()) return err(std::move(reply).error());
  std::optional<std::string> puuid;
  // The puuid comes from the last successful current_summoner. Before that call there is none, so
  // champion_id stays unset.
  if (auto who = identity()) puuid = std::move(who->puuid);
  auto status = parse_gameflow(reply->status, reply->body, puuid);
  if (!status.ok()) return err(ClientError::message(std::move(status).error()));
  // champ_select_ is handed to reset_champ_select on every status except an arena game in champion
  // select.
  if (!(status->is_arena && status->phase == ClientPhase::ChampSelect)) {
    reset_champ_select(champ_select_);
  }
  return std::move(status).value();
}

ClientResult<std::optional<uint32_t>> LeagueClient::progression_value(
    const std::string& group_name) const {
  std::optional<ProgressionGroup> group;
  {
    // Only the cache lookup is locked. The requests below run unlocked, so other threads are not
    // held up by HTTP.
    std::lock_guard lock(progression_mutex_);
    if (auto it = progression_groups_.find(group_name); it != progression_groups_.end()) {
      group = it->second;
    }
  }
  if (!group) {
    auto configuration = client_get_ok(kProgressionConfigurationPath);
    if (!configuration.ok()) return err(std::move(configuration).error());
    auto found = find_progression_counter(*configuration, group_name);
    if (!found.ok()) return err(ClientError::message(std::move(found).error()));
    // An unknown group is not cached, so every call for it reads the configuration again.
    if (!*found) return std::optional<uint32_t>{};
    group = **found;
    std::lock_guard lock(progression_mutex_);
    // Another thread may have stored the same group in the meantime; insert_or_assign overwrites
    // it rather than failing.
    progression_groups_.insert_or_assign(group_name, *group);
  }
  auto instance =
      client_get_ok(fill(kProgressionInstancePath, encode_path_segment(group->group_id)));
  if (!instance.ok()) {
    // Read the configuration again next time: the group may have changed.
    std::lock_guard lock(progression_mutex_);
    progression_groups_.erase(group_name);
    return err(std::move(instance).error());
  }
  auto value = read_progression_value(*instance, group->counter_id);
  if (!value.ok()) return err(ClientError::message(std::move(value).error()));
  return *value;
}

ClientResult<ChampSelectSnapshot> LeagueClient::fetch_champ_select() const {
  json::Value session;
  {
    // Held during the request, so a session event waits rather than being lost in between.
    std::lock_guard lock(champ_select_.session_mutex);
    std::optional<json::Value> stored = std::move(champ_select_.session);
    // Moving out of an optional leaves it engaged with a moved-from value. The reset makes a
    // stored session usable only once, so the next call requests again unless a new one is stored.
    champ_select_.session.reset();
    if (stored) {
      session = *std::move(stored);
    } else {
      auto body = client_get_ok(kChampSelectSessionPath);
      if (!body.ok()) return err(std::move(body).error());
      auto parsed = json::parse_client_reply(*body);
      if (!parsed.ok()) return err(ClientError::message(std::move(parsed).error()));
      session = std::move(parsed).value();
    }
  }

  SharedChampionIds available;
  std::optional<std::vector<ChampionId>> crowd_favorites;
  bool have_lists = false;
  {
    std::lock_guard lock(champ_select_.lists_mutex);
    if (champ_select_.lists) {
      available = champ_select_.lists->available;
      crowd_favorites = champ_select_.lists->crowd_favorites;
      have_lists = true;
    }
  }
  if (!have_lists) {
    auto pickable = client_get_ok(kPickablePath);
    if (!pickable.ok()) return err(std::move(pickable).error());
    auto disabled = client_get_ok(kDisabledPath);
    if (!disabled.ok()) return err(std::move(disabled).error());
    // Crowd favourites are optional: a failed request passes none to build_champion_lists instead
    // of failing the snapshot.
    auto crowd = client_get_ok(kCrowdFavoritesPath);
    std::optional<std::string_view> crowd_text;
    if (crowd.ok()) crowd_text = *crowd;
    auto lists = build_champion_lists(*pickable, *disabled, crowd_text);
    if (!lists.ok()) return err(ClientError::message(std::move(lists).error()));
    available = lists->available;
    crowd_favorites = lists->crowd_favorites;
    std::lock_guard lock(champ_select_.lists_mutex);
    champ_select_.lists = std::move(lists).value();
  }

  auto snapshot = parse_champ_select(session, std::move(available), std::move(crowd_favorites));
  if (!snapshot.ok()) return err(ClientError::message(std::move(snapshot).error()));
  // A session that parse_champ_select reports as none is shown to callers as no client.
  if (!*snapshot) return err(ClientError::no_client());
  return **std::move(snapshot);
}

std::optional<EndOfGameRecord> LeagueClient::fetch_end_of_game() const {
  auto body = client_get_ok(kEndOfGamePath);
  if (!body.ok()) return std::nullopt;
  // A body that is not UTF-8 cannot be a JSON block, and the store could not read it back.
  if (!unicode::is_valid_utf8(*body)) return std::nullopt;
  return make_end_of_game_record(std::move(body).value());
}

}  // namespace th
