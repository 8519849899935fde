// The match timeline as the death recap reads it.
#include <gtest/gtest.h>

#include "core/models/timeline.h"
#include "tests/models/support.h"

namespace th::models {
namespace {

using testing::ErrorCase;
using testing::expect_error;
using testing::fixture;
using timeline::Event;
using timeline::Received;

// A timeline of one champion kill around the given damage entries; the entries start at column 79.
std::string kill_with(std::string_view received) {
  // The text before the entries is 78 characters long, so a column inside an entry is 78 plus its
  // position within that entry.
  return R"({"info":{"frames":[{"events":[{"type":"CHAMPION_KILL","victimDamageReceived":[)" +
         std::string(received) + "]}]}]}}";
}

// A timeline of one event; the event starts at column 31.
std::string event_timeline(std::string_view event) {
  // The text before the event is 30 characters long, so the event's first character is column 31.
  return R"({"info":{"frames":[{"events":[)" + std::string(event) + "]}]}}";
}

TEST(MatchTimeline, ReadsARealReply) {
  auto timeline = parse_timeline(fixture("arena_timeline.json"));
  ASSERT_TRUE(timeline.ok()) << timeline.error().text();
  const auto& frames = timeline->info.frames;
  ASSERT_EQ(frames.size(), 3u);
  ASSERT_EQ(frames[0].events.size(), 1u);
  // An Event holds type, timestamp, an optional victimId and the damage-received list. An event
  // without a victim keeps nullopt and an empty list.
  EXPECT_EQ(frames[0].events[0], (Event{"PAUSE_END", 0, std::nullopt, {}}));
  ASSERT_EQ(frames[1].events.size(), 4u);
  EXPECT_EQ(frames[1].events[0], (Event{"ITEM_PURCHASED", 15020, std::nullopt, {}}));

  const Event& kill = frames[1].events[2];
  EXPECT_EQ(kill.type, "CHAMPION_KILL");
  EXPECT_EQ(kill.timestamp, 61234);
  EXPECT_EQ(kill.victimId, 11u);
  // In each Received, the fourth value is the optional spell slot, the sixth is basic, and the
  // last three are physical, magic and true damage.
  const std::vector<Received> received = {
      {3, "Akali", "akalibasicattack", 64, "OTHER", true, 312, 0, 0},
      {3, "Akali", "akaliq", 0, "OTHER", false, 0, 545.5, 0},
      {4, "Ashe", "volley", 1, "OTHER", false, 210, 0, 48},
      {0, "SRU_ArenaTurret", "", -1, "MINION", false, 0, 0, 90},
  };
  EXPECT_EQ(kill.victimDamageReceived, received);  // victimDamageDealt is not kept

  ASSERT_EQ(frames[2].events.size(), 3u);
  // Damage lists are read on events in any frame, not only on the first kill.
  EXPECT_EQ(
      frames[2].events[0].victimDamageReceived,
      (std::vector<Received>{{6, "Brand", "brandpassive", 63, "OTHER", false, 0, 0, 101.25}}));
  EXPECT_EQ(frames[2].events[2].type, "GAME_END");
}

TEST(MatchTimeline, AbsentListsAndFieldsAreEmpty) {
  // A missing frames list reads as empty, and unknown members such as metadata are skipped.
  auto no_frames = parse_timeline(R"({"metadata":{"matchId":"M"},"info":{}})");
  ASSERT_TRUE(no_frames.ok()) << no_frames.error().text();
  EXPECT_TRUE(no_frames->info.frames.empty());

  // A frame without events and an empty event object read as an empty list and a default Event.
  auto bare = parse_timeline(R"({"info":{"frames":[{},{"events":[{}]}]}})");
  ASSERT_TRUE(bare.ok()) << bare.error().text();
  ASSERT_EQ(bare->info.frames.size(), 2u);
  EXPECT_TRUE(bare->info.frames[0].events.empty());
  ASSERT_EQ(bare->info.frames[1].events.size(), 1u);
  EXPECT_EQ(bare->info.frames[1].events[0], Event{});

  // At event level, null for victimId, type and timestamp counts as absent and gives the defaults.
  auto null_victim =
      parse_timeline(event_timeline(R"({"victimId":null,"type":null,"timestamp":null})"));
  ASSERT_TRUE(null_victim.ok()) << null_victim.error().text();
  EXPECT_EQ(null_victim->info.frames[0].events[0], Event{});

  // Every event keeps its damage list, whatever its type.
  auto other = parse_timeline(event_timeline(
      R"({"type":"BUILDING_KILL","timestamp":-7,"victimDamageReceived":[{"participantId":2}]})"));
  ASSERT_TRUE(other.ok()) << other.error().text();
  // An entry with only participantId fills the rest with empty text, no slot, false and zeros. The
  // timestamp may also be negative.
  EXPECT_EQ(other->info.frames[0].events[0],
            (Event{"BUILDING_KILL",
                   -7,
                   std::nullopt,
                   {Received{2, "", "", std::nullopt, "", false, 0, 0, 0}}}));
}

TEST(MatchTimeline, DamageEntryValues) {
  // 1e2 reads as 100.0 because damage fields are f64. spellSlot -1 is kept and null gives nullopt.
  // "Name" differs in case from "name" and is skipped. 4294967295 is the u32 maximum and is
  // accepted.
  auto entries = parse_timeline(
      kill_with(R"({},{"physicalDamage":120,"magicDamage":1e2,"trueDamage":-0.5,"spellSlot":-1},)"
                R"({"spellSlot":null,"basic":true,"participantId":4294967295,"Name":"x"})"));
  ASSERT_TRUE(entries.ok()) << entries.error().text();
  const auto& received = entries->info.frames[0].events[0].victimDamageReceived;
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0], (Received{0, "", "", std::nullopt, "", false, 0.0, 0.0, 0.0}));
  EXPECT_EQ(received[1], (Received{0, "", "", -1, "", false, 120.0, 100.0, -0.5}));
  EXPECT_EQ(received[2], (Received{4294967295u, "", "", std::nullopt, "", true, 0, 0, 0}));
}

// Inside a damage entry, null is a type error for every field but spellSlot. For example, "basic
// null" starts at 79 and null spans 88 to 91, so the error is at 91. 2147483648 is one above the
// i32 maximum.
TEST(MatchTimeline, DamageEntryErrors) {
  // Columns count from the start of the reply; the entries start at column 79.
  const ErrorCase cases[] = {
      {"basic null", R"({"basic":null})", "invalid type: null, expected a boolean", 1, 91},
      {"name null", R"({"name":null})", "invalid type: null, expected a string", 1, 90},
      {"spell name null", R"({"spellName":null})", "invalid type: null, expected a string", 1, 95},
      {"type null", R"({"type":null})", "invalid type: null, expected a string", 1, 90},
      {"damage null", R"({"physicalDamage":null})", "invalid type: null, expected f64", 1, 100},
      {"damage as text", R"({"magicDamage":"120"})", "invalid type: string \"120\", expected f64",
       1, 98},
      {"damage as boolean", R"({"trueDamage":true})", "invalid type: boolean `true`, expected f64",
       1, 96},
      {"spell slot as float", R"({"spellSlot":2.0})",
       "invalid type: floating point `2.0`, expected i32", 1, 94},
      {"spell slot above 32 bits", R"({"spellSlot":2147483648})",
       "invalid value: integer `2147483648`, expected i32", 1, 101},
      {"negative source", R"({"participantId":-1})", "invalid value: integer `-1`, expected u32", 1,
       97},
  };
  for (const auto& c : cases) expect_error(parse_timeline(kill_with(c.input)), c);
}

TEST(MatchTimeline, DocumentErrors) {
  // A bad scalar is reported at its last character, as in "frames null" at 22 where null ends. A
  // wrong container is reported one character before it: in "info as array" the colon at 8
  // precedes `[` at 9, and a top-level array gives 0. "events twice" reports 40, the closing quote
  // of the second key.
  const ErrorCase cases[] = {
      {"event damage list null", event_timeline(R"({"victimDamageReceived":null})"),
       "invalid type: null, expected a sequence", 1, 58},
      {"negative victim", event_timeline(R"({"victimId":-3})"),
       "invalid value: integer `-3`, expected u32", 1, 44},
      {"fractional timestamp", event_timeline(R"({"timestamp":1.5})"),
       "invalid type: floating point `1.5`, expected i64", 1, 46},
      {"frames null", R"({"info":{"frames":null}})", "invalid type: null, expected a sequence", 1,
       22},
      {"events null", R"({"info":{"frames":[{"events":null}]}})",
       "invalid type: null, expected a sequence", 1, 33},
      {"events twice", R"({"info":{"frames":[{"events":[],"events":[]}]}})",
       "duplicate field `events`", 1, 40},
      {"no info", "{}", "missing field `info`", 1, 2},
      {"info as array", R"({"info":[]})", "invalid type: sequence, expected struct Info", 1, 8},
      {"top level array", "[]", "invalid type: sequence, expected struct Timeline", 1, 0},
      {"empty", "", "EOF while parsing a value", 1, 0},
  };
  for (const auto& c : cases) expect_error(parse_timeline(c.input), c);
}

}  // namespace
}  // namespace th::models
