#include "app/settings/qt/key_form_model.h"

namespace th {
namespace {

QString text(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

KeyFormModel::KeyFormModel(KeyForm& form, QObject* parent) : QObject(parent), form_(form) {}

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
  if (next == form_.key_input()) return;
  form_.set_key_input(std::move(next));
  emit changed();
}

void KeyFormModel::save() {
  form_.save_api_key_input();
}
void KeyFormModel::back() {
  form_.back();
}

}  // namespace th
