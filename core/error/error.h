#pragma once
// The error enumerations of the core and their French texts. A failure reaches the user only
// through these texts; there are no numeric codes.

#include <cstdint>
#include <string>
#include <variant>

#include "core/util/result.h"

namespace th {

// Failure of the Riot web API client.
struct RiotError {
  enum class Kind { NoApiKey, KeyRefused, RateLimited, Network, NotFound, Other };
  Kind kind = Kind::Other;
  uint64_t retry_after_s = 0;  // RateLimited
  std::string text;            // Network, Other

  static RiotError no_api_key() { return {Kind::NoApiKey, 0, {}}; }
  static RiotError key_refused() { return {Kind::KeyRefused, 0, {}}; }
  static RiotError rate_limited(uint64_t seconds) { return {Kind::RateLimited, seconds, {}}; }
  static RiotError network(std::string t) { return {Kind::Network, 0, std::move(t)}; }
  static RiotError not_found() { return {Kind::NotFound, 0, {}}; }
  static RiotError other(std::string t) { return {Kind::Other, 0, std::move(t)}; }

  bool operator==(const RiotError&) const = default;
};

// Failure of any other core operation; `Riot` wraps a RiotError unchanged.
struct CoreError {
  enum class Kind {
    Riot,
    Storage,
    InvalidRiotId,
    AccountNotRegistered,
    Message,
    InvalidConfig,
    UnknownSeason,
    UpdateRefused,
    UpdateFailed,
  };
  Kind kind = Kind::Message;
  std::string text;  // the payload of every variant but Riot
  RiotError riot;    // Riot

  static CoreError from_riot(RiotError e) { return {Kind::Riot, {}, std::move(e)}; }
  static CoreError storage(std::string t) { return {Kind::Storage, std::move(t), {}}; }
  static CoreError invalid_riot_id(std::string t) {
    return {Kind::InvalidRiotId, std::move(t), {}};
  }
  static CoreError account_not_registered(std::string puuid) {
    return {Kind::AccountNotRegistered, std::move(puuid), {}};
  }
  static CoreError message(std::string t) { return {Kind::Message, std::move(t), {}}; }
  static CoreError invalid_config(std::string t) { return {Kind::InvalidConfig, std::move(t), {}}; }
  static CoreError unknown_season(std::string t) { return {Kind::UnknownSeason, std::move(t), {}}; }
  static CoreError update_refused(std::string t) { return {Kind::UpdateRefused, std::move(t), {}}; }
  static CoreError update_failed(std::string version) {
    return {Kind::UpdateFailed, std::move(version), {}};
  }

  bool operator==(const CoreError&) const = default;
};

// The last refresh problem kept in the store's shared status, shown as a hint.
struct SyncIssue {
  enum class Kind {
    ApiKeyMissing,
    ApiKeyRefused,
    RiotUnreachable,
    RateLimited,
    NoAccount,
    LastGameNotYetAvailable,
    Failed,
  };
  Kind kind = Kind::Failed;
  std::string message;  // Failed

  static SyncIssue failed(std::string m) { return {Kind::Failed, std::move(m)}; }
  bool operator==(const SyncIssue&) const = default;
};

template <class T>
using CoreResult = Result<T, CoreError>;
template <class T>
using RiotResult = Result<T, RiotError>;

std::string riot_error_message(const RiotError& e);
std::string core_error_message(const CoreError& e);
std::string sync_issue_hint(const SyncIssue& issue);

// The one conversion of a database failure's text into a CoreError.
inline CoreError storage_error(std::string database_text) {
  return CoreError::storage(std::move(database_text));
}

// The SyncIssue that a failed refresh records for `e`.
SyncIssue sync_issue_from_error(const CoreError& e);

}  // namespace th
