/*
 * Checks that the desktop's animation setting is read from a settings schema and that a motion
 * watch copies each later change into the process-wide reduced-motion marker. Each test compiles a
 * schema of its own into a temporary folder and pairs it with an in-memory backend. set_animations
 * writes through that same backend and then runs the main loop, so the watch's notice is handled
 * before the checks. The fixture owns the schema source, the backend and the folder.
 */
#include "app/motion/motion_watch.h"

#include <gio/gio.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace th {
namespace {

namespace fs = std::filesystem;

// A schema folder of its own holding "org.gnome.desktop.interface" with the given key lines, and
// a memory backend: the tests never touch the desktop's settings.
class DesktopSettings : public testing::Test {
 protected:
  void TearDown() override {
    if (source_) g_settings_schema_source_unref(source_);
    if (backend_) g_object_unref(backend_);
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Nulls the pointers after freeing them, so that a second with_schema in one test and the
  // TearDown at its end never release the same objects twice.
  void reset() {
    TearDown();
    source_ = nullptr;
    backend_ = nullptr;
    dir_.clear();
  }

  AnimationSettingSource with_schema(const std::string& keys,
                                     const std::string& id = "org.gnome.desktop.interface") {
    reset();
    char pattern[] = "/tmp/th-motion-XXXXXX";
    dir_ = mkdtemp(pattern);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the schema compiler reads the folder.
    std::ofstream(dir_ / (id + ".gschema.xml"))
        << "<schemalist><schema id=\"" << id << "\" path=\"/th/test/\">" << keys
        << "</schema></schemalist>";
    std::string command = "glib-compile-schemas " + dir_.string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    GError* error = nullptr;
    // With no parent source, lookups see only this folder's schemas and none installed on the
    // machine, which is why a schema under another id can stand for a desktop lacking the
    // interface schema.
    source_ = g_settings_schema_source_new_from_directory(dir_.c_str(), nullptr, FALSE, &error);
    EXPECT_NE(source_, nullptr) << (error ? error->message : "");
    if (error) g_error_free(error);
    backend_ = g_memory_settings_backend_new();
    return {source_, backend_};
  }

  // Another program changing the desktop's setting.
  void set_animations(bool on) {
    GSettingsSchema* schema =
        g_settings_schema_source_lookup(source_, "org.gnome.desktop.interface", FALSE);
    ASSERT_NE(schema, nullptr);
    // A second settings object on the shared backend; the watch hears of the write only through
    // the backend's change notice.
    GSettings* other = g_settings_new_full(schema, backend_, nullptr);
    g_settings_set_boolean(other, "enable-animations", on);
    g_object_unref(other);
    g_settings_schema_unref(schema);
    // With FALSE the iteration never blocks and returns false once nothing is pending, so every
    // queued notice is dispatched before the loop stops.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  fs::path dir_;
  GSettingsSchemaSource* source_ = nullptr;
  GSettingsBackend* backend_ = nullptr;
};

constexpr const char* kAnimationsOn =
    "<key name=\"enable-animations\" type=\"b\"><default>true</default></key>";
constexpr const char* kAnimationsOff =
    "<key name=\"enable-animations\" type=\"b\"><default>false</default></key>";

TEST_F(DesktopSettings, ReadsTheKeyAndTheCasesWithoutIt) {
  struct Case {
    const char* keys;
    bool enabled;
  } cases[] = {
      {kAnimationsOn, true},
      {kAnimationsOff, false},
      // A key that cannot be read as a boolean counts as off; a schema without it as well.
      {"<key name=\"enable-animations\" type=\"s\"><default>'yes'</default></key>", false},
      {"<key name=\"cursor-size\" type=\"i\"><default>24</default></key>", false},
  };
  for (const Case& c : cases) {
    AnimationSetting setting(with_schema(c.keys));
    EXPECT_EQ(setting.animations_enabled(), c.enabled) << c.keys;
  }
}

TEST_F(DesktopSettings, ADesktopWithoutTheSchemaAnimates) {
  // The folder holds only an unrelated id, so the desktop schema is missing; animations count as
  // on even though this key's default is off.
  AnimationSetting setting(with_schema(kAnimationsOff, "org.example.other"));
  EXPECT_TRUE(setting.animations_enabled());
}

TEST_F(DesktopSettings, TheWatchFollowsEveryChangeAndSetsTheMarker) {
  int notices = 0;
  // Taken before the watch and kept past its end, so a notice sent after the watch stops would
  // still be counted.
  MotionMarker::Subscription subscription = app_motion_marker().observe([&] { ++notices; });
  {
    const std::unique_ptr<MotionWatch> watch =
        install_motion_watch(std::make_unique<AnimationSetting>(with_schema(kAnimationsOn)));
    EXPECT_FALSE(reduced_motion());
    EXPECT_EQ(notices, 0);  // the first reading tells nobody

    set_animations(false);
    EXPECT_TRUE(reduced_motion());
    EXPECT_EQ(notices, 1);
    set_animations(true);
    EXPECT_FALSE(reduced_motion());
    EXPECT_EQ(notices, 2);
  }
  // The watch ended: a later change is not followed.
  set_animations(false);
  EXPECT_FALSE(reduced_motion());
  EXPECT_EQ(notices, 2);
}

TEST_F(DesktopSettings, AWatchStartingWithAnimationsOffIsReduced) {
  const std::unique_ptr<MotionWatch> watch =
      install_motion_watch(std::make_unique<AnimationSetting>(with_schema(kAnimationsOff)));
  EXPECT_TRUE(reduced_motion());
  // The marker outlives the watch, as the end of the previous test shows, so it is put back to
  // full motion for the tests after this one.
  set_reduced_motion(false);
}

}  // namespace
}  // namespace th
