/*
 * Implements the in-memory credential store, with every method holding the one mutex. Each call
 * checks the unavailable switch first and then the failure message, and it touches the map only
 * when neither is set, so a failing call never changes the entries.
 */
#include "platform/credentials/memory_credential_store.h"

namespace th {

namespace {
constexpr const char* kNoStoreMessage = "no credential store";
}  // namespace

CredentialRead MemoryCredentialStore::read(const std::string& entry) {
  std::lock_guard lock(mutex_);
  if (unavailable_) return {CredentialStatus::no_store(kNoStoreMessage), std::nullopt};
  if (failure_) return {CredentialStatus::failure(*failure_), std::nullopt};
  const auto it = entries_.find(entry);
  // A missing entry gives the default read: a success status and no secret.
  if (it == entries_.end()) return {};
  return {CredentialStatus::success(), it->second};
}

CredentialStatus MemoryCredentialStore::write(const std::string& entry, const std::string& secret) {
  std::lock_guard lock(mutex_);
  if (unavailable_) return CredentialStatus::no_store(kNoStoreMessage);
  if (failure_) return CredentialStatus::failure(*failure_);
  entries_[entry] = secret;
  return CredentialStatus::success();
}

CredentialStatus MemoryCredentialStore::remove(const std::string& entry) {
  std::lock_guard lock(mutex_);
  if (unavailable_) return CredentialStatus::no_store(kNoStoreMessage);
  if (failure_) return CredentialStatus::failure(*failure_);
  // Erasing an absent key does nothing, so removing a missing entry succeeds.
  entries_.erase(entry);
  return CredentialStatus::success();
}

void MemoryCredentialStore::fail_with(std::optional<std::string> message) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(message);
}

void MemoryCredentialStore::make_unavailable(bool unavailable) {
  std::lock_guard lock(mutex_);
  unavailable_ = unavailable;
}

}  // namespace th
