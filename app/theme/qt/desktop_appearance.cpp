/*
 * Reads the desktop's colour scheme from the settings portal over D-Bus. The constructor
 * subscribes to SettingChanged and then makes one blocking Read. Later changes of that one key
 * update appearance_ and emit appearance_changed only when the value really differs. Without a
 * connection, the object keeps its initial appearance and never emits.
 */
#include "app/theme/qt/desktop_appearance.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace th {
namespace {

constexpr const char* kGroup = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
constexpr int kReadTimeoutMs = 500;

// The portal's Read wraps the value in one variant more than its ReadOne; unwrap them all.
QVariant unwrap(QVariant value) {
  // The depth bound stops after four layers of wrapping, so a value nested deeper is left wrapped
  // and reads as light.
  for (int depth = 0; depth < 4 && value.canConvert<QDBusVariant>() &&
                      value.metaType() == QMetaType::fromType<QDBusVariant>();
       ++depth) {
    value = qvariant_cast<QDBusVariant>(value).variant();
  }
  return value;
}

}  // namespace

Appearance DesktopAppearance::from_color_scheme(const QVariant& value) {
  QVariant plain = unwrap(value);
  // Anything that is not an integer reads as light, such as a missing or a string value. Among
  // integers, only 1 is dark, so 0 and 2 are both light.
  if (plain.metaType() != QMetaType::fromType<uint>() &&
      plain.metaType() != QMetaType::fromType<int>()) {
    return Appearance::light;
  }
  return plain.toUInt() == 1 ? Appearance::dark : Appearance::light;
}

DesktopAppearance::DesktopAppearance(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection)) {
  if (!connection_.isConnected()) return;
  // Subscribing before the Read means a change made while the read is pending is still delivered
  // afterwards.
  connection_.connect(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
                      QString::fromLatin1(kPortalSettings), QStringLiteral("SettingChanged"), this,
                      SLOT(on_setting_changed(QDBusMessage)));
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
      QString::fromLatin1(kPortalSettings), QStringLiteral("Read"));
  call << QString::fromLatin1(kGroup) << QString::fromLatin1(kKey);
  // This waits at most 500 ms. On a timeout or an error reply, appearance_ keeps its initial
  // value.
  QDBusMessage reply = connection_.call(call, QDBus::Block, kReadTimeoutMs);
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
    appearance_ = from_color_scheme(reply.arguments().first());
  }
}

void DesktopAppearance::on_setting_changed(const QDBusMessage& message) {
  const QList<QVariant> args = message.arguments();
  // The signal carries the namespace, the key and the value. Signals about any other setting are
  // ignored.
  if (args.size() != 3 || args[0].toString() != QLatin1String(kGroup) ||
      args[1].toString() != QLatin1String(kKey)) {
    return;
  }
  Appearance next = from_color_scheme(args[2]);
  if (next == appearance_) return;
  appearance_ = next;
  emit appearance_changed(next);
}

}  // namespace th
