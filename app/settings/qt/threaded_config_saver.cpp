#include "app/settings/qt/threaded_config_saver.h"

namespace th {

ThreadedConfigSaver::ThreadedConfigSaver(std::shared_ptr<CredentialStore> credentials,
                                         QObject* parent)
    : QObject(parent), credentials_(std::move(credentials)) {
  pool_.setMaxThreadCount(1);
}

ThreadedConfigSaver::~ThreadedConfigSaver() {
  pool_.waitForDone();
}

void ThreadedConfigSaver::save(Config config, std::filesystem::path path, KeyChange change,
                               std::function<void(CoreResult<void>)> done) {
  // The destructor waits for the pool, so `this` outlives every task; an outcome queued for a
  // saver destroyed meanwhile is dropped with it.
  pool_.start([this, credentials = credentials_, config = std::move(config), path = std::move(path),
               change, done = std::move(done)]() mutable {
    CoreResult<void> saved = save_config(config, path, *credentials, change);
    QMetaObject::invokeMethod(
        this,
        [done = std::move(done), saved = std::move(saved)]() mutable { done(std::move(saved)); },
        Qt::QueuedConnection);
  });
}

}  // namespace th
