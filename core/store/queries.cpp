/*
 * Reads and writes the store's matches, accounts and meta values, each call under the connection
 * lock. Match summaries go through load_summaries, which reads each row in place with raw SQLite
 * column calls and falls back to the checked Statement::get read only to report an error.
 * load_account_matches keeps the last account's summaries in store.account_summaries and reuses
 * them while three change marks stay the same; count_account_matches uses that cache as well.
 * write_match_row promotes a provisional row before inserting, and the meta helpers parse and
 * store synced_until values.
 */
#include "core/store/queries.h"

#include <algorithm>
#include <limits>

#include "core/models/short_match.h"
#include "core/store/store.h"
#include "core/util/format.h"

namespace th {

namespace {

// Templates of the summary queries; the braces take kMatchSummaryColumns and nothing else.
constexpr std::string_view kMatchSummaryTemplate =
    "SELECT {} FROM matches WHERE puuid = ?1 AND match_id = ?2";
// Ordered by start, then match id: the time order the statistics fold expects.
constexpr std::string_view kAccountMatchesTemplate =
    "SELECT {} FROM matches WHERE puuid = ?1 ORDER BY started_at_ms, match_id";
// ?3 and ?4 form a half-open window [from_ms, to_ms).
constexpr std::string_view kChampionMatchesTemplate =
    "SELECT {} FROM matches WHERE puuid = ?1 AND champion_id = ?2\n"
    "  AND started_at_ms >= ?3 AND started_at_ms < ?4 ORDER BY started_at_ms, match_id";

// MAX gives one NULL row when the account has no matches, hence the nested optional at the call
// sites.
constexpr std::string_view kLatestMatchStart =
    "SELECT MAX(started_at_ms) FROM matches WHERE puuid = ?1";
constexpr std::string_view kCountAccountMatches = "SELECT COUNT(*) FROM matches WHERE puuid = ?1";
constexpr std::string_view kFinalMatchIds =
    "SELECT match_id FROM matches WHERE puuid = ?1 AND provisional = 0";
constexpr std::string_view kListAccounts =
    "SELECT puuid, game_name, tag_line FROM accounts ORDER BY game_name, tag_line";
// Only the most recent match's id is read; its prefix names the platform.
constexpr std::string_view kLatestMatchId =
    "SELECT match_id FROM matches WHERE puuid = ?1 ORDER BY started_at_ms DESC LIMIT 1";
constexpr std::string_view kMetaValue = "SELECT value FROM meta WHERE name = ?1";

// Only a provisional row of this account changes. puuid and match_id stay, and the row becomes
// final (provisional = 0).
constexpr std::string_view kReplaceProvisionalRow =
    "UPDATE matches SET queue_id = ?3, champion_id = ?4, champion_name = ?5, placement = ?6,\n"
    "  win = ?7, started_at_ms = ?8, raw = ?9, provisional = 0\n"
    "WHERE puuid = ?1 AND match_id = ?2 AND provisional = 1";
// Inserts only for a stored account; an existing row with that match id is left as it is.
constexpr std::string_view kInsertMatchRow =
    "INSERT OR IGNORE INTO matches\n"
    "  (puuid, match_id, queue_id, champion_id, champion_name, placement, win, started_at_ms,\n"
    "   raw, provisional)\n"
    "SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10 FROM accounts WHERE puuid = ?1";

constexpr std::string_view kFindAccount =
    "SELECT puuid, game_name, tag_line FROM accounts WHERE puuid = ?1";
// The join drops a last_active_puuid value that names no stored account.
constexpr std::string_view kLastActiveAccount =
    "SELECT a.puuid, a.game_name, a.tag_line\n"
    "FROM meta m JOIN accounts a ON a.puuid = m.value\n"
    "WHERE m.name = 'last_active_puuid'";
// ?3 is the puuid; the value is written only while its account row exists.
constexpr std::string_view kSetSyncedUntil =
    "INSERT OR REPLACE INTO meta (name, value) SELECT ?1, ?2\n"
    "WHERE EXISTS (SELECT 1 FROM accounts WHERE puuid = ?3)";

// For a puuid "p" this gives "platform:p"; the next two keys follow the same pattern.
constexpr std::string_view kPlatformKey = "platform:{}";
constexpr std::string_view kMasteryKey = "mastery:{}";
constexpr std::string_view kSyncedUntilKey = "synced_until_ms:{}";

// Subtracted from synced_until in seconds by import_start_seconds.
constexpr int64_t kImportLookBackSeconds = 172'800;  // 48 hours

// The row read column by column through Statement::get, which names the first column that is
// out of shape; the fast read below hands any row it does not take to this one.
CoreResult<MatchSummary> read_match_summary_checked(const sqlite::Statement& stmt) {
  // Columns are read in order, and the first one out of shape returns its error.
  MatchSummary s;
  auto match_id = stmt.get<std::string>(0);
  if (!match_id) return err(std::move(match_id).error());
  s.match_id = std::move(match_id).value();
  auto queue_id = stmt.get<uint32_t>(1);
  if (!queue_id) return err(std::move(queue_id).error());
  s.queue_id = *queue_id;
  auto champion_id = stmt.get<uint32_t>(2);
  if (!champion_id) return err(std::move(champion_id).error());
  s.champion_id = *champion_id;
  auto champion_name = stmt.get<std::string>(3);
  if (!champion_name) return err(std::move(champion_name).error());
  s.champion_name = std::move(champion_name).value();
  auto placement = stmt.get<uint8_t>(4);
  if (!placement) return err(std::move(placement).error());
  s.placement = *placement;
  auto win = stmt.get<bool>(5);
  if (!win) return err(std::move(win).error());
  s.win = *win;
  auto started = stmt.get<int64_t>(6);
  if (!started) return err(std::move(started).error());
  s.started_at_ms = *started;
  auto provisional = stmt.get<bool>(7);
  if (!provisional) return err(std::move(provisional).error());
  s.provisional = *provisional;
  return s;
}

// An integer column within [0, max], read with one type test and one value call.
bool integer_at(sqlite3_stmt* h, int index, uint64_t max, int64_t& out) {
  // NULL, real, text and blob columns fail the type test. A negative value or one above max fails
  // the range test; for example, placement 300 exceeds 255.
  if (sqlite3_column_type(h, index) != SQLITE_INTEGER) return false;
  out = sqlite3_column_int64(h, index);
  return out >= 0 && static_cast<uint64_t>(out) <= max;
}

// The text is copied only when it is valid UTF-8.
bool text_at(sqlite3_stmt* h, int index, std::string& out) {
  if (sqlite3_column_type(h, index) != SQLITE_TEXT) return false;
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(h, index));
  const int size = sqlite3_column_bytes(h, index);
  if (bytes == nullptr || size < 0) return false;
  const std::string_view text(bytes, static_cast<size_t>(size));
  if (!sqlite::is_valid_utf8(text)) return false;
  out.assign(text);
  return true;
}

// The summary reads run over every stored match of an account each time the statistics are
// computed, on the window's thread when a filter changes. This read takes the row in one pass
// with the same tests as Statement::get (types, ranges, UTF-8), without building a result per
// column; false for a row it does not take, which the checked read then reports exactly.
bool read_summary_into(const sqlite::Statement& stmt, MatchSummary& s) {
  // Columns 5 to 7 are only type-tested: any non-zero win or provisional reads as true, and
  // started_at_ms takes any int64.
  sqlite3_stmt* h = stmt.handle();
  int64_t queue_id = 0, champion_id = 0, placement = 0;
  const bool taken = sqlite3_column_count(h) >= 8 && text_at(h, 0, s.match_id) &&
                     integer_at(h, 1, std::numeric_limits<uint32_t>::max(), queue_id) &&
                     integer_at(h, 2, std::numeric_limits<uint32_t>::max(), champion_id) &&
                     text_at(h, 3, s.champion_name) &&
                     integer_at(h, 4, std::numeric_limits<uint8_t>::max(), placement) &&
                     sqlite3_column_type(h, 5) == SQLITE_INTEGER &&
                     sqlite3_column_type(h, 6) == SQLITE_INTEGER &&
                     sqlite3_column_type(h, 7) == SQLITE_INTEGER;
  // `s` may already hold a match id or name from the failed attempt; the caller overwrites the
  // whole element.
  if (!taken) return false;
  s.queue_id = static_cast<uint32_t>(queue_id);
  s.champion_id = static_cast<uint32_t>(champion_id);
  s.placement = static_cast<uint8_t>(placement);
  s.win = sqlite3_column_int64(h, 5) != 0;
  s.started_at_ms = sqlite3_column_int64(h, 6);
  s.provisional = sqlite3_column_int64(h, 7) != 0;
  return true;
}

template <class... Args>
CoreResult<std::vector<MatchSummary>> load_summaries(sqlite::Database& db, std::string_view sql,
                                                     const Args&... args) {
  auto stmt = db.prepare(sql);
  if (!stmt) return err(std::move(stmt).error());
  if (auto bound = stmt->bind_all(args...); !bound) return err(std::move(bound).error());
  std::vector<MatchSummary> summaries;
  // 64 is only a first capacity; the vector grows as rows come.
  summaries.reserve(64);
  for (;;) {
    auto row = stmt->step();
    if (!row) return err(std::move(row).error());
    if (!*row) break;
    // Read in place; a row out of shape goes through the checked read for its error.
    if (!read_summary_into(*stmt, summaries.emplace_back())) {
      auto summary = read_match_summary(*stmt);
      if (!summary) return err(std::move(summary).error());
      summaries.back() = std::move(summary).value();
    }
  }
  return summaries;
}

// The marks that move whenever the stored data may have changed: rows changed through this
// connection, the version SQLite raises for commits of other connections, and the schema's
// version (a dropped or altered table changes no row).
struct ChangeMarks {
  // -1 stands for a mark not read; match compares all three fields.
  int64_t changes = -1;
  int64_t data_version = -1;
  int64_t schema_version = -1;
  bool match(const MatchStore::SummaryCache& c) const {
    return c.changes == changes && c.data_version == data_version &&
           c.schema_version == schema_version;
  }
};

CoreResult<ChangeMarks> change_marks(sqlite::Database& db) {
  // data_version changes when another connection commits. The connection's own changes show up in
  // sqlite3_total_changes64.
  auto version = db.query_value<int64_t>("PRAGMA data_version");
  if (!version) return err(std::move(version).error());
  auto schema = db.query_value<int64_t>("PRAGMA schema_version");
  if (!schema) return err(std::move(schema).error());
  return ChangeMarks{static_cast<int64_t>(sqlite3_total_changes64(db.handle())),
                     version->value_or(-1), schema->value_or(-1)};
}

CoreResult<AccountRow> read_account_row(const sqlite::Statement& stmt) {
  auto puuid = stmt.get<std::string>(0);
  if (!puuid) return err(std::move(puuid).error());
  auto game_name = stmt.get<std::string>(1);
  if (!game_name) return err(std::move(game_name).error());
  auto tag_line = stmt.get<std::string>(2);
  if (!tag_line) return err(std::move(tag_line).error());
  return AccountRow{std::move(*puuid), std::move(*game_name), std::move(*tag_line)};
}

template <class... Args>
CoreResult<std::optional<AccountRow>> query_account(sqlite::Database& db, std::string_view sql,
                                                    const Args&... args) {
  auto stmt = db.prepare(sql);
  if (!stmt) return err(std::move(stmt).error());
  if (auto bound = stmt->bind_all(args...); !bound) return err(std::move(bound).error());
  auto row = stmt->step();
  if (!row) return err(std::move(row).error());
  // No row is an empty optional, not an error.
  if (!*row) return std::optional<AccountRow>();
  auto account = read_account_row(*stmt);
  if (!account) return err(std::move(account).error());
  return std::optional<AccountRow>(std::move(account).value());
}

}  // namespace

const std::string& match_summary_sql() {
  // The query text is filled once, on the first call; a function-local static is initialised only
  // once, even across threads.
  static const std::string text = fill(kMatchSummaryTemplate, kMatchSummaryColumns);
  return text;
}

const std::string& account_matches_sql() {
  static const std::string text = fill(kAccountMatchesTemplate, kMatchSummaryColumns);
  return text;
}

const std::string& champion_matches_sql() {
  static const std::string text = fill(kChampionMatchesTemplate, kMatchSummaryColumns);
  return text;
}

std::string platform_meta_key(std::string_view puuid) {
  return fill(kPlatformKey, puuid);
}
std::string mastery_meta_key(std::string_view puuid) {
  return fill(kMasteryKey, puuid);
}
std::string synced_until_meta_key(std::string_view puuid) {
  return fill(kSyncedUntilKey, puuid);
}

// One row through the fast read, else the checked one.
CoreResult<MatchSummary> read_match_summary(const sqlite::Statement& stmt) {
  // The fast read is tried first; the checked read runs only when it refuses the row.
  MatchSummary s;
  if (read_summary_into(stmt, s)) return s;
  return read_match_summary_checked(stmt);
}

CoreResult<std::optional<MatchSummary>> load_match_summary(MatchStore& store,
                                                           std::string_view puuid,
                                                           std::string_view match_id) {
  auto db = store.connection.lock();
  // Only the first row is returned, and an empty result gives none.
  auto found = load_summaries(*db, match_summary_sql(), puuid, match_id);
  if (!found) return err(std::move(found).error());
  if (found->empty()) return std::optional<MatchSummary>();
  return std::optional<MatchSummary>(std::move(found->front()));
}

CoreResult<std::vector<MatchSummary>> load_account_matches(MatchStore& store,
                                                           std::string_view puuid) {
  auto db = store.connection.lock();
  // The window reads the same unchanged rows again for each statistics computation of a filter
  // change; those reads are answered from the last one.
  MatchStore::SummaryCache& cache = store.account_summaries;
  // The marks are read before the load. A commit that lands between them only makes the next call
  // see different marks and reload.
  auto marks = change_marks(*db);
  // A cache hit needs the same puuid and all three marks equal; the cached rows are returned as a
  // copy.
  if (marks && cache.puuid == puuid && marks->match(cache)) return cache.rows;
  auto rows = load_summaries(*db, account_matches_sql(), puuid);
  // A failed mark read or a failed load clears the cache, so the next call reads the database
  // again.
  if (rows && marks) {
    cache.puuid = std::string(puuid);
    cache.changes = marks->changes;
    cache.data_version = marks->data_version;
    cache.schema_version = marks->schema_version;
    cache.rows = *rows;
  } else {
    cache = {};
  }
  return rows;
}

CoreResult<std::vector<MatchSummary>> load_champion_matches(MatchStore& store,
                                                            std::string_view puuid,
                                                            uint32_t champion_id, int64_t from_ms,
                                                            int64_t to_ms) {
  auto db = store.connection.lock();
  // Not cached; every call runs the query.
  return load_summaries(*db, champion_matches_sql(), puuid, champion_id, from_ms, to_ms);
}

CoreResult<std::optional<int64_t>> latest_match_start(MatchStore& store, std::string_view puuid) {
  auto db = store.connection.lock();
  // value_or flattens both "no row" and a NULL MAX into none.
  auto latest = db->query_value<std::optional<int64_t>>(kLatestMatchStart, puuid);
  if (!latest) return err(std::move(latest).error());
  return latest->value_or(std::nullopt);
}

CoreResult<uint64_t> count_account_matches(MatchStore& store, std::string_view puuid) {
  auto db = store.connection.lock();
  const MatchStore::SummaryCache& cache = store.account_summaries;
  // The cached row count answers while the marks still match, so no COUNT query runs.
  if (auto marks = change_marks(*db); marks && cache.puuid == puuid && marks->match(cache))
    return static_cast<uint64_t>(cache.rows.size());
  auto count = db->query_value<uint64_t>(kCountAccountMatches, puuid);
  if (!count) return err(std::move(count).error());
  return count->value_or(0);
}

// Returns the ids of the account's non-provisional matches; the set holds each id once.
CoreResult<std::unordered_set<std::string>> final_match_ids(MatchStore& store,
                                                            std::string_view puuid) {
  auto db = store.connection.lock();
  auto stmt = db->prepare(kFinalMatchIds);
  if (!stmt) return err(std::move(stmt).error());
  if (auto bound = stmt->bind_all(puuid); !bound) return err(std::move(bound).error());
  std::unordered_set<std::string> ids;
  for (;;) {
    auto row = stmt->step();
    if (!row) return err(std::move(row).error());
    if (!*row) break;
    auto id = stmt->get<std::string>(0);
    if (!id) return err(std::move(id).error());
    ids.insert(std::move(id).value());
  }
  return ids;
}

CoreResult<std::vector<AccountRow>> list_accounts(MatchStore& store) {
  auto db = store.connection.lock();
  auto stmt = db->prepare(kListAccounts);
  if (!stmt) return err(std::move(stmt).error());
  std::vector<AccountRow> accounts;
  for (;;) {
    auto row = stmt->step();
    if (!row) return err(std::move(row).error());
    if (!*row) break;
    auto account = read_account_row(*stmt);
    if (!account) return err(std::move(account).error());
    accounts.push_back(std::move(account).value());
  }
  return accounts;
}

// The platform is the latest match id's prefix before its first underscore; for example, "AB1_42"
// gives "AB1". With no match, or no underscore, the stored platform meta value is used instead.
CoreResult<std::optional<std::string>> account_platform(MatchStore& store, std::string_view puuid) {
  auto db = store.connection.lock();
  auto latest = db->query_value<std::string>(kLatestMatchId, puuid);
  if (!latest) return err(std::move(latest).error());
  if (latest->has_value()) {
    const std::string& match_id = **latest;
    const size_t underscore = match_id.find('_');
    if (underscore != std::string::npos) {
      return std::optional<std::string>(match_id.substr(0, underscore));
    }
  }
  return db->query_value<std::string>(kMetaValue, platform_meta_key(puuid));
}

// The caller holds the connection lock. A provisional row is promoted first (Replaced). Otherwise
// a row is inserted with row.provisional (Inserted). Ignored means the account is not stored or
// the match is already stored.
CoreResult<WriteOutcome> write_match_row(sqlite::Database& db, std::string_view puuid,
                                         const MatchRow& row, uint32_t queue_id,
                                         std::string_view raw) {
  auto replaced = db.execute(kReplaceProvisionalRow, puuid, row.match_id, queue_id, row.champion_id,
                             row.champion_name, row.placement, row.win, row.started_at_ms, raw);
  if (!replaced) return err(std::move(replaced).error());
  if (*replaced == 1) return WriteOutcome::Replaced;
  auto inserted =
      db.execute(kInsertMatchRow, puuid, row.match_id, queue_id, row.champion_id, row.champion_name,
                 row.placement, row.win, row.started_at_ms, raw, row.provisional);
  if (!inserted) return err(std::move(inserted).error());
  return *inserted == 1 ? WriteOutcome::Inserted : WriteOutcome::Ignored;
}

Result<MatchRow, json::Error> participant_match_row(const json::RawValue& participant) {
  // Only champion, placement and win are taken from the participant; the other MatchRow fields
  // keep their defaults for the caller to fill.
  auto read = models::read_short_participant(participant);
  if (!read) return err(std::move(read).error());
  MatchRow row;
  row.champion_id = read->championId;
  row.champion_name = std::move(read->championName);
  row.placement = read->placement;
  row.win = read->win;
  return row;
}

void queue_death_recap_fetch(MatchStore& store, std::string_view match_id) {
  auto queue = store.death_recap_queue.lock();
  // A match id already queued is not added again, and no waiter is woken for it.
  if (std::find(queue->begin(), queue->end(), match_id) != queue->end()) return;
  queue->emplace_back(match_id);
  // One worker is woken per newly queued match id.
  store.death_recap_ready.notify_one();
}

CoreResult<AccountRow> find_account(MatchStore& store, std::string_view puuid) {
  auto db = store.connection.lock();
  auto found = query_account(*db, kFindAccount, puuid);
  if (!found) return err(std::move(found).error());
  // An unknown puuid is an AccountNotRegistered error, not an empty result.
  if (!found->has_value()) return err(CoreError::account_not_registered(std::string(puuid)));
  return std::move(**found);
}

CoreResult<std::optional<AccountRow>> last_active_account(MatchStore& store) {
  auto db = store.connection.lock();
  return query_account(*db, kLastActiveAccount);
}

// Accepts an optional sign followed by decimal digits only. Empty text, a lone sign, spaces and
// any other character give none.
std::optional<int64_t> parse_meta_integer(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulated towards the negative side, which holds one more value than the positive one.
  int64_t value = 0;
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Refuses the digit when value * 10 - digit would fall below the minimum. The division
    // truncates towards zero, which is the ceiling for these negative values.
    if (value < (kMin + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (negative) return value;
  // For example, "9223372036854775808" reaches the minimum, which has no positive counterpart, so
  // it is refused; "-9223372036854775808" is returned above.
  if (value == kMin) return std::nullopt;
  return -value;
}

std::optional<int64_t> import_start_seconds(std::optional<int64_t> synced_until_ms) {
  if (!synced_until_ms) return std::nullopt;
  // No overflow: a tenth of the range is far from its ends.
  return std::max<int64_t>(0, *synced_until_ms / 1000 - kImportLookBackSeconds);
}

CoreResult<std::optional<int64_t>> read_meta_value(MatchStore& store, std::string_view puuid) {
  auto db = store.connection.lock();
  auto text = db->query_value<std::string>(kMetaValue, synced_until_meta_key(puuid));
  if (!text) return err(std::move(text).error());
  // An absent meta row is none; text that does not parse is none as well.
  if (!text->has_value()) return std::optional<int64_t>();
  return parse_meta_integer(**text);
}

CoreResult<void> set_account_meta(MatchStore& store, std::string_view puuid) {
  auto db = store.connection.lock();
  auto latest = db->query_value<std::optional<int64_t>>(kLatestMatchStart, puuid);
  if (!latest) return err(std::move(latest).error());
  const std::optional<int64_t> start = latest->value_or(std::nullopt);
  // Nothing is written when the account has no matches.
  if (!start) return {};
  auto written =
      db->execute(kSetSyncedUntil, synced_until_meta_key(puuid), std::to_string(*start), puuid);
  if (!written) return err(std::move(written).error());
  return {};
}

}  // namespace th
