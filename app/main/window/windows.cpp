#include "app/main/window/windows.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QQmlComponent>
#include <QTimer>

#include "app/logon/logon.h"
#include "app/release/staged_update.h"
#include "core/store/queries.h"

namespace th {
namespace {

// Creates a root window from its QML file with its root view. The window stays hidden: the
// opener places and shows it.
Result<QQuickWindow*, std::string> create_window(QQmlEngine& engine, const char* url,
                                                 QObject* root) {
  QQmlComponent component(&engine, QUrl(QString::fromLatin1(url)));
  if (component.isError()) return err(component.errorString().toStdString());
  QObject* object = component.createWithInitialProperties(
      {{QStringLiteral("root"), QVariant::fromValue(root)}, {QStringLiteral("visible"), false}});
  auto* window = qobject_cast<QQuickWindow*>(object);
  if (!window) {
    delete object;
    return err(component.errorString().toStdString());
  }
  return window;
}

void place(QQuickWindow* window, const WindowOptions& options, const Bounds& bounds) {
  window->setTitle(QString::fromLatin1(WindowOptions::kTitle));
  window->setMinimumSize(QSize(WindowOptions::kMinimumWidth, WindowOptions::kMinimumHeight));
  window->setGeometry(bounds.x, bounds.y, bounds.width, bounds.height);
  if (options.show_on_open()) {
    window->show();
    if (options.focus_on_open()) window->requestActivate();
  }
}

// The warning of a tray mode that could not be installed, once the current event is handled.
void warn_tray_unavailable(QQuickWindow* window) {
  QPointer<QQuickWindow> target(window);
  QTimer::singleShot(0, [target] {
    auto* box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Tallyhorn"),
        QString::fromUtf8(kTrayUnavailableText.data(), qsizetype(kTrayUnavailableText.size())),
        QMessageBox::Ok);
    box->setObjectName(QStringLiteral("tray-warning"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  });
}

std::shared_ptr<TrayInstall> install_tray(QQuickWindow* window, const WindowServices& services,
                                          std::function<void()> notice) {
  std::unique_ptr<TrayIcon> icon;
  if (services.tray_icon) icon = services.tray_icon();
  return install_tray_mode(window, std::move(notice), std::move(icon));
}

}  // namespace

MainWindow::~MainWindow() {
  // The receiver goes first: background threads then see a closed channel and run its hook no
  // more (a send that copied the hook before may still run it; it owns what it touches). Then
  // the pump, which delivers from the receiver.
  receiver_.reset();
  pump_.reset();
  tray_.reset();
  if (window_) {
    // The window's own teardown sends it events the page no longer follows.
    window_->removeEventFilter(this);
    QObject::disconnect(window_, nullptr, this, nullptr);
    delete window_.data();
  }
}

void MainWindow::on_page_event(PageEvent event) {
  // A new card sort is kept in the settings file, through the settings view.
  if (event == PageEvent::ChampionSortChanged && page_.champion_sort && form_)
    form_->set_champion_sort(page_.champion_sort() == 1 ? ChampionSort::Name
                                                        : ChampionSort::Mastery);
  state_->on_page_event(event);
}

void MainWindow::set_page_hooks(PageHooks hooks) {
  page_ = std::move(hooks);
  page_suppressed_ = false;  // a page starts with its motion allowed
  follow_visibility();
  model_->redraw();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Expose) follow_visibility_soon();
  return QObject::eventFilter(watched, event);
}

void MainWindow::follow_visibility_soon() {
  // Once the current event is handled: a page handler that shows the window (a champion select
  // bringing it back) finishes before the page is told.
  QMetaObject::invokeMethod(this, &MainWindow::follow_visibility, Qt::QueuedConnection);
}

void MainWindow::follow_visibility() {
  const bool suppressed = !window_ || !window_->isExposed() ||
                          window_->visibility() == QWindow::Hidden ||
                          window_->visibility() == QWindow::Minimized;
  if (suppressed == page_suppressed_ || !page_.set_animations_suppressed) return;
  page_suppressed_ = suppressed;
  page_.set_animations_suppressed(suppressed);
}

bool MainWindow::deliver_one() {
  if (!receiver_) return false;
  const PumpStatus status = apply_next_message(*receiver_, [this](WorkerMessage message) {
    if (page_.on_message) page_.on_message(std::move(message));  // none yet: dropped
  });
  if (status == PumpStatus::Ended) receiver_.reset();
  return status == PumpStatus::Applied;
}

std::function<void()> MainWindow::tray_notice() {
  if (form_->config().tray_notice_shown) return nullptr;
  // The balloon was shown: recorded once the current event is handled.
  QPointer<MainWindow> guard(this);
  return [guard] {
    QTimer::singleShot(0, guard, [guard] {
      if (guard) guard->form_->note_tray_notice_shown();
    });
  };
}

Result<std::unique_ptr<MainWindow>, std::string> open_main_window(QQmlEngine& engine,
                                                                  MainWindowInit init,
                                                                  WindowServices services,
                                                                  WindowOptions options,
                                                                  Bounds bounds) {
  std::unique_ptr<MainWindow> self(new MainWindow());
  MainWindow* w = self.get();
  w->services_ = std::move(services);
  w->startup_notice_ = init.startup_notice;
  // A listing that fails counts as no account; its error is dropped.
  w->needs_setup_ = needs_setup(
      init.config.riot_api_key,
      init.store ? list_accounts(*init.store)
                 : CoreResult<std::vector<AccountRow>>(err(CoreError::storage("no store"))));

  // The settings view and the root view state come first: the window's QML binds to them.
  w->saver_ = std::make_unique<ThreadedConfigSaver>(w->services_.credentials);
  w->form_ = std::make_unique<KeyForm>(
      KeyFormInit{init.config_path, init.config, init.riot_client, w->needs_setup_, init.store,
                  logon::logon_command(), logon::logon_keys(), release::this_program()},
      *w->saver_);
  w->form_model_ = std::make_unique<KeyFormModel>(*w->form_);
  // What the settings sections ask of the window around them.
  KeyFormHooks form_hooks;
  form_hooks.apply_theme = [w](ThemePreference preference) {
    if (w->theme_) w->theme_->set_preference(preference);
  };
  form_hooks.install_tray = [w] {
    // The one-time balloon is asked for as at start, while it has not been shown yet.
    if (!w->tray_) w->tray_ = install_tray(w->window_, w->services_, w->tray_notice());
    return w->tray_ != nullptr;
  };
  form_hooks.remove_tray = [w] { remove_tray_mode(w->tray_); };
  form_hooks.spawn_update_check = [w](bool beta, release::UpdateSender reply) {
    if (w->services_.start_update_check) w->services_.start_update_check(beta, std::move(reply));
  };
  form_hooks.quit = [] { QCoreApplication::quit(); };
  w->form_model_->bind_ui_thread(form_hooks);
  w->form_->set_hooks(std::move(form_hooks));

  RootViewState::Effects effects;
  effects.start_workers = [w] {
    if (w->services_.start_workers && w->sender_) {
      w->services_.start_workers(w->init_.store, w->init_.configured_riot_id, w->game_data_,
                                 *w->sender_);
    }
  };
  effects.set_page_syncing = [w] {
    if (w->page_.set_syncing) w->page_.set_syncing();
  };
  effects.request_account_refresh = [w] {
    if (w->page_.request_account_refresh) w->page_.request_account_refresh();
  };
  effects.set_open_recap_at_match_end = [w](bool on) {
    if (w->page_.set_open_recap_at_match_end) w->page_.set_open_recap_at_match_end(on);
  };
  effects.settle_account_selection = [w](const std::string& puuid) {
    if (w->page_.settle_account_selection) w->page_.settle_account_selection(puuid);
  };
  effects.settings_shown = [w] { w->form_->open_settings(); };
  effects.settings_hidden = [w] { w->form_->reset_key_form(); };
  effects.hold_page_motion = [w] {
    if (w->page_.hold_motion) w->page_.hold_motion();
  };
  effects.release_page_motion = [w] {
    if (w->page_.release_motion) w->page_.release_motion();
  };
  effects.show_without_activation = [w](bool raise) {
    show_without_activation(w->window_, w->tray_.get(), raise);
  };
  effects.redraw = [w] { w->model_->redraw(); };
  w->state_ = std::make_unique<RootViewState>(w->needs_setup_, options.started_at_logon,
                                              std::move(effects));
  RootViewModel::Sources sources;
  sources.key_saved = [w] { return w->form_->has_saved_key(); };
  sources.page_activity = [w] {
    // Without a page, its syncing flag is the one it would start with.
    if (w->page_.activity) return w->page_.activity();
    return PageActivity{false, false, w->state_->workers_started()};
  };
  sources.update_ready = [w] { return w->form_->update_ready_text().has_value(); };
  sources.refresh = [w] {
    if (w->page_.request_account_refresh) w->page_.request_account_refresh();
  };
  w->model_ = std::make_unique<RootViewModel>(*w->state_, *w->form_model_, std::move(sources));

  // 1. The window.
  auto created = create_window(engine, "qrc:/Tallyhorn/Main/MainWindow.qml", w->model_.get());
  if (!created) return err(created.error());
  w->window_ = *created;

  // Page motion waits while the window is not shown: minimised, or hidden in the notification
  // area.
  QObject::connect(w->window_, &QWindow::visibilityChanged, w,
                   [w] { w->follow_visibility_soon(); });
  w->window_->installEventFilter(w);

  // The body's views wait for the window's first frame (drawn on the render thread; the state
  // is told on this one).
  {
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        w->window_, &QQuickWindow::frameSwapped, w,
        [w, connection] {
          QObject::disconnect(*connection);
          w->state_->on_first_frame();
        },
        Qt::QueuedConnection);
  }

  // 3. The reduced-motion watch.
  w->motion_ = install_motion_watch(
      w->services_.animation_setting ? w->services_.animation_setting() : nullptr);

  // 7. The worker channel, received on the UI thread one message per turn of the event loop.
  auto [sender, receiver] = make_worker_channel();
  w->sender_.emplace(std::move(sender));
  w->receiver_.emplace(std::move(receiver));
  w->pump_ = std::make_unique<WorkerPump>([w] { return w->deliver_one(); });
  // The hook runs on the sending threads and may outlive the pump: it holds the wake-up itself.
  w->receiver_->set_ready_hook(w->pump_->waker());

  // 8. The game-data thread.
  if (init.game_data_folder && w->services_.start_game_data) {
    w->game_data_ = w->services_.start_game_data(*init.game_data_folder, *w->sender_);
  }

  // 9. The page, with its message loop: each message of the channel is applied whole before the
  // next one is taken, one per turn of the event loop; the loop ends with the window.
  if (w->services_.make_page && init.store) {
    PageInit page_init;
    page_init.startup_notice = init.startup_notice;
    page_init.syncing = !w->needs_setup_;
    page_init.open_recap_at_match_end = init.config.preferences.open_recap_at_match_end;
    page_init.champion_sort = init.config.preferences.champion_sort == ChampionSort::Name ? 1 : 0;
    HostedPage page = w->services_.make_page(
        init.store, page_init, *w->sender_, [w](PageEvent event) { w->on_page_event(event); },
        [w] { w->model_->redraw(); });
    w->page_host_ = std::move(page.host);
    w->set_page_hooks(std::move(page.hooks));
    w->model_->set_page(w->page_host_.get());
  }

  // 10. The settings view: theme, close to tray, the first update check.
  if (w->services_.desktop) {
    w->theme_ =
        std::make_unique<ThemeFollower>(*w->services_.desktop, init.config.preferences.theme);
  }
  if (init.config.preferences.close_to_tray) {
    w->tray_ = install_tray(w->window_, w->services_, w->tray_notice());
    if (!w->tray_) warn_tray_unavailable(w->window_);
  }
  w->form_->set_tray_installed(w->tray_ != nullptr);
  // The first update check starts with the settings view, which shows it running from now on;
  // its outcome comes back on the view's update channel.
  w->form_->start_first_update_check();

  // 11. The subscriptions.
  w->form_->set_changed_handler([w] {
    w->form_model_->refresh();
    w->model_->redraw();
  });
  w->form_->set_event_handler(
      [w](const KeyFormEvent& event) { w->state_->on_change_notice(change_notice_of(event)); });

  w->init_ = std::move(init);

  // 12. The background threads, unless the first-run key screen shows.
  w->state_->start();
  w->model_->redraw();

  // 13 and 14. Placement.
  if (options.started_at_logon) {
    QPointer<MainWindow> guard(w);
    QTimer::singleShot(0, w, [guard] {
      if (guard) guard->state_->clear_started_at_logon();
    });
    w->window_->setGeometry(bounds.x, bounds.y, bounds.width, bounds.height);
    QtTrayWindow plain(w->window_);
    start_hidden_at_logon(w->tray_ ? &w->tray_->mode() : nullptr, plain);
  } else {
    place(w->window_, options, bounds);
  }
  return self;
}

UnavailableWindow::~UnavailableWindow() {
  tray_.reset();
  if (window_) delete window_.data();
}

Result<std::unique_ptr<UnavailableWindow>, std::string> open_unavailable_window(
    QQmlEngine& engine, std::vector<std::string> lines, Preferences preferences,
    std::optional<std::string> update_notice, WindowServices services, WindowOptions options,
    Bounds bounds) {
  std::unique_ptr<UnavailableWindow> self(new UnavailableWindow());
  QStringList shown;
  for (const std::string& line : unavailable_lines(std::move(lines), update_notice)) {
    shown << QString::fromStdString(line);
  }
  self->model_ = std::make_unique<UnavailableModel>(shown);
  auto created =
      create_window(engine, "qrc:/Tallyhorn/Main/UnavailableWindow.qml", self->model_.get());
  if (!created) return err(created.error());
  self->window_ = *created;
  if (services.desktop) {
    self->theme_ = std::make_unique<ThemeFollower>(*services.desktop, preferences.theme);
  }
  if (preferences.close_to_tray) {
    // Without a sender: the failure window never records the balloon. When the mode cannot be
    // installed the window simply closes normally.
    self->tray_ = install_tray(self->window_, services, nullptr);
  }
  if (options.started_at_logon) {
    self->window_->setGeometry(bounds.x, bounds.y, bounds.width, bounds.height);
    QtTrayWindow plain(self->window_);
    start_hidden_at_logon(self->tray_ ? &self->tray_->mode() : nullptr, plain);
  } else {
    place(self->window_, options, bounds);
  }
  return self;
}

}  // namespace th
