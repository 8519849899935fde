/*
 * A test sets up a TempFolder, opens a store in it with open_test_store, which never reaches the
 * network, and then reads or seeds tables with rows_of and exec under the store's connection lock.
 * rows_of renders every value as text, so tests compare rows as plain strings.
 */
#pragma once
// Shared helpers of the store tests: a temporary folder, a Riot web API that is never reached,
// and direct SQL on a store's connection to set up fixtures.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/models/account.h"
#include "core/riot/api/riot_api.h"
#include "core/store/store.h"

namespace th::test {

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the six X's with a unique suffix and creates the folder, so parallel tests
    // do not share files.
    char tmpl[] = "/tmp/th-store-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  // Removes the folder and every database file written in it; copying is deleted so only one owner
  // removes it.
  ~TempFolder() { std::filesystem::remove_all(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The store tests never talk to Riot; every operation fails the same way.
class UnusedRiot final : public RiotApi {
 public:
  // When given a flag, the destructor sets it, which lets tests check that the object was
  // destroyed.
  explicit UnusedRiot(bool* released = nullptr) : released_(released) {}
  ~UnusedRiot() override {
    if (released_ != nullptr) *released_ = true;
  }
  RiotResult<models::Account> account_by_riot_id(std::string_view, std::string_view) override {
    return err(unused());
  }
  RiotResult<std::vector<std::string>> match_ids(std::string_view, uint32_t, uint64_t, uint64_t,
                                                 std::optional<int64_t>) override {
    return err(unused());
  }
  RiotResult<std::string> match_by_id(std::string_view) override { return err(unused()); }
  RiotResult<std::string> match_timeline(std::string_view) override { return err(unused()); }
  RiotResult<ChampionMasteries> champion_masteries(std::string_view, std::string_view) override {
    return err(unused());
  }
  RiotResult<models::ActiveRegion> active_region(std::string_view) override {
    return err(unused());
  }
  RiotResult<std::vector<std::string>> match_ids_with_hook(std::string_view, uint32_t, uint64_t,
                                                           uint64_t, std::optional<int64_t>,
                                                           const AttemptHook&) override {
    return err(unused());
  }
  RiotResult<std::string> match_by_id_with_hook(std::string_view, const AttemptHook&) override {
    return err(unused());
  }
  RiotResult<ChampionMasteries> champion_masteries_with_hook(std::string_view, std::string_view,
                                                             const AttemptHook&) override {
    return err(unused());
  }
  bool platform_in_region(std::string_view) const override { return false; }

 private:
  static RiotError unused() { return RiotError::other("not used by these tests"); }
  bool* released_;
};

// A failed open is reported as a non-fatal expectation and returns nullptr, so each caller follows
// with ASSERT_TRUE(store) to stop its own test.
inline std::unique_ptr<MatchStore> open_test_store(const std::filesystem::path& db_path) {
  auto store = open_store(db_path, std::make_unique<UnusedRiot>());
  EXPECT_TRUE(store.ok()) << (store.ok() ? "" : store.error().text);
  if (!store.ok()) return nullptr;
  return std::move(store).value();
}

// Runs statements on the store's connection (fixtures only).
inline void exec(MatchStore& store, const std::string& sql) {
  auto db = store.connection.lock();
  auto done = db->execute_batch(sql.c_str());
  ASSERT_TRUE(done.ok()) << done.error().text << "\n" << sql;
}

// Every row of a query, each as its columns joined by "|" (NULL written as "NULL").
inline std::vector<std::string> rows_of(sqlite::Database& db, const std::string& sql) {
  std::vector<std::string> rows;
  auto stmt = db.prepare(sql);
  EXPECT_TRUE(stmt.ok()) << sql;
  if (!stmt.ok()) return rows;
  // Each step yields one row. sqlite3_column_text converts numbers to text and gives null for a
  // NULL value, which is written as "NULL"; an empty string stays empty, as in "1|".
  while (*stmt->step()) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(stmt->handle()); ++i) {
      if (i > 0) row += "|";
      const auto* text = sqlite3_column_text(stmt->handle(), i);
      row += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
    }
    rows.push_back(row);
  }
  return rows;
}

// Holds the store's connection lock for the whole query, so it must not be called while the caller
// already holds that lock.
inline std::vector<std::string> rows_of(MatchStore& store, const std::string& sql) {
  auto db = store.connection.lock();
  return rows_of(*db, sql);
}

}  // namespace th::test
