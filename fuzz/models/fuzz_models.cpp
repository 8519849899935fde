// Arbitrary bytes through every record reader of the outside documents (Riot web API, data
// services, release server) and of the stored ones. The first byte picks the reader, the rest is
// the document.
//
// What it asserts, and why each must hold:
// - No crash, no sanitizer report on any document: each reader gives its record or its refusal.
// - A stored catalog that reads encodes to a text that reads back to an equal record and encodes
//   to the same bytes: the catalog is written and read again at every start.
// - Every participant a stored match keeps is one well-formed value, kept whole: the recap and
//   the statistics read it again later.
// - The participant found for a puuid is one that names that puuid: the short record of the
//   account is read from it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/models/account.h"
#include "core/models/catalog.h"
#include "core/models/champion_list.h"
#include "core/models/match_payload.h"
#include "core/models/releases.h"
#include "core/models/short_match.h"
#include "core/models/timeline.h"

namespace {

void check_catalog(std::string_view text) {
  auto stored = th::models::parse_catalog(text);
  if (!stored.ok()) return;
  const std::string encoded = th::models::encode_catalog(*stored);
  auto again = th::models::parse_catalog(encoded);
  if (!again.ok() || !(*again == *stored)) std::abort();
  if (th::models::encode_catalog(*again) != encoded) std::abort();
}

void check_stored_match(std::string_view text) {
  auto payload = th::models::parse_stored_match(text);
  if (!payload.ok()) return;
  for (const auto& participant : payload->info.participants) {
    // Every element kept is one well-formed value, kept whole.
    auto raw = th::json::decode<th::json::RawValue>(participant.text);
    if (!raw.ok() || raw->text != participant.text) std::abort();
    // Its puuid, when the generic reader takes the element: a member that no reader reads keeps
    // only its grammar checked, so it may hold a number beyond the double range.
    auto value = th::json::parse_value(participant.text);
    if (!value.ok()) continue;
    const std::string* puuid = nullptr;
    if (const auto* member = value->find("puuid")) puuid = member->as_string();
    if (puuid == nullptr) continue;
    // The participant found for a puuid is one that names it.
    const auto* own = th::models::find_account_participant(*payload, *puuid);
    if (own == nullptr) continue;
    auto found = th::json::parse_value(own->text);
    if (!found.ok() || found->find("puuid") == nullptr ||
        found->find("puuid")->as_string() == nullptr ||
        *found->find("puuid")->as_string() != *puuid)
      std::abort();
    (void)th::models::read_short_participant(*own);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 12) {
    case 0:
      check_catalog(text);
      break;
    case 1:
      (void)th::models::parse_match_payload(text);
      break;
    case 2:
      check_stored_match(text);
      break;
    case 3:
      (void)th::models::parse_timeline(text);
      break;
    case 4:
      (void)th::models::parse_account(text);
      break;
    case 5:
      (void)th::models::parse_active_region(text);
      break;
    case 6:
      (void)th::models::parse_mastery_entries(text);
      break;
    case 7:
      (void)th::models::parse_string_list(text);
      break;
    case 8:
      (void)th::models::parse_champion_catalog(text);
      break;
    case 9:
      (void)th::models::parse_json_array(text);
      break;
    case 10:
      (void)th::models::parse_releases(text);
      break;
    case 11:
      (void)th::models::parse_manifest(text);
      break;
  }
  return 0;
}
