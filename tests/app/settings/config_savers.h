#pragma once
// Savers of the settings for the tests: the real `save_config` into a credential store of the
// test's choosing, run at once or held until the test lets it finish.
#include <deque>

#include "app/settings/key_form.h"
#include "platform/credentials/credential_store.h"

namespace th::test {

// A credential store that refuses everything, as on a desktop without a Secret Service.
class NoCredentialStore : public CredentialStore {
 public:
  CredentialRead read(const std::string&) override {
    return {CredentialStatus::failure("aucun magasin d’identifiants"), std::nullopt};
  }
  CredentialStatus write(const std::string&, const std::string&) override {
    return CredentialStatus::failure("aucun magasin d’identifiants");
  }
  CredentialStatus remove(const std::string&) override {
    return CredentialStatus::failure("aucun magasin d’identifiants");
  }
};

class HeldSaver : public ConfigSaver {
 public:
  explicit HeldSaver(CredentialStore& credentials, bool hold = false)
      : credentials_(credentials), hold_(hold) {}

  void save(Config config, std::filesystem::path path,
            std::function<void(CoreResult<void>)> done) override {
    save(std::move(config), std::move(path), KeyChange::Set, std::move(done));
  }
  void save(Config config, std::filesystem::path path, KeyChange change,
            std::function<void(CoreResult<void>)> done) override {
    saved.push_back(config);
    pending_.push_back([this, config, path, change, done] {
      done(save_config(config, path, credentials_, change));
    });
    if (!hold_) finish_all();
  }
  // Runs the saves asked for so far, in order.
  void finish_all() {
    while (!pending_.empty()) {
      auto next = std::move(pending_.front());
      pending_.pop_front();
      next();
    }
  }
  size_t pending() const { return pending_.size(); }

  std::vector<Config> saved;  // every snapshot handed over, in order

 private:
  CredentialStore& credentials_;
  bool hold_;
  std::deque<std::function<void()>> pending_;
};

}  // namespace th::test
