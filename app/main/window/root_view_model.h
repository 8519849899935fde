#pragma once
// The main window's root view as QML sees it: the body to show, the three root buttons of the
// title bar with their enabled state, and the settings view.
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <functional>

#include "app/main/state/root_view_state.h"
#include "app/settings/qt/key_form_model.h"

namespace th {

class RootViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the window")
  Q_PROPERTY(int mode READ mode NOTIFY changed)
  Q_PROPERTY(bool startedAtLogon READ started_at_logon NOTIFY changed)
  Q_PROPERTY(bool pageBuilt READ page_built NOTIFY changed)
  Q_PROPERTY(bool settingsBuilt READ settings_built NOTIFY changed)
  Q_PROPERTY(bool refreshEnabled READ refresh_enabled NOTIFY changed)
  Q_PROPERTY(bool settingsEnabled READ settings_enabled NOTIFY changed)
  Q_PROPERTY(bool updateShown READ update_shown NOTIFY changed)
  Q_PROPERTY(bool updateEnabled READ update_enabled NOTIFY changed)
  Q_PROPERTY(QString refreshTooltip READ refresh_tooltip CONSTANT)
  Q_PROPERTY(QString refreshIcon READ refresh_icon CONSTANT)
  Q_PROPERTY(QString settingsTooltip READ settings_tooltip CONSTANT)
  Q_PROPERTY(QString settingsIcon READ settings_icon CONSTANT)
  Q_PROPERTY(QString updateTooltip READ update_tooltip CONSTANT)
  Q_PROPERTY(QString updateIcon READ update_icon CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(th::KeyFormModel* keyForm READ key_form CONSTANT)
  Q_PROPERTY(QObject* page READ page NOTIFY pageChanged)

 public:
  struct Sources {
    std::function<bool()> key_saved;
    std::function<PageActivity()> page_activity;  // none: an idle page
    std::function<bool()> update_ready;           // none: no update staged
    std::function<void()> refresh;                // the page's account refresh
  };

  RootViewModel(RootViewState& state, KeyFormModel& key_form, Sources sources,
                QObject* parent = nullptr);

  int mode() const { return static_cast<int>(state_.mode()); }
  bool started_at_logon() const { return state_.started_at_logon(); }
  bool page_built() const { return state_.page_built(); }
  bool settings_built() const { return state_.settings_view_built(); }
  bool refresh_enabled() const;
  bool settings_enabled() const { return state_.settings_enabled(); }
  bool update_shown() const { return sources_.update_ready && sources_.update_ready(); }
  bool update_enabled() const { return state_.update_enabled(); }
  QString refresh_tooltip() const;
  QString refresh_icon() const;
  QString settings_tooltip() const;
  QString settings_icon() const;
  QString update_tooltip() const;
  QString update_icon() const;
  QString title() const { return QString::fromLatin1(WindowOptions::kTitle); }
  KeyFormModel* key_form() const { return &key_form_; }
  // The page the body shows in Page mode (none: the body stays empty there).
  QObject* page() const { return page_; }
  void set_page(QObject* page) {
    page_ = page;
    emit pageChanged();
  }

  // The refresh button: tests the rule again before it asks the page.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void openSettings();

  void redraw() { emit changed(); }

 signals:
  void changed();
  void pageChanged();

 private:
  RootViewState& state_;
  KeyFormModel& key_form_;
  Sources sources_;
  QObject* page_ = nullptr;
};

// The start-up failure window's root view: its lines, under a title bar whose two buttons are
// drawn disabled.
class UnavailableModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the window")
  Q_PROPERTY(QStringList lines READ lines CONSTANT)
  Q_PROPERTY(QString refreshTooltip READ refresh_tooltip CONSTANT)
  Q_PROPERTY(QString refreshIcon READ refresh_icon CONSTANT)
  Q_PROPERTY(QString settingsTooltip READ settings_tooltip CONSTANT)
  Q_PROPERTY(QString settingsIcon READ settings_icon CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)

 public:
  explicit UnavailableModel(QStringList lines, QObject* parent = nullptr)
      : QObject(parent), lines_(std::move(lines)) {}
  QStringList lines() const { return lines_; }
  QString refresh_tooltip() const;
  QString refresh_icon() const;
  QString settings_tooltip() const;
  QString settings_icon() const;
  QString title() const { return QString::fromLatin1(WindowOptions::kTitle); }

 private:
  QStringList lines_;
};

}  // namespace th
