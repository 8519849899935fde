#include "core/league_client/league_client.h"

#include <algorithm>

namespace th {

// The open WebSocket to the client's event interface.
struct LeagueClient::EventConnection {};

void LeagueClient::EventConnectionDelete::operator()(EventConnection* c) const {
  delete c;
}

// Until the event socket is served, every call is a failed connection attempt: the
// champion-select cache is emptied, the call waits the smaller of `limit` and 5 s and ends.
bool LeagueClient::wait_for_events(std::chrono::nanoseconds limit) const {
  std::lock_guard lock(event_socket_mutex_);
  reset_champ_select(champ_select_);
  const auto wait = std::min<std::chrono::nanoseconds>(limit, std::chrono::seconds(5));
  clock_->sleep_for(std::chrono::duration_cast<Millis>(wait));
  return true;
}

}  // namespace th
