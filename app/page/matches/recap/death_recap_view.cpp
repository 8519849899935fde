/*
 * Turns a player's death-recap fetch state into what their section shows: one message, the failure
 * marker, or one row per effect. damage_split_text formats a row's total and its non-zero parts.
 * death_recap_status sorts through the fetch states before it looks up the player's damage by
 * participant id.
 */
#include "app/page/matches/recap/death_recap_view.h"

#include <cstdint>
#include <utility>

#include "app/text/text.h"

namespace th::recap {
namespace {

// Sums of stored damage saturate rather than wrap: a total never reads smaller than a part.
uint64_t saturating_sum(uint64_t a, uint64_t b, uint64_t c) {
  uint64_t sum = a;
  // Once the sum would pass the maximum it stays there; for example UINT64_MAX - 5 plus 10 gives
  // UINT64_MAX.
  for (uint64_t v : {b, c}) sum = sum > UINT64_MAX - v ? UINT64_MAX : sum + v;
  return sum;
}

}  // namespace

DeathEffectRow damage_split_text(RecapEntry entry, bool from_catalog, uint64_t physical,
                                 uint64_t magic, uint64_t true_damage) {
  DeathEffectRow row;
  row.entry = std::move(entry);
  row.from_catalog = from_catalog;
  row.total = format_count(saturating_sum(physical, magic, true_damage));
  const std::pair<std::string_view, uint64_t> parts[] = {
      {"Physiques", physical}, {"Magiques", magic}, {"Bruts", true_damage}};
  for (const auto& [label, value] : parts) {
    // Zero parts are left out, so a row of 0, 0 and 80 reads only the true part.
    if (value == 0) continue;
    if (!row.split.empty()) row.split += " · ";
    row.split += label;
    row.split += ' ';
    row.split += format_count(value);
  }
  return row;
}

DeathRecapStatus death_recap_status(const RecapPlayer& player, bool provisional,
                                    const DeathRecapFetch& fetch, const Catalog& catalog) {
  using State = DeathRecapFetch::State;
  // Checked before the fetch state, so a provisional recap shows the pending text even when the
  // fetch has loaded.
  if (provisional) return DeathRecapMessage{std::string(kPendingText)};
  switch (fetch.state) {
    case State::Pending:
    case State::Loading:
      return DeathRecapMessage{std::string(kDeathRecapLoadingText)};
    case State::Failed:
      return DeathRecapFailed{};
    case State::Unavailable:
      return DeathRecapMessage{std::string(kUnavailableText)};
    case State::Loaded:
      break;
  }
  // A player without a participant id, or one absent from the summary, has nothing observed.
  if (!player.participant_id) return DeathRecapMessage{std::string(kNoDamageObservedText)};
  auto it = fetch.summary.find(*player.participant_id);
  if (it == fetch.summary.end()) return DeathRecapMessage{std::string(kNoDamageObservedText)};
  const PlayerDeathDamage& damage = it->second;
  DeathRecapRows rows;
  for (const EffectDamage& effect : damage.effects) {
    RecapEntry entry = effect.effect.kind == EffectKind::Augment
                           ? augment_entry(catalog, effect.effect.id)
                           : item_entry(catalog, effect.effect.id);
    rows.rows.push_back(damage_split_text(std::move(entry), true, effect.physical, effect.magic,
                                          effect.true_damage));
  }
  // The catch-all row appears only when some unattributed damage is non-zero.
  if (saturating_sum(damage.other_physical, damage.other_magic, damage.other_true_damage) != 0) {
    rows.rows.push_back(damage_split_text(RecapEntry{std::string(kOtherEffectsName), {}, {}}, false,
                                          damage.other_physical, damage.other_magic,
                                          damage.other_true_damage));
  }
  // Keeps DeathRecapRows non-empty: a loaded player with no effects and no other damage gets the
  // message instead.
  if (rows.rows.empty()) return DeathRecapMessage{std::string(kNoDamageObservedText)};
  return rows;
}

}  // namespace th::recap
