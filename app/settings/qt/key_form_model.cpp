/*
 * Adapts a KeyForm to QML: each getter converts the form's current state to Qt types when read,
 * and each invokable hands the action to the form. One `changed` signal notifies every property,
 * so the preference setters emit it after acting, and the window calls `refresh` for changes the
 * form makes by itself. UiPoster is the route from worker threads back to this object's thread;
 * `bind_ui_thread` gives it to the accounts jobs and the update hook, and the destructor closes
 * it.
 */
#include "app/settings/qt/key_form_model.h"

namespace th {
namespace {

QString text(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

void UiPoster::post(std::function<void()> f) {
  // The lock keeps `post` and `close` from running at once, so once `close` returns, no later post
  // can queue a call against the object being destroyed.
  std::lock_guard lock(mutex_);
  if (context_ == nullptr) return;
  // A queued invocation runs `f` later, on the thread whose event loop `context_` belongs to, not
  // on the caller's thread.
  QMetaObject::invokeMethod(context_, std::move(f), Qt::QueuedConnection);
}

void UiPoster::close() {
  std::lock_guard lock(mutex_);
  context_ = nullptr;
}

KeyFormModel::KeyFormModel(KeyForm& form, QObject* parent)
    : QObject(parent), form_(form), poster_(std::make_shared<UiPoster>(this)) {}

KeyFormModel::~KeyFormModel() {
  // Calls queued before this point are dropped with the object.
  poster_->close();
  // Clearing the hook stops the form from reaching this model through the poster after
  // destruction.
  form_.set_update_ready_hook(nullptr);
}

void KeyFormModel::bind_ui_thread(KeyFormHooks& hooks) {
  std::weak_ptr<UiPoster> weak = poster_;
  // The accounts jobs hold only a weak reference, so once the poster is gone their results are
  // dropped instead of posted.
  hooks.account_jobs.post = [weak](std::function<void()> f) {
    if (auto poster = weak.lock()) poster->post(std::move(f));
  };
  KeyForm* form = &form_;
  std::shared_ptr<UiPoster> poster = poster_;
  // This runs on a sender's thread, so draining is posted instead of called; `form` is captured as
  // a raw pointer because it outlives the model.
  form_.set_update_ready_hook(
      [poster, form] { poster->post([form] { form->drain_update_outcomes(); }); });
}

QString KeyFormModel::title() const {
  return text(form_.title());
}
QString KeyFormModel::description() const {
  return text(form_.description());
}
QString KeyFormModel::placeholder() const {
  return text(form_.placeholder());
}
QString KeyFormModel::save_label() const {
  return text(form_.save_label());
}
QString KeyFormModel::key_message() const {
  return form_.key_message() ? text(*form_.key_message()) : QString();
}
QString KeyFormModel::key_input() const {
  return text(form_.key_input());
}

void KeyFormModel::set_key_input(const QString& value) {
  std::string next = value.toStdString();
  // Writing the same text again neither touches the form nor emits `changed`.
  if (next == form_.key_input()) return;
  form_.set_key_input(std::move(next));
  emit changed();
}

int KeyFormModel::theme_index() const {
  return static_cast<int>(th::theme_index(form_.preferences().theme));
}
int KeyFormModel::channel_index() const {
  return static_cast<int>(th::channel_index(form_.preferences().update_channel));
}
QStringList KeyFormModel::theme_labels() const {
  QStringList out;
  for (const auto& c : theme_choices) out << QString::fromUtf8(c.label.data(), c.label.size());
  return out;
}
QStringList KeyFormModel::channel_labels() const {
  QStringList out;
  for (const auto& c : channel_choices) out << QString::fromUtf8(c.label.data(), c.label.size());
  return out;
}
QString KeyFormModel::preferences_message() const {
  return form_.preferences_message() ? text(*form_.preferences_message()) : QString();
}
QStringList KeyFormModel::update_lines() const {
  QStringList out;
  for (const auto& line : form_.update_status_lines()) out << text(line);
  return out;
}
QVariantList KeyFormModel::lines(const std::vector<AccountEntry>& entries, int first) const {
  QVariantList out;
  // Numbers run on across both lists so `deleteAccount` can map them back: with two own accounts,
  // the followed lines are numbered 2, 3 and so on.
  int number = first;
  for (const AccountEntry& entry : entries) {
    QVariantMap line;
    line[QStringLiteral("label")] = text(entry.label);
    line[QStringLiteral("number")] = number++;
    line[QStringLiteral("client")] = form_.accounts().is_client_account(entry.account);
    out << line;
  }
  return out;
}
QVariantList KeyFormModel::own_accounts() const {
  return lines(form_.accounts().own_accounts(), 0);
}
QVariantList KeyFormModel::followed_accounts() const {
  return lines(form_.accounts().followed_accounts(),
               static_cast<int>(form_.accounts().own_accounts().size()));
}
QString KeyFormModel::deletion_question() const {
  const auto& pending = form_.accounts().pending_deletion();
  return pending ? text(th::deletion_question(*pending)) : QString();
}
bool KeyFormModel::deletion_loses_client_data() const {
  const auto& pending = form_.accounts().pending_deletion();
  return pending && pending->client_data;
}
QString KeyFormModel::accounts_message() const {
  const auto& message = form_.accounts().message();
  return message ? text(*message) : QString();
}

void KeyFormModel::setLaunchAtLogon(bool on) {
  form_.set_launch_at_logon(on);
  emit changed();
}
void KeyFormModel::setCloseToTray(bool on) {
  form_.set_close_to_tray(on);
  emit changed();
}
void KeyFormModel::setOpenRecapAtMatchEnd(bool on) {
  form_.set_open_recap_at_match_end(on);
  emit changed();
}
void KeyFormModel::chooseTheme(int index) {
  // A negative index selects nothing, yet `changed` still fires so the control redraws from the
  // stored preference.
  if (index >= 0) form_.choose_theme(static_cast<size_t>(index));
  emit changed();
}
void KeyFormModel::chooseUpdateChannel(int index) {
  if (index >= 0) form_.choose_update_channel(static_cast<size_t>(index));
  emit changed();
}
void KeyFormModel::checkUpdate() {
  form_.start_update_check();
}
void KeyFormModel::restart() {
  form_.restart_to_update();
}
void KeyFormModel::deleteAccount(int number) {
  const auto& own = form_.accounts().own_accounts();
  const auto& followed = form_.accounts().followed_accounts();
  // Checked before the cast, since a negative int would turn into a huge size_t.
  if (number < 0) return;
  const auto n = static_cast<size_t>(number);
  if (n < own.size()) {
    form_.accounts().request_account_deletion(own[n].account);
  } else if (n - own.size() < followed.size()) {
    form_.accounts().request_account_deletion(followed[n - own.size()].account);
  }
}
void KeyFormModel::confirmDelete() {
  form_.accounts().confirm_account_deletion();
}
void KeyFormModel::cancelDelete() {
  form_.accounts().cancel_account_deletion();
}

void KeyFormModel::save() {
  form_.save_api_key_input();
}
void KeyFormModel::back() {
  form_.back();
}

}  // namespace th
