#pragma once
// Settings that point the HTTPS agent and the Riot client at a local fake Riot web API.

#include "core/riot/http_agent.h"
#include "tests/fakes/riot/fake_riot.h"

namespace th::testing {

inline HttpAgentSettings agent_settings_for(const fakes::FakeRiotServer& fake) {
  HttpAgentSettings s;
  s.trusted_root_pem = fake.root_pem();
  s.use_environment_proxy = false;
  s.connect_to = {fake.connect_to()};
  return s;
}

// "https://<label>.<fake domain>"
inline std::string fake_host(const fakes::FakeRiotServer& fake, const std::string& label) {
  return "https://" + label + "." + fake.domain();
}

}  // namespace th::testing
