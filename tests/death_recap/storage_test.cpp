// Death-recap entries from timelines, and their storage: the transaction, the fetch rows and the
// stored values read back.

#include "core/death_recap/storage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/death_recap/death_recap_support.h"

namespace th {
namespace {

using ::testing::StartsWith;

// Builds an entry whose name is the spell prefixed with name- and whose kind is always OTHER, so
// tests pass only what differs; arguments follow DeathRecapEntry's order: timestamp, victim,
// source, spell, slot, then physical, magic and true damage, and basic last.
DeathRecapEntry make_entry(int64_t at, uint32_t victim, uint32_t source, std::string spell,
                           std::optional<int32_t> slot, double physical, double magic,
                           double true_damage, bool basic = false) {
  return DeathRecapEntry{at,      victim, source,   "name-" + spell, spell,      slot,
                         "OTHER", basic,  physical, magic,           true_damage};
}

// The fixture timeline yields five entries in event order, including one whose source is 0, and
// fractional damages such as 545.5 magic and 101.25 true that are read unrounded.
TEST(TimelineDeathEntries, ChampionKillsOfTheFixture) {
  auto entries = timeline_death_entries(test::fixture("arena_timeline.json"));
  ASSERT_TRUE(entries.ok()) << core_error_message(entries.error());
  ASSERT_EQ(entries->size(), 5u);
  EXPECT_EQ((*entries)[0].timestamp_ms, 61234);
  EXPECT_EQ((*entries)[0].victim_id, 11u);
  EXPECT_EQ((*entries)[0].source_id, 3u);
  EXPECT_EQ((*entries)[0].spell_name, "akalibasicattack");
  EXPECT_EQ((*entries)[0].physical, 312);
  EXPECT_EQ((*entries)[1].magic, 545.5);
  EXPECT_EQ((*entries)[2].spell_name, "volley");
  EXPECT_EQ((*entries)[2].true_damage, 48);
  EXPECT_EQ((*entries)[3].source_id, 0u);
  EXPECT_EQ((*entries)[4].timestamp_ms, 121999);
  EXPECT_EQ((*entries)[4].victim_id, 6u);
  EXPECT_EQ((*entries)[4].spell_name, "brandpassive");
  EXPECT_EQ((*entries)[4].true_damage, 101.25);
}

// Only events whose type is exactly CHAMPION_KILL count: the lowercase type and the event with no
// type are skipped, and a kill without victimDamageReceived adds nothing. Each damage record
// yields one entry, and absent fields fall back to zero, empty text, no slot and false.
TEST(TimelineDeathEntries, OnlyExactChampionKillEventsCount) {
  const std::string timeline = R"({"info":{"frames":[
    {"events":[
      {"type":"champion_kill","timestamp":1,"victimId":2,
       "victimDamageReceived":[{"participantId":1,"spellName":"a"}]},
      {"timestamp":1,"victimDamageReceived":[{"participantId":1,"spellName":"b"}]},
      {"type":"CHAMPION_KILL",
       "victimDamageReceived":[{"participantId":4,"spellName":"c","type":"OTHER",
         "name":"Zed","basic":true,"spellSlot":-1,"physicalDamage":1.5}]}
    ]},
    {"events":[{"type":"CHAMPION_KILL","timestamp":9,"victimId":3,
       "victimDamageReceived":[{}]},
      {"type":"CHAMPION_KILL","timestamp":10,"victimId":3}]}
  ]}})";
  auto entries = timeline_death_entries(timeline);
  ASSERT_TRUE(entries.ok()) << core_error_message(entries.error());
  ASSERT_EQ(entries->size(), 2u);
  // This comes from the third event: it has no timestamp or victimId, so both read as 0, while
  // spellSlot -1 and basic true come through as given.
  EXPECT_EQ((*entries)[0], (DeathRecapEntry{0, 0, 4, "Zed", "c", -1, "OTHER", true, 1.5, 0, 0}));
  // An empty damage record still counts and takes every default, with the slot left unset rather
  // than 0.
  EXPECT_EQ((*entries)[1], (DeathRecapEntry{9, 3, 0, "", "", std::nullopt, "", false, 0, 0, 0}));
}

// Text that is not JSON, frames that are not an array, a top-level array and a negative victimId
// each fail as a Riot Other error with the unreadable-timeline prefix.
TEST(TimelineDeathEntries, UnreadableTimelinesAreRiotErrors) {
  for (const char* text : {"not json", R"({"info":{"frames":{}}})", R"([1,2])",
                           R"({"info":{"frames":[{"events":[{"victimId":-1}]}]}})"}) {
    auto entries = timeline_death_entries(text);
    ASSERT_FALSE(entries.ok()) << text;
    EXPECT_EQ(entries.error().kind, CoreError::Kind::Riot);
    EXPECT_EQ(entries.error().riot.kind, RiotError::Kind::Other);
    EXPECT_THAT(core_error_message(entries.error()),
                StartsWith("Erreur Riot : Chronologie illisible : "))
        << text;
  }
}

// Fixture with only the fake store; a match must be kept with keep_match before its death recap is
// written.
class StorageTest : public test::FakeRiotStore {};

// Entries at the edges of their types (negative timestamp, largest unsigned victim, smallest int32
// slot, a magic of 1e300, a non-ASCII spell) read back equal and in written order, which here is
// not timestamp order.
TEST_F(StorageTest, StoredEntriesReadBackInOrder) {
  keep_match("EUW1_1");
  keep_match("EUW1_2");
  const std::vector<DeathRecapEntry> entries = {
      make_entry(5, 2, 1, "b", std::nullopt, 1.25, 0, 3),
      make_entry(-7, 4294967295u, 0, "a", -2147483647 - 1, 0, 1e300, 0, true),
      make_entry(9, 1, 3, "é", 4, 0.5, 0.5, 0.5),
  };
  {
    auto db = store->connection.lock();
    ASSERT_TRUE(store_death_recap(*db, "EUW1_1", entries).ok());
    // An empty list still records a successful fetch, which is what separates an empty Loaded
    // recap from NotFetched.
    ASSERT_TRUE(store_death_recap(*db, "EUW1_2", std::vector<DeathRecapEntry>{}).ok());
    auto back = read_death_recap_entries(*db, "EUW1_1");
    ASSERT_TRUE(back.ok()) << back.error().text;
    EXPECT_EQ(*back, entries);
    auto none = read_death_recap_entries(*db, "EUW1_2");
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
  }
  // An unset slot is stored as SQL NULL; rows joins the columns of a row with a bar and shows NULL
  // as the text NULL.
  EXPECT_EQ(rows("SELECT spell_slot FROM death_recap_entries WHERE spell_name = 'b'"),
            std::vector<std::string>{"NULL"});
  EXPECT_EQ(rows("SELECT match_id, refused FROM death_recap_fetches ORDER BY match_id"),
            (std::vector<std::string>{"EUW1_1|0", "EUW1_2|0"}));
  EXPECT_EQ(*death_recap_fetch_status(*store, "EUW1_1"), DeathRecapFetchStatus::Fetched);
  EXPECT_EQ(*death_recap_fetch_status(*store, "EUW1_2"), DeathRecapFetchStatus::Fetched);
  // A match with no fetch row reads as NotFetched rather than as an error.
  EXPECT_EQ(*death_recap_fetch_status(*store, "EUW1_3"), DeathRecapFetchStatus::NotFetched);

  // A refused timeline replaces the entries and marks the fetch.
  {
    auto db = store->connection.lock();
    ASSERT_TRUE(store_death_recap(*db, "EUW1_1", std::nullopt).ok());
  }
  EXPECT_EQ(*death_recap_fetch_status(*store, "EUW1_1"), DeathRecapFetchStatus::Refused);
  EXPECT_TRUE(rows("SELECT * FROM death_recap_entries WHERE match_id = 'EUW1_1'").empty());
}

// For a match that is not kept, both writes report success yet store neither entries nor a fetch
// row.
TEST_F(StorageTest, MatchNoLongerKeptIsNotWritten) {
  {
    auto db = store->connection.lock();
    ASSERT_TRUE(
        store_death_recap(*db, "EUW1_9",
                          std::vector<DeathRecapEntry>{make_entry(1, 1, 1, "a", 1, 1, 1, 1)})
            .ok());
    ASSERT_TRUE(store_death_recap(*db, "EUW1_9", std::nullopt).ok());
  }
  EXPECT_TRUE(rows("SELECT * FROM death_recap_entries").empty());
  EXPECT_TRUE(rows("SELECT * FROM death_recap_fetches").empty());
  // The transaction was ended: the connection takes new ones.
  keep_match("EUW1_9");
  auto db = store->connection.lock();
  EXPECT_TRUE(store_death_recap(*db, "EUW1_9", std::nullopt).ok());
}

// The trigger makes the fetch-row insert abort; the error carries the trigger's text as a storage
// error, and the old entry is still the only one, so whatever the same call wrote to the entries
// was rolled back with it.
TEST_F(StorageTest, FailureRollsTheWholeTransactionBack) {
  keep_match("EUW1_1");
  {
    auto db = store->connection.lock();
    ASSERT_TRUE(
        store_death_recap(*db, "EUW1_1",
                          std::vector<DeathRecapEntry>{make_entry(1, 1, 1, "old", 1, 1, 1, 1)})
            .ok());
  }
  // The fetch row cannot be written any more: the new entries must not stay either.
  test::exec(*store,
             "CREATE TRIGGER no_fetch BEFORE INSERT ON death_recap_fetches "
             "BEGIN SELECT RAISE(ABORT, 'blocked'); END;");
  {
    auto db = store->connection.lock();
    auto stored = store_death_recap(
        *db, "EUW1_1", std::vector<DeathRecapEntry>{make_entry(2, 2, 2, "new", 1, 1, 1, 1)});
    ASSERT_FALSE(stored.ok());
    EXPECT_EQ(stored.error().kind, CoreError::Kind::Storage);
    EXPECT_EQ(core_error_message(stored.error()), "Erreur de stockage : blocked");
  }
  EXPECT_EQ(rows("SELECT spell_name FROM death_recap_entries"), std::vector<std::string>{"old"});
}

// Rows inserted by hand with a victim of 2^32, a negative source, a slot of 2^31 and a text damage
// are each rejected on read, since none fits its entry field; each round deletes first so that
// only one bad row is read.
TEST_F(StorageTest, StoredValuesOutsideTheirRangesAreReadFailures) {
  const std::vector<std::string> bad_rows = {
      "(match_id, timestamp_ms, victim_id, source_id, name, spell_name, spell_slot, kind, basic,"
      " physical, magic, true_damage) VALUES ('m', 0, 4294967296, 0, '', '', NULL, '', 0, 0, 0, 0)",
      "(match_id, timestamp_ms, victim_id, source_id, name, spell_name, spell_slot, kind, basic,"
      " physical, magic, true_damage) VALUES ('m', 0, 0, -1, '', '', NULL, '', 0, 0, 0, 0)",
      "(match_id, timestamp_ms, victim_id, source_id, name, spell_name, spell_slot, kind, basic,"
      " physical, magic, true_damage) VALUES ('m', 0, 0, 0, '', '', 2147483648, '', 0, 0, 0, 0)",
      "(match_id, timestamp_ms, victim_id, source_id, name, spell_name, spell_slot, kind, basic,"
      " physical, magic, true_damage) VALUES ('m', 0, 0, 0, '', '', NULL, '', 0, 'x', 0, 0)",
  };
  for (const auto& values : bad_rows) {
    test::exec(*store,
               "DELETE FROM death_recap_entries; INSERT INTO death_recap_entries " + values + ";");
    auto db = store->connection.lock();
    auto read = read_death_recap_entries(*db, "m");
    EXPECT_FALSE(read.ok()) << values;
  }
  // Damages stored as integers read as numbers.
  test::exec(*store,
             "DELETE FROM death_recap_entries; INSERT INTO death_recap_entries (match_id,"
             " timestamp_ms, victim_id, source_id, name, spell_name, spell_slot, kind, basic,"
             " physical, magic, true_damage) VALUES ('m', 1, 2, 3, 'n', 's', 4, 'k', 1, 5, 6, 7);");
  auto db = store->connection.lock();
  auto read = read_death_recap_entries(*db, "m");
  ASSERT_TRUE(read.ok()) << read.error().text;
  // Alongside the integer damages, basic stored as 1 reads as true and slot 4 as a set optional.
  EXPECT_EQ(*read, (std::vector<DeathRecapEntry>{{1, 2, 3, "n", "s", 4, "k", true, 5, 6, 7}}));
}

}  // namespace
}  // namespace th
