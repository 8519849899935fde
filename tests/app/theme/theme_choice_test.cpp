/*
 * Checks the theme rules that need no UI: the mode a preference and a desktop appearance give,
 * when a resolved font counts as the one asked for, which family headings use, and how
 * MotionMarker notifies its observers and ends subscriptions.
 */
#include "app/theme/theme_choice.h"

#include <gtest/gtest.h>

#include "app/theme/motion_marker.h"

namespace th {
namespace {

TEST(ThemeChoice, PreferenceAndDesktopAppearance) {
  struct Case {
    ThemePreference preference;
    Appearance desktop;
    ThemeMode mode;
  } cases[] = {
      {ThemePreference::System, Appearance::light, ThemeMode::light},
      {ThemePreference::System, Appearance::dark, ThemeMode::dark},
      {ThemePreference::Light, Appearance::dark, ThemeMode::light},
      {ThemePreference::Dark, Appearance::light, ThemeMode::dark},
  };
  for (const Case& c : cases) {
    // The enums are cast to int so a failing case prints its inputs.
    EXPECT_EQ(wanted_theme_mode(c.preference, c.desktop), c.mode)
        << static_cast<int>(c.preference) << " " << static_cast<int>(c.desktop);
  }
}

TEST(ThemeChoice, AFontIsUsableOnlyWhenItResolvesToWhatWasAsked) {
  // The resolved description must match the family, the weight and the third field exactly.
  FontDescription asked{"Unbounded", 600, false};
  EXPECT_TRUE(font_usable(asked, asked));
  EXPECT_FALSE(font_usable(asked, {"DejaVu Sans", 600, false}));  // fell back to another family
  EXPECT_FALSE(font_usable(asked, {"Unbounded", 400, false}));
  EXPECT_FALSE(font_usable(asked, {"Unbounded", 600, true}));
}

TEST(ThemeChoice, HeadingsFallBackToTheThemeFamilyWithoutTheDisplayFont) {
  EXPECT_EQ(display_font_family(DisplayFont{"Unbounded"}, "Kit Sans"), "Unbounded");
  EXPECT_EQ(display_font_family(std::nullopt, "Kit Sans"), "Kit Sans");
}

TEST(MotionMarker, NotifiesEveryLiveObserverOncePerSetting) {
  MotionMarker marker;
  int first = 0, second = 0;
  MotionMarker::Subscription a = marker.observe([&] { ++first; });
  MotionMarker::Subscription b;
  // b is declared before observe is assigned to it, so the lambda can capture it by reference and
  // reset it from inside.
  b = marker.observe([&] {
    ++second;
    b.reset();  // an observer may end its own subscription while it runs
  });
  notify_motion_changed(marker);
  // On this second notify, only the first observer is still subscribed, hence counts of 2 and 1.
  notify_motion_changed(marker);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
  a.reset();
  // After a.reset(), a third notify reaches no observer.
  notify_motion_changed(marker);
  EXPECT_EQ(first, 2);
}

TEST(MotionMarker, ASubscriptionMayOutliveItsMarker) {
  MotionMarker::Subscription kept;
  {
    MotionMarker marker;
    kept = marker.observe([] {});
  }
  kept.reset();  // nothing to end any more, and nothing breaks
}

}  // namespace
}  // namespace th
