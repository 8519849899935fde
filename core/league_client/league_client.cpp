/*
 * Sends authenticated GET requests to the running client and keeps the identity and end-of-game
 * slots that the event socket fills. The constructor picks the trusted root (the settings' own,
 * else the built-in one) and hands it to the agent with the request limit and the body limit.
 * Every request reads the lockfile again and keys the agent's kept connections by "port:password".
 * The identity slot and the end-of-game slot each have their own mutex, and each mutex is held
 * only to copy or move a value in or out.
 */
#include "core/league_client/league_client.h"

#include "core/league_client/discovery.h"
#include "core/league_client/root_certificate.h"
#include "core/util/format.h"

namespace th {

// `agent_` reads `settings` before `settings_` takes it by move, and `clock_` reads `settings_`
// afterwards; both depend on the members' declaration order (install_dir_, agent_, settings_,
// clock_), so reordering them would read a moved-from value.
LeagueClient::LeagueClient(std::string install_dir, LeagueClientSettings settings)
    : install_dir_(std::move(install_dir)),
      agent_(LocalHttpsSettings{
          settings.root_pem.empty() ? std::string(league_client_root_pem()) : settings.root_pem,
          settings.request_limit, kClientBodyLimit}),
      settings_(std::move(settings)),
      clock_(settings_.clock ? settings_.clock : &system_clock()) {}

LeagueClient::~LeagueClient() = default;

std::unique_ptr<LeagueClient> new_league_client() {
  // Default settings: an empty root gives the built-in one, 5000 ms limits, and a null clock gives
  // the system clock.
  return new_league_client({});
}

std::unique_ptr<LeagueClient> new_league_client(LeagueClientSettings settings) {
  return std::make_unique<LeagueClient>(discover_install_dir(), std::move(settings));
}

ClientResult<ClientReply> LeagueClient::client_get(std::string_view path) const {
  // Read again for every request: a restarted client has a new port and password.
  auto lockfile = read_lockfile(install_dir_);
  if (!lockfile.ok()) return err(std::move(lockfile).error());
  // The client is only ever reached on the loopback address; the password travels in the
  // header, never in the URL.
  const std::string url = fill("https://127.0.0.1:{}{}", lockfile->port, path);
  const std::vector<std::string> headers = {"Authorization: " +
                                            basic_auth_header(lockfile->password)};
  // The open connection serves while the lockfile names the same port and password.
  auto reply = agent_.get(fill("{}:{}", lockfile->port, lockfile->password), url, headers);
  // A refused connection, and any failure classed as other, becomes the no-client error; I/O,
  // time-out and TLS failures become texts.
  if (!reply.ok()) return err(client_error_message(reply.error()));
  return ClientReply{reply->status, std::move(reply->body)};
}

ClientResult<std::string> LeagueClient::client_get_ok(std::string_view path) const {
  auto reply = client_get(path);
  if (!reply.ok()) return err(std::move(reply).error());
  // For example, a 404 reply gives the error text "HTTP 404", and its body is dropped.
  if (reply->status != 200) return err(ClientError::message(fill("HTTP {}", reply->status)));
  return std::move(reply->body);
}

std::optional<ClientIdentity> LeagueClient::identity() const {
  std::lock_guard lock(identity_mutex_);
  return identity_;
}

void LeagueClient::set_identity(std::optional<ClientIdentity> identity) const {
  std::lock_guard lock(identity_mutex_);
  identity_ = std::move(identity);
}

EndOfGameRecord LeagueClient::make_end_of_game_record(std::string raw) const {
  EndOfGameRecord record;
  record.raw = std::move(raw);
  // With no identity read yet, the record keeps an empty riot id and no puuid.
  if (auto who = identity()) {
    record.signed_in_riot_id = std::move(who->riot_id);
    record.client_puuid = std::move(who->puuid);
  }
  return record;
}

void LeagueClient::store_end_of_game(EndOfGameRecord record) const {
  std::lock_guard lock(end_of_game_mutex_);
  received_end_of_game_ = std::move(record);
}

std::optional<EndOfGameRecord> LeagueClient::take_end_of_game() const {
  std::lock_guard lock(end_of_game_mutex_);
  // Moving out of the optional leaves it engaged with an emptied record; the reset makes a second
  // call return none.
  std::optional<EndOfGameRecord> taken = std::move(received_end_of_game_);
  received_end_of_game_.reset();
  return taken;
}

}  // namespace th
