/*
 * Groups the damage entries of a death recap by the participant who dealt them and, within each,
 * by the item or augment effect that the spell name stands for. The effect overrides come from
 * shipped tab-separated text that is parsed once. `aggregate_death_recap` indexes the recap's
 * players, assigns each entry to an effect or to "other", then `settle_death_damage` rounds the
 * sums and orders the effects. `load_death_recap` checks the stored fetch status and reads the
 * entries. `get_death_recap` first claims and runs a fetch when none has happened yet, then loads.
 */
#include "core/death_recap/aggregate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/store/store.h"
#include "core/util/unicode.h"

namespace th {

namespace {

#include "core/death_recap/effect_overrides.inc"

// The kind field must equal one of these words exactly once trimmed, and any other word drops the
// line.
constexpr std::string_view kItemKind = "item";
constexpr std::string_view kAugmentKind = "augment";

// A decimal unsigned 32-bit number with one optional leading "+".
std::optional<uint32_t> parse_override_id(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // The bound is checked after each digit, so a long digit string cannot overflow the 64-bit
    // accumulator.
    if (value > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

// Equal when the bytes are equal after lower-casing ASCII letters only.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Only A–Z are lowered, so non-ASCII bytes must match exactly.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The effect of the source player that a spell name stands for, if it owns one.
std::optional<DeathEffect> effect_of(std::string_view name, const RecapPlayer& player,
                                     const Catalog& catalog, const EffectOverrideMap& overrides) {
  const bool has_augments = player.augments.has_value() && !player.augments->empty();
  // A catalog augment name owned by the player is checked first, so it wins over an override line
  // for the same name.
  if (has_augments && !catalog.augments.empty()) {
    for (uint32_t id : *player.augments) {
      auto augment = catalog.augments.find(id);
      if (augment != catalog.augments.end() &&
          equal_ignoring_ascii_case(augment->second.name_id, name)) {
        return DeathEffect{EffectKind::Augment, id};
      }
    }
  }

  // Looked up through `unicode::to_lower`, the same lowering used when the map is filled, so the
  // lookup ignores case.
  auto line = overrides.find(unicode::to_lower(name));
  if (line == overrides.end()) return std::nullopt;
  const EffectOverride& target = line->second;
  // An override counts only when the player owns its target: an augment among `augments`, or an
  // item in one of the item slots.
  if (target.kind == EffectKind::Augment) {
    if (has_augments && std::find(player.augments->begin(), player.augments->end(), target.id) !=
                            player.augments->end()) {
      return DeathEffect{EffectKind::Augment, target.id};
    }
    return std::nullopt;
  }
  for (const auto& slot : player.items) {
    if (slot == target.id) return DeathEffect{EffectKind::Item, target.id};
  }
  return std::nullopt;
}

void add_to(DamageSums& sums, const DeathRecapEntry& entry) {
  sums.physical += entry.physical;
  sums.magic += entry.magic;
  sums.true_damage += entry.true_damage;
}

// The total of an effect, exact even for saturated values.
unsigned __int128 total_of(const EffectDamage& d) {
  // Each value is widened before adding, so three values at the 64-bit maximum still add up
  // exactly.
  return static_cast<unsigned __int128>(d.physical) + d.magic + d.true_damage;
}

}  // namespace

std::string_view shipped_effect_overrides() {
  return kShippedEffects;
}

EffectOverrideMap parse_effect_overrides(std::string_view text) {
  EffectOverrideMap map;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Only a '#' in the very first column marks a comment, so an indented '#' line is parsed as
    // data.
    if (!line.empty() && line.front() == '#') continue;

    std::string_view fields[3];
    size_t count = 0;
    // Stops after three fields, so trailing tabs are ignored: "Name\titem\t3070\textra" gives
    // Name, item and 3070.
    while (count < 3) {
      const size_t tab = line.find('\t');
      fields[count++] = line.substr(0, tab);
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    // Lines with fewer than three fields, blank lines included, are skipped.
    if (count < 3) continue;

    const auto id = parse_override_id(unicode::trim(fields[2]));
    if (!id) continue;
    const std::string_view kind_text = unicode::trim(fields[1]);
    EffectKind kind;
    if (kind_text == kItemKind) {
      kind = EffectKind::Item;
    } else if (kind_text == kAugmentKind) {
      kind = EffectKind::Augment;
    } else {
      continue;
    }
    const std::string_view name = unicode::trim(fields[0]);
    if (name.empty()) continue;
    // A later line with the same lower-cased name replaces an earlier one.
    map.insert_or_assign(unicode::to_lower(name), EffectOverride{kind, *id});
  }
  return map;
}

const EffectOverrideMap& effect_overrides() {
  // Built by the first caller; a function-local static is initialised exactly once, even when
  // several threads arrive together.
  static const EffectOverrideMap overrides = parse_effect_overrides(kShippedEffects);
  return overrides;
}

// Players without a participant id are left out, and for a repeated id the last player seen wins.
std::unordered_map<uint32_t, const RecapPlayer*> index_players_by_participant(
    const MatchRecap& recap) {
  std::unordered_map<uint32_t, const RecapPlayer*> index;
  for (const auto& team : recap.teams) {
    for (const auto& player : team.players) {
      if (player.participant_id.has_value()) index[*player.participant_id] = &player;
    }
  }
  return index;
}

// 2.5 gives 3, 0.4 gives 0, and -3 or NaN give 0 because the comparison fails. 1e30 saturates to
// the 64-bit maximum.
uint64_t settle_sum(double sum) {
  const double rounded = std::round(sum);  // halves away from zero
  if (!(rounded > 0)) return 0;            // negative, zero or not a number
  // 2^64, exactly representable: every double below it converts without overflow.
  constexpr double kBeyond = 18446744073709551616.0;
  if (rounded >= kBeyond) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(rounded);
}

PlayerDeathDamage settle_death_damage(const DeathDamageSums& sums) {
  std::vector<EffectDamage> settled;
  settled.reserve(sums.effects.size());
  for (const auto& [effect, s] : sums.effects) {
    settled.push_back(EffectDamage{effect, settle_sum(s.physical), settle_sum(s.magic),
                                   settle_sum(s.true_damage)});
  }
  // Descending total, equal totals in first-seen order (the index breaks ties; std::stable_sort's
  // temporary buffer is deprecated in the standard library that clang builds against).
  std::vector<std::pair<unsigned __int128, size_t>> order;
  order.reserve(settled.size());
  for (size_t i = 0; i < settled.size(); ++i) order.emplace_back(total_of(settled[i]), i);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });

  PlayerDeathDamage damage;
  damage.effects.reserve(settled.size());
  for (const auto& [total, index] : order) damage.effects.push_back(settled[index]);
  damage.other_physical = settle_sum(sums.other.physical);
  damage.other_magic = settle_sum(sums.other.magic);
  damage.other_true_damage = settle_sum(sums.other.true_damage);
  return damage;
}

DeathRecapSummary aggregate_death_recap(const std::vector<DeathRecapEntry>& entries,
                                        const MatchRecap& recap, const Catalog& catalog) {
  const EffectOverrideMap& overrides = effect_overrides();
  const auto players = index_players_by_participant(recap);
  // With no indexed players every entry would be dropped, so the summary is empty.
  if (players.empty()) return {};

  std::unordered_map<uint32_t, DeathDamageSums> sums_by_source;
  for (const auto& entry : entries) {
    auto source = players.find(entry.source_id);
    if (source == players.end()) continue;  // not a player of the recap: counted nowhere
    // Created on first use, so only sources that actually dealt damage appear in the summary.
    DeathDamageSums& sums = sums_by_source[entry.source_id];

    const std::string_view name = unicode::trim(entry.spell_name);
    std::optional<DeathEffect> effect;
    // Empty or whitespace-only spell names always count as "other".
    if (!name.empty()) effect = effect_of(name, *source->second, catalog, overrides);
    if (!effect) {
      add_to(sums.other, entry);
      continue;
    }
    // A linear search keeps effects in first-seen order, which `settle_death_damage` uses to break
    // ties.
    auto known = std::find_if(sums.effects.begin(), sums.effects.end(),
                              [&](const auto& e) { return e.first == *effect; });
    if (known == sums.effects.end()) {
      sums.effects.emplace_back(*effect, DamageSums{});
      known = std::prev(sums.effects.end());
    }
    add_to(known->second, entry);
  }

  DeathRecapSummary summary;
  // The summary is keyed by the source's participant id.
  for (const auto& [source, sums] : sums_by_source) {
    summary.emplace(source, settle_death_damage(sums));
  }
  return summary;
}

CoreResult<DeathRecapStatus> load_death_recap(MatchStore& store, const MatchRecap& recap,
                                              const Catalog& catalog) {
  // A provisional recap never touches the store and returns the default status.
  if (recap.provisional) return DeathRecapStatus{};

  auto status = death_recap_fetch_status(store, recap.match_id);
  if (!status) return err(std::move(status).error());
  switch (*status) {
    case DeathRecapFetchStatus::NotFetched:
      return DeathRecapStatus{};
    case DeathRecapFetchStatus::Refused:
      return DeathRecapStatus{DeathRecapStatus::Kind::Unavailable, {}};
    case DeathRecapFetchStatus::Fetched:
      break;
  }

  // Initialised before the block because the assignment happens inside the lock's scope.
  CoreResult<std::vector<DeathRecapEntry>> entries = std::vector<DeathRecapEntry>();
  {
    // The connection lock is held only while reading, so aggregation runs unlocked.
    auto db = store.connection.lock();
    entries = read_death_recap_entries(*db, recap.match_id);
  }
  if (!entries) return err(std::move(entries).error());
  return DeathRecapStatus{DeathRecapStatus::Kind::Loaded,
                          aggregate_death_recap(*entries, recap, catalog)};
}

CoreResult<DeathRecapStatus> get_death_recap(MatchStore& store, const MatchRecap& recap,
                                             const Catalog& catalog, Clock& sleeper) {
  if (!recap.provisional) {
    auto status = death_recap_fetch_status(store, recap.match_id);
    if (!status) return err(std::move(status).error());
    if (*status == DeathRecapFetchStatus::NotFetched) {
      // Without a claim another thread's fetch of the match has just ended: load what it left.
      if (auto claim = claim_death_recap_fetch(store, recap.match_id)) {
        auto fetched = fetch_death_recap(store, recap.match_id, sleeper);
        // The claim is released before the result is checked, so a failed fetch does not keep it.
        claim->release();
        if (!fetched) return err(std::move(fetched).error());
      }
    }
  }
  // For a provisional recap this returns the default status at once.
  return load_death_recap(store, recap, catalog);
}

}  // namespace th
