/*
 * Reads the desktop's "enable-animations" boolean through GSettings and keeps a process-wide
 * reduced-motion flag in step with it. AnimationSetting looks the schema up, checks that the key
 * holds a boolean, and connects that key's change signal to a stored callback. MotionWatch sets
 * the flag once when it is built, then installs a callback that refreshes the flag and calls
 * notify_motion_changed on each change. The watch must be destroyed before the setting it owns,
 * since the callback captures the watch.
 */
#include "app/motion/motion_watch.h"

#include <gio/gio.h>

namespace th {
namespace {

constexpr const char* kSchema = "org.gnome.desktop.interface";
constexpr const char* kKey = "enable-animations";

// Lives in an unnamed namespace, so only reduced_motion and set_reduced_motion in this file reach
// it; false means animations run until a watch sets it.
bool g_reduced_motion = false;

}  // namespace

struct AnimationSetting::Impl {
  GSettings* settings = nullptr;  // none: no such schema
  // True only when the schema has the key and its value type is boolean; this gates both reading
  // the key and connecting its signal.
  bool key_readable = false;
  gulong handler = 0;
  std::function<void()> on_change;

  // Signal trampoline: `self` is the Impl pointer given to g_signal_connect, and an empty
  // on_change makes a signal a no-op.
  static void changed(GSettings*, gchar*, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    if (impl->on_change) impl->on_change();
  }
};

AnimationSetting::AnimationSetting(AnimationSettingSource source)
    : impl_(std::make_unique<Impl>()) {
  GSettingsSchemaSource* schemas =
      source.schemas ? source.schemas : g_settings_schema_source_get_default();
  if (!schemas) return;
  // The TRUE flag makes the lookup also search the source's parents; a missing schema returns with
  // settings left null, which animations_enabled reads as enabled.
  GSettingsSchema* schema = g_settings_schema_source_lookup(schemas, kSchema, TRUE);
  if (!schema) return;
  if (g_settings_schema_has_key(schema, kKey)) {
    GSettingsSchemaKey* key = g_settings_schema_get_key(schema, kKey);
    impl_->key_readable =
        g_variant_type_equal(g_settings_schema_key_get_value_type(key), G_VARIANT_TYPE_BOOLEAN);
    g_settings_schema_key_unref(key);
  }
  // Created even when the key is unreadable, so a non-null settings with key_readable false means
  // "bad key" rather than "no schema"; a null backend selects GLib's default backend.
  impl_->settings = g_settings_new_full(schema, source.backend, nullptr);
  g_settings_schema_unref(schema);
  if (impl_->key_readable) {
    // The detailed signal name limits the callback to this one key; the handler id is kept so the
    // destructor can disconnect it.
    impl_->handler = g_signal_connect(impl_->settings, "changed::enable-animations",
                                      G_CALLBACK(&Impl::changed), impl_.get());
  }
}

AnimationSetting::~AnimationSetting() {
  if (impl_->settings) {
    // Disconnecting before the unref means a later emission cannot reach the freed Impl even if
    // another reference keeps the GSettings object alive.
    if (impl_->handler) g_signal_handler_disconnect(impl_->settings, impl_->handler);
    g_object_unref(impl_->settings);
  }
}

bool AnimationSetting::animations_enabled() const {
  if (!impl_->settings) return true;       // a desktop without the setting animates
  if (!impl_->key_readable) return false;  // a setting that cannot be read: no animations
  return g_settings_get_boolean(impl_->settings, kKey);
}

void AnimationSetting::set_change_handler(std::function<void()> on_change) {
  impl_->on_change = std::move(on_change);
}

bool reduced_motion() {
  return g_reduced_motion;
}
void set_reduced_motion(bool reduced) {
  g_reduced_motion = reduced;
}

MotionWatch::MotionWatch(std::unique_ptr<AnimationSetting> setting) : setting_(std::move(setting)) {
  // Seeds the flag before any change arrives; the negation turns "animations enabled" into
  // "reduced motion".
  set_reduced_motion(!setting_->animations_enabled());
  // The lambda captures `this` and is stored inside the setting, so it must not outlive the watch.
  setting_->set_change_handler([this] {
    set_reduced_motion(!setting_->animations_enabled());
    notify_motion_changed();
  });
}

MotionWatch::~MotionWatch() {
  // Drops the callback that captures `this` before setting_ is destroyed along with the other
  // members.
  setting_->set_change_handler(nullptr);
}

std::unique_ptr<MotionWatch> install_motion_watch(std::unique_ptr<AnimationSetting> setting) {
  // A null setting means the desktop's own schemas and backend.
  if (!setting) setting = std::make_unique<AnimationSetting>();
  return std::make_unique<MotionWatch>(std::move(setting));
}

}  // namespace th
