// Every screen of the program at 380, 480, 720, 1000 and 1400 px of width, light and dark: the
// real program against the fakes, with a history of three seasons imported from the Riot fake, a
// followed account added through the friend form and the champion art of the champion data
// fake. Each screen is written as a PNG into the build folder and checked through the test
// driver: images loaded and cards showing art, lists drawing their rows, texts inside their
// boxes and nothing cut by a clip, raised cards drawn over their own grid's card, rows whose
// parts all lie inside the row and its pane, every column of the champion table inside the
// table (or inside what it scrolls sideways), and the narrow matches screen holding the recap
// and the list. Each picture is taken with the pointer off the window and the page at rest.

#include <array>
#include <optional>

#include "tests/program/program_fixture.h"

namespace th::program {
namespace {

// From the window's smallest width up.
constexpr std::array<int, 5> kWidths = {380, 480, 720, 1000, 1400};
constexpr int kHeight = 900;
// Layouts round to whole pixels.
constexpr double kSlackPx = 1.5;

constexpr char kFriend[] = "puuid-ami";
constexpr char kFriendName[] = "Ami";

// Checks that fail on this code, each "screen check" (the screen as the PNG names it, without
// the theme and width) or "screen-width check" for one width, with the fault they show. A listed
// check may fail; once it passes everywhere the line goes.
const std::map<std::string, std::string>& known_faults() {
  static const std::map<std::string, std::string> known = {};
  return known;
}

// The line of the known faults that covers a check of a screen at a width, if any.
std::optional<std::string> known_key(const std::string& screen, int width,
                                     const std::string& check) {
  for (const std::string& key :
       {screen + " " + check, screen + "-" + std::to_string(width) + " " + check}) {
    if (known_faults().count(key)) return key;
  }
  return std::nullopt;
}

// Faults of the "texts" check the screens show by design, each a text a fault holds and why it is
// kept: they are dropped from that check's answers.
const std::vector<std::pair<std::string, std::string>>& by_design() {
  static const std::vector<std::pair<std::string, std::string>> kept = {};
  return kept;
}

// The rows whose parts must all lie inside the row and inside the pane that shows it, by the
// start of their object names.
constexpr std::array<const char*, 5> kRows = {"recap-player-", "damage-group-", "death-effect-",
                                              "statistics-header", "statistics-selects"};

// The answer of a check without the faults kept by design ("ok" when none is left).
std::string without_kept(const std::string& answer) {
  const std::string prefix = "faults ";
  if (answer.rfind(prefix, 0) != 0) return answer;
  std::vector<std::string> left;
  const std::string list = answer.substr(prefix.size());
  for (size_t at = 0; at <= list.size();) {
    size_t end = list.find(" | ", at);
    if (end == std::string::npos) end = list.size();
    const std::string fault = list.substr(at, end - at);
    const bool kept = std::any_of(by_design().begin(), by_design().end(), [&](const auto& k) {
      return fault.find(k.first) != std::string::npos;
    });
    if (!kept) left.push_back(fault);
    at = end + 3;
  }
  if (left.empty()) return "ok";
  std::string out = prefix;
  for (size_t i = 0; i < left.size(); ++i) out += (i ? " | " : "") + left[i];
  return out;
}

// The champions of the data service: the fake's own five, then made-up ones, so that the
// champion select's other champions fill several rows.
std::vector<fakes::FakeChampion> champions() {
  std::vector<fakes::FakeChampion> out = fakes::FakeChampionData::default_champions();
  const char* const first[] = {"Ka", "Lor", "Mi", "Zen", "Tha", "Ru", "Vel", "Or"};
  const char* const second[] = {"rin", "tamos", "vex", "lia", "dor", "shan", "nix"};
  int id = 300;
  for (const char* a : first) {
    for (const char* b : second) {
      const std::string key = std::string(a) + b;
      out.push_back({key, key, std::to_string(id++)});
    }
  }
  return out;
}

// An Arena game of 8 teams of two, the account in team `subteam` at `placement`, its teammate
// (the followed account when `with_friend`) beside it; every other player with a champion of
// the list.
std::string arena_match(const std::string& match_id, int64_t start_ms, uint32_t placement,
                        const fakes::FakeChampion& champion, size_t seed, bool with_friend) {
  const auto all = champions();
  nlohmann::json participants = nlohmann::json::array();
  int id = 1;
  for (uint32_t team = 1; team <= 8; ++team) {
    // The account's team takes the account's placement; the others fill the other places.
    const uint32_t place = team == 1 ? placement : (team <= placement ? team - 1 : team);
    for (int seat = 0; seat < 2; ++seat, ++id) {
      const bool me = team == 1 && seat == 0;
      const bool buddy = team == 1 && seat == 1 && with_friend;
      const auto& c = me ? champion : all[(seed * 7 + static_cast<size_t>(id) * 5) % all.size()];
      nlohmann::json p = {
          {"participantId", id},
          {"puuid", me      ? kMe
                    : buddy ? kFriend
                            : fill("puuid-{}-{}", match_id, id)},
          {"riotIdGameName", me      ? kGameName
                             : buddy ? kFriendName
                                     : fill("Joueur{}", id)},
          {"riotIdTagline", "EUW"},
          {"championId", std::stoi(c.id)},
          {"championName", c.key},
          {"playerSubteamId", team},
          {"subteamPlacement", place},
          {"placement", place},
          {"win", place <= 4},
          {"champLevel", 12 + (id % 6)},
          {"kills", (seed + id) % 9},
          {"deaths", (seed + 2 * id) % 7},
          {"assists", (seed + 3 * id) % 11},
          {"goldEarned", 9000 + 137 * id},
          {"goldSpent", 8000 + 121 * id},
          {"totalDamageDealtToChampions", 14000 + 911 * ((seed + id) % 17)},
          {"physicalDamageDealtToChampions", 6000 + 401 * ((seed + id) % 13)},
          {"magicDamageDealtToChampions", 5000 + 307 * ((seed + id) % 11)},
          {"trueDamageDealtToChampions", 800 + 53 * (id % 7)},
          {"totalDamageTaken", 12000 + 733 * (id % 9)},
          {"physicalDamageTaken", 6000 + 211 * (id % 5)},
          {"magicDamageTaken", 4000 + 199 * (id % 7)},
          {"trueDamageTaken", 500 + 31 * (id % 3)},
          {"damageSelfMitigated", 7000 + 97 * id},
          {"totalHealsOnTeammates", 300 * (id % 4)},
          {"totalDamageShieldedOnTeammates", 250 * (id % 3)},
          {"timeCCingOthers", id % 20},
          {"totalTimeCCDealt", 3 * (id % 30)},
      };
      for (int slot = 0; slot < 7; ++slot) {
        p[fill("item{}", slot)] = slot < 5 ? 1001 + (id + slot) % 12 : 0;
      }
      for (int slot = 1; slot <= 6; ++slot) {
        p[fill("playerAugment{}", slot)] = slot <= 4 ? 1 + (id + slot) % 12 : 0;
      }
      participants.push_back(std::move(p));
    }
  }
  return nlohmann::json{{"metadata", {{"dataVersion", "2"}, {"matchId", match_id}}},
                        {"info",
                         {{"gameCreation", start_ms - 30'000},
                          {"gameStartTimestamp", start_ms},
                          {"gameDuration", 1380 + seed % 400},
                          {"gameMode", "CHERRY"},
                          {"gameVersion", "15.2.123.4567"},
                          {"queueId", 1750},
                          {"participants", participants}}}}
      .dump();
}

// The outcome of one check of one screen.
struct Outcome {
  std::string screen;  // "<screen>-<theme>-<width>"
  std::string check;
  std::string answer;
};

class Screens : public ProgramTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    dragon_.set_champions("15.2.1", champions());
    dragon_.set_champions("15.1.1", champions());
    fakes::serve_items(dragon_, "15.2.1", fakes::FakeGameFiles::sample_items(12));
    mirror_.set_augments("15.2", fakes::FakeGameFiles::sample_augments(12));
    riot_.add_account(kFriend, kFriendName, kTag);
    riot_.set_active_region(kFriend, "euw1");
    riot_.set_masteries("euw1", kFriend, R"([{"championId":266,"championPoints":500}])");
    fs::create_directories(TH_SCREENS_DIR);
  }

  std::string theme() const { return GetParam(); }

  // The history: games in each of the three seasons (the last one the current), the followed
  // account beside the account in the latest few; the number of the account's games.
  int serve_history() {
    const auto all = champions();
    const int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    // Days before now of each season's games: 2025, then 2026's first season, then the current.
    const std::vector<std::pair<int64_t, int>> seasons = {
        {now_ms - 500LL * 86'400'000, 26}, {now_ms - 280LL * 86'400'000, 26}, {now_ms, 26}};
    int n = 0;
    for (const auto& [end_ms, count] : seasons) {
      for (int i = 0; i < count; ++i, ++n) {
        const int64_t start_ms = end_ms - (count - i) * 9LL * 3'600'000;
        const std::string id = fill("EUW1_71000{:05}", n);
        const bool with_friend = n >= 74;
        fakes::FakeMatch m;
        m.id = id;
        // The first places spread over the champions, a few champions often played.
        const auto& champion = all[(n * 3) % 23];
        m.payload = arena_match(id, start_ms, 1 + (n * 5) % 8, champion, n, with_friend);
        m.puuids = {kMe};
        if (with_friend) m.puuids.push_back(kFriend);
        m.start_time_s = start_ms / 1000;
        riot_.add_match("europe", std::move(m));
      }
    }
    return n;
  }

  // The checks of a screen: the driver's on every screen, the champion table's columns on the
  // statistics.
  static std::vector<std::string> checks_of(const std::string& screen) {
    std::vector<std::string> checks = {"images", "lists", "texts", "lifts", "rows"};
    if (screen.rfind("statistics", 0) == 0) checks.push_back("columns");
    return checks;
  }

  // The answer of one check: "ok", or "faults " and the faults separated by " | ".
  static std::string check(Driver& driver, const std::string& name) {
    if (name == "texts") return without_kept(driver.ask("texts"));
    // Checks made of several requests, each "ok <items seen>" without a fault.
    std::vector<std::pair<std::string, bool>> requests;  // and whether it must see an item
    if (name == "rows") {
      for (const char* row : kRows) requests.emplace_back(std::string("row-ends ") + row, false);
    } else if (name == "columns") {
      requests = {{"inside champion-table header-", true}, {"inside champion-table column-", true}};
    } else {
      return driver.ask(name);
    }
    std::string faults;
    for (const auto& [request, must_see] : requests) {
      const std::string answer = driver.ask(request);
      std::string fault;
      if (answer.rfind("faults ", 0) == 0) {
        fault = answer.substr(7);
      } else if (answer.rfind("ok ", 0) != 0 || (must_see && answer == "ok 0")) {
        fault = request + ": " + answer;
      }
      if (!fault.empty()) faults += (faults.empty() ? "" : " | ") + fault;
    }
    return faults.empty() ? "ok" : "faults " + faults;
  }

  // Waits until the window shows what it is asked for and settles: no image loading, then the
  // checks pass; a check known to fail is taken once its answer holds for a moment.
  std::vector<std::string> settled_checks(Driver& driver, const std::string& screen, int width) {
    const std::vector<std::string> checks = checks_of(screen);
    std::vector<std::string> answers(checks.size());
    eventually([&] { return driver.ask("loading") == "ok 0"; }, 20s);
    const bool known = std::any_of(checks.begin(), checks.end(), [&](const std::string& c) {
      return known_key(screen, width, c).has_value();
    });
    int steady = 0;
    eventually(
        [&] {
          bool all_ok = true, same = true;
          for (size_t i = 0; i < checks.size(); ++i) {
            const std::string answer = check(driver, checks[i]);
            same = same && answer == answers[i];
            answers[i] = answer;
            all_ok = all_ok && answer == "ok";
          }
          // Art that started decoding after the checks passed (rows that came into view late)
          // would be missing from the picture: nothing may be loading either.
          all_ok = all_ok && driver.ask("loading") == "ok 0";
          steady = same ? steady + 1 : 0;
          if (!all_ok) std::this_thread::sleep_for(200ms);
          // Clean twice in a row, so that the picture is of a screen that stays as checked.
          // Faults that hold while nothing changes: a moment for known ones, 5 s for others.
          return (all_ok && steady >= 1) || steady >= (known ? 4 : 20);
        },
        20s);
    return answers;
  }

  // Settles, checks and grabs the screen at the window's present size as
  // "<screen>-<theme>-<width>.png".
  void shoot(Driver& driver, const std::string& screen, int width) {
    const std::vector<std::string> checks = checks_of(screen);
    // The pointer leaves the window: no hover, tooltip or lift stays from the last click, and no
    // card rises under it as the window's items move. The picture is of a page at rest.
    EXPECT_EQ(driver.ask("away"), "ok");
    still(driver, screen, width);
    // A banner's splash comes in and fades in on its own time: the PNG waits a moment for it
    // (a banner may also have no splash to show).
    static const std::map<std::string, std::string> banners = {
        {"home", "home-page/home-banner"},
        {"matches", "matches-page/home-banner"},
        {"matches-list", "matches-page/home-banner"},
        {"champ-select", "champ-select-page/home-banner"},
        {"in-game", "in-game-page/home-banner"}};
    if (const auto banner = banners.find(screen); banner != banners.end()) {
      eventually(
          [&] {
            return driver.get(banner->second, "art.shown") == "ok true" &&
                   driver.get(banner->second, "art.fading") != "ok true";
          },
          5s);
    }
    const auto answers = settled_checks(driver, screen, width);
    for (size_t i = 0; i < checks.size(); ++i) {
      outcomes_.push_back({fill("{}-{}-{}", screen, theme(), width), checks[i], answers[i]});
    }
    still(driver, screen, width);
    const fs::path png = fs::path(TH_SCREENS_DIR) / fill("{}-{}-{}.png", screen, theme(), width);
    std::cout << "[shot] " << png.filename().string() << " after "
              << std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - began_).count()
              << " s\n";
    EXPECT_EQ(driver.ask("grab " + png.string()), "ok") << png;
  }

  // Waits until nothing of the page moves: no lift or hover track running, no page fade, no
  // deal or exit (the key and start-up failure windows have no page). Recorded as a check.
  void still(Driver& driver, const std::string& screen, int width) {
    std::string moving;
    const bool rests = eventually(
        [&] {
          moving = driver.get("page-view", "host.moving");
          return moving != "ok true";
        },
        20s);
    record(screen, width, "still", rests, "the page still moves: " + moving);
  }

  // A check the test makes itself (a pane's content, a width), recorded as the driver's are.
  void record(const std::string& screen, int width, const std::string& check, bool ok,
              const std::string& detail) {
    outcomes_.push_back(
        {fill("{}-{}-{}", screen, theme(), width), check, ok ? "ok" : "faults " + detail});
  }

  // A number property of an item; -1 when it cannot be read.
  static double number_of(Driver& driver, const std::string& name, const std::string& property) {
    const std::string answer = driver.get(name, property);
    if (answer.rfind("ok ", 0) != 0) return -1;
    try {
      return std::stod(answer.substr(3));
    } catch (const std::exception&) {
      return -1;
    }
  }

  bool resize(Driver& driver, int width) {
    if (driver.ask(fill("resize {} {}", width, kHeight)) != "ok") return false;
    return driver.answers("window width", fill("ok {}", width));
  }

  // The outcomes against the list of known faults: an unlisted fault fails the test; a listed
  // check that passes everywhere is reported, so that its line can go.
  void judge() {
    std::map<std::string, bool> known_seen;
    for (const auto& outcome : outcomes_) {
      const std::string screen = outcome.screen.substr(0, outcome.screen.find('-' + theme()));
      const int width = std::stoi(outcome.screen.substr(outcome.screen.rfind('-') + 1));
      const auto key = known_key(screen, width, outcome.check);
      if (outcome.answer == "ok") continue;
      if (key) {
        known_seen[*key] = true;
        std::cout << "[known fault] " << outcome.screen << " " << outcome.check << ": "
                  << outcome.answer.substr(0, 600) << '\n';
        continue;
      }
      ADD_FAILURE() << outcome.screen << " " << outcome.check << ": " << outcome.answer;
    }
    for (const auto& [key, why] : known_faults()) {
      if (!known_seen.count(key)) std::cout << "[known fault now passes] " << key << '\n';
    }
  }

  std::vector<Outcome> outcomes_;
  Clock::time_point began_ = Clock::now();
};

TEST_P(Screens, EveryScreenAtEveryWidth) {
  const int history = serve_history();
  sign_in();
  league_->start();
  write_config(
      fill("riot_id = \"\"\nclose_to_tray = false\ntheme = \"{}\"\n"
           "open_recap_at_match_end = false\n",
           theme()));
  ASSERT_TRUE(start().started());
  Driver driver(driver_socket());

  // The key screen of the first run.
  ASSERT_TRUE(driver.answers("get settings-view visible", "ok true"));
  // Widest first: the page then opens at the narrowest width, as on a small screen.
  for (auto width = kWidths.rbegin(); width != kWidths.rend(); ++width) {
    ASSERT_TRUE(resize(driver, *width));
    shoot(driver, "key", *width);
  }
  ASSERT_EQ(driver.ask(std::string("type key-input ") + fakes::FakeRiotServer::kApiKey), "ok");
  ASSERT_EQ(driver.ask("click save"), "ok");
  ASSERT_TRUE(driver.answers("get page visible", "ok true")) << driver.get("key-message", "text");

  // The history imported through Riot's fake.
  ASSERT_TRUE(eventually_stored(kMe, static_cast<std::size_t>(history)))
      << value("SELECT count(*) FROM matches");

  std::cout << "[imported] after "
            << std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - began_).count()
            << " s\n";
  // The followed account, through the friend form.
  ASSERT_EQ(driver.ask("click account"), "ok");
  ASSERT_TRUE(driver.answers("click account-item-+", "ok"));
  ASSERT_TRUE(driver.answers("get riot-id-input visible", "ok true"));
  ASSERT_EQ(driver.ask(fill("type riot-id-input {}#{}", kFriendName, kTag)), "ok");
  ASSERT_EQ(driver.ask("key riot-id-input return"), "ok");
  ASSERT_TRUE(eventually_stored(kFriend, 4)) << driver.get("friend-error", "text");
  ASSERT_TRUE(driver.answers("get friend-form-slot visible", "ok false"));
  std::cout << "[followed] after "
            << std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - began_).count()
            << " s\n";
  // Back to the account's own challenge.
  ASSERT_EQ(driver.ask("click account"), "ok");
  ASSERT_TRUE(driver.answers(fill("click account-item-{}", kMe), "ok"));
  ASSERT_TRUE(driver.answers("get page-view host.home.body", "ok 2"))
      << driver.get("page-view", "host.home.notice");

  // The home page and the statistics. The champion art job caches every card before the first
  // splash, and the banner learns of the splash of the last game's champion with the statistics
  // that follow: the home page is pictured once its banner has it. The job runs below normal
  // priority, as long as a busy machine makes it: the wait fails only when it stops caching.
  ASSERT_TRUE(eventually_while_progressing(
      [&] { return driver.get("home-page/home-banner", "art.shown") == "ok true"; },
      [&] { return art_files(); }, 120s))
      << "the home banner's splash never came; art files: " << art_files();
  for (const int width : kWidths) {
    ASSERT_TRUE(resize(driver, width));
    ASSERT_TRUE(driver.answers("get home-page visible", "ok true"));
    shoot(driver, "home", width);
  }
  ASSERT_TRUE(driver.answers("click statistics-link", "ok"));
  ASSERT_TRUE(driver.answers("get statistics-page visible", "ok true"));
  for (const int width : kWidths) {
    ASSERT_TRUE(resize(driver, width));
    shoot(driver, "statistics", width);
    // A window too low for the page puts the champion table below: pictured scrolled down.
    const double content = number_of(driver, "statistics-scroller", "contentHeight");
    const double height = number_of(driver, "statistics-scroller", "height");
    if (content > height + 1) {
      ASSERT_EQ(driver.ask(fill("set statistics-scroller contentY {}",
                                static_cast<int>(content - height))),
                "ok");
      shoot(driver, "statistics-table", width);
      ASSERT_EQ(driver.ask("set statistics-scroller contentY 0"), "ok");
    }
  }

  // The matches, first opened narrow: the recap of the selected match, its own player's
  // details open; below 900 px the list behind its toggle.
  ASSERT_TRUE(resize(driver, kWidths.front()));
  ASSERT_EQ(driver.ask("click tab-matches"), "ok");
  ASSERT_TRUE(driver.answers("get matches-page visible", "ok true"));
  ASSERT_TRUE(driver.answers("get page-view host.matches.detailKind", "ok recap"));
  for (const int width : kWidths) {
    ASSERT_TRUE(resize(driver, width));
    const bool narrow = width < 900;
    ASSERT_TRUE(driver.answers("get matches-narrow visible", narrow ? "ok true" : "ok false"));
    // The own player's details, opened once the recap shows.
    for (int i = 0; i < 16; ++i) {
      if (driver.get(fill("recap-frame-{}/riot-id", i), "text") != "ok Moi#EUW") continue;
      if (driver.get("player-details", "visible") != "ok true") {
        EXPECT_EQ(driver.ask(fill("click recap-frame-{}/recap-player-{}", i, i)), "ok");
      }
      break;
    }
    // The narrow layout: the pane under the toggle spans the screen and holds the recap; the
    // list opened over it is as wide as in the wide layout (or the whole pane) and shows rows.
    const std::string detail = "matches-narrow/matches-detail-pane";
    const std::string list = "matches-narrow/matches-list-pane";
    if (narrow) {
      const bool holds = eventually(
          [&] {
            const double screen_width = number_of(driver, "matches", "width");
            const std::string a = driver.ask("holds " + detail);
            return a.rfind("ok ", 0) == 0 && std::stoi(a.substr(3)) >= 30 &&
                   number_of(driver, detail, "width") + 24 >= screen_width;
          },
          known_faults().count("matches pane") ? 3s : 20s);
      record("matches", width, "pane", holds,
             fill("the detail pane under the toggle, {} px wide in a screen of {}, holds {}",
                  number_of(driver, detail, "width"), number_of(driver, "matches", "width"),
                  driver.ask("holds " + detail)));
    }
    shoot(driver, "matches", width);
    if (narrow) {
      ASSERT_EQ(driver.ask("click matches-list-toggle"), "ok");
      ASSERT_TRUE(driver.answers("get " + list + " visible", "ok true"));
      const double screen_width = number_of(driver, "matches", "width");
      const double list_width = number_of(driver, list, "width");
      const double rows_height = number_of(driver, list + "/match-list", "height");
      record("matches-list", width, "pane",
             list_width + kSlackPx >= std::min(320.0, screen_width - 24) && rows_height >= 52,
             fill("the list pane is {} px wide in a screen of {}, its rows {} px tall", list_width,
                  screen_width, rows_height));
      shoot(driver, "matches-list", width);
      ASSERT_EQ(driver.ask("click matches-list-toggle"), "ok");
      ASSERT_TRUE(driver.answers("get " + list + " visible", "missing"));
    }
  }

  // The champion select: the hand of three favourites, the other champions open and scrolled.
  const auto all = champions();
  std::string pickable = "[";
  for (size_t i = 0; i < all.size(); ++i) pickable += (i ? "," : "") + all[i].id;
  pickable += "]";
  ASSERT_TRUE(resize(driver, 720));
  serve_champ_select(*league_, champ_select_session(103, 0), pickable, "[145,266,20]");
  league_->set_json(kGameflowPath, gameflow_champ_select());
  league_->push_event(kGameflowEvent, gameflow_champ_select());
  ASSERT_TRUE(driver.answers("get page-view host.shownKind", "ok 3"));
  ASSERT_TRUE(driver.answers("get page-view host.champSelect.dealing", "ok false"));
  ASSERT_TRUE(driver.answers("click others-toggle", "ok"));
  ASSERT_TRUE(driver.answers("get others visible", "ok true"));
  for (const int width : kWidths) {
    ASSERT_TRUE(resize(driver, width));
    ASSERT_EQ(driver.ask("set champ-select contentY 0"), "ok");
    shoot(driver, "champ-select", width);
    // Scrolled to the middle of the other champions.
    std::string content, height;
    ASSERT_TRUE(eventually([&] {
      content = driver.get("champ-select", "contentHeight");
      height = driver.get("champ-select", "height");
      return content.rfind("ok ", 0) == 0 && height.rfind("ok ", 0) == 0 &&
             std::stod(content.substr(3)) > std::stod(height.substr(3)) + 200;
    })) << content
        << " / " << height;
    const double middle = (std::stod(content.substr(3)) - std::stod(height.substr(3))) / 2;
    ASSERT_EQ(driver.ask(fill("set champ-select contentY {}", static_cast<int>(middle))), "ok");
    shoot(driver, "champ-select-scrolled", width);
  }

  // The game.
  league_->set_json(kGameflowPath, gameflow_playing("InProgress", 7'310'000'001, 103));
  league_->push_event(kGameflowEvent, gameflow_playing("InProgress", 7'310'000'001, 103));
  ASSERT_TRUE(driver.answers("get page-view host.shownKind", "ok 4"));
  ASSERT_TRUE(driver.answers("get page-view host.inGame.kind", "ok 2"));
  for (const int width : kWidths) {
    ASSERT_TRUE(resize(driver, width));
    shoot(driver, "in-game", width);
  }

  // The settings.
  ASSERT_TRUE(driver.answers("click settings", "ok"));
  ASSERT_TRUE(driver.answers("get settings-view visible", "ok true"));
  for (const int width : kWidths) {
    ASSERT_TRUE(resize(driver, width));
    shoot(driver, "settings", width);
  }
  // Every Riot request of the import and of the screens within Riot's first windows.
  EXPECT_LE(busiest(120s), 100u) << request_log();
  programs_.back()->kill();

  // The start-up failure window: a data folder whose database cannot be opened.
  const fs::path broken = root_ / "broken";
  write_file(broken / "tallyhorn" / "config.toml", fill("theme = \"{}\"\n", theme()));
  write_file(broken / "tallyhorn" / "tallyhorn.db", std::string(4096, 'x'));
  extra_env_["APPDATA"] = broken.string();
  ASSERT_TRUE(start().started());
  ASSERT_TRUE(driver.answers("get unavailable visible", "ok true"));
  for (const int width : kWidths) {
    ASSERT_TRUE(resize(driver, width));
    shoot(driver, "error", width);
  }

  judge();
}

INSTANTIATE_TEST_SUITE_P(Theme, Screens, ::testing::Values("light", "dark"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
}  // namespace th::program
