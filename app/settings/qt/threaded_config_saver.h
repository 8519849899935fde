#pragma once
// Saves the settings on a thread of its own (the credential store blocks: a D-Bus round trip,
// maybe an unlock prompt) and reports each outcome back on the UI thread, in order.
#include <QObject>
#include <QThreadPool>
#include <memory>

#include "app/settings/key_form.h"
#include "platform/credentials/credential_store.h"

namespace th {

class ThreadedConfigSaver : public QObject, public ConfigSaver {
  Q_OBJECT

 public:
  // `credentials` is used on the saving thread only.
  explicit ThreadedConfigSaver(std::shared_ptr<CredentialStore> credentials,
                               QObject* parent = nullptr);
  ~ThreadedConfigSaver() override;

  void save(Config config, std::filesystem::path path,
            std::function<void(CoreResult<void>)> done) override {
    save(std::move(config), std::move(path), KeyChange::Set, std::move(done));
  }
  void save(Config config, std::filesystem::path path, KeyChange change,
            std::function<void(CoreResult<void>)> done) override;

 private:
  std::shared_ptr<CredentialStore> credentials_;
  QThreadPool pool_;  // one thread: saves run in the order asked
};

}  // namespace th
