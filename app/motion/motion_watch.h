#pragma once
// Reduced motion: the program runs without animations when the desktop turned them off. The
// desktop's choice is the GSettings key "enable-animations" of "org.gnome.desktop.interface";
// a desktop without that schema counts as animations on, a schema whose key cannot be read as a
// boolean counts as off. The watch follows the key's change signal, refreshes the
// application-wide flag and sets the motion marker, all on the thread that runs the default
// GLib main context (the UI thread: Qt's event loop on Linux runs that context).
#include <functional>
#include <memory>

#include "app/theme/motion_marker.h"

using GSettingsSchemaSource = struct _GSettingsSchemaSource;
using GSettingsBackend = struct _GSettingsBackend;

namespace th {

// Where the setting is read: the desktop's own schemas and backend by default; tests give a
// schema folder of their own and a memory backend.
struct AnimationSettingSource {
  GSettingsSchemaSource* schemas = nullptr;  // none: the system's schemas
  GSettingsBackend* backend = nullptr;       // none: the desktop's backend
};

class AnimationSetting {
 public:
  explicit AnimationSetting(AnimationSettingSource source = {});
  ~AnimationSetting();
  AnimationSetting(const AnimationSetting&) = delete;
  AnimationSetting& operator=(const AnimationSetting&) = delete;

  // Reads the key now.
  bool animations_enabled() const;
  // `on_change` runs on every change signal of the key (none without the schema).
  void set_change_handler(std::function<void()> on_change);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The application-wide reduced-motion flag (UI thread only).
bool reduced_motion();
void set_reduced_motion(bool reduced);

// Fills the flag from the setting at once, then refreshes it on every change of the setting and
// sets the marker after each refresh. The watch ends when destroyed.
class MotionWatch {
 public:
  explicit MotionWatch(std::unique_ptr<AnimationSetting> setting);
  ~MotionWatch();
  MotionWatch(const MotionWatch&) = delete;
  MotionWatch& operator=(const MotionWatch&) = delete;

 private:
  std::unique_ptr<AnimationSetting> setting_;
};

// The watch of the main window over `setting`; none: the desktop's own setting.
std::unique_ptr<MotionWatch> install_motion_watch(std::unique_ptr<AnimationSetting> setting);

}  // namespace th
