#pragma once
// The settings view as QML sees it: the texts and state of a KeyForm, the key input, and the
// save and back actions. It draws what the KeyForm holds and decides nothing.
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <mutex>

#include "app/settings/key_form.h"

namespace th {

// The way from any thread back to the UI thread of a QObject, usable until `close`: a queued
// call of each function, run only while the object still exists.
class UiPoster {
 public:
  explicit UiPoster(QObject* context) : context_(context) {}
  void post(std::function<void()> f);
  void close();

 private:
  std::mutex mutex_;
  QObject* context_;
};

class KeyFormModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the window")
  Q_PROPERTY(bool firstRun READ first_run NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString description READ description NOTIFY changed)
  Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
  Q_PROPERTY(QString saveLabel READ save_label NOTIFY changed)
  Q_PROPERTY(QString backLabel READ back_label CONSTANT)
  Q_PROPERTY(bool showsBack READ shows_back NOTIFY changed)
  Q_PROPERTY(QString keyMessage READ key_message NOTIFY changed)
  Q_PROPERTY(QString keyInput READ key_input WRITE set_key_input NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  // Preferences.
  Q_PROPERTY(bool launchAtLogon READ launch_at_logon NOTIFY changed)
  Q_PROPERTY(bool logonAvailable READ logon_available NOTIFY changed)
  Q_PROPERTY(bool closeToTray READ close_to_tray NOTIFY changed)
  Q_PROPERTY(bool openRecapAtMatchEnd READ open_recap NOTIFY changed)
  Q_PROPERTY(int themeIndex READ theme_index NOTIFY changed)
  Q_PROPERTY(int channelIndex READ channel_index NOTIFY changed)
  Q_PROPERTY(QStringList themeLabels READ theme_labels CONSTANT)
  Q_PROPERTY(QStringList channelLabels READ channel_labels CONSTANT)
  Q_PROPERTY(QString preferencesMessage READ preferences_message NOTIFY changed)
  Q_PROPERTY(QStringList updateLines READ update_lines NOTIFY changed)
  Q_PROPERTY(bool checking READ checking NOTIFY changed)
  Q_PROPERTY(bool showsRestart READ shows_restart NOTIFY changed)
  // Accounts: each line a map of label, number and client (the client's account).
  Q_PROPERTY(QVariantList ownAccounts READ own_accounts NOTIFY changed)
  Q_PROPERTY(QVariantList followedAccounts READ followed_accounts NOTIFY changed)
  Q_PROPERTY(bool accountsBusy READ accounts_busy NOTIFY changed)
  Q_PROPERTY(QString deletionQuestion READ deletion_question NOTIFY changed)
  Q_PROPERTY(bool deletionLosesClientData READ deletion_loses_client_data NOTIFY changed)
  Q_PROPERTY(QString accountsMessage READ accounts_message NOTIFY changed)

 public:
  // `form` outlives the model.
  explicit KeyFormModel(KeyForm& form, QObject* parent = nullptr);
  ~KeyFormModel() override;

  // Fills the hooks' way back to the UI thread (the accounts section's results) and lets
  // update outcomes be applied on this thread as they arrive. The window fills the rest.
  void bind_ui_thread(KeyFormHooks& hooks);

  bool first_run() const { return form_.first_run(); }
  QString title() const;
  QString description() const;
  QString placeholder() const;
  QString save_label() const;
  QString back_label() const { return QStringLiteral("Retour"); }
  bool shows_back() const { return form_.shows_back(); }
  QString key_message() const;
  QString key_input() const;
  void set_key_input(const QString& text);
  bool saving() const { return form_.saving_key(); }

  bool launch_at_logon() const { return form_.launch_at_logon(); }
  bool logon_available() const { return form_.logon_available(); }
  bool close_to_tray() const { return form_.preferences().close_to_tray; }
  bool open_recap() const { return form_.preferences().open_recap_at_match_end; }
  int theme_index() const;
  int channel_index() const;
  QStringList theme_labels() const;
  QStringList channel_labels() const;
  QString preferences_message() const;
  QStringList update_lines() const;
  bool checking() const { return form_.checking(); }
  bool shows_restart() const { return form_.shows_restart(); }
  QVariantList own_accounts() const;
  QVariantList followed_accounts() const;
  bool accounts_busy() const { return form_.accounts().busy(); }
  QString deletion_question() const;
  bool deletion_loses_client_data() const;
  QString accounts_message() const;

  Q_INVOKABLE void save();
  Q_INVOKABLE void back();
  Q_INVOKABLE void setLaunchAtLogon(bool on);
  Q_INVOKABLE void setCloseToTray(bool on);
  Q_INVOKABLE void setOpenRecapAtMatchEnd(bool on);
  Q_INVOKABLE void chooseTheme(int index);
  Q_INVOKABLE void chooseUpdateChannel(int index);
  Q_INVOKABLE void checkUpdate();
  Q_INVOKABLE void restart();
  // "Supprimer" on the line of this number (own accounts first, then the followed ones).
  Q_INVOKABLE void deleteAccount(int number);
  Q_INVOKABLE void confirmDelete();
  Q_INVOKABLE void cancelDelete();

  // The KeyForm changed: everything is drawn again.
  void refresh() { emit changed(); }

 signals:
  void changed();

 private:
  QVariantList lines(const std::vector<AccountEntry>& entries, int first) const;

  KeyForm& form_;
  std::shared_ptr<UiPoster> poster_;
};

}  // namespace th
