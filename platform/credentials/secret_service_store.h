#pragma once
// The credential store of a Linux desktop: the Secret Service (gnome-keyring, KWallet) reached
// through libsecret. Entries go to the default (login) collection and are found by two
// attributes: the application name given here and the entry name.
//
// Every call is a synchronous D-Bus round trip, and the service may wait for the user to unlock
// the keyring: callers keep these calls off the UI thread.

#include <string>

#include "platform/credentials/credential_store.h"

namespace th {

class SecretServiceStore final : public CredentialStore {
 public:
  // `application` keeps the program's entries apart from any other's (tests use their own).
  explicit SecretServiceStore(std::string application = "tallyhorn");

  CredentialRead read(const std::string& entry) override;
  CredentialStatus write(const std::string& entry, const std::string& secret) override;
  CredentialStatus remove(const std::string& entry) override;

 private:
  std::string application_;
};

}  // namespace th
