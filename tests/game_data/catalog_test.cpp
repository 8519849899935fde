/*
 * Tests loading, describing and writing the stored game-data catalog. load_catalog reads
 * catalog.json from a folder and checks the icon files beside it; describe_item and
 * describe_augment turn an id into a display entry with a fallback name, a rendered description
 * shared by pointer, and an icon path only when that icon file exists. write_catalog encodes a
 * Stored value compactly and puts it in place through a temporary file, reporting Storage errors
 * that name the target. Each fixture test works in its own temp folder.
 */
#include "core/game_data/catalog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/util/atomic_file.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using models::catalog::Stored;
using models::catalog::StoredAugment;
using models::catalog::StoredItem;

class CatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("th_catalog_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void put(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Writes a placeholder icon at the path the catalog code itself derives, so the tests follow its
  // icon layout.
  void put_icon(IconKind kind, uint32_t id) const { put(icon_path(dir_, kind, id), "png"); }

  // Covers a duplicate item id, an empty name, a description of only tags and spaces, an augment
  // with values and rarity, and an augment with nothing set.
  static Stored sample() {
    Stored s;
    s.version = "15.2.1";
    s.format = 1;
    s.icons_complete = true;
    s.items = {
        {1001, "Bottes", "<mainText><stats>+<attention>0</attention> Vitesse</stats></mainText>",
         "1001.png"},
        {3089, "", "Passif : <br>Inflige {{ x }} dégâts.", "3089.png"},
        {2003, "Potion", "<br><li></li>  ", "2003.png"},
        {1001, "Bottes de vitesse", "Gagne des pts", "1001.png"},  // replaces the first 1001
    };
    s.augments = {
        {7,
         "Cherry_Vengeance",
         "Vengeance",
         "kGold",
         "{{ Cherry_Vengeance@TeamSize@_Summary }}",
         {{"DamageAmp", {0.1, 0.15}}, {"Omnivamp", {0.08}}},
         "assets/ux/cherry/augments/icons/vengeance_large.png"},
        {8, "Cherry_Empty", "", std::nullopt, "", {}, ""},
    };
    return s;
  }

  fs::path dir_;
};

TEST_F(CatalogTest, WithoutAUsableFileTheCatalogIsEmpty) {
  const Stored good = sample();
  // The same valid catalog with its icons_complete member cut out; it must load as empty, so the
  // member is required.
  std::string no_icons_flag = models::encode_catalog(good);
  const std::string flag = ",\"icons_complete\":true";
  no_icons_flag.replace(no_icons_flag.find(flag), flag.size(), "");
  const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
      {"no file", [](const fs::path&) {}},
      {"not JSON", [](const fs::path& f) { put(f / "catalog.json", "catalogue"); }},
      {"empty file", [](const fs::path& f) { put(f / "catalog.json", ""); }},
      {"no icons_complete", [&](const fs::path& f) { put(f / "catalog.json", no_icons_flag); }},
      {"a folder in its place",
       [](const fs::path& f) { fs::create_directories(f / "catalog.json"); }},
      {"no folder at all", [](const fs::path& f) { fs::remove_all(f); }},
  };
  for (const auto& [name, setup] : cases) {
    SCOPED_TRACE(name);
    const fs::path folder = dir_ / "case";
    fs::remove_all(folder);
    // An icon file does not matter without a catalog.
    put(icon_path(folder, IconKind::Items, 1001), "png");
    setup(folder);
    const Catalog c = load_catalog(folder);
    // Even an empty catalog keeps its folder, and lookups fall back to a numbered name with no
    // description and no icon.
    EXPECT_EQ(c.folder, folder);
    EXPECT_FALSE(c.version.has_value());
    EXPECT_TRUE(c.items.empty());
    EXPECT_TRUE(c.augments.empty());
    const GameDataEntry item = describe_item(c, 1001);
    EXPECT_EQ(item.name, "Objet 1001");
    EXPECT_EQ(item.description, nullptr);
    EXPECT_FALSE(item.icon.has_value());
    EXPECT_EQ(describe_augment(c, 7).name, "Amélioration 7");
  }
}

TEST_F(CatalogTest, LoadRendersEveryDescriptionAndFlagsTheListedIcons) {
  ASSERT_TRUE(write_catalog(dir_, sample()).ok());
  put_icon(IconKind::Items, 3089);
  put_icon(IconKind::Augments, 7);
  put_icon(IconKind::Augments, 1001);  // an augment icon does not count for the item

  const Catalog c = load_catalog(dir_);
  ASSERT_EQ(c.version, "15.2.1");
  EXPECT_EQ(c.items.size(), 3u);
  EXPECT_EQ(c.augments.size(), 2u);

  // The later item with the same id wins.
  const GameDataEntry boots = describe_item(c, 1001);
  EXPECT_EQ(boots.name, "Bottes de vitesse");
  ASSERT_NE(boots.description, nullptr);
  EXPECT_EQ(*boots.description, "Gagne des ? pts");
  // Only an augment icon numbered 1001 exists, not an item one, so no icon is given.
  EXPECT_FALSE(boots.icon.has_value());

  // An empty name gives the fallback; the icon path is given for a listed file.
  const GameDataEntry unnamed = describe_item(c, 3089);
  EXPECT_EQ(unnamed.name, "Objet 3089");
  ASSERT_NE(unnamed.description, nullptr);
  // The br tag becomes a line break, the space before it is dropped, and the template in braces
  // becomes a question mark.
  EXPECT_EQ(*unnamed.description, "Passif :\nInflige ? dégâts.");
  EXPECT_EQ(unnamed.icon, dir_ / "items" / "3089.png");

  // A description made only of tags and spaces gives none.
  EXPECT_EQ(describe_item(c, 2003).description, nullptr);

  const GameDataEntry vengeance = describe_augment(c, 7);
  EXPECT_EQ(vengeance.name, "Vengeance");
  ASSERT_NE(vengeance.description, nullptr);
  // The summary template expands into two lines, with stored values shown as percentages (0.15 as
  // 15%, 0.08 as 8%) and a question mark where no value is stored.
  EXPECT_EQ(*vengeance.description,
            "En duo : Vous gagnez 15% de dégâts et 8% d'omnivampirisme quand votre partenaire "
            "meurt.\nEn 3x6 : Vous gagnez ?% de dégâts et ?% d'omnivampirisme après la première "
            "mort de votre partenaire.");
  EXPECT_EQ(vengeance.icon, dir_ / "augments" / "7.png");
  // Identifier, rarity and id are carried through to the loaded augment unchanged.
  EXPECT_EQ(c.augments.at(7).name_id, "Cherry_Vengeance");
  EXPECT_EQ(c.augments.at(7).rarity, "kGold");
  EXPECT_EQ(c.augments.at(7).id, 7u);

  const GameDataEntry empty = describe_augment(c, 8);
  EXPECT_EQ(empty.name, "Amélioration 8");
  EXPECT_EQ(empty.description, nullptr);
  EXPECT_FALSE(empty.icon.has_value());
  EXPECT_FALSE(c.augments.at(8).rarity.has_value());

  // The entry shares the catalog's text instead of copying it.
  EXPECT_EQ(describe_augment(c, 7).description.get(), c.augments.at(7).description.get());
}

// Accepted names are one optional plus, decimal digits with leading zeros allowed, a value up to
// 4294967295 and a lowercase .png; a folder, a symlink and every other name are skipped.
TEST_F(CatalogTest, OnlyRegularFilesNamedByADecimalIdCountAsIcons) {
  for (const char* name :
       {"12.png", "+13.png", "014.png", "15.PNG", "x.png", ".png", "4294967296.png",
        "4294967295.png", "-1.png", "+.png", "17.png.part", "18.part", "1 9.png", "\xff\xfe.png"})
    put(dir_ / "items" / name, "png");
  fs::create_directories(dir_ / "items" / "16.png");
  fs::create_symlink(dir_ / "items" / "12.png", dir_ / "items" / "20.png");
  EXPECT_EQ(list_icon_ids(dir_, IconKind::Items), (std::set<uint32_t>{12, 13, 14, 4294967295u}));
  // A kind with no folder yet, or a missing root, gives an empty set.
  EXPECT_TRUE(list_icon_ids(dir_, IconKind::Augments).empty());
  EXPECT_TRUE(list_icon_ids(dir_ / "missing", IconKind::Items).empty());
}

TEST_F(CatalogTest, WriteCreatesTheFolderAndPutsTheCompactFileInPlace) {
  const fs::path folder = dir_ / "data" / "game-data";
  Stored s = sample();
  // Mixed-case keys pin the encoded map order: byte order puts B before a and b.
  s.augments[0].values = {{"b", {1}}, {"a", {2}}, {"B", {3}}};
  ASSERT_TRUE(write_catalog(folder, s).ok());
  const std::string bytes = contents(folder / "catalog.json");
  EXPECT_EQ(bytes, models::encode_catalog(s));
  // Numbers are written with a decimal point and the map in key order.
  EXPECT_NE(bytes.find("\"values\":{\"B\":[3.0],\"a\":[2.0],\"b\":[1.0]}"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder / "catalog.part"));
  // Reading the file back gives an equal Stored, so encoding round-trips.
  EXPECT_EQ(read_stored_catalog(folder), s);
}

TEST_F(CatalogTest, AFailedWriteKeepsTheEarlierFile) {
  const Stored first = sample();
  ASSERT_TRUE(write_catalog(dir_, first).ok());
  // A folder where the temporary file would go makes the write fail.
  put(dir_ / "catalog.part" / "keep", "x");
  Stored second = sample();
  second.version = "15.3.1";
  const CoreResult<void> r = write_catalog(dir_, second);
  ASSERT_FALSE(r.ok());
  // The message names the target file rather than the temporary, and the first catalog still loads
  // afterwards.
  EXPECT_EQ(r.error().kind, CoreError::Kind::Storage);
  EXPECT_EQ(core_error_message(r.error()),
            "Erreur de stockage : " + (dir_ / "catalog.json").string() + " : écriture impossible");
  EXPECT_EQ(load_catalog(dir_).version, "15.2.1");
}

// A regular file where a parent folder should be makes folder creation fail.
TEST_F(CatalogTest, AFolderThatCannotBeMadeIsAStorageError) {
  put(dir_ / "file", "x");
  const fs::path folder = dir_ / "file" / "game-data";
  const CoreResult<void> r = write_catalog(folder, sample());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, CoreError::Kind::Storage);
  EXPECT_TRUE(r.error().text.starts_with(folder.string() + " : ")) << r.error().text;
  // The text must hold more than the folder and separator, so the reason for the failure follows.
  EXPECT_GT(r.error().text.size(), folder.string().size() + 3);
}

// Digits with at most one leading plus and any leading zeros, up to the 32-bit maximum; overflow,
// a minus, two pluses, a trailing space or letters give nullopt.
TEST(ParseDecimalU32Test, DigitsWithOneOptionalPlus) {
  const std::pair<const char*, std::optional<uint32_t>> cases[] = {
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"007", 7},
      {"4294967295", 4294967295u},
      {"4294967296", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-1", std::nullopt},
      {"++1", std::nullopt},
      {"1 ", std::nullopt},
      {"abc", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(parse_decimal_u32(text), want) << text;
}

}  // namespace
}  // namespace th
