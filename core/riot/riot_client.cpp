/*
 * Implements the RiotClient requests. Every call ends in riot_request, which copies the key under
 * its mutex, refuses an empty or unsendable key, waits for a pacing turn and sends one GET.
 * regional_request first checks that the configured region can serve as a host label. The region
 * is kept twice: as configured, for the base URL, and lower-cased, for platform checks.
 */
#include "core/riot/riot_client.h"

#include "core/util/format.h"

namespace th {

namespace {

// A key holding a control character could not travel in a header as typed; Riot would refuse
// it anyway, so it is refused here without sending anything.
bool is_sendable_key(std::string_view key) {
  for (unsigned char c : key) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

bool is_dns_label(std::string_view text) {
  if (text.empty()) return false;
  // A dot fails this test, so the region cannot add host name levels in front of the domain.
  for (char c : text) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Members initialise in declaration order: region_ reads `region` before configured_region_ moves
// from it, and base_url_ is built after configured_region_ and domain_ are set.
RiotClient::RiotClient(std::string region, std::string api_key, RiotClientSettings settings)
    : region_(ascii_lower(region)),
      configured_region_(std::move(region)),
      domain_(std::move(settings.domain)),
      base_url_("https://" + configured_region_ + "." + domain_),
      agent_(new_http_agent(std::move(settings.agent))),
      pacer_(settings.clock ? *settings.clock : system_clock()),
      api_key_(std::move(api_key)) {}

std::string RiotClient::platform_base(std::string_view platform) const {
  return "https://" + ascii_lower(platform) + "." + domain_;
}

void RiotClient::set_riot_api_key(std::string key) {
  std::lock_guard lock(key_mutex_);
  api_key_ = std::move(key);
}

RiotResult<std::string> RiotClient::riot_request(std::string_view base, std::string_view path,
                                                 const AttemptHook& hook) {
  // The key is copied and the lock released before the pacing wait, so set_riot_api_key is never
  // blocked by a waiting request, and a key changed meanwhile applies only to later requests.
  std::string key;
  {
    std::lock_guard lock(key_mutex_);
    key = api_key_;
  }
  // Both key checks run before wait_for_turn, so a refused request uses no pacing turn.
  if (key.empty()) return err(RiotError::no_api_key());
  if (!is_sendable_key(key)) return err(RiotError::key_refused());

  PacedSend turn = pacer_.wait_for_turn(hook);

  std::string url;
  url.reserve(base.size() + path.size());
  url.append(base).append(path);
  // The send time is the instant the request leaves, once its connection is made.
  return text_body_of(
      agent_->get(url, {{"X-Riot-Token", std::move(key), true}}, [&turn] { turn.sent(); }));
}

RiotResult<std::string> RiotClient::regional_request(std::string_view path,
                                                     const AttemptHook& hook) {
  // This is checked on every call rather than in the constructor, so a client with a bad region is
  // still built and each of its regional requests fails with this message.
  if (!is_dns_label(configured_region_)) {
    return err(RiotError::other(fill("Région de routage invalide : {}", configured_region_)));
  }
  return riot_request(base_url_, path, hook);
}

bool RiotClient::platform_in_region(std::string_view platform) const {
  return platform_in_routing_region(platform, region_);
}

std::shared_ptr<RiotClient> new_riot_client(std::string region, std::string api_key,
                                            RiotClientSettings settings) {
  return std::make_shared<RiotClient>(std::move(region), std::move(api_key), std::move(settings));
}

}  // namespace th
