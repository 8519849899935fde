#pragma once
// The operating system's per-user credential store as the program sees it: named entries, each
// holding one secret. Secrets never go to a clear-text file; this is where they live instead.
//
// The real implementation talks to a desktop service and every call blocks the calling thread,
// possibly for a long time (a locked keyring, a slow bus): keep the calls off the UI thread.
//
// This layer does not depend on the core, so its results are small plain structs rather than
// the core's Result type.

#include <optional>
#include <string>

namespace th {

// The outcome of a write or a removal: the system's message when it failed. `unavailable` tells
// a desktop without any credential store (no service answers at all) from a store that answered
// with an error (a locked keyring, a refused item).
struct CredentialStatus {
  bool ok = true;
  std::string message;
  bool unavailable = false;

  static CredentialStatus success() { return {}; }
  static CredentialStatus failure(std::string m) { return {false, std::move(m), false}; }
  static CredentialStatus no_store(std::string m) { return {false, std::move(m), true}; }
};

// The outcome of a read: the secret (none when the entry does not exist), or the system's
// message when the store could not be asked.
struct CredentialRead {
  CredentialStatus status;
  std::optional<std::string> secret;
};

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // The secret held under `entry`, or none when there is no such entry.
  virtual CredentialRead read(const std::string& entry) = 0;
  // Stores `secret` under `entry`, replacing what the entry held.
  virtual CredentialStatus write(const std::string& entry, const std::string& secret) = 0;
  // Removes `entry`; removing an entry that does not exist succeeds.
  virtual CredentialStatus remove(const std::string& entry) = 0;
};

}  // namespace th
