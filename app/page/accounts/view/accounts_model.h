#pragma once
// The Qt side of the account select and the friend form: what AccountSelect.qml, AccountHeader.qml
// and FriendForm.qml draw of a Page (the select's entries with their group titles, the shown
// account, the lock during sessions, the "Non mis à jour" label, the form's states), and the
// input they forward to the page's handlers. The owner calls refresh() after the page changed.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <string>

#include "app/page/page.h"
#include "app/view_kit/view_palette.h"

namespace th {

class AccountsModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the page's owner")
  // Each entry: {header: true, title} or {header: false, key, label, current}.
  Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
  Q_PROPERTY(QString currentLabel READ current_label NOTIFY changed)
  Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
  Q_PROPERTY(bool disabled READ disabled NOTIFY changed)
  Q_PROPERTY(bool notUpdated READ not_updated NOTIFY changed)
  Q_PROPERTY(QString notUpdatedText READ not_updated_text CONSTANT)
  Q_PROPERTY(bool formOpen READ form_open NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool settingsButton READ settings_button NOTIFY changed)
  Q_PROPERTY(QString riotIdText READ riot_id_text NOTIFY changed)
  Q_PROPERTY(QString riotIdPlaceholder READ riot_id_placeholder CONSTANT)
  Q_PROPERTY(QString searchingText READ searching_text CONSTANT)
  Q_PROPERTY(QString cancelLabel READ cancel_label CONSTANT)
  Q_PROPERTY(QString settingsLabel READ settings_label CONSTANT)
  Q_PROPERTY(th::ViewPalette* palette READ palette CONSTANT)

 public:
  // `page` outlives the model.
  AccountsModel(Page& page, ViewPalette* palette, QObject* parent = nullptr);

  QVariantList entries() const { return entries_; }
  QString current_label() const { return current_label_; }
  QString placeholder() const;
  bool disabled() const { return disabled_; }
  bool not_updated() const { return not_updated_; }
  QString not_updated_text() const;
  bool form_open() const { return page_.friend_form.friend_form_open; }
  bool busy() const { return page_.friend_form.friend_busy; }
  QString error() const;
  bool settings_button() const;
  QString riot_id_text() const;
  QString riot_id_placeholder() const;
  QString searching_text() const;
  QString cancel_label() const;
  QString settings_label() const;
  ViewPalette* palette() const { return palette_; }

  // Reads the page again; emits focusRequested when the page asked for the input's focus.
  void refresh();

  Q_INVOKABLE void choose(const QString& key);
  // The select's search box; the list shows the entries whose label holds the text.
  Q_INVOKABLE void search(const QString& text);
  Q_INVOKABLE void editRiotId(const QString& text);
  Q_INVOKABLE void submit();
  Q_INVOKABLE void cancel();
  Q_INVOKABLE void openSettings();

 signals:
  void changed();
  void focusRequested();

 private:
  void rebuild_entries();

  Page& page_;
  QPointer<ViewPalette> palette_;
  std::string query_;  // folded
  QVariantList entries_;
  QString current_label_;
  bool disabled_ = false;
  bool not_updated_ = false;
  uint64_t focus_requests_ = 0;
};

}  // namespace th
