/*
 * Builds every fixture the view tests need in one fixed order from the StoredMatch constructor.
 * First the account row, then the edited match JSON and its timeline death entries written under
 * one store connection. Next the catalog, which load_death_recap reads. Then the stored recap and
 * its death summary are loaded back, the provisional match is inserted from kBlock and reloaded,
 * and portrait files and lookup entries are written. model() then turns either recap into a
 * RecapModel, and index_of maps a Riot ID prefix to a flat row index of the stored recap.
 */
#pragma once
// A real stored match for the view tests: the fixture match written into a temporary store with
// the store's own operations (one player renamed "<b>x</b>"), its timeline's death recaps stored
// and aggregated, a provisional match from an end-of-game block, a small catalog with icons on
// disk and portraits for a few champions.

#include <gtest/gtest.h>

#include <QColor>
#include <QFontDatabase>
#include <QImage>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/card_images/qt/qt_card_images.h"
#include "app/page/matches/recap/recap_model.h"
#include "core/death_recap/aggregate.h"
#include "core/death_recap/storage.h"
#include "core/recap/recap.h"
#include "core/store/provisional.h"
#include "core/store/queries.h"
#include "core/store/store.h"
#include "core/util/atomic_file.h"
#include "tests/qt_support/program_fonts.h"
#include "tests/qt_support/qml_harness.h"
#include "tests/store/store_support.h"

namespace th::test {

// The account inserted as the local player; kBlock repeats this value as its first player's puuid,
// so that player is the account in the provisional recap too.
inline constexpr const char* kSelfPuuid =
    "tH3-acc0unt-puuid_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
inline constexpr const char* kMatchId = "EUW1_7012345678";
inline constexpr const char* kProvisionalId = "EUW1_7099999999";

inline void register_recap_fonts() {
  register_program_fonts();
}

// Draws a frame (the portraits and icons it shows start loading), lets every load finish and
// hands the answers to the views.
inline void load_images(QmlHarness& harness, QQuickWindow* window) {
  (void)harness.grab(window);
  wait_for_card_image_loads();
  settle();
}

// Every item under `root` (visual children included) named `name`.
inline QList<QObject*> find_all(QObject* root, const QString& name) {
  QList<QObject*> found;
  QSet<QObject*> seen;
  // A QQuickItem can be both a QObject child and a visual child of the same parent, so `seen`
  // keeps each object from being visited or reported twice.
  std::function<void(QObject*)> walk = [&](QObject* o) {
    if (!o || seen.contains(o)) return;
    seen.insert(o);
    if (o->objectName() == name) found.push_back(o);
    for (QObject* child : o->children()) walk(child);
    if (auto* item = qobject_cast<QQuickItem*>(o)) {
      for (QQuickItem* child : item->childItems()) walk(child);
    }
  };
  walk(root);
  return found;
}

inline std::string model_fixture(const std::string& name) {
  auto text = read_file(std::string(TH_TEST_DATA_DIR) + "/models/" + name);
  EXPECT_TRUE(text.ok()) << name;
  // On a missing fixture this records a non-fatal failure and returns an empty string, so the test
  // goes on and fails later where the text is parsed.
  return text.ok() ? *text : std::string();
}

inline void write_square(const std::filesystem::path& path, QColor color) {
  std::filesystem::create_directories(path.parent_path());
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(color);
  // ASSERT_TRUE inside a void helper returns only from this function; the caller keeps running
  // after a failed save.
  ASSERT_TRUE(image.save(QString::fromStdString(path.string())));
}

class StoredMatch {
 public:
  TempFolder folder;
  // Declared after `folder`, so the store is opened inside the temporary folder and destroyed
  // before the folder is.
  std::unique_ptr<MatchStore> store = open_test_store(folder.path() / "tallyhorn.db");
  MatchRecap recap;
  MatchRecap provisional;
  recap::DeathRecapFetch fetch;
  Catalog catalog;
  ChampionLookup lookup;

  StoredMatch() {
    exec(*store, std::string("INSERT INTO accounts (puuid, game_name, tag_line) VALUES ('") +
                     kSelfPuuid + "', 'Moi', 'EUW');");
    std::string raw = model_fixture("arena_match.json");
    const std::string from = "\"riotIdGameName\":\"Kestrel\"";
    // The fixture must contain this exact text; if it does not, find returns npos and
    // std::string::replace throws std::out_of_range.
    raw.replace(raw.find(from), from.size(), "\"riotIdGameName\":\"<b>x</b>\"");
    {
      MatchRow row;
      row.match_id = kMatchId;
      row.champion_name = "Brand";
      row.champion_id = 63;
      row.started_at_ms = 1733402864999;
      row.placement = 7;
      // The inner block ends `db` before load_match_recap and the other store reads below run.
      auto db = store->connection.lock();
      auto written = write_match_row(*db, kSelfPuuid, row, 1700, raw);
      EXPECT_TRUE(written.ok());
      auto entries = timeline_death_entries(model_fixture("arena_timeline.json"));
      EXPECT_TRUE(entries.ok());
      EXPECT_TRUE(store_death_recap(*db, kMatchId, *entries).ok());
    }
    // Must run before load_death_recap, which is passed the catalog.
    fill_catalog();
    auto loaded = load_match_recap(*store, kSelfPuuid, kMatchId);
    EXPECT_TRUE(loaded.ok() && loaded->has_value());
    recap = **loaded;
    auto death = load_death_recap(*store, recap, catalog);
    EXPECT_TRUE(death.ok());
    EXPECT_EQ(death->kind, DeathRecapStatus::Kind::Loaded);
    // The loaded death summary, handed to build_recap_model by model() for the stored match only.
    fetch = {recap::DeathRecapFetch::State::Loaded, death->summary};

    MatchRow prow;
    prow.match_id = kProvisionalId;
    prow.champion_name = "Aatrox";
    prow.champion_id = 266;
    prow.started_at_ms = 1733402864999;
    // 1750 matches the block's queueId; the insert must report true for the provisional recap to
    // load below.
    auto inserted = insert_provisional_match(*store, kSelfPuuid, prow, 1750, kBlock);
    EXPECT_TRUE(inserted.ok() && *inserted);
    auto ploaded = load_match_recap(*store, kSelfPuuid, kProvisionalId);
    EXPECT_TRUE(ploaded.ok() && ploaded->has_value());
    provisional = **ploaded;

    // Only these four champion ids get a portrait file and a lookup entry; any other champion in
    // the match has none.
    const std::pair<uint32_t, QColor> portraits[] = {{63, QColor(0xe8, 0x59, 0x0c)},
                                                     {84, QColor(0x2f, 0x9e, 0x44)},
                                                     {103, QColor(0xe6, 0x49, 0x80)},
                                                     {266, QColor(0xc9, 0x2a, 0x2a)}};
    for (const auto& [id, color] : portraits) {
      const auto path = folder.path() / "portraits" / (std::to_string(id) + ".png");
      write_square(path, color);
      ChampionLookupValue value;
      value.key = std::to_string(id);
      value.portrait = path;
      // 63 → Brand, 84 → Akali, 103 → Ahri, and anything else (here only 266) → Aatrox.
      value.display_name = id == 63 ? "Brand" : id == 84 ? "Akali" : id == 103 ? "Ahri" : "Aatrox";
      value.name = value.display_name;
      lookup.emplace(id, value);
    }
  }

  // Both recaps are built with the same {63, "Brand"} pair. The provisional one gets a
  // default-constructed DeathRecapFetch, while the stored one gets the loaded fetch.
  recap::RecapModel model(bool provisional_recap = false) const {
    const MatchRecap& r = provisional_recap ? provisional : recap;
    return recap::build_recap_model(r, {63, "Brand"}, lookup, catalog,
                                    provisional_recap ? recap::DeathRecapFetch{} : fetch);
  }

  // The flat index of the first player whose Riot ID starts with `name`.
  std::size_t index_of(const std::string& name) const {
    // Indices come from the stored recap's flat player order, never from the provisional one. The
    // first player whose Riot ID starts with `name` wins, so "<b>x</b>" finds the renamed player
    // whose ID is "<b>x</b>#1234".
    auto players = recap::flat_players(recap);
    for (std::size_t i = 0; i < players.size(); ++i) {
      if (players[i]->riot_id && players[i]->riot_id->starts_with(name)) return i;
    }
    // A miss records a failure but still returns 0, so the calling test continues against the
    // first row.
    ADD_FAILURE() << name;
    return 0;
  }

 private:
  // The second player carries no level, items, augments or stats, which gives the provisional
  // recap a row whose cells are all missing; the first player has a partial stats set.
  static constexpr const char* kBlock = R"({
    "gameId": 7099999999, "gameLength": 1500000, "queueId": 1750,
    "players": [
      {"puuid": "tH3-acc0unt-puuid_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
       "riotIdGameName": "Moi", "riotIdTagLine": "EUW", "championId": 266,
       "championName": "Aatrox", "subteamId": 2, "subteamPlacement": 3, "level": 16,
       "items": [3078, 0, 6632], "augments": [33, 205],
       "stats": {"CHAMPIONS_KILLED": 4, "NUM_DEATHS": 5, "ASSISTS": 6, "GOLD_EARNED": 12000,
                 "TOTAL_DAMAGE_DEALT_TO_CHAMPIONS": 34000, "TOTAL_DAMAGE_TAKEN": 21000}},
      {"puuid": "p2", "gameName": "Bryn", "championId": 103, "championName": "Ahri",
       "subteamId": 2, "subteamPlacement": 3}
    ]
  })";

  void fill_catalog() {
    catalog.folder = folder.path() / "game-data";
    // A null description leaves `description` unset, while "" stores an empty one: 6632 has no
    // description, and 447112 has an empty description. An invalid QColor means no icon flag and
    // no file on disk.
    auto item = [&](uint32_t id, std::string name, const char* description, QColor icon) {
      CatalogItem entry;
      entry.name = std::move(name);
      if (description) entry.description = std::make_shared<const std::string>(description);
      entry.icon = icon.isValid();
      if (entry.icon) write_square(icon_path(catalog.folder, IconKind::Items, id), icon);
      catalog.items.emplace(id, entry);
    };
    item(3047, "Coques en acier", "Réduit les dégâts des attaques de base de 12 %.\nArmure +25",
         QColor(0x86, 0x8e, 0x96));
    item(6632, "Brise-cœur divin", nullptr, QColor(0xf0, 0x8c, 0x00));
    item(3078, "Force de la trinité", "Attaques : +1 charge de Force\nVitesse de déplacement +20",
         QColor(0xae, 0x3e, 0xc9));
    item(447112, "Anathème", "", QColor());
    // Same rules as `item`; augment 12 is built with an invalid colour, so it has no icon file,
    // and 205 has no description.
    auto augment = [&](uint32_t id, std::string name_id, std::string name, const char* text,
                       QColor icon) {
      CatalogAugment entry;
      entry.id = id;
      entry.name_id = std::move(name_id);
      entry.name = std::move(name);
      if (text) entry.description = std::make_shared<const std::string>(text);
      entry.icon = icon.isValid();
      if (entry.icon) write_square(icon_path(catalog.folder, IconKind::Augments, id), icon);
      catalog.augments.emplace(id, entry);
    };
    augment(222, "AkaliQ", "Lame", "Vos compétences infligent 8 % de dégâts supplémentaires.",
            QColor(0x1c, 0x7e, 0xd6));
    augment(205, "Tank", "Colosse", nullptr, QColor(0x5c, 0x94, 0x0d));
    augment(12, "Rush", "Ruée", "Déplacement accru.", QColor());
  }
};

}  // namespace th::test
