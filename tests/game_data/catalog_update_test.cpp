/*
 * Tests the catalog update that fetches game data over HTTPS, builds a Stored catalog, writes it,
 * and then downloads item and augment icons into the same folder. The fixture runs two local
 * fakes, the service for versions, item data and item icons and the mirror for the augment list,
 * descriptions and augment icons, reached through a real HTTP agent. update_catalog first decides
 * whether the stored catalog for the newest version can be reused, otherwise builds and writes it,
 * then fetches the missing icons, calling the change callback after writes. The tests count
 * requests and callback calls to pin down that order and what each failure leaves on disk.
 */
#include "core/game_data/catalog_update.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/models/champion_list.h"
#include "core/riot/http_agent.h"
#include "core/splash/image.h"
#include "tests/fakes/champion_data/champion_data.h"
#include "tests/fakes/game_files/game_files.h"
#include "tests/fakes/tls/test_tls.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using fakes::FakeAugment;
using fakes::FakeChampionData;
using fakes::FakeGameFiles;
using fakes::FakeItem;
using models::catalog::Stored;

// The version every test targets and its major.minor form, which is the mirror's folder name for
// it.
constexpr char kVersion[] = "15.2.1";
constexpr char kFolder[] = "15.2";

class CatalogUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The agent trusts only the test root certificate and ignores proxy variables, so requests
    // reach the local fakes.
    HttpAgentSettings settings;
    settings.trusted_root_pem = fakes::test_pki().root_pem;
    settings.use_environment_proxy = false;
    fetch_ = std::make_unique<AgentCatalogFetch>(new_http_agent(std::move(settings)));
    sources_ = CatalogSources(service_.base_url(), mirror_.base_url());
    // The game-data folder is not created here, so the update must make it; removing the parent
    // clears everything.
    dir_ = fs::temp_directory_path() /
           ("th_catalog_update_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
           "game-data";
    fs::remove_all(dir_.parent_path());
    // The first listed version is the one the update targets.
    service_.set_versions({kVersion, "15.1.1"});
  }
  void TearDown() override { fs::remove_all(dir_.parent_path()); }

  // Items go to the service under the full version and augments to the mirror under its
  // major.minor folder, as the sources address them.
  void serve(const std::vector<FakeItem>& items, const std::vector<FakeAugment>& augments,
             const std::string& version = kVersion) {
    fakes::serve_items(service_, version, items);
    mirror_.set_augments(major_minor(version), augments);
  }

  // The callback counts change notifications in changes_.
  CoreResult<void> update() {
    return update_catalog(
        dir_, *fetch_, [this] { ++changes_; }, sources_);
  }

  // Records a failed expectation and returns an empty catalog when nothing readable is stored, so
  // later checks fail instead of crashing.
  Stored stored() const {
    std::optional<Stored> s = read_stored_catalog(dir_);
    EXPECT_TRUE(s.has_value());
    return s.value_or(Stored{});
  }
  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Decodes an icon file to read its size; a failure is recorded and gives 0 by 0.
  std::pair<uint32_t, uint32_t> icon_size(IconKind kind, uint32_t id) const {
    Result<Image, std::string> image = decode_image(contents(icon_path(dir_, kind, id)));
    EXPECT_TRUE(image.ok()) << icon_path(dir_, kind, id);
    if (!image.ok()) return {0, 0};
    return {image->width, image->height};
  }
  size_t icon_count(IconKind kind) const { return list_icon_ids(dir_, kind).size(); }
  // The mirror request path for an augment's icon under the given major.minor folder.
  std::string augment_icon(const FakeAugment& a, const std::string& folder = kFolder) const {
    return FakeGameFiles::icon_path_of(folder, a.icon_path);
  }
  void reset_requests() {
    service_.reset_requests();
    mirror_.reset_requests();
  }

  FakeChampionData service_;
  FakeGameFiles mirror_;
  std::unique_ptr<AgentCatalogFetch> fetch_;
  CatalogSources sources_;
  fs::path dir_;
  int changes_ = 0;
};

std::string message(const CoreResult<void>& r) {
  return r.ok() ? std::string("success") : core_error_message(r.error());
}

TEST_F(CatalogUpdateTest, FromNothingBuildsWritesAndCompletesTheIcons) {
  std::vector<FakeItem> items = FakeGameFiles::sample_items(8);
  items[6].image = "missing.png";  // answered 404 by the service: skipped
  std::vector<FakeAugment> augments = FakeGameFiles::sample_augments(6);
  serve(items, augments);
  // Clearing the reply makes the service answer 404 for that icon.
  service_.clear_reply(fakes::item_icon_path(kVersion, "missing.png"));
  // A body that is not a PNG is also skipped, so item 1008 gets no file while the update still
  // succeeds.
  service_.set_reply(fakes::item_icon_path(kVersion, items[7].image), 200, "GIF89a not a png");

  ASSERT_EQ(message(update()), "success");

  const Stored s = stored();
  EXPECT_EQ(s.version, kVersion);
  EXPECT_EQ(s.format, 1u);
  // A pass whose only failures are 404s and unusable bodies still marks the catalog complete.
  EXPECT_TRUE(s.icons_complete);
  ASSERT_EQ(s.items.size(), 8u);
  ASSERT_EQ(s.augments.size(), 6u);
  EXPECT_EQ(s.items[0].id, 1001u);
  EXPECT_EQ(s.items[0].icon, "1001.png");
  EXPECT_EQ(s.augments[1].icon, "ux/cherry/augments/icons/augment2_large.png");
  EXPECT_EQ(s.augments[1].rarity, "kPrismatic");
  EXPECT_EQ(s.augments[1].values.at("DamageAmp"), (std::vector<double>{0.1, 0.02}));
  EXPECT_FALSE(fs::exists(dir_ / "catalog.part"));

  // Every served PNG is on disk: small ones byte for byte, wide ones fitted into 64 px.
  EXPECT_EQ(list_icon_ids(dir_, IconKind::Items),
            (std::set<uint32_t>{1001, 1002, 1003, 1004, 1005, 1006}));
  EXPECT_EQ(icon_count(IconKind::Augments), 6u);
  EXPECT_EQ(contents(icon_path(dir_, IconKind::Items, 1001)), fakes::generated_png(32, 32, 1));
  EXPECT_EQ(icon_size(IconKind::Items, 1004), std::make_pair(64u, 32u));  // 128 x 64
  EXPECT_EQ(icon_size(IconKind::Augments, 3), std::make_pair(64u, 32u));  // 96 x 48
  EXPECT_EQ(icon_size(IconKind::Augments, 2), std::make_pair(32u, 32u));
  EXPECT_FALSE(fs::exists(icon_path(dir_, IconKind::Items, 1008)));

  // Once after the build, once at the end of the icon pass.
  EXPECT_EQ(changes_, 2);
  // Each source document and each icon is fetched exactly once.
  EXPECT_EQ(service_.request_count(FakeChampionData::versions_path()), 1u);
  EXPECT_EQ(service_.request_count(fakes::item_file_path(kVersion)), 1u);
  EXPECT_EQ(mirror_.request_count(FakeGameFiles::augment_list_path(kFolder)), 1u);
  EXPECT_EQ(mirror_.request_count(FakeGameFiles::descriptions_path(kFolder)), 1u);
  EXPECT_EQ(mirror_.request_count(augment_icon(augments[4])), 1u);

  // What the window gets from it.
  const Catalog c = load_catalog(dir_);
  const GameDataEntry item = describe_item(c, 1001);
  EXPECT_EQ(item.name, "Objet de test 1");
  ASSERT_NE(item.description, nullptr);
  // The item text is rendered from the built data, with its template turned into a question mark.
  EXPECT_EQ(*item.description, "10 PV\n\nPassif : Inflige ? dégâts.");
  EXPECT_EQ(item.icon, icon_path(dir_, IconKind::Items, 1001));
  const GameDataEntry augment = describe_augment(c, 2);
  ASSERT_NE(augment.description, nullptr);
  EXPECT_EQ(*augment.description, "Vous gagnez 2% de dégâts supplémentaires.\nDure 2,5 s.");
  EXPECT_TRUE(augment.icon.has_value());
}

// A complete stored catalog for the newest version is reused: only the versions list is fetched,
// with no source document, no icon, no write and no notification.
TEST_F(CatalogUpdateTest, ASecondRunReusesTheCatalogWithoutWritingIt) {
  serve(FakeGameFiles::sample_items(4), FakeGameFiles::sample_augments(3));
  ASSERT_EQ(message(update()), "success");
  const std::string before = contents(dir_ / "catalog.json");
  const fs::file_time_type written = fs::last_write_time(dir_ / "catalog.json");
  // An icon deleted meanwhile is not fetched again once the catalog is complete.
  fs::remove(icon_path(dir_, IconKind::Items, 1002));
  reset_requests();
  changes_ = 0;

  ASSERT_EQ(message(update()), "success");
  EXPECT_EQ(service_.requests(), std::vector<std::string>{FakeChampionData::versions_path()});
  EXPECT_EQ(mirror_.total_requests(), 0u);
  EXPECT_EQ(changes_, 0);
  EXPECT_EQ(contents(dir_ / "catalog.json"), before);
  // An unchanged write time shows the file was not rewritten, not merely rewritten with equal
  // bytes.
  EXPECT_EQ(fs::last_write_time(dir_ / "catalog.json"), written);
}

TEST_F(CatalogUpdateTest, AFailureMidwayLeavesTheCatalogIncompleteAndTheNextRunResumes) {
  // 10 item icons, then 150 augment icons; the 150th icon of the pass is rate limited.
  const std::vector<FakeAugment> augments = FakeGameFiles::sample_augments(150);
  serve(FakeGameFiles::sample_items(10), augments);
  const std::string stop = augment_icon(augments[139]);
  // A 429 with a retry delay stops the pass, yet the update still reports success.
  mirror_.fail(stop, 429, "7");

  ASSERT_EQ(message(update()), "success");
  EXPECT_FALSE(stored().icons_complete);
  EXPECT_EQ(icon_count(IconKind::Items), 10u);
  // The 139 augment icons fetched before the stop stay on disk.
  EXPECT_EQ(icon_count(IconKind::Augments), 139u);
  // After the build, after the 100th icon and once at the stop.
  EXPECT_EQ(changes_, 3);
  // Nothing after the stopped icon is asked for.
  EXPECT_EQ(mirror_.request_count(augment_icon(augments[140])), 0u);

  mirror_.clear_failure(stop);
  reset_requests();
  changes_ = 0;
  ASSERT_EQ(message(update()), "success");
  EXPECT_TRUE(stored().icons_complete);
  EXPECT_EQ(icon_count(IconKind::Augments), 150u);
  // One notification, at the end of the pass that completes the icons.
  EXPECT_EQ(changes_, 1);
  // The stored catalog was taken as it was: no source document, only the missing icons.
  EXPECT_EQ(service_.requests(), std::vector<std::string>{FakeChampionData::versions_path()});
  // 11 requests: the stopped icon and the ten after it; icons already on disk are not fetched
  // again.
  EXPECT_EQ(mirror_.total_requests(), 11u);
  EXPECT_EQ(mirror_.request_count(stop), 1u);
  EXPECT_EQ(mirror_.request_count(augment_icon(augments[0])), 0u);
}

// A 404 skips that icon and the pass goes on to completion; 500 or 403 on the first augment icon
// stops the pass, leaving no augment icon and an incomplete catalog, while the item icons fetched
// before it stay.
TEST_F(CatalogUpdateTest, AnyFailureOtherThanNotFoundStopsThePass) {
  const std::vector<FakeAugment> augments = FakeGameFiles::sample_augments(3);
  serve(FakeGameFiles::sample_items(3), augments);
  const std::pair<int, bool> cases[] = {{404, true}, {500, false}, {403, false}};
  for (const auto& [status, completes] : cases) {
    SCOPED_TRACE(status);
    // Each case starts from an empty folder so the full build and pass run again.
    fs::remove_all(dir_);
    mirror_.fail(augment_icon(augments[0]), status);
    ASSERT_EQ(message(update()), "success");
    EXPECT_EQ(stored().icons_complete, completes);
    EXPECT_EQ(icon_count(IconKind::Augments), completes ? 2u : 0u);
    EXPECT_EQ(icon_count(IconKind::Items), 3u);
  }
}

TEST_F(CatalogUpdateTest, AChangedIconTextRemovesTheOldFile) {
  std::vector<FakeAugment> augments = FakeGameFiles::sample_augments(3);
  serve(FakeGameFiles::sample_items(3), augments);
  ASSERT_EQ(message(update()), "success");
  ASSERT_EQ(icon_count(IconKind::Augments), 3u);

  // A new game version where augment 2 has a new icon (not served: 404) and augment 1 a new
  // size under the same path.
  service_.set_versions({"15.3.1", kVersion});
  // The new mixed-case path is stored lowercased, so it differs from the old stored path.
  augments[1].icon_path = std::string(fakes::kAssetsPrefix) + "UX/Cherry/Augments/Icons/New2.png";
  // Only the served width changes; the stored path stays equal, so the old file is kept and not
  // asked for.
  augments[0].icon_width = 128;
  serve(FakeGameFiles::sample_items(3), augments, "15.3.1");
  mirror_.fail(augment_icon(augments[1], "15.3"), 404);
  reset_requests();
  changes_ = 0;

  ASSERT_EQ(message(update()), "success");
  const Stored s = stored();
  EXPECT_EQ(s.version, "15.3.1");
  EXPECT_TRUE(s.icons_complete);
  EXPECT_EQ(s.augments[1].icon, "ux/cherry/augments/icons/new2.png");
  // Only the changed icon went away and was asked for again.
  EXPECT_EQ(list_icon_ids(dir_, IconKind::Augments), (std::set<uint32_t>{1, 3}));
  EXPECT_EQ(mirror_.request_count(augment_icon(augments[1], "15.3")), 1u);
  EXPECT_EQ(mirror_.request_count(augment_icon(augments[0], "15.3")), 0u);
  EXPECT_EQ(mirror_.request_count(augment_icon(augments[2], "15.3")), 0u);
  // Still 32 px: a refetched 128 px icon would have been shrunk to 64 wide.
  EXPECT_EQ(icon_size(IconKind::Augments, 1), std::make_pair(32u, 32u));
  EXPECT_EQ(icon_count(IconKind::Items), 3u);
  // Item icons whose names did not change are not fetched again.
  EXPECT_EQ(service_.request_count(fakes::item_icon_path("15.3.1", "1001.png")), 0u);
  EXPECT_EQ(changes_, 1);  // after the build; no icon was written
}

TEST_F(CatalogUpdateTest, TheReuseTestDecidesWhetherToRebuild) {
  serve(FakeGameFiles::sample_items(3), FakeGameFiles::sample_augments(3));
  // A stored catalog for the current version with 100 items, of which the first named_items have a
  // visible name; the rest use a space and a no-break space, which count as blank.
  auto named = [](size_t named_items) {
    Stored s;
    s.version = kVersion;
    s.format = 1;
    s.icons_complete = true;
    for (uint32_t i = 0; i < 100; ++i)
      s.items.push_back({i + 1, i < named_items ? "Objet" : " \u00a0", "", ""});
    s.augments.push_back({1, "A", "Augment", std::nullopt, "Texte", {}, ""});
    return s;
  };
  // Reuse needs format 1, the newest version, at least 90 of 100 items named and an augment with a
  // non-blank name and summary; breaking any one of these gives a rebuild.
  const std::pair<const char*, std::function<Stored()>> cases[] = {
      {"reused: 90 of 100 items named", [&] { return named(90); }},
      {"rebuilt: 89 of 100 items named", [&] { return named(89); }},
      {"rebuilt: format 2",
       [&] {
         Stored s = named(100);
         s.format = 2;
         return s;
       }},
      {"rebuilt: older version",
       [&] {
         Stored s = named(100);
         s.version = "15.1.1";
         return s;
       }},
      {"rebuilt: no augment summary",
       [&] {
         Stored s = named(100);
         s.augments[0].summary = "  \n";
         return s;
       }},
      {"rebuilt: no named augment",
       [&] {
         Stored s = named(100);
         s.augments[0].name = "";
         return s;
       }},
      {"rebuilt: no item",
       [&] {
         Stored s = named(100);
         s.items.clear();
         return s;
       }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(dir_);
    ASSERT_TRUE(write_catalog(dir_, make()).ok());
    reset_requests();
    ASSERT_EQ(message(update()), "success");
    // A rebuild shows as one augment-list request, and the rebuilt catalog holds the three served
    // items instead of the 100 written.
    const bool rebuilt = mirror_.request_count(FakeGameFiles::augment_list_path(kFolder)) == 1;
    EXPECT_EQ(rebuilt, std::string_view(name).starts_with("rebuilt")) << name;
    EXPECT_EQ(stored().items.size(), rebuilt ? 3u : 100u);
  }
}

TEST_F(CatalogUpdateTest, BuildFailuresLeaveTheFolderAsItWas) {
  const std::string list = FakeGameFiles::augment_list_path(kFolder);
  const std::string descriptions = FakeGameFiles::descriptions_path(kFolder);
  const std::string item_file = fakes::item_file_path(kVersion);
  // Most build messages carry this prefix; unreadable or empty version lists do not.
  const std::string wrapped = "Erreur Riot : Catalogue du jeu : ";
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::string expected;  // whole message, or its beginning when it ends with "…"
  };
  const Case cases[] = {
      {"augment list refused", [&] { mirror_.fail(list, 500); },
       wrapped + mirror_.base_url() + list + " : Erreur Riot : HTTP 500"},
      {"versions missing", [&] { service_.set_reply(FakeChampionData::versions_path(), 404); },
       wrapped + service_.base_url() + "/api/versions.json : Introuvable chez Riot."},
      {"versions unreadable",
       [&] { service_.set_reply(FakeChampionData::versions_path(), 200, "{\"v\":1}"); },
       "Erreur Riot : Versions illisibles : …"},
      {"no version", [&] { service_.set_reply(FakeChampionData::versions_path(), 200, "[]"); },
       "Erreur Riot : Aucune version de jeu publiée."},
      {"augment list not an array", [&] { mirror_.set_body(list, "{}"); },
       wrapped + "Améliorations illisibles : …"},
      {"no usable augment",
       [&] { mirror_.set_body(list, R"([{"id":12.0},{"id":-3},{"nameTRA":"x"},7])"); },
       wrapped + "Aucune amélioration dans les données de CommunityDragon."},
      {"augments not named",
       [&] { mirror_.set_body(list, R"([{"id":1,"nameTRA":"A"},{"id":2,"nameTRA":" "}])"); },
       wrapped + "Aucune amélioration nommée dans les données de CommunityDragon."},
      {"descriptions not JSON", [&] { mirror_.set_body(descriptions, "{\"augments\":"); },
       wrapped + "Descriptions illisibles : …"},
      {"no usable description",
       [&] {
         // A blank desc and an id given as a string both make a description unusable.
         mirror_.set_body(descriptions,
                          R"({"augments":[{"id":1,"desc":"  "},{"id":"2","desc":"x"}]})");
       },
       wrapped + "Aucune description d'amélioration dans les données de CommunityDragon."},
      {"descriptions of other augments",
       [&] { mirror_.set_body(descriptions, R"({"augments":[{"id":99,"desc":"Texte"}]})"); },
       wrapped + "Aucune description ne correspond aux améliorations de ce patch."},
      {"item file not JSON", [&] { service_.set_reply(item_file, 200, "<html>"); },
       wrapped + "Objets illisibles : …"},
      {"no usable item",
       [&] {
         // Keys that are not a decimal 32-bit id are skipped, leaving no item.
         service_.set_reply(item_file, 200,
                            R"({"data":{"abc":{"name":"A"},"-1":{"name":"B"},"4294967296":{}}})");
       },
       wrapped + "Aucun objet dans les données de Data Dragon."},
      {"items not named",
       [&] {
         service_.set_reply(item_file, 200, R"({"data":{"1":{"name":"A"},"2":{"name":""}}})");
       },
       wrapped + "Aucun objet nommé dans les données de Data Dragon."},
  };
  // Every case resets the fakes to a good state before adding its one fault.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    service_.set_versions({kVersion});
    service_.clear_reply(FakeChampionData::versions_path());
    mirror_.clear_failure(list);
    serve(FakeGameFiles::sample_items(3), FakeGameFiles::sample_augments(3));
    c.setup();
    changes_ = 0;
    const CoreResult<void> r = update();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, CoreError::Kind::Riot);
    EXPECT_EQ(r.error().riot.kind, RiotError::Kind::Other);
    const std::string text = core_error_message(r.error());
    // A message ending in the ellipsis has a tail from a parser, which is only checked to be
    // non-empty.
    if (c.expected.ends_with("…")) {
      const std::string head = c.expected.substr(0, c.expected.size() - std::string("…").size());
      EXPECT_TRUE(text.starts_with(head)) << text;
      EXPECT_GT(text.size(), head.size()) << text;
    } else {
      EXPECT_EQ(text, c.expected);
    }
    // A failed build never creates the folder and never notifies.
    EXPECT_FALSE(fs::exists(dir_));
    EXPECT_EQ(changes_, 0);
  }
}

TEST_F(CatalogUpdateTest, BuildReadsTheSourcesMemberByMember) {
  mirror_.set_body(FakeGameFiles::augment_list_path(kFolder), R"([
    {"id":12.0,"nameTRA":"Fraction"},
    {"id":-3,"nameTRA":"Négatif"},
    {"nameTRA":"Sans id"},
    {"id":5,"augmentNameId":"Cherry_First","nameTRA":"Premier","rarity":"kGold",
     "augmentLargeIconPath":"/lol-game-data/assets/UX/Cherry/Première.PNG"},
    {"id":5,"augmentNameId":"Cherry_Second","nameTRA":"Second","rarity":3,
     "augmentLargeIconPath":"/LOL-game-data/assets/UX/x.png"},
    {"id":6,"augmentNameId":7,"nameTRA":"Sixième","augmentLargeIconPath":"/lol-game-data/assets/"}
  ])");
  mirror_.set_body(FakeGameFiles::descriptions_path(kFolder), R"({"augments":[
    {"id":5,"desc":"Ancien"},
    {"id":5,"desc":"  Gagnez @A@ et @B@ ","dataValues":{"A":2,"B":[1,"x",2.5],"C":[],"D":"y"}},
    {"id":6,"desc":"Sixième texte","dataValues":[1]}
  ]})");
  service_.set_reply(fakes::item_file_path(kVersion), 200, R"({"type":"item","data":{
    "+42":{"name":"Plus","description":"D","image":{"full":"42.png"}},
    "abc":{"name":"Lettres"},"-1":{"name":"Moins"},"4294967296":{"name":"Trop"},
    "43":{"name":"Sans image","description":7},
    "4294967295":{"name":"Max","image":{"full":7}}
  }})");

  const CoreResult<Stored> built = build_catalog(*fetch_, kVersion, sources_);
  ASSERT_TRUE(built.ok()) << core_error_message(built.error());
  const Stored& s = *built;
  EXPECT_EQ(s.version, kVersion);
  EXPECT_EQ(s.format, 1u);
  EXPECT_FALSE(s.icons_complete);

  ASSERT_EQ(s.augments.size(), 3u);
  // Both augments with id 5 are kept, in list order.
  EXPECT_EQ(s.augments[0].id, 5u);
  EXPECT_EQ(s.augments[0].name_id, "Cherry_First");
  EXPECT_EQ(s.augments[0].rarity, "kGold");
  // The assets prefix is removed and the letters lowercased.
  EXPECT_EQ(s.augments[0].icon, "ux/cherry/première.png");
  // The later description of id 5 replaced the earlier one and serves only the first augment.
  EXPECT_EQ(s.augments[0].summary, "  Gagnez @A@ et @B@ ");
  // Plain numbers and numbers in arrays are kept, other array members are dropped, and an empty
  // array or a string leaves no entry.
  EXPECT_EQ(s.augments[0].values, (models::catalog::Values{{"A", {2.0}}, {"B", {1.0, 2.5}}}));
  EXPECT_EQ(s.augments[1].name, "Second");
  // A rarity that is not a string is dropped.
  EXPECT_FALSE(s.augments[1].rarity.has_value());
  EXPECT_EQ(s.augments[1].icon, "");  // prefix in other letter case
  EXPECT_EQ(s.augments[1].summary, "");
  // A non-string augmentNameId gives an empty one, and an icon path that is only the prefix gives
  // an empty icon.
  EXPECT_EQ(s.augments[2].name_id, "");
  EXPECT_EQ(s.augments[2].icon, "");
  EXPECT_EQ(s.augments[2].summary, "Sixième texte");
  // dataValues given as an array instead of an object gives no values.
  EXPECT_TRUE(s.augments[2].values.empty());

  ASSERT_EQ(s.items.size(), 3u);
  // "+42" is read as 42, and a missing image or a non-string image or description gives empty
  // strings.
  EXPECT_EQ(s.items[0], (models::catalog::StoredItem{42, "Plus", "D", "42.png"}));
  EXPECT_EQ(s.items[1], (models::catalog::StoredItem{43, "Sans image", "", ""}));
  EXPECT_EQ(s.items[2], (models::catalog::StoredItem{4294967295u, "Max", "", ""}));
}

// A file where the augments folder should be fails after the catalog is written and notified once
// but before any icon request, so icon folders are made before the pass starts.
TEST_F(CatalogUpdateTest, AnIconFolderThatCannotBeMadeStopsBeforeAnyIcon) {
  serve(FakeGameFiles::sample_items(2), FakeGameFiles::sample_augments(2));
  fs::create_directories(dir_);
  std::ofstream(dir_ / "augments") << "a file";
  const CoreResult<void> r = update();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, CoreError::Kind::Storage);
  EXPECT_TRUE(r.error().text.starts_with((dir_ / "augments").string() + " : ")) << r.error().text;
  EXPECT_FALSE(stored().icons_complete);
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(service_.request_count(fakes::item_icon_path(kVersion, "1001.png")), 0u);
}

// Only icons wider than 64 px are scaled to 64 wide, with the height scaled by the same factor:
// 128x64 gives 64x32, 65x10 gives 64x10 and 300x2 gives 64x1, so the height never reaches zero;
// narrower icons give nullopt whatever their height.
TEST(ShrinkIconTest, OnlyIconsWiderThan64PixelsAreShrunk) {
  struct Case {
    uint32_t width, height;
    std::optional<std::pair<uint32_t, uint32_t>> shrunk;
  };
  const Case cases[] = {
      {128, 64, std::make_pair(64u, 32u)},
      {40, 40, std::nullopt},
      {64, 128, std::nullopt},
      {65, 10, std::make_pair(64u, 10u)},
      {300, 2, std::make_pair(64u, 1u)},
      {96, 96, std::make_pair(64u, 64u)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::optional<std::string> out = shrink_icon(fakes::generated_png(c.width, c.height, 3));
    ASSERT_EQ(out.has_value(), c.shrunk.has_value());
    if (!out) continue;
    Result<Image, std::string> image = decode_image(*out);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(std::make_pair(image->width, image->height), *c.shrunk);
  }
  // Not a PNG header, too short, or a wide header over broken data.
  std::string broken = fakes::generated_png(128, 64, 3).substr(0, 40);
  EXPECT_FALSE(shrink_icon(broken).has_value());
  EXPECT_FALSE(shrink_icon("\x89PNG\r\n\x1a\n").has_value());
  EXPECT_FALSE(shrink_icon(std::string(30, 'x')).has_value());
}

// Versions and file names are percent-encoded as single segments, slash included, and the mirror
// uses the major.minor folder; augment icon paths with dot segments, empty segments or a leading
// or trailing slash are refused.
TEST(CatalogUrlTest, TemplatesAndEncodedSegments) {
  const CatalogSources sources("https://data.test", "https://mirror.test");
  EXPECT_EQ(versions_url(sources), "https://data.test/api/versions.json");
  EXPECT_EQ(item_file_url(sources, "15.3.1"), "https://data.test/cdn/15.3.1/data/fr_FR/item.json");
  EXPECT_EQ(item_icon_url(sources, "15.3.1", "a b/1.png"),
            "https://data.test/cdn/15.3.1/img/item/a%20b%2F1.png");
  EXPECT_EQ(augment_list_url(sources, "15.3.1"),
            "https://mirror.test/15.3/plugins/rcp-be-lol-game-data/global/fr_fr/v1/"
            "cherry-augments.json");
  EXPECT_EQ(arena_descriptions_url(sources, "15.3.1"),
            "https://mirror.test/15.3/cdragon/arena/fr_fr.json");
  EXPECT_EQ(arena_descriptions_url(sources, "1/5"),
            "https://mirror.test/1%2F5/cdragon/arena/fr_fr.json");

  const std::pair<const char*, std::optional<std::string>> icons[] = {
      {"assets/ux/cherry/x_large.png",
       "https://mirror.test/15.3/plugins/rcp-be-lol-game-data/global/default/assets/ux/cherry/"
       "x_large.png"},
      {"ux/a b?c#d%.png",
       "https://mirror.test/15.3/plugins/rcp-be-lol-game-data/global/default/ux/"
       "a%20b%3Fc%23d%25.png"},
      {"../../../x.png", std::nullopt},
      {"ux/./x.png", std::nullopt},
      {"ux//x.png", std::nullopt},
      {"/ux/x.png", std::nullopt},
      {"ux/", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [icon, want] : icons)
    EXPECT_EQ(augment_icon_url(sources, "15.3.1", icon), want) << icon;

  const std::pair<const char*, const char*> versions[] = {{"15.3.1", "15.3"},   {"15.3", "15.3"},
                                                          {"15", "15"},         {"", ""},
                                                          {"15.3.1.2", "15.3"}, {".5.", ".5"}};
  for (const auto& [v, want] : versions) EXPECT_EQ(major_minor(v), want) << v;
}

// At least 90% of items need a non-blank name, where tabs, spaces and an em space count as blank;
// an empty list does not qualify.
TEST(NamingTest, NinetyPercentOfNonBlankNames) {
  auto items = [](size_t n, size_t named) {
    std::vector<models::catalog::StoredItem> out;
    for (size_t i = 0; i < n; ++i)
      out.push_back({uint32_t(i), i < named ? "Nom" : "\t \u2003", "", ""});
    return out;
  };
  EXPECT_TRUE(mostly_named_items(items(100, 90)));
  EXPECT_FALSE(mostly_named_items(items(100, 89)));
  EXPECT_TRUE(mostly_named_items(items(1, 1)));
  EXPECT_FALSE(mostly_named_items(items(1, 0)));
  EXPECT_FALSE(mostly_named_items({}));
  // For augments the display name decides, not the name identifier.
  EXPECT_TRUE(mostly_named_augments({{1, "", "A", std::nullopt, "", {}, ""}}));
  EXPECT_FALSE(mostly_named_augments({{1, "Cherry_A", "", std::nullopt, "", {}, ""}}));
}

}  // namespace
}  // namespace th
