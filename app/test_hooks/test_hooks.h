#pragma once
// The program's outside endpoints as a build made for tests may replace them, so that the real
// program runs against local fakes. In a build without test hooks (every release build) nothing
// here reads the environment: each function gives the program's own default.
//
// The variables (read at each call, never cached):
//   TH_TEST_RIOT_DOMAIN         the Riot web API domain after the routing value
//   TH_TEST_CONNECT_TO          a curl connect-to entry for every outside HTTPS request
//   TH_TEST_CA_FILE             a PEM file trusted in place of the system roots for those requests
//   TH_TEST_LEAGUE_CLIENT_ROOT  a PEM file replacing the League client's pinned root
//   TH_TEST_DATA_DRAGON         base address of the champion data service
//   TH_TEST_GAME_FILES_MIRROR   base address of the community game-files mirror
//   TH_TEST_RELEASE_SERVER      base address of the release server
//   TH_TEST_UPDATE_KEY          the update key (44 characters of Base64)
//   TH_TEST_CLOCK_RATE          how many times faster than real time the background threads'
//                               clock runs (a decimal number above 1), so that their waits of
//                               20 s or more pass in a test run of seconds
//   TH_TEST_DRIVER              the path of a local socket on which the program answers a test's
//                               requests about its window (see app/test_hooks/driver)

#include <optional>
#include <string>

#include "core/game_data/catalog_update.h"
#include "core/league_client/league_client.h"
#include "core/riot/http_agent.h"
#include "core/riot/riot_client.h"
#include "core/update_package/http.h"
#include "core/util/clock.h"

namespace th::test_hooks {

// Whether this build reads the variables at all.
bool compiled_in();

// Settings of an agent for outside HTTPS requests (connect-to and trusted roots).
HttpAgentSettings outside_agent_settings();
// The Riot web API client's settings (domain and agent).
RiotClientSettings riot_client_settings();
// The League client's settings (its trusted root).
LeagueClientSettings league_client_settings();
// Base address of the champion data service.
std::string data_dragon_base();
// The two sources of the game-data catalog.
CatalogSources catalog_sources();
// The release list address: the release server followed by the releases path.
std::string releases_endpoint();
// Settings of the update downloads (connect-to and trusted roots).
UpdateHttpSettings update_http_settings();
// The update key text.
std::string update_key();
// The clock of the background threads: the system clock, or one that runs TH_TEST_CLOCK_RATE
// times faster (its wall time starts at the real time of the first call). The Riot web API
// client and the League client keep the real clock, so request pacing and socket waits stay real.
Clock& worker_clock();
// The path of the test driver's socket; none when not asked for.
std::optional<std::string> driver_socket();

}  // namespace th::test_hooks
