#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/search/champion_aliases.h"
#include "core/search/search.h"

namespace th {
namespace {

struct FoldCase {
  std::string text;
  std::string folded;
};

TEST(SearchFoldingTest, FoldsNamesAndQueries) {
  const FoldCase cases[] = {
      {"Kai'Sa", "kaisa"},
      {"Nunu & Willump", "nunuwillump"},
      {"Cho'Gath", "chogath"},
      {"Renata Glasc", "renataglasc"},
      {"KAI SA", "kaisa"},
      {"ka\u00ef-sa", "kaisa"},  // kaï-sa
      {"\u00c9lise", "elise"},   // Élise: lower-cased to é, then stripped
      {"\u00c9LISE", "elise"},
      {"elise", "elise"},
      {"E\u0301lise", "elise"},        // decomposed É: the combining accent is dropped
      {"Bj\u00f8rn", "bj\u00f8rn"},    // ø stays
      {"\u00c6sir", "\u00e6sir"},      // Æsir keeps æ
      {"Stra\u00dfe", "stra\u00dfe"},  // ß stays
      {"\u0152il", "\u0153il"},        // Œil -> œil
      {"   ", ""},
      {"!?.,'&-", ""},
      {"Top 10", "top10"},
      {"\u00d7\u00f7", ""},                                      // × ÷ are symbols
      {"\u00f0\u00fe", "\u00f0\u00fe"},                          // ð þ stay
      {"\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c2"},  // ΟΔΟΣ: final sigma
      {"\u2167 \u00bd \u0663", "\u2177\u00bd\u0663"},            // Ⅷ ½ ٣ are numeric
      {"a\xff"
       "b",
       "ab"},  // invalid UTF-8 dropped
  };
  for (const auto& c : cases) EXPECT_EQ(fold_search_text(c.text), c.folded) << c.text;
}

TEST(SearchFoldingTest, StripAccentsCoversExactlyTheLatin1Table) {
  // U+00E0..U+00FF in order, and what each becomes; the five others stay as they are.
  const std::string letters =
      "\u00e0\u00e1\u00e2\u00e3\u00e4\u00e5\u00e6\u00e7\u00e8\u00e9\u00ea\u00eb\u00ec\u00ed\u00ee"
      "\u00ef\u00f0\u00f1\u00f2\u00f3\u00f4\u00f5\u00f6\u00f7\u00f8\u00f9\u00fa\u00fb\u00fc\u00fd"
      "\u00fe\u00ff";
  EXPECT_EQ(strip_accents(letters), "aaaaaa\u00e6ceeeeiiii\u00f0nooooo\u00f7\u00f8uuuuy\u00fey");
  const FoldCase untouched[] = {
      {"\u00c9", "\u00c9"},                          // capitals are not in the table
      {"\u0153\u0142\u0101", "\u0153\u0142\u0101"},  // œ ł ā
      {"Kai'Sa 10", "Kai'Sa 10"},
      {"\xc3", "\xc3"},  // a lone lead byte is copied
      {"", ""},
  };
  for (const auto& c : untouched) EXPECT_EQ(strip_accents(c.text), c.folded) << c.text;
}

TEST(SearchFoldingTest, KeepAlphanumericsKeepsLettersAndDigitsOfAnyScript) {
  const FoldCase cases[] = {
      {"Kai'Sa", "KaiSa"},                                              // no lower-casing here
      {"a b_c-d", "abcd"},        {"\u65e5\u672c 1", "\u65e5\u672c1"},  // CJK letters
      {"x\u0301y", "xy"},        // combining acute is not Alphabetic
      {"x\u0345y", "x\u0345y"},  // U+0345 is Alphabetic
      {"\u00f7\u00d7\u2122", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(keep_alphanumerics(c.text), c.folded) << c.text;
}

struct MatchCase {
  std::string query;  // as typed; folded by the test
  std::string key;
  std::string name;
  bool matches;
};

TEST(SearchMatchesTest, NameIdAndAliases) {
  const MatchCase cases[] = {
      {"kaisa", "Kaisa", "Kai'Sa", true},
      {"KAI SA", "Kaisa", "Kai'Sa", true},
      {"ka\u00ef-sa", "Kaisa", "Kai'Sa", true},
      {"gath", "Chogath", "Cho'Gath", true},  // substring of the name
      {"   ", "Aatrox", "Aatrox", true},      // empty after folding
      {"", "Aatrox", "Aatrox", true},
      {"elise", "Elise", "\u00c9lise", true},
      {"bjorn", "Bjorn", "Bj\u00f8rn", true},    // through the id only
      {"bjorn", "Other", "Bj\u00f8rn", false},   // ø is not stripped in the name
      {"monkey", "MonkeyKing", "Wukong", true},  // through the id
      {"cow", "Alistar", "Alistar", true},       // alias
      {"co", "Alistar", "Alistar", false},       // aliases compare whole
      {"asol", "AurelionSol", "Aurelion Sol", true},
      {"a sol", "AurelionSol", "Aurelion Sol", true},
      {"sol", "AurelionSol", "Aurelion Sol", true},
      {"j4", "JarvanIV", "Jarvan IV", true},
      {"jarvan 4", "JarvanIV", "Jarvan IV", true},
      {"k6", "Khazix", "Kha'Zix", true},
      {"wu", "MonkeyKing", "Wukong", true},  // also in the name
      {"wuk", "MonkeyKing", "Wukong", true},
      {"susan", "Nasus", "Nasus", true},
      {"nunu & willump", "Nunu", "Nunu", true},  // the id's alias, the name aside
      {"mf", "MissFortune", "Miss Fortune", true},
      {"m", "Other", "Other", false},
      {"mfx", "MissFortune", "Miss Fortune", false},
      {"donger", "Heimerdinger", "Heimerdinger", true},
      {"cow", "alistar", "Alistar", false},  // the id is looked up exactly
      {"susan", "Aatrox", "Aatrox", false},  // another champion's alias
      {"mun", "DrMundo", "Dr. Mundo", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(search_matches(fold_search_text(c.query), c.key, c.name), c.matches)
        << c.query << " / " << c.key;
  }
}

TEST(ChampionAliasTableTest, ShippedTextShape) {
  const std::string_view text = shipped_champion_alias_text();
  EXPECT_EQ(text.size(), 2460u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 188);
  EXPECT_TRUE(text.starts_with("#"));
  EXPECT_TRUE(text.ends_with("\n"));

  const ChampionAliasTable& table = champion_alias_table();
  EXPECT_EQ(table.size(), 135u);
  size_t aliases = 0;
  size_t prefixes = 0;
  for (const auto& [id, list] : table) {
    EXPECT_GE(list.size(), 1u) << id;
    EXPECT_LE(list.size(), 4u) << id;
    const std::string folded_id = fold_search_text(id);
    for (const auto& alias : list) {
      EXPECT_EQ(alias, fold_search_text(alias)) << id;
      EXPECT_FALSE(alias.empty()) << id;
      ++aliases;
      if (folded_id.starts_with(alias)) ++prefixes;
    }
  }
  EXPECT_EQ(aliases, 187u);
  EXPECT_EQ(prefixes, 146u);
}

TEST(ChampionAliasTableTest, ListedAliasesInTextOrder) {
  const std::pair<std::string, std::vector<std::string>> expected[] = {
      {"Alistar", {"cow", "ali"}},
      {"AurelionSol", {"asol", "sol", "asol", "aurel"}},
      {"DrMundo", {"dr", "mundo", "dm", "mun"}},
      {"JarvanIV", {"j4", "jarvan", "jarvan4"}},
      {"Heimerdinger", {"heimer", "donger", "heim", "heime"}},
      {"Nunu", {"nunuwillump"}},
      {"MonkeyKing", {"wu", "wuk", "monkey"}},
  };
  for (const auto& [id, aliases] : expected) {
    const auto found = champion_aliases(id);
    EXPECT_EQ(std::vector<std::string>(found.begin(), found.end()), aliases) << id;
  }
  EXPECT_TRUE(champion_aliases("Wukong").empty());
  EXPECT_TRUE(champion_aliases("alistar").empty());
}

TEST(ChampionAliasTableTest, BuildRules) {
  const std::string text =
      "# comment\tnot a row\n"
      "Alpha\tFirst One\r\n"  // carriage return before the line feed dropped
      "\n"                    // empty line
      "no tab here\n"
      "Beta\t\u00c9t\u00e9\tx\n"  // only the first tab splits
      "Alpha\tSecond\n"
      " #Gamma\tg\n"    // not a comment: the id is " #Gamma"
      "Delta\tlast\r";  // no line feed: the carriage return is part of the alias
  const ChampionAliasTable table = build_champion_alias_table(text);
  const ChampionAliasTable expected = {
      {"Alpha", {"firstone", "second"}},
      {"Beta", {"etex"}},
      {" #Gamma", {"g"}},
      {"Delta", {"last"}},  // the carriage return is dropped by the folding anyway
  };
  EXPECT_EQ(table, expected);
  EXPECT_TRUE(build_champion_alias_table("").empty());
  EXPECT_TRUE(build_champion_alias_table("#only\n#comments").empty());
}

TEST(ChampionAliasTableTest, ConcurrentFirstUseSharesOneTable) {
  std::vector<const ChampionAliasTable*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = &champion_alias_table(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<const ChampionAliasTable*>(seen.begin(), seen.end()).size(), 1u);
}

}  // namespace
}  // namespace th
