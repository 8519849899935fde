// The wait for client events while no event connection can be made.

#include <gtest/gtest.h>

#include "tests/league_client/client_fixture.h"

namespace th {
namespace {

using namespace std::chrono_literals;

using EventWaitTest = ClientFixture;

// With the lockfile removed, no attempt can connect. The first wait empties the seeded lists and
// pauses for the 5 s cap although it was allowed 60 s. The second pauses for its whole 1500 ms
// limit, which brings the clock to 5000 + 1500 = 6500 ms.
TEST_F(EventWaitTest, WithoutAConnectionTheWaitEmptiesTheCacheAndSleepsAtMostFiveSeconds) {
  ManualClock clock;
  LeagueClientSettings settings = test_settings();
  settings.clock = &clock;
  fake().remove_lockfile();
  auto client = make_client(settings);
  {
    std::lock_guard lock(client->champ_select_cache().lists_mutex);
    client->champ_select_cache().lists = ChampionLists{};
  }
  EXPECT_TRUE(client->wait_for_events(60s));
  EXPECT_EQ(clock.slept(), 5000ms);
  EXPECT_FALSE(client->champ_select_cache().lists.has_value());
  EXPECT_TRUE(client->wait_for_events(1500ms));
  EXPECT_EQ(clock.slept(), 6500ms);
  EXPECT_EQ(client->take_end_of_game(), std::nullopt);
}

}  // namespace
}  // namespace th
