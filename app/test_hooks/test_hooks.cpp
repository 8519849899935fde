/*
 * Resolves each outside endpoint, key and clock of the program from TH_TEST_* environment
 * variables when TH_TEST_HOOKS is 1, and from the program's built-in defaults otherwise. In a
 * hooks build every getter reads the environment again at each call, except worker_clock, which
 * decides once. The anonymous-namespace helpers variable and pem_file differ by build and are the
 * only places that touch the environment or the file system, so a release build reads nothing.
 * RateClock scales the time that passes since it was made by the rate that worker_clock parses.
 */
#include "app/test_hooks/test_hooks.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "core/champions/data_dragon.h"
#include "core/update_package/releases.h"
#include "core/update_package/update_context.h"

#ifndef TH_TEST_HOOKS
#error "TH_TEST_HOOKS must be defined to 0 or 1"
#endif

namespace th::test_hooks {

namespace {

#if TH_TEST_HOOKS
// An empty value counts as unset, so exporting TH_TEST_X= with no value keeps the default rather
// than passing an empty address or key.
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// The content of the PEM file a variable names; a file that cannot be read is reported and
// trusts nothing, so a broken test set-up never falls back to the system roots.
std::optional<std::string> pem_file(const char* name) {
  const auto path = variable(name);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reading to the end sets eofbit and failbit, so only a stream that stopped before its end has
  // its partial text dropped.
  if (!in.good() && !in.eof()) text.clear();
  if (text.empty()) std::cerr << name << ": cannot read " << *path << '\n';
  // An unreadable or empty file still gives a value (the empty string), not nullopt, so the
  // callers overwrite their trusted-root setting with nothing instead of keeping the default.
  return text;
}
#else
// Release builds: no variable is ever read.
std::optional<std::string> variable(const char*) {
  return std::nullopt;
}
std::optional<std::string> pem_file(const char*) {
  return std::nullopt;
}
#endif

}  // namespace

bool compiled_in() {
  return TH_TEST_HOOKS != 0;
}

HttpAgentSettings outside_agent_settings() {
  HttpAgentSettings settings;
  if (auto connect_to = variable("TH_TEST_CONNECT_TO")) settings.connect_to = {*connect_to};
  if (auto pem = pem_file("TH_TEST_CA_FILE")) settings.trusted_root_pem = *pem;
  return settings;
}

RiotClientSettings riot_client_settings() {
  RiotClientSettings settings;
  if (auto domain = variable("TH_TEST_RIOT_DOMAIN")) settings.domain = *domain;
  settings.agent = outside_agent_settings();
  return settings;
}

LeagueClientSettings league_client_settings() {
  LeagueClientSettings settings;
  if (auto pem = pem_file("TH_TEST_LEAGUE_CLIENT_ROOT")) settings.root_pem = *pem;
  return settings;
}

std::string data_dragon_base() {
  return variable("TH_TEST_DATA_DRAGON").value_or(std::string(kDataDragonBaseUrl));
}

CatalogSources catalog_sources() {
  CatalogSources sources;
  sources.data_service = data_dragon_base();
  if (auto mirror = variable("TH_TEST_GAME_FILES_MIRROR")) sources.mirror = *mirror;
  return sources;
}

std::string releases_endpoint() {
  // Plain concatenation, with no slash added or removed: the server value must end where
  // kReleasesPath begins.
  if (auto server = variable("TH_TEST_RELEASE_SERVER")) return *server + std::string(kReleasesPath);
  return th::releases_endpoint();
}

UpdateHttpSettings update_http_settings() {
  UpdateHttpSettings settings;
  if (auto connect_to = variable("TH_TEST_CONNECT_TO")) settings.connect_to = {*connect_to};
  if (auto pem = pem_file("TH_TEST_CA_FILE")) settings.root_pem = *pem;
  return settings;
}

std::string update_key() {
  return variable("TH_TEST_UPDATE_KEY").value_or(std::string(built_in_public_key()));
}

namespace {

// Real time multiplied by a rate, from the instant it was made.
class RateClock final : public Clock {
 public:
  // Both origins are taken together at construction, so wall time and monotonic time count the
  // scaled elapsed time from the same instant.
  explicit RateClock(double rate)
      : rate_(rate),
        wall_origin_(system_clock().wall_ms()),
        mono_origin_(std::chrono::steady_clock::now()) {}
  int64_t wall_ms() const override {
    const auto elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mono_origin_);
    // At rate 10, three real seconds after construction this returns the starting wall time plus
    // 30000 ms.
    return wall_origin_ + static_cast<int64_t>(elapsed.count() * rate_);
  }
  MonoTime monotonic() const override {
    const auto elapsed = std::chrono::steady_clock::now() - mono_origin_;
    // The result stays anchored at the real steady origin: at rate 10, one real second later it
    // reads as ten seconds past the origin.
    return mono_origin_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double, std::nano>(elapsed) * rate_);
  }
  void sleep_for(Millis d) override {
    if (d <= Millis::zero()) return;
    // Waits shrink by the same rate, so a 20 s wait at rate 10 sleeps 2 real seconds and the
    // scaled clocks show about 20 s gone.
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(d) / rate_);
  }

 private:
  const double rate_;
  const int64_t wall_origin_;
  const MonoTime mono_origin_;
};

}  // namespace

Clock& worker_clock() {
  // A function-local static is initialised only once, so the variable is read at the first call
  // and any later change to it has no effect.
  static Clock* const clock = []() -> Clock* {
    const auto text = variable("TH_TEST_CLOCK_RATE");
    if (!text) return &system_clock();
    char* end = nullptr;
    const double rate = std::strtod(text->c_str(), &end);
    // Rejects an empty parse, trailing text ("2x"), rates of 1 or below, NaN (which fails rate >
    // 1.0) and rates above 1000; each case falls back to the real clock.
    if (end == text->c_str() || *end != '\0' || !(rate > 1.0) || rate > 1000.0) {
      std::cerr << "TH_TEST_CLOCK_RATE: not a rate above 1: " << *text << '\n';
      return &system_clock();
    }
    return new RateClock(rate);  // lives as long as the process
  }();
  return *clock;
}

std::optional<std::string> driver_socket() {
  return variable("TH_TEST_DRIVER");
}

}  // namespace th::test_hooks
