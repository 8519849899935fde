/*
 * Tells the JSON reader which reply member fills which record field for the account, active-region
 * and mastery replies. Each parse function then hands the whole text to json::decode, which gives
 * the complete record or an error.
 */
#include "core/models/account.h"

namespace th::models {

void describe(json::Fields<Account>& f) {
  f.name("Account");
  // All three are required, so a reply lacking any of them fails instead of giving a partly filled
  // Account.
  f.required("puuid", &Account::puuid);
  f.required("gameName", &Account::gameName);
  f.required("tagLine", &Account::tagLine);
}

void describe(json::Fields<ActiveRegion>& f) {
  f.name("ActiveRegion");
  f.required("region", &ActiveRegion::region);
}

namespace mastery {
void describe(json::Fields<Entry>& f) {
  f.name("Entry");
  f.required("championId", &Entry::championId);
  f.required("championPoints", &Entry::championPoints);
}
}  // namespace mastery

th::Result<Account, json::Error> parse_account(std::string_view text) {
  return json::decode<Account>(text);
}

th::Result<ActiveRegion, json::Error> parse_active_region(std::string_view text) {
  return json::decode<ActiveRegion>(text);
}

th::Result<std::vector<mastery::Entry>, json::Error> parse_mastery_entries(std::string_view text) {
  return json::decode<std::vector<mastery::Entry>>(text);
}

th::Result<std::vector<std::string>, json::Error> parse_string_list(std::string_view text) {
  return json::decode<std::vector<std::string>>(text);
}

}  // namespace th::models
