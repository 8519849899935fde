/*
 * Tests loading and saving the TOML settings file together with a credential store that keeps the
 * API key. Each fixture test works in a fresh mkdtemp folder with an in-memory store that can be
 * made to fail or to be unavailable. The tests check which known keys load_config reads, and how
 * unknown keys are kept as extras. They check the exact text save_config writes: known keys in a
 * fixed order, then extras, written through config.part. They check the French error messages that
 * start with the path. Small helpers read and write whole files as bytes, so exact text
 * comparisons see every character.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/config/config.h"
#include "platform/credentials/memory_credential_store.h"

namespace th {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, so the comparisons see the exact bytes with no line-end
// translation.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Truncates or creates the file and writes the text exactly as given.
void put(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, which is why the template is a writable std::string;
    // each test gets its own new folder.
    std::string tmpl = (fs::temp_directory_path() / "th-config-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    // Only the folder exists; the tests decide whether config.toml is created.
    path_ = dir_ / "config.toml";
  }
  // Removes the folder and everything the test left in it, including symbolic links and
  // subfolders.
  void TearDown() override { fs::remove_all(dir_); }

  // Loads `text` as the file, saves the result and returns the saved text.
  std::string resave(const std::string& text) {
    put(path_, text);
    auto loaded = load_config(path_, store_);
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : core_error_message(loaded.error()));
    // On a failed load the failure is already recorded, and the empty result makes the caller's
    // text comparison fail too.
    if (!loaded.ok()) return {};
    auto saved = save_config(*loaded, path_, store_);
    EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : core_error_message(saved.error()));
    return slurp(path_);
  }

  // Expects the load to fail with the InvalidConfig kind and returns its message; it returns an
  // empty string if the load succeeded.
  std::string failure_of_load() {
    auto loaded = load_config(path_, store_);
    EXPECT_FALSE(loaded.ok());
    if (loaded.ok()) return {};
    EXPECT_EQ(loaded.error().kind, CoreError::Kind::InvalidConfig);
    return core_error_message(loaded.error());
  }

  // Every refusal message begins with this: the label, the file path, then " : ".
  std::string prefix() const { return "Configuration invalide : " + path_.string() + " : "; }

  fs::path dir_;
  fs::path path_;
  // In-memory credential store; fail_with and make_unavailable switch it between failing,
  // unavailable and working.
  MemoryCredentialStore store_;
};

// Text saved for a default Config: the six known keys in their fixed order. update_channel and
// champion_sort are written only when they are set, as the write cases show.
constexpr const char* kDefaultText =
    "riot_id = \"\"\n"
    "region = \"europe\"\n"
    "tray_notice_shown = false\n"
    "close_to_tray = true\n"
    "theme = \"system\"\n"
    "open_recap_at_match_end = true\n";

TEST_F(ConfigTest, NoFileGivesDefaultsAndTheFirstSaveCreatesTheFolder) {
  const fs::path nested = dir_ / "a" / "b" / "config.toml";
  // A missing file, even in folders that do not exist, loads as the defaults.
  auto loaded = load_config(nested, store_);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(*loaded, Config{});
  EXPECT_FALSE(fs::exists(dir_ / "a"));  // a load creates nothing

  ASSERT_TRUE(save_config(*loaded, nested, store_).ok());
  // The first save creates both missing folders a and b.
  EXPECT_EQ(slurp(nested), kDefaultText);
  EXPECT_FALSE(fs::exists(dir_ / "a" / "b" / "config.part"));
}

// One read case: a label, the file text, and a change that turns a default Config into the
// expected result.
struct ReadCase {
  const char* what;
  std::string text;
  std::function<void(Config&)> expect;  // applied to the defaults
};

// Known keys go to their fields; anything else, including a key that differs only by case, is kept
// in extra with its TOML value.
TEST_F(ConfigTest, ReadsKnownKeysAndKeepsTheRest) {
  const ReadCase cases[] = {
      {"empty file", "", [](Config&) {}},
      {"comments only", "# nothing\n\n", [](Config&) {}},
      {"theme alone", "theme = \"dark\"\n",
       [](Config& c) { c.preferences.theme = ThemePreference::Dark; }},
      {"every known key",
       "riot_id = \"Name#EUW\"\nregion = \"americas\"\ntray_notice_shown = true\n"
       "close_to_tray = false\ntheme = \"light\"\nupdate_channel = \"stable\"\n"
       "champion_sort = \"mastery\"\nopen_recap_at_match_end = false\n",
       [](Config& c) {
         c.riot_id = "Name#EUW";
         c.region = "americas";
         c.tray_notice_shown = true;
         c.preferences = {false, ThemePreference::Light, UpdateChannel::Stable,
                          ChampionSort::Mastery, false};
       }},
      {"other words", "update_channel = \"beta\"\nchampion_sort = \"name\"\n",
       [](Config& c) {
         c.preferences.update_channel = UpdateChannel::Beta;
         c.preferences.champion_sort = ChampionSort::Name;
       }},
      {"a key differing by case is extra", "Theme = \"Dark\"\n",
       [](Config& c) { c.extra.insert("Theme", "Dark"); }},
      // Blank space may stand before a key: the reader asks whether the letter is blank first.
      {"a key beginning with a non-ASCII letter", "\u00e9t\u00e9 = 1\n",
       [](Config& c) { c.extra.insert("\u00e9t\u00e9", 1); }},
      {"extra values of every kind",
       "n = 1\nf = 0.5\ns = 'lit'\nd = 1979-05-27\na = [1, 2]\n[t]\nx = true\n",
       [](Config& c) {
         c.extra.insert("n", 1);
         c.extra.insert("f", 0.5);
         c.extra.insert("s", "lit");
         c.extra.insert("d", toml::date{1979, 5, 27});
         c.extra.insert("a", toml::array{1, 2});
         c.extra.insert("t", toml::table{{"x", true}});
       }},
  };
  // Every case rewrites the same file, so no case sees text left by an earlier one.
  for (const auto& c : cases) {
    put(path_, c.text);
    Config expected;
    c.expect(expected);
    auto loaded = load_config(path_, store_);
    ASSERT_TRUE(loaded.ok()) << c.what << ": " << core_error_message(loaded.error());
    EXPECT_EQ(*loaded, expected) << c.what;
  }
}

struct WriteCase {
  const char* what;
  std::string text;   // the file as found
  std::string saved;  // the file after a load and a save
};

// Known keys come first in a fixed order, then extra plain values sorted by key, then tables after
// a blank line. Values keep their meaning but not their spelling: 0xff is written as 255.
TEST_F(ConfigTest, SavedFileHasTheFixedKeyOrderThenTheExtraKeys) {
  // Case 5 shows floats written with the shortest digits that read back to the same double:
  // 0.12345678901234567 is saved as 0.12345678901234566. An empty inline table such as none = {}
  // becomes a [none] header.
  const WriteCase cases[] = {
      {"theme alone: six keys", "theme = \"dark\"\n",
       "riot_id = \"\"\nregion = \"europe\"\ntray_notice_shown = false\nclose_to_tray = true\n"
       "theme = \"dark\"\nopen_recap_at_match_end = true\n"},
      {"known keys in any order, both enumerations set",
       "open_recap_at_match_end = false\nchampion_sort = \"name\"\nupdate_channel = \"beta\"\n"
       "riot_id = 'Ab \"c\" \\ \u00e9#EUW'\n",
       "riot_id = \"Ab \\\"c\\\" \\\\ \u00e9#EUW\"\nregion = \"europe\"\n"
       "tray_notice_shown = false\nclose_to_tray = true\ntheme = \"system\"\n"
       "update_channel = \"beta\"\nchampion_sort = \"name\"\nopen_recap_at_match_end = false\n"},
      {"a key differing by case survives", "Theme = \"Dark\"\n",
       std::string(kDefaultText) + "Theme = \"Dark\"\n"},
      {"values unchanged",
       "big = 9007199254740993\nratio = 0.1\nhex = 0xff\nwhen = 1979-05-27T07:32:00.5-08:00\n"
       "nl = \"\\nstarts with a line feed\"\n[[runs]]\nn = 1\n[[runs]]\nn = 2\n",
       std::string(kDefaultText) +
           "big = 9007199254740993\nhex = 255\nnl = \"\\nstarts with a line feed\"\n"
           "ratio = 0.1\nwhen = 1979-05-27T07:32:00.5-08:00\n\n[[runs]]\nn = 1\n\n"
           "[[runs]]\nn = 2\n"},
      {"floats read back to the same double",
       "a = 1.0\nb = 0.12345678901234567\nc = 1e300\nd = -0.0\ne = nan\nf = -inf\n",
       std::string(kDefaultText) +
           "a = 1.0\nb = 0.12345678901234566\nc = 1e+300\nd = -0.0\ne = nan\nf = -inf\n"},
      {"keys that need quotes, inline values",
       "\"it's\" = 1\n\"tab\\tkey\" = 2\n\"\" = 3\n\"a.b\" = 4\n"
       "mixed = [1, [\"x\"], { \"o'k\" = true, sub = { deep = 1, none = {} } }]\nempty = []\n"
       "none = {}\n",
       std::string(kDefaultText) +
           "\"\" = 3\n\"a.b\" = 4\nempty = []\n\"it's\" = 1\n"
           "mixed = [ 1, [ \"x\" ], { \"o'k\" = true, sub.deep = 1, sub.none = {} } ]\n"
           "\"tab\\tkey\" = 2\n\n[none]\n"},
      {"tables holding only tables are implied by their headers",
       "[deep.a.b]\nc = 1\n[[deep.runs]]\n[top]\n",
       std::string(kDefaultText) + "\n[deep.a.b]\nc = 1\n\n[[deep.runs]]\n\n[top]\n"},
  };
  for (const auto& c : cases) {
    const std::string saved = resave(c.text);
    EXPECT_EQ(saved, c.saved) << c.what;
    // What was saved reads back to what was loaded.
    put(path_, c.text);
    const auto before = load_config(path_, store_);
    put(path_, saved);
    const auto after = load_config(path_, store_);
    ASSERT_TRUE(before.ok() && after.ok()) << c.what;
    // The case holding nan is skipped because the comparison would always fail on NaN.
    if (c.text.find("nan") == std::string::npos) {
      EXPECT_EQ(*after, *before) << c.what;  // NaN never equals itself
    }
  }

  // zeta (an integer), alpha (a string) and a table beta, in any order, with a comment.
  const std::string found =
      "zeta = 26\n# a comment that the save drops\ntheme = \"light\"\nalpha = \"first\"\n"
      "[beta]\nnested = [1, 2]\n[beta.deeper]\nk = \"v\"\n";
  // Comments are dropped, alpha is sorted before zeta, and arrays are written with spaces inside
  // the brackets.
  const std::string saved = resave(found);
  EXPECT_EQ(saved,
            "riot_id = \"\"\nregion = \"europe\"\ntray_notice_shown = false\nclose_to_tray = true\n"
            "theme = \"light\"\nopen_recap_at_match_end = true\nalpha = \"first\"\nzeta = 26\n\n"
            "[beta]\nnested = [ 1, 2 ]\n\n[beta.deeper]\nk = \"v\"\n");
  EXPECT_EQ(saved.find("comment"), std::string::npos);
  // The saved file reads back to the same record.
  put(path_, saved);
  auto again = load_config(path_, store_);
  ASSERT_TRUE(again.ok());
  put(path_, found);
  EXPECT_EQ(*again, *load_config(path_, store_));
}

TEST_F(ConfigTest, RefusedFilesNameThePathAndTheProblem) {
  // French causes with their place in the file, never the TOML reader's own English text.
  const std::pair<std::string, std::string> cases[] = {
      {"theme = \"Dark\"\n", "valeur `Dark` inconnue pour `theme`"},
      {"theme = \"auto\"\n",
       "valeur `auto` inconnue pour `theme` à la ligne 1, colonne 9 (attendu : `system`, `light`, "
       "`dark`)"},
      {"update_channel = \"nightly\"\n", "`update_channel`"},
      {"champion_sort = 1\n",
       "type invalide pour `champion_sort` à la ligne 1, colonne 17 "
       "(attendu : un texte ; trouvé : un entier)"},
      {"close_to_tray = \"yes\"\n",
       "type invalide pour `close_to_tray` à la ligne 1, colonne 17 (attendu : un booléen ; "
       "trouvé : un texte)"},
      {"close_to_tray = 1\n", "(attendu : un booléen ; trouvé : un entier)"},
      {"region = [\"europe\"]\n", "(attendu : un texte ; trouvé : un tableau)"},
      {"riot_api_key = 123456\n", "type invalide pour `riot_api_key`"},
      {"a = 1\nb = \n", " : syntaxe TOML invalide à la ligne 2, colonne "},
      {"a = 1\na = 2\n", " : syntaxe TOML invalide à la ligne 2, colonne "},
      {"theme = \"dark\"\nregion = [\n", " : syntaxe TOML invalide à la ligne 2, colonne 12"},
      {"a = \"\xff\"\n", " : texte UTF-8 invalide à la ligne 1, colonne "},
  };
  // For each case the message must start with the path prefix and contain the expected fragment.
  // It must contain none of the English words, and the refused file must stay byte for byte the
  // same.
  for (const auto& [text, fragment] : cases) {
    put(path_, text);
    const std::string message = failure_of_load();
    EXPECT_TRUE(message.starts_with(prefix())) << message;
    EXPECT_NE(message.find(fragment), std::string::npos) << message;
    // "line " is checked with its space so that the French "ligne" does not match.
    for (const char* english : {"expected", "found", "while", "parsing", "line "}) {
      EXPECT_EQ(message.find(english), std::string::npos) << message;
    }
    EXPECT_EQ(slurp(path_), text);  // a failed load changes nothing
  }
  // A value is never quoted in a type error (the API key is a secret).
  put(path_, "riot_api_key = [\"RGAPI-secret\"]\n");
  EXPECT_EQ(failure_of_load().find("RGAPI-secret"), std::string::npos);
}

TEST_F(ConfigTest, ANonAsciiCharacterWhereBlankSpaceMayStandIsASyntaxError) {
  // Only a space or a tab is blank space in TOML. The reader's character tables once reached an
  // unreachable branch for U+00A1 to U+0499 there; those letters and two that are blank space
  // elsewhere (U+00A0, U+3000) must all be refused at their place.
  struct Case {
    std::string text;
    const char* place;
  };
  // Columns count from 1: in the first case the character after `theme = "dark" ` is the
  // sixteenth.
  const Case cases[] = {
      {"theme = \"dark\" \u00e9\n", "à la ligne 1, colonne 16"},
      {"theme \u0416= \"dark\"\n", "à la ligne 1, colonne 7"},
      {"theme = \u00a1\"dark\"\n", "à la ligne 1, colonne 9"},
      {"a = [1,\u0499 2]\n", "à la ligne 1, colonne 8"},
      {"a = { b = 1,\u00a1 c = 2 }\n", "à la ligne 1, colonne 13"},
      {"[t] \u00e9\nx = 1\n", "à la ligne 1, colonne 5"},
      {"a = 1\n\u00a1 = 2\n", "à la ligne 2, colonne 1"},
      {"a = 1 \u00a0\n", "à la ligne 1, colonne 7"},
      {"a = 1\u3000\n", "à la ligne 1, colonne 6"},
  };
  for (const Case& c : cases) {
    put(path_, c.text);
    // The whole message is compared, so nothing else may follow the place.
    EXPECT_EQ(failure_of_load(), prefix() + "syntaxe TOML invalide " + c.place) << c.text;
    EXPECT_EQ(slurp(path_), c.text);
  }
}

TEST_F(ConfigTest, AFileThatExistsButCannotBeReadIsAnErrorNotTheDefaults) {
  // A symbolic-link loop: the metadata query fails, yet a file is there.
  fs::create_symlink(dir_ / "loop", path_);
  fs::create_symlink(path_, dir_ / "loop");
  std::string message = failure_of_load();
  EXPECT_TRUE(message.starts_with(prefix())) << message;

  fs::remove(path_);
  // A folder at the file's path must also be refused.
  fs::create_directory(path_);  // a folder where the file should be
  message = failure_of_load();
  EXPECT_TRUE(message.starts_with(prefix())) << message;

  // The credential store cannot be asked.
  fs::remove(path_);
  store_.fail_with("Cannot autolaunch D-Bus without X11 $DISPLAY");
  // A credential store that answers with an error fails the load, and its text is passed through
  // after the prefix.
  EXPECT_EQ(failure_of_load(), prefix() + "Cannot autolaunch D-Bus without X11 $DISPLAY");
}

TEST_F(ConfigTest, ApiKeyLivesInTheCredentialStoreOnly) {
  Config config;
  config.riot_api_key = "RGAPI-0000-secret";
  config.riot_id = "Name#EUW";
  ASSERT_TRUE(save_config(config, path_, store_).ok());
  EXPECT_EQ(store_.read(kApiKeyCredentialEntry).secret, "RGAPI-0000-secret");
  const std::string text = slurp(path_);
  EXPECT_EQ(text.find("RGAPI"), std::string::npos) << text;
  // Neither the key name nor its value appears in the file; the value exists only in the
  // credential entry.
  EXPECT_EQ(text.find("riot_api_key"), std::string::npos) << text;

  auto loaded = load_config(path_, store_);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(*loaded, config);

  // An extra key named like a known one (a record built in code) is not written.
  config.extra.insert("riot_api_key", "RGAPI-extra");
  // Extras named like known keys are skipped on save. Writing theme twice would make a duplicate
  // key, which the next load would refuse as TOML syntax.
  config.extra.insert("theme", "dark");
  ASSERT_TRUE(save_config(config, path_, store_).ok());
  EXPECT_EQ(slurp(path_).find("RGAPI"), std::string::npos);
  EXPECT_TRUE(load_config(path_, store_).ok());

  // An empty key removes the entry, also when there is none.
  config.riot_api_key.clear();
  ASSERT_TRUE(save_config(config, path_, store_).ok());
  // After an empty key the entry reads as absent, and a second save with no entry still succeeds.
  EXPECT_FALSE(store_.read(kApiKeyCredentialEntry).secret);
  ASSERT_TRUE(save_config(config, path_, store_).ok());
  EXPECT_EQ(load_config(path_, store_)->riot_api_key, "");
}

TEST_F(ConfigTest, KeyOfAnEarlierVersionMovesToTheStore) {
  put(path_, "riot_api_key = \"RGAPI-legacy\"\ntheme = \"dark\"\n");
  auto loaded = load_config(path_, store_);
  ASSERT_TRUE(loaded.ok());
  // A key found in the file is still loaded, so an older file keeps working.
  EXPECT_EQ(loaded->riot_api_key, "RGAPI-legacy");
  ASSERT_TRUE(save_config(*loaded, path_, store_).ok());
  // Saving moves the key into the credential store and leaves it out of the file.
  EXPECT_EQ(store_.read(kApiKeyCredentialEntry).secret, "RGAPI-legacy");
  EXPECT_EQ(slurp(path_).find("riot_api_key"), std::string::npos);
  EXPECT_EQ(load_config(path_, store_)->riot_api_key, "RGAPI-legacy");

  // When the store holds an entry, it wins over a key left in the file.
  put(path_, "riot_api_key = \"RGAPI-stale\"\n");
  // Once the store holds a key, a different key in the file is ignored.
  EXPECT_EQ(load_config(path_, store_)->riot_api_key, "RGAPI-legacy");
}

TEST_F(ConfigTest, SaveWritesThroughConfigPartAndFailsWithThePath) {
  put(path_, "theme = \"dark\"\n");
  Config config;

  // The temporary file is config.part: a folder in its place makes the write fail.
  fs::create_directory(dir_ / "config.part");
  auto saved = save_config(config, path_, store_);
  ASSERT_FALSE(saved.ok());
  std::string message = core_error_message(saved.error());
  EXPECT_TRUE(message.starts_with(prefix())) << message;
  // The error names the path that could not be written.
  EXPECT_NE(message.find("config.part"), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(dir_ / "config.toml.part"));
  EXPECT_EQ(slurp(path_), "theme = \"dark\"\n");  // the previous file is untouched
  fs::remove(dir_ / "config.part");

  // The credential store refuses: nothing is written.
  store_.fail_with("The keyring is locked");
  saved = save_config(config, path_, store_);
  ASSERT_FALSE(saved.ok());
  // A failing credential store stops the save before the file is touched, and its message is
  // passed through.
  EXPECT_EQ(core_error_message(saved.error()), prefix() + "The keyring is locked");
  EXPECT_EQ(slurp(path_), "theme = \"dark\"\n");
  // nullopt clears the scripted failure so the rest of the test uses a working store.
  store_.fail_with(std::nullopt);

  // The parent folder cannot be created: a file stands where it should be.
  put(dir_ / "file", "x");
  const fs::path blocked = dir_ / "file" / "config.toml";
  // Creating the parent folder fails because a plain file stands at that path, and the message
  // names the config path.
  saved = save_config(config, blocked, store_);
  ASSERT_FALSE(saved.ok());
  EXPECT_TRUE(core_error_message(saved.error())
                  .starts_with("Configuration invalide : " + blocked.string() + " : "));

  ASSERT_TRUE(save_config(config, path_, store_).ok());
  // After the failures, a normal save still writes the default text and removes config.part.
  EXPECT_EQ(slurp(path_), kDefaultText);
  EXPECT_FALSE(fs::exists(dir_ / "config.part"));
}

TEST_F(ConfigTest, DesktopWithoutACredentialStoreKeepsItsSettings) {
  put(path_, "riot_id = \"Moi#EUW\"\ntheme = \"dark\"\n");
  // Unavailable is different from failing: the load succeeds with an empty key and keeps the other
  // settings.
  store_.make_unavailable(true);
  auto loaded = load_config(path_, store_);
  ASSERT_TRUE(loaded.ok()) << core_error_message(loaded.error());
  EXPECT_EQ(loaded->riot_api_key, "");
  EXPECT_EQ(loaded->riot_id, "Moi#EUW");
  EXPECT_EQ(loaded->preferences.theme, ThemePreference::Dark);

  // Any other change is saved; the key, when it is the one being set, is refused plainly.
  Config changed = *loaded;
  changed.riot_id = "Autre#EUW";
  // With KeyChange::Unchanged the save skips the credential store, so the other settings can still
  // be changed.
  ASSERT_TRUE(save_config(changed, path_, store_, KeyChange::Unchanged).ok());
  EXPECT_NE(slurp(path_).find("Autre#EUW"), std::string::npos);
  // KeyChange::Set with an empty key also succeeds, because there is nothing to store.
  ASSERT_TRUE(save_config(changed, path_, store_, KeyChange::Set).ok()) << "no key to keep";

  const std::string before = slurp(path_);
  changed.riot_api_key = "RGAPI-nowhere";
  // Setting a non-empty key with no store is refused, and the file and its temporary are left as
  // they were.
  auto refused = save_config(changed, path_, store_, KeyChange::Set);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core_error_message(refused.error()),
            "Aucun gestionnaire d’identifiants n’est disponible : la clé API ne peut pas être "
            "enregistrée.");
  EXPECT_EQ(slurp(path_), before);
  EXPECT_FALSE(fs::exists(dir_ / "config.part"));

  // A store that answers with an error still fails the load.
  store_.make_unavailable(false);
  // Once the store is available again, a store error fails the load again.
  store_.fail_with("The keyring is locked");
  EXPECT_EQ(failure_of_load(), prefix() + "The keyring is locked");
}

TEST(ConfigDataFolderTest, AppDataJoinedWithTheProductFolder) {
  ::setenv("APPDATA", "/home/u/.local/share", 1);
  // The data folder is the APPDATA folder joined with tallyhorn.
  EXPECT_EQ(data_folder(), fs::path("/home/u/.local/share/tallyhorn"));
  ::unsetenv("APPDATA");
  // Without APPDATA there is no data folder, and the result is nullopt rather than a guessed path.
  EXPECT_EQ(data_folder(), std::nullopt);
}

TEST(ConfigTextTest, ParseAndWriteWithoutFiles) {
  // The text functions parse and write without touching files or the credential store.
  auto parsed = parse_config_toml("theme = \"dark\"\nzeta = 1\n");
  ASSERT_TRUE(parsed.ok());
  auto text = config_toml_text(*parsed);
  ASSERT_TRUE(text.ok());
  // Extra keys come after the last known key, as in the saved files above.
  EXPECT_TRUE(text->ends_with("theme = \"dark\"\nopen_recap_at_match_end = true\nzeta = 1\n"))
      << *text;
  // A line with no key before the equals sign is not valid TOML and is refused.
  EXPECT_FALSE(parse_config_toml("= 1").ok());
}

}  // namespace
}  // namespace th
