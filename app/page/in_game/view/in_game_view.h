#pragma once
// The Qt side of the in-game tab below its banner: what the page's in-game model and statistics
// state give (`in_game_content`, `in_game_side_panel`), exposed to the QML that lays it out.
#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "app/page/in_game/in_game.h"
#include "app/theme/palette.h"

namespace th {

class InGameView : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool dark READ dark WRITE set_dark NOTIFY themeChanged)
  Q_PROPERTY(int kind READ kind NOTIFY contentChanged)  // 0 nothing, 1 notice, 2 panel
  Q_PROPERTY(QString notice READ notice NOTIFY contentChanged)
  Q_PROPERTY(QString recordTitle READ record_title CONSTANT)
  Q_PROPERTY(QString recentTitle READ recent_title CONSTANT)
  Q_PROPERTY(QString provisionalText READ provisional_text CONSTANT)
  Q_PROPERTY(QVariantList recordRows READ record_rows NOTIFY contentChanged)
  Q_PROPERTY(QVariantList recentRows READ recent_rows NOTIFY contentChanged)
  Q_PROPERTY(QString recentNotice READ recent_notice NOTIFY contentChanged)
  Q_PROPERTY(QColor muted READ muted NOTIFY themeChanged)
  Q_PROPERTY(QColor border READ border NOTIFY themeChanged)
  Q_PROPERTY(QColor foreground READ foreground NOTIFY themeChanged)
  Q_PROPERTY(QColor mutedForeground READ muted_foreground NOTIFY themeChanged)
  Q_PROPERTY(QColor link READ link NOTIFY themeChanged)
  Q_PROPERTY(QColor background READ background NOTIFY themeChanged)

 public:
  explicit InGameView(QObject* parent = nullptr);

  // The page's data; equal data changes nothing.
  void set_content(const InGamePageInputs& inputs, const InGamePanel& panel);

  bool dark() const { return dark_; }
  void set_dark(bool dark);
  int kind() const { return static_cast<int>(content_.kind); }
  QString notice() const;
  QString record_title() const;
  QString recent_title() const;
  QString provisional_text() const;
  QVariantList record_rows() const;
  QVariantList recent_rows() const;
  QString recent_notice() const;
  QColor muted() const { return role("muted.background"); }
  QColor border() const { return role("border"); }
  QColor foreground() const { return role("foreground"); }
  QColor muted_foreground() const { return role("muted.foreground"); }
  QColor link() const { return role("link"); }
  QColor background() const { return role("background"); }
  // Content changes so far (for the tests: equal data emits nothing).
  int changes() const { return changes_; }

 signals:
  void themeChanged();
  void contentChanged();

 private:
  QColor role(std::string_view key) const;
  QVariantList rows(const std::vector<InGameRowSpec>& rows) const;

  bool dark_ = false;
  InGameContent content_;
  InGameSidePanelSpec panel_;
  int changes_ = 0;
};

}  // namespace th
