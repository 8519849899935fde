/*
 * Holds the notices and status text for QML, rebuilding the list of maps only when either of them
 * changes.
 */
#include "app/page/notices/view/notices_model.h"

namespace th {

namespace {

// Information is also the answer for any tone outside the switch.
const char* tone_name(NoticeTone tone) {
  switch (tone) {
    case NoticeTone::Warning:
      return "warning";
    case NoticeTone::Error:
      return "error";
    case NoticeTone::Information:
      break;
  }
  return "information";
}

}  // namespace

NoticesModel::NoticesModel(ViewPalette* palette, QObject* parent)
    : QObject(parent), palette_(palette) {}

void NoticesModel::set(std::vector<Notice> notices, std::string status) {
  // Equal input leaves the list untouched and emits no changed().
  if (notices == notices_ && status == status_) return;
  notices_ = std::move(notices);
  status_ = std::move(status);
  list_.clear();
  for (const Notice& n : notices_) {
    list_.append(QVariantMap{{"id", QString::fromStdString(n.id)},
                             {"text", QString::fromStdString(n.text)},
                             {"tone", QString::fromUtf8(tone_name(n.tone))},
                             {"icon", QString::fromStdString(n.icon)}});
  }
  emit changed();
}

}  // namespace th
