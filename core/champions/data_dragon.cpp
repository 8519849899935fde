/*
 * Fetches the newest game version, the champion list of a version and champion images from the
 * configured origin, all through the one shared HTTP agent. `latest_version` hands the versions
 * reply to `first_game_version`. `champion_list` parses the French catalog, turns each entry into
 * a `Champion` through `champions_from_catalog`, then orders them by numeric id. The image calls
 * only build a URL from encoded path segments and return the reply bytes. Agent errors pass
 * through unchanged, while unreadable replies become errors of kind other with French text.
 */
#include "core/champions/data_dragon.h"

#include <algorithm>
#include <optional>

#include "core/models/account.h"
#include "core/util/format.h"

namespace th {

namespace {

constexpr std::string_view kVersionsUnreadable = "Versions illisibles : {}";
constexpr std::string_view kNoVersion = "Aucune version de jeu publiée.";
constexpr std::string_view kChampionsUnreadable = "Champions illisibles : {}";
constexpr std::string_view kInvalidChampionId = "Identifiant de champion invalide : {}";

// Skips one optional "+" and then accepts only ASCII digits, so "" and "+" alone both fail. The
// value is checked after every digit: "4294967295" passes, while "4294967296" fails on its last
// digit.
std::optional<uint32_t> parse_champion_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Checked inside the loop so that a long digit string can never overflow the 64-bit
    // accumulator.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

DataDragonSource::DataDragonSource(std::shared_ptr<const HttpAgent> agent, std::string base_url)
    : agent_(std::move(agent)), base_url_(std::move(base_url)) {}

RiotResult<std::string> DataDragonSource::latest_version() const {
  RiotResult<std::string> body = http_get_text(*agent_, base_url_ + "/api/versions.json");
  if (!body.ok()) return err(std::move(body).error());
  return first_game_version(*body);
}

RiotResult<ChampionList> DataDragonSource::champion_list(const std::string& version) const {
  const std::string url =
      fill("{}/cdn/{}/data/fr_FR/champion.json", base_url_, encode_path_segment(version));
  RiotResult<std::string> body = http_get_text(*agent_, url);
  if (!body.ok()) return err(std::move(body).error());
  auto catalog = models::parse_champion_catalog(*body);
  if (!catalog.ok())
    return err(RiotError::other(fill(kChampionsUnreadable, catalog.error().text())));
  RiotResult<std::vector<Champion>> champions = champions_from_catalog(*catalog);
  if (!champions.ok()) return err(std::move(champions).error());
  // Ascending id; entries with equal ids keep the list's order.
  std::vector<size_t> order(champions->size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const uint32_t ia = (*champions)[a].id, ib = (*champions)[b].id;
    return ia != ib ? ia < ib : a < b;
  });
  // The list carries the requested version string, not one read from the reply.
  ChampionList list{version, {}};
  list.champions.reserve(order.size());
  // Elements are moved out, which leaves `champions` unusable after this loop.
  for (const size_t i : order) list.champions.push_back(std::move((*champions)[i]));
  return list;
}

RiotResult<ImageBytes> DataDragonSource::portrait_image(const std::string& version,
                                                        const std::string& key) const {
  return http_get_bytes(*agent_, fill("{}/cdn/{}/img/champion/{}.png", base_url_,
                                      encode_path_segment(version), encode_path_segment(key)));
}

// Loading and splash URLs carry no version segment, and the skin number is always 0.
RiotResult<ImageBytes> DataDragonSource::loading_image(const std::string& key) const {
  return http_get_bytes(
      *agent_, fill("{}/cdn/img/champion/loading/{}_0.jpg", base_url_, encode_path_segment(key)));
}

RiotResult<ImageBytes> DataDragonSource::splash_image(const std::string& key) const {
  return http_get_bytes(
      *agent_, fill("{}/cdn/img/champion/splash/{}_0.jpg", base_url_, encode_path_segment(key)));
}

RiotResult<std::string> first_game_version(std::string_view body) {
  auto versions = models::parse_string_list(body);
  if (!versions.ok())
    return err(RiotError::other(fill(kVersionsUnreadable, versions.error().text())));
  if (versions->empty()) return err(RiotError::other(std::string(kNoVersion)));
  // The front entry is taken as the newest, which relies on the reply listing newest first. An
  // empty array has its own error.
  return std::move(versions->front());
}

RiotResult<std::vector<Champion>> champions_from_catalog(const models::CatalogFile& catalog) {
  std::vector<Champion> champions;
  champions.reserve(catalog.data.size());
  // A single bad key fails the whole call, so no partial list is ever returned. The output follows
  // the iteration order of `catalog.data`.
  for (const auto& [member, entry] : catalog.data) {
    const std::optional<uint32_t> id = parse_champion_number(entry.key);
    if (!id) return err(RiotError::other(fill(kInvalidChampionId, entry.key)));
    champions.push_back(Champion{entry.id, entry.name, *id});
  }
  return champions;
}

}  // namespace th
