/*
 * Checks the French per-champion texts: ordinal_placement turns an optional placement into a
 * masculine ordinal or returns its fallback text, and champion_progress_text builds one line per
 * row with the champion's name emphasized at its start. row_of builds each row from a RowSpec,
 * filling both the row's own fields and its SeasonProgress from the same values. This way a case
 * only has to state status, games, best placement, attempts and first top-1 date.
 */
#include "app/text/champion_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/util/unicode.h"

namespace th {
namespace {

TEST(OrdinalPlacement, MasculineFirstAndModifierLetters) {
  EXPECT_EQ(unicode::decode_utf8(ordinal_placement(1, "-")), U"1\U00001D49\U000002B3");
  EXPECT_EQ(unicode::decode_utf8(ordinal_placement(2, "-")), U"2\U00001D49");
  EXPECT_EQ(unicode::decode_utf8(ordinal_placement(16, "-")), U"16\U00001D49");
  // Only 1 takes the ᵉʳ ending; 0 and 255, like every other value shown, take ᵉ alone.
  EXPECT_EQ(unicode::decode_utf8(ordinal_placement(0, "-")), U"0\U00001D49");
  EXPECT_EQ(unicode::decode_utf8(ordinal_placement(255, "-")), U"255\U00001D49");
  // Without a placement the fallback is returned as given, even when it is empty.
  EXPECT_EQ(ordinal_placement(std::nullopt, "-"), "-");
  EXPECT_EQ(ordinal_placement(std::nullopt, ""), "");
}

struct RowSpec {
  ChampionStatus status = ChampionStatus::InProgress;
  uint64_t games = 0;
  std::optional<uint8_t> best;
  std::optional<uint64_t> attempts;
  std::optional<CalendarDate> first_top1;
};

// Every row shares id 103; the cases differ only in name and spec.
ChampionStats row_of(const std::string& name, const RowSpec& spec) {
  ChampionStats row;
  row.id = 103;
  row.name = name;
  row.status = spec.status;
  row.games = spec.games;
  row.best_placement = spec.best;
  row.attempts = spec.attempts;
  // The same games, first top-1 date and best placement are copied into the season progress, with
  // its second field left at 0.
  row.season = SeasonProgress{spec.games, 0, spec.first_top1, spec.best};
  return row;
}

// Zero games reads "jamais joué" whatever the status. Played rows give the game count, singular
// for 1, plus the best placement only when one is set. Validated rows with a date give the short
// date and then the attempt text: "du premier coup" for 1, "N Tentatives" for any other count
// including 0, and nothing when attempts is unset.
TEST(ChampionProgressText, EachStatusWithTheNameEmphasised) {
  const CalendarDate march5{2025, 3, 5};
  const CalendarDate december14{2025, 12, 14};
  const struct {
    const char* name;
    RowSpec spec;
    const char* text;
  } cases[] = {
      {"Ahri", {ChampionStatus::NotPlayed, 0, {}, 0, {}}, "Ahri \u00B7 jamais joué"},
      // Marked as played but without a game: never played.
      {"Ahri", {ChampionStatus::InProgress, 0, {}, 0, {}}, "Ahri \u00B7 jamais joué"},
      {"Ahri",
       {ChampionStatus::InProgress, 1, 1, 1, {}},
       "Ahri \u00B7 1 Partie \u00B7 meilleur Placement 1\u1D49\u02B3"},
      {"Ahri", {ChampionStatus::InProgress, 3, {}, 3, {}}, "Ahri \u00B7 3 Parties"},
      {"Ahri",
       {ChampionStatus::InProgress, 16, 16, 16, {}},
       "Ahri \u00B7 16 Parties \u00B7 meilleur Placement 16\u1D49"},
      // Without a season the row is played in any season: it reads as played.
      {"Ahri",
       {ChampionStatus::NoSeason, 2, 4, {}, {}},
       "Ahri \u00B7 2 Parties \u00B7 meilleur Placement 4\u1D49"},
      {"Ahri",
       {ChampionStatus::Validated, 1, 1, 1, march5},
       "Ahri \u00B7 validé le 5 mars \u00B7 du premier coup"},
      {"Ahri",
       {ChampionStatus::Validated, 9, 1, 7, december14},
       "Ahri \u00B7 validé le 14 déc. \u00B7 7 Tentatives"},
      {"Ahri", {ChampionStatus::Validated, 9, 1, {}, december14}, "Ahri \u00B7 validé le 14 déc."},
      {"Ahri",
       {ChampionStatus::Validated, 9, 1, 0, december14},
       "Ahri \u00B7 validé le 14 déc. \u00B7 0 Tentatives"},
      {"Ahri",
       {ChampionStatus::Validated, 9, 1, 2, CalendarDate{2025, 0, 14}},
       "Ahri \u00B7 validé le 14  \u00B7 2 Tentatives"},
      // A validated row always has its date; one without it reads by its games.
      {"Ahri",
       {ChampionStatus::Validated, 2, 1, 2, {}},
       "Ahri \u00B7 2 Parties \u00B7 meilleur Placement 1\u1D49\u02B3"},
      {"Kai'Sa",
       {ChampionStatus::Validated, 2, 1, 2, march5},
       "Kai'Sa \u00B7 validé le 5 mars \u00B7 2 Tentatives"},
      {"Renata Glasc",
       {ChampionStatus::NotPlayed, 0, {}, 0, {}},
       "Renata Glasc \u00B7 jamais joué"},
  };
  for (const auto& c : cases) {
    const EmphasizedText line = champion_progress_text(row_of(c.name, c.spec));
    EXPECT_EQ(line.view(), c.text);
    EXPECT_EQ(line.start, 0u) << c.text;
    // The emphasis runs from 0 to the name's byte length, so names with an apostrophe or a space
    // are covered whole.
    EXPECT_EQ(line.end, std::string_view(c.name).size()) << c.text;
    EXPECT_EQ(line.emphasized(), c.name);
  }
}

TEST(ChampionProgressText, EmphasisCoversTheWholeMultibyteName) {
  const EmphasizedText line = champion_progress_text(
      row_of("Nunu et Willump \u00E9", {ChampionStatus::NotPlayed, 0, {}, {}, {}}));
  EXPECT_EQ(line.start, 0u);
  EXPECT_EQ(line.end, 18u);  // the é takes two bytes
  // The text after the emphasized span starts with the separator, so no byte of the name is left
  // outside it.
  EXPECT_EQ(line.view().substr(line.end), " \u00B7 jamais joué");
}

}  // namespace
}  // namespace th
