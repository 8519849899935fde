// The ten Riot web API operations: one endpoint path each, sent through riot_request, and the
// reply read into its record (the two match payloads are returned as text).

#include "core/riot/riot_client.h"
#include "core/util/format.h"

namespace th {

namespace {

// Stands in as the hook for calls made without one; it is converted to an AttemptHook at each
// call.
void no_hook() {}

template <class T>
RiotResult<T> read_reply(RiotResult<std::string> reply, std::string_view unreadable,
                         Result<T, json::Error> (*parse)(std::string_view)) {
  // A failed exchange passes through unchanged; only a reply that arrived but does not parse gets
  // the `unreadable` message, whose {} receives the parser's error text.
  if (!reply.ok()) return err(std::move(reply).error());
  Result<T, json::Error> record = parse(*reply);
  if (!record.ok()) return err(RiotError::other(fill(unreadable, record.error().text())));
  return std::move(record).value();
}

bool is_platform_id(std::string_view platform) {
  // Letters and digits only, without the hyphen that is_dns_label allows; the id becomes the host
  // label of platform_base, so anything else is refused before a request is made.
  if (platform.empty()) return false;
  for (char c : platform) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

}  // namespace

RiotResult<models::Account> RiotClient::account_by_riot_id(std::string_view game_name,
                                                           std::string_view tag_line) {
  // Both parts of the Riot id go through encode_path_segment before they are placed in the path.
  const std::string path = fill("/riot/account/v1/accounts/by-riot-id/{}/{}",
                                encode_path_segment(game_name), encode_path_segment(tag_line));
  return read_reply(regional_request(path, no_hook), "Compte illisible : {}",
                    &models::parse_account);
}

RiotResult<std::vector<std::string>> RiotClient::match_ids(std::string_view puuid, uint32_t queue,
                                                           uint64_t start, uint64_t count,
                                                           std::optional<int64_t> start_time) {
  // The hookless variants forward to the _with_hook ones with no_hook, so each endpoint path is
  // built in one place.
  return match_ids_with_hook(puuid, queue, start, count, start_time, no_hook);
}

RiotResult<std::string> RiotClient::match_by_id(std::string_view match_id) {
  return match_by_id_with_hook(match_id, no_hook);
}

RiotResult<std::string> RiotClient::match_timeline(std::string_view match_id) {
  // The timeline has no hook variant and, like the match itself, is returned as the raw reply
  // text.
  return regional_request(fill("/lol/match/v5/matches/{}/timeline", encode_path_segment(match_id)),
                          no_hook);
}

RiotResult<ChampionMasteries> RiotClient::champion_masteries(std::string_view platform,
                                                             std::string_view puuid) {
  return champion_masteries_with_hook(platform, puuid, no_hook);
}

RiotResult<models::ActiveRegion> RiotClient::active_region(std::string_view puuid) {
  const std::string path =
      fill("/riot/account/v1/region/by-game/lol/by-puuid/{}", encode_path_segment(puuid));
  return read_reply(regional_request(path, no_hook), "Région illisible : {}",
                    &models::parse_active_region);
}

RiotResult<std::vector<std::string>> RiotClient::match_ids_with_hook(
    std::string_view puuid, uint32_t queue, uint64_t start, uint64_t count,
    std::optional<int64_t> start_time, const AttemptHook& hook) {
  std::string path = fill("/lol/match/v5/matches/by-puuid/{}/ids?queue={}&start={}&count={}",
                          encode_path_segment(puuid), queue, start, count);
  // startTime is appended only when given; e.g. queue 1700, start 0 and count 20 without a start
  // time give a query ending in "?queue=1700&start=0&count=20".
  if (start_time) path += fill("&startTime={}", *start_time);
  return read_reply(regional_request(path, hook), "Liste de Parties illisible : {}",
                    &models::parse_string_list);
}

RiotResult<std::string> RiotClient::match_by_id_with_hook(std::string_view match_id,
                                                          const AttemptHook& hook) {
  return regional_request(fill("/lol/match/v5/matches/{}", encode_path_segment(match_id)), hook);
}

RiotResult<ChampionMasteries> RiotClient::champion_masteries_with_hook(std::string_view platform,
                                                                       std::string_view puuid,
                                                                       const AttemptHook& hook) {
  // Checked before riot_request, so an invalid platform consumes neither a key check nor a pacing
  // turn.
  if (!is_platform_id(platform)) {
    return err(RiotError::other(fill("Plateforme invalide : {}", platform)));
  }
  const std::string path =
      fill("/lol/champion-mastery/v4/champion-masteries/by-puuid/{}", encode_path_segment(puuid));
  RiotResult<std::vector<models::mastery::Entry>> entries =
      read_reply(riot_request(platform_base(platform), path, hook), "Maîtrise illisible : {}",
                 &models::parse_mastery_entries);
  if (!entries.ok()) return err(std::move(entries).error());
  ChampionMasteries out;
  out.reserve(entries->size());
  // Each entry is reduced to its champion id and points, in the order of the reply.
  for (const models::mastery::Entry& e : *entries) out.emplace_back(e.championId, e.championPoints);
  return out;
}

}  // namespace th
