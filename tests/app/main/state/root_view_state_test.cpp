/*
 * Tests the pure view-state logic behind the main window with no Qt involved. The Recorder hands
 * RootViewState a set of effect callbacks that log each call by name, so a test can check both the
 * mode a call sequence reaches and the exact order of side effects it fires. The free helpers are
 * tested on their own: needs_setup, change_notice_of, join_notices, centred_bounds,
 * unavailable_lines and WindowOptions. A Recorder must outlive the state built from its effects,
 * because every callback captures it by pointer.
 */
#include "app/main/state/root_view_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace th {
namespace {

// Records every effect of the machine by name.
struct Recorder {
  // Names in the order the machine fired them; tests clear it between steps to check only what
  // follows.
  std::vector<std::string> calls;
  RootViewState::Effects effects() {
    // note(name) returns a nullary callback that appends name, for the effects that carry no
    // argument.
    auto note = [this](const char* name) { return [this, name] { calls.emplace_back(name); }; };
    RootViewState::Effects e;
    e.start_workers = note("start_workers");
    e.set_page_syncing = note("set_page_syncing");
    e.request_account_refresh = note("request_account_refresh");
    // Effects that take an argument log it as a suffix, so a test can tell on from off and see
    // which puuid was settled.
    e.set_open_recap_at_match_end = [this](bool on) {
      calls.push_back(on ? "open_recap:on" : "open_recap:off");
    };
    e.settle_account_selection = [this](const std::string& p) { calls.push_back("settle:" + p); };
    e.settings_shown = note("settings_shown");
    e.settings_hidden = note("settings_hidden");
    e.hold_page_motion = note("hold_page_motion");
    e.release_page_motion = note("release_page_motion");
    e.show_without_activation = [this](bool raise) {
      calls.push_back(raise ? "show_inactive:raise" : "show_inactive");
    };
    e.redraw = note("redraw");
    return e;
  }
  // Exact-match count: "show_inactive" does not match "show_inactive:raise", so a test that wants
  // either spelling must add both counts.
  int count(const std::string& name) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
  }
};

TEST(NeedsSetup, KeyOrAccount) {
  std::vector<AccountRow> one{AccountRow{"puuid", "Ada", "EUW"}};
  std::vector<AccountRow> none;
  CoreResult<std::vector<AccountRow>> failed = err(CoreError::storage("locked"));
  EXPECT_TRUE(needs_setup("", none));
  EXPECT_TRUE(needs_setup("", failed));  // a listing that failed counts as no account
  EXPECT_FALSE(needs_setup("", one));
  EXPECT_FALSE(needs_setup("RGAPI-key", none));
  EXPECT_FALSE(needs_setup("RGAPI-key", failed));
}

TEST(RootView, SetupIsLeftOnceByASavedKeyAndNeverEnteredAgain) {
  Recorder r;
  // The second constructor flag is the started-at-logon flag (see the logon test below); here it
  // is off.
  RootViewState state(/*needs_setup=*/true, false, r.effects());
  state.start();
  EXPECT_EQ(state.mode(), ViewMode::Setup);
  // start() in Setup leaves the workers stopped; only a saved key starts them.
  EXPECT_EQ(r.count("start_workers"), 0);
  // Settings is never entered from Setup; Back, too, is a page request there.
  state.open_settings();
  state.on_page_event(PageEvent::SettingsRequested);
  EXPECT_EQ(state.mode(), ViewMode::Setup);
  EXPECT_FALSE(state.settings_enabled());

  // Leaving Setup fires the worker start, page syncing and a redraw, then the same hide-settings
  // sequence a later return to the page uses.
  state.on_change_notice({ChangeNotice::Kind::KeySaved});
  EXPECT_EQ(state.mode(), ViewMode::Page);
  EXPECT_EQ(r.calls,
            (std::vector<std::string>{"start_workers", "set_page_syncing", "redraw",
                                      "settings_hidden", "release_page_motion", "redraw"}));

  // From now on Page <-> Settings; the workers never start again.
  r.calls.clear();
  state.open_settings();
  EXPECT_EQ(state.mode(), ViewMode::Settings);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"settings_shown", "hold_page_motion", "redraw"}));
  // A key saved from Settings refreshes the accounts instead of starting the workers, since they
  // already run.
  state.on_change_notice({ChangeNotice::Kind::KeySaved});
  EXPECT_EQ(state.mode(), ViewMode::Page);
  EXPECT_EQ(r.count("request_account_refresh"), 1);
  EXPECT_EQ(r.count("start_workers"), 0);
  state.open_settings();
  state.on_change_notice({ChangeNotice::Kind::Back});
  EXPECT_EQ(state.mode(), ViewMode::Page);
  EXPECT_TRUE(state.workers_started());
}

TEST(RootView, APageStartStartsTheWorkersOnce) {
  Recorder r;
  RootViewState state(/*needs_setup=*/false, false, r.effects());
  state.start();
  // The second start() is a no-op: start_workers is counted once.
  state.start();
  EXPECT_EQ(state.mode(), ViewMode::Page);
  EXPECT_EQ(r.count("start_workers"), 1);
  state.on_change_notice({ChangeNotice::Kind::KeySaved});
  EXPECT_EQ(r.count("start_workers"), 1);
  // With the workers already running, KeySaved only requests an account refresh.
  EXPECT_EQ(r.count("request_account_refresh"), 1);
}

TEST(RootView, RefreshNeedsPageOrSettingsAKeyAndAnIdlePage) {
  // Default-built Effects: this test only queries the enablement rules.
  RootViewState setup(true, false, {});
  RootViewState page(false, false, {});
  PageActivity idle;
  // The first argument says whether a key is present; the Setup mode blocks the refresh even with
  // a key and an idle page.
  EXPECT_FALSE(setup.refresh_enabled(true, idle));
  EXPECT_TRUE(page.refresh_enabled(true, idle));
  EXPECT_FALSE(page.refresh_enabled(false, idle));
  // Each PageActivity flag on its own makes the page busy and blocks the refresh.
  for (PageActivity busy : {PageActivity{true, false, false}, PageActivity{false, true, false},
                            PageActivity{false, false, true}}) {
    EXPECT_FALSE(page.refresh_enabled(true, busy));
  }
  // Settings keeps the refresh available but disables its own button and the update button.
  page.open_settings();
  EXPECT_TRUE(page.refresh_enabled(true, idle));
  EXPECT_FALSE(page.settings_enabled());
  EXPECT_FALSE(page.update_enabled());
}

TEST(RootView, NoticesAndPageEvents) {
  Recorder r;
  RootViewState state(false, false, r.effects());
  // UpdateReady only redraws; the recap notice passes its flag on, and AccountDeleted passes its
  // puuid to the settle effect.
  state.on_change_notice({ChangeNotice::Kind::UpdateReady});
  state.on_change_notice({ChangeNotice::Kind::OpenRecapAtMatchEnd, false});
  state.on_change_notice({ChangeNotice::Kind::AccountDeleted, false, "puuid-9"});
  EXPECT_EQ(r.calls, (std::vector<std::string>{"redraw", "open_recap:off", "settle:puuid-9"}));

  // Every listed page event must bring Settings back to Page; only the game and champion-select
  // events also show the window without activating it.
  struct Case {
    PageEvent event;
    const char* effect;  // besides leaving the settings screen
  } cases[] = {
      {PageEvent::GameStarted, "show_inactive"},
      {PageEvent::ChampSelectHeld, "show_inactive:raise"},
      {PageEvent::ChampSelectReleased, nullptr},
      {PageEvent::RecapOpened, nullptr},
  };
  for (const Case& c : cases) {
    // Each case starts from Settings, so the return to Page is the effect under test.
    state.open_settings();
    r.calls.clear();
    state.on_page_event(c.event);
    EXPECT_EQ(state.mode(), ViewMode::Page) << static_cast<int>(c.event);
    EXPECT_EQ(r.count("show_inactive") + r.count("show_inactive:raise"), c.effect ? 1 : 0);
    if (c.effect) {
      // The show-without-activation call comes first, before the calls that hide the settings
      // screen.
      EXPECT_EQ(r.calls.front(), c.effect);
    }
  }
  // A preferences change maps to the recap notice; with default Preferences its flag is true.
  KeyFormEvent prefs{KeyFormEvent::PreferencesChanged{Preferences{}}};
  ChangeNotice notice = change_notice_of(prefs);
  EXPECT_EQ(notice.kind, ChangeNotice::Kind::OpenRecapAtMatchEnd);
  EXPECT_TRUE(notice.flag);
  EXPECT_EQ(change_notice_of(KeyFormEvent{KeyFormEvent::AccountDeleted{"p"}}).puuid, "p");
}

TEST(RootView, StartedAtLogonTheBodyWaitsForTheDeferredUpdate) {
  Recorder r;
  RootViewState state(false, true, r.effects());
  EXPECT_TRUE(state.started_at_logon());
  // Clearing twice redraws once: only the change from set to cleared redraws.
  state.clear_started_at_logon();
  state.clear_started_at_logon();
  EXPECT_FALSE(state.started_at_logon());
  EXPECT_EQ(r.count("redraw"), 1);
}

// The body is built after the first frame: the page from then on, the settings view once it has
// been shown (the key screen shows it from the start). Once built, both stay built.
TEST(RootView, TheBodyIsBuiltAfterTheFirstFrameTheSettingsViewWhenFirstShown) {
  struct Case {
    bool needs_setup;
    bool settings_built_after_first_frame;
  };
  // In Setup the key screen is the settings view, so it is built with the first frame; from a
  // normal start it waits until first shown.
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.needs_setup ? "key screen" : "page");
    Recorder r;
    RootViewState state(c.needs_setup, false, r.effects());
    EXPECT_FALSE(state.page_built());
    EXPECT_FALSE(state.settings_view_built());
    state.on_first_frame();
    // A repeated first-frame call does nothing more: one redraw in all.
    state.on_first_frame();
    EXPECT_EQ(r.count("redraw"), 1);
    EXPECT_TRUE(state.page_built());
    EXPECT_EQ(state.settings_view_built(), c.settings_built_after_first_frame);
    // open_settings is ignored in Setup, so the key screen is left first.
    if (c.needs_setup) state.on_change_notice({ChangeNotice::Kind::KeySaved});
    state.open_settings();
    EXPECT_TRUE(state.settings_view_built());
    state.show_page();
    EXPECT_TRUE(state.settings_view_built());
    EXPECT_TRUE(state.page_built());
  }
  // Settings opened before the first frame: built with the first frame.
  Recorder r;
  RootViewState state(false, false, r.effects());
  // Settings is the mode before any frame, but nothing is built until the first frame.
  state.open_settings();
  EXPECT_FALSE(state.settings_view_built());
  state.on_first_frame();
  EXPECT_TRUE(state.settings_view_built());
}
TEST(Launch, NoticesBoundsAndFailureLines) {
  EXPECT_EQ(join_notices("Mise à jour", "Table des Saisons invalide : x"),
            std::optional<std::string>("Mise à jour\nTable des Saisons invalide : x"));
  EXPECT_EQ(join_notices("A", std::nullopt), std::optional<std::string>("A"));
  EXPECT_EQ(join_notices(std::nullopt, "B"), std::optional<std::string>("B"));
  EXPECT_EQ(join_notices(std::nullopt, std::nullopt), std::nullopt);
  // Bounds are x, y, width, height: a 1280x860 window on a 1920x1080 screen sits at
  // ((1920-1280)/2, (1080-860)/2) = (320, 110); on a 1280x1024 screen at x 1920 it sits at
  // (1920+0, (1024-860)/2) = (1920, 82).
  EXPECT_EQ(centred_bounds({0, 0, 1920, 1080}), (Bounds{320, 110, 1280, 860}));
  EXPECT_EQ(centred_bounds({1920, 0, 1280, 1024}), (Bounds{1920, 82, 1280, 860}));
  // The optional extra line is appended after the given lines, or left out when absent.
  EXPECT_EQ(unavailable_lines({"a", "b"}, std::string("c")),
            (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(unavailable_lines({"a"}, std::nullopt), (std::vector<std::string>{"a"}));
  // A window opened at logon is neither shown nor focused.
  WindowOptions logon{true};
  EXPECT_FALSE(logon.show_on_open());
  EXPECT_FALSE(logon.focus_on_open());
}

}  // namespace
}  // namespace th
