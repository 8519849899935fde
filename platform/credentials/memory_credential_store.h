#pragma once
// A credential store held in memory, for tests: the same semantics as the system store, plus a
// switch that makes every call fail with a given message.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/credentials/credential_store.h"

namespace th {

class MemoryCredentialStore final : public CredentialStore {
 public:
  CredentialRead read(const std::string& entry) override;
  CredentialStatus write(const std::string& entry, const std::string& secret) override;
  CredentialStatus remove(const std::string& entry) override;

  // While set, every call fails with this message and changes nothing.
  void fail_with(std::optional<std::string> message);
  // While set, every call fails as on a desktop without a credential store.
  void make_unavailable(bool unavailable);

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> entries_;
  std::optional<std::string> failure_;
  bool unavailable_ = false;
};

}  // namespace th
