// The program's entry, in its fixed order: the command-line hooks, the single-instance check,
// the logon flag, the staged update, then the GUI application with its launch step, and after
// the event loop the release of the instance mutex.
#include <unistd.h>

#include <QApplication>
#include <QQmlEngineExtensionPlugin>
#include <cstdio>
#include <memory>

#include "app/banner_art/thread_loader.h"
#include "app/card_images/qt/qt_card_images.h"
#include "app/main/page/main_page.h"
#include "app/main/single_instance.h"
#include "app/main/window/launch_step.h"
#include "app/release/hooks.h"
#include "app/release/staged_update.h"
#include "app/test_hooks/driver/driver.h"
#include "platform/credentials/secret_service_store.h"
#include "platform/known_folders/known_folders.h"
#include "platform/memory/memory.h"

Q_IMPORT_QML_PLUGIN(Tallyhorn_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_TitleBarPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhorn_MainPlugin)

int main(int argc, char** argv) {
  // The allocator's settings and the folders the core reads, both before any thread exists.
  th::tune_allocator();
  th::fill_known_folders();

  // 1. The updater's hooks and --verify-release end the process here.
  if (std::optional<int> code = th::release::handle_installer_hooks(argc, argv)) return *code;

  // 2. One copy per session.
  th::app::InstanceGuard guard = th::app::acquire_single_instance();
  if (!guard.run) return 0;

  // 3. Started at logon.
  const bool logon = th::app::started_at_logon(argc, argv);

  // 4. A staged update goes to the updater before any window opens.
  auto credentials = std::make_shared<th::SecretServiceStore>();
  th::release::StartupUpdate update = th::release::startup_update_step(logon);
  if (update.kind == th::release::StartupUpdate::Kind::Exit) {
    th::app::release_and_close_mutex(guard.starting);
    th::app::release_and_close_mutex(guard.instance);
    return 0;
  }

  // 5 and 6. The GUI application and its launch step.
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Tallyhorn"));
  app.setQuitOnLastWindowClosed(true);
  th::LaunchArgs args;
  if (update.kind == th::release::StartupUpdate::Kind::Notice) args.update_notice = update.notice;
  args.starting = &guard.starting;
  args.started_at_logon = logon;
  args.make_page = th::main_window_page();
  auto launched = th::on_application_launch(app, std::move(args), *credentials, credentials);
  if (!launched) {
    std::fprintf(stderr, "Failed to open window: %s\n", launched.error().c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  th::test_hooks::start_driver();  // builds made for tests only
  app.exec();

  // 7. The instance mutex goes with the event loop. The image decodes end first: the card art
  // threads are joined (the loads still queued are dropped) and the banner art decodes finish
  // their work, so that no decode thread is at work as the process ends. The background threads are
  // detached and never joined: the process ends here without running static destructors under them
  // (the store's transactions and the atomic file writes keep the data whole).
  th::stop_card_image_loads();
  th::ThreadBannerArtLoader::wait_for_every_decode();
  th::app::release_and_close_mutex(guard.instance);
  std::fflush(nullptr);
  _exit(0);
}
