#pragma once
// The settings view as QML sees it: the texts and state of a KeyForm, the key input, and the
// save and back actions. It draws what the KeyForm holds and decides nothing.
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "app/settings/key_form.h"

namespace th {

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

 public:
  // `form` outlives the model.
  explicit KeyFormModel(KeyForm& form, QObject* parent = nullptr);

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

  Q_INVOKABLE void save();
  Q_INVOKABLE void back();

  // The KeyForm changed: everything is drawn again.
  void refresh() { emit changed(); }

 signals:
  void changed();

 private:
  KeyForm& form_;
};

}  // namespace th
