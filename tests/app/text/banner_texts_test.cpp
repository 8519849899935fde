/*
 * Checks the French banner texts: composing EmphasizedText lines with byte offsets, the masculine
 * and feminine ordinals, short dates, season labels, and the home, champion-select and in-game
 * banner models. season_statistics builds one shared fixture of three rows plus a season summary.
 * Each test copies that fixture and changes one piece, such as the validation order, a row's date
 * or, through set_latest, the last game, and then checks the resulting head, title, detail, extra
 * line and art. expect_emphasis checks a line's full text together with its emphasized span.
 */
#include "app/text/banner_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/util/unicode.h"

namespace th {
namespace {

// kNoRow is an id that no fixture row carries, so it stands for a champion without a row.
constexpr uint32_t kAhri = 103;
constexpr uint32_t kGaren = 86;
constexpr uint32_t kLux = 99;
constexpr uint32_t kNoRow = 7777;

ChampionStats row_of(uint32_t id, const std::string& name, std::optional<CalendarDate> top1,
                     bool splash) {
  ChampionStats row;
  row.id = id;
  row.name = name;
  // Each row gets 3 games, a best placement of 1 and the given first top-1 date; the date is what
  // the banners show as the validation day.
  row.season = SeasonProgress{3, 1, top1, 1};
  // The splash path and the focal numbers 42 and 17 are expected back unchanged in BannerSource,
  // in its path and focal_x.
  if (splash) row.splash = SplashArt{name, "/data/splashes/" + name + ".42.17.jpg", 42, 17};
  return row;
}

// 12 of 172 validated, Ahri the most recent (on 5 March), Garen and Lux still open.
Statistics season_statistics() {
  Statistics s;
  // The row order matters, since the tests index rows[0] for Garen, rows[1] for Ahri and rows[2]
  // for Lux.
  s.rows = {row_of(kGaren, "Garen", std::nullopt, false),
            row_of(kAhri, "Ahri", CalendarDate{2026, 3, 5}, true),
            row_of(kLux, "Lux", std::nullopt, true)};
  SeasonSummary summary;
  summary.validated_count = 12;
  summary.champion_count = 172;
  // The last entry of validation_order is the most recent one, so with this order the detail names
  // Ahri and not Lux.
  summary.validation_order = {kLux, kAhri};
  s.season = summary;
  return s;
}

void set_latest(Statistics& s, LatestKind kind, uint64_t attempts, uint32_t champion,
                uint8_t placement) {
  s.season->latest = LatestOutcome{kind, attempts, champion, placement};
}

// An empty emphasis must also mean start and end are both 0, which is how plain lines are
// recognized.
void expect_emphasis(const EmphasizedText& line, std::string_view text, std::string_view emph) {
  EXPECT_EQ(line.view(), text);
  EXPECT_EQ(line.emphasized(), emph) << text;
  if (emph.empty()) {
    EXPECT_EQ(line.start, 0u) << text;
    EXPECT_EQ(line.end, 0u) << text;
  }
}

TEST(EmphasizedText, ComposedFromPiecesWithByteOffsets) {
  const EmphasizedText line = compose_emphasized_text("Dernière Partie : ", "Kog'Maw", ", 3ᵉ");
  EXPECT_EQ(line.view(), "Dernière Partie : Kog'Maw, 3ᵉ");
  EXPECT_EQ(line.start, 19u);  // "è" takes two bytes
  // The emphasized name adds its 7 bytes to the 19-byte prefix, so it ends at 19 + 7 = 26, just
  // before ", 3ᵉ".
  EXPECT_EQ(line.end, 26u);
  const EmphasizedText plain = compose_plain_text("Sélection des champions");
  EXPECT_EQ(plain.view(), "Sélection des champions");
  EXPECT_EQ(plain.start, 0u);
  EXPECT_EQ(plain.end, 0u);
  const EmphasizedText empty = compose_emphasized_text("", "", "");
  // Three empty pieces give a line equal to a default EmphasizedText, with offsets 0 and 0.
  EXPECT_EQ(empty, EmphasizedText{});
}

TEST(Ordinals, PlacementIsMasculineAndAttemptFeminine) {
  // Only 1 differs by gender: placement gives 1ᵉʳ and attempt gives 1ʳᵉ. From 2 upward, both give
  // the plain ᵉ suffix.
  EXPECT_EQ(unicode::decode_utf8(placement_ordinal(1)), U"1\U00001D49\U000002B3");
  EXPECT_EQ(unicode::decode_utf8(attempt_ordinal(1)), U"1\U000002B3\U00001D49");
  EXPECT_EQ(unicode::decode_utf8(placement_ordinal(2)), U"2\U00001D49");
  EXPECT_EQ(unicode::decode_utf8(attempt_ordinal(2)), U"2\U00001D49");
  EXPECT_EQ(unicode::decode_utf8(attempt_ordinal(16)), U"16\U00001D49");
}

TEST(ShortDate, DayAndMonthAbbreviationWithoutYear) {
  const char* months[] = {"janv.", "févr.", "mars",  "avr.", "mai",  "juin",
                          "juil.", "août",  "sept.", "oct.", "nov.", "déc."};
  for (uint8_t m = 1; m <= 12; ++m) {
    EXPECT_EQ(short_date(9, m), std::string("9 ") + months[m - 1]);
  }
  // An out-of-range month, 0 or 13, leaves the day and its space with no month after it.
  EXPECT_EQ(short_date(5, 0), "5 ");
  EXPECT_EQ(short_date(31, 13), "31 ");
}

TEST(SeasonLabel, UpperCasedAndSplitBeforeTheYear) {
  const struct {
    const char* name;
    const char* label;
  } cases[] = {
      {"Saison 1 2026", "SAISON 1 \u00B7 2026"},
      {"saison 10 2027", "SAISON 10 \u00B7 2027"},
      {"Saison +3 2026", "SAISON +3 \u00B7 2026"},
      {"Saison 007 2026", "SAISON 007 \u00B7 2026"},
      {"Saison 4294967295 2026", "SAISON 4294967295 \u00B7 2026"},
      {"Saison 4294967296 2026", "SAISON 4294967296 2026"},
      {"Saison 2025", "SAISON 2025"},
      {"Saison X 2026", "SAISON X 2026"},
      {"Saison - 2026", "SAISON - 2026"},
      {"Saison + 2026", "SAISON + 2026"},
      {"Saison -1 2026", "SAISON -1 2026"},
      {"Saison 1 26", "SAISON 1 26"},
      {"Saison 1 20266", "SAISON 1 20266"},
      {"Saison 1 2026 ", "SAISON 1 2026 "},
      {"Saison  2026", "SAISON  2026"},
      {"Printemps 1 2026", "PRINTEMPS 1 2026"},
      {"Saison", "SAISON"},
      {"", ""},
      // Full Unicode upper case: accents kept, ß becomes SS.
      {"saison été 2026", "SAISON ÉTÉ 2026"},
      {"Straße", "STRASSE"},
  };
  for (const auto& c : cases) {
    // Only the word "saison", in any case, followed by one unsigned number and then a four-digit
    // year, splits with a middle dot. The number may carry a plus sign or leading zeros and must
    // fit 32 bits: 4294967295 splits and 4294967296 does not. Every other shape, such as a missing
    // or negative number, a two- or five-digit year, a trailing space or another first word, is
    // only upper-cased.
    EXPECT_EQ(season_label(c.name), c.label) << c.name;
  }
}

TEST(BannerHeadText, SeasonAndCountsJoinedBySeparator) {
  const Statistics stats = season_statistics();
  // The label and the validated count joined by a middle dot; with only one of the two present,
  // that part stands alone with no separator.
  EXPECT_EQ(banner_head_text("Saison 1 2026", &stats),
            "SAISON 1 \u00B7 2026 \u00B7 12 / 172 validés");
  EXPECT_EQ(banner_head_text(std::nullopt, &stats), "12 / 172 validés");
  EXPECT_EQ(banner_head_text("Saison 2025", nullptr), "SAISON 2025");
  EXPECT_EQ(banner_head_text(std::nullopt, nullptr), "");
  // Statistics over every season validate nothing and count their rows.
  Statistics all_seasons = stats;
  all_seasons.season.reset();
  EXPECT_EQ(banner_head_text(std::nullopt, &all_seasons), "0 / 3 validés");
}

TEST(HomeBanner, WithoutStatisticsOnlyTheHead) {
  // With neither a season name nor statistics, every field of the model stays at its default.
  EXPECT_EQ(home_banner_model(std::nullopt, nullptr), BannerModel{});
  const BannerModel model = home_banner_model("Saison 1 2026", nullptr);
  EXPECT_EQ(*model.head, "SAISON 1 \u00B7 2026");
  EXPECT_EQ(model.title.view(), "");
  EXPECT_EQ(model.detail.view(), "");
  EXPECT_FALSE(model.extra);
  EXPECT_FALSE(model.art);
}

TEST(HomeBanner, TitleAndDetailOfTheLastValidatedChampion) {
  Statistics stats = season_statistics();
  const BannerModel model = home_banner_model("Saison 1 2026", &stats);
  EXPECT_EQ(*model.head, "SAISON 1 \u00B7 2026");  // no counts in the home head
  // The title emphasizes the validated count, which opens the line at offset 0.
  expect_emphasis(model.title, "12 / 172 champions validés", "12");
  EXPECT_EQ(model.title.start, 0u);
  // The date comes from first_top1 of Ahri's row and is written with the short day-and-month form.
  expect_emphasis(model.detail, "Dernier champion validé : Ahri, le 5 mars", "Ahri");
  EXPECT_FALSE(model.extra);  // no last game
  EXPECT_FALSE(model.art);

  // A validated champion whose row holds no date, then one whose month is out of range.
  stats.season->validation_order = {kAhri, kLux};
  expect_emphasis(home_banner_model(std::nullopt, &stats).detail, "Dernier champion validé : Lux",
                  "Lux");
  // With month 0 the clause keeps the day and its trailing space, as short_date(5, 0) does.
  stats.rows[2].season->first_top1 = CalendarDate{2026, 0, 5};
  expect_emphasis(home_banner_model(std::nullopt, &stats).detail,
                  "Dernier champion validé : Lux, le 5 ", "Lux");
}

TEST(HomeBanner, NoValidatedChampionToShow) {
  const char* kNone = "Aucun champion validé pour l\u2019instant.";
  Statistics empty_list = season_statistics();
  empty_list.season->validation_order.clear();
  Statistics no_row = season_statistics();
  no_row.season->validation_order = {kAhri, kNoRow};
  Statistics no_rows = season_statistics();
  no_rows.rows.clear();
  Statistics no_season = season_statistics();
  no_season.season.reset();
  // The no_row case puts kNoRow last while Ahri is still in the list, which shows that only the
  // last entry is looked up, with no fallback to earlier entries.
  for (const Statistics* stats : {&empty_list, &no_row, &no_rows, &no_season}) {
    expect_emphasis(home_banner_model(std::nullopt, stats).detail, kNone, "");
  }
  // The title is still built.
  expect_emphasis(home_banner_model(std::nullopt, &no_row).title, "12 / 172 champions validés",
                  "12");
}

// NotYet adds the attempt ordinal with "Tentative". Validated says "du premier coup" for one
// attempt and "en N Tentatives" otherwise. AlreadyValidated, and the out-of-range kind value 9,
// show only the name and placement.
TEST(HomeBanner, ExtraLineOfTheLastGame) {
  const struct {
    LatestKind kind;
    uint64_t attempts;
    uint32_t champion;
    uint8_t placement;
    const char* text;
    const char* name;
  } cases[] = {
      {LatestKind::NotYet, 2, kGaren, 3, "Dernière Partie : Garen, 3ᵉ \u00B7 2ᵉ Tentative",
       "Garen"},
      {LatestKind::NotYet, 1, kLux, 5, "Dernière Partie : Lux, 5ᵉ \u00B7 1ʳᵉ Tentative", "Lux"},
      {LatestKind::Validated, 1, kAhri, 1,
       "Dernière Partie : Ahri, 1ᵉʳ \u00B7 validé du premier coup", "Ahri"},
      {LatestKind::Validated, 4, kAhri, 1,
       "Dernière Partie : Ahri, 1ᵉʳ \u00B7 validé en 4 Tentatives", "Ahri"},
      {LatestKind::AlreadyValidated, 6, kAhri, 2, "Dernière Partie : Ahri, 2ᵉ", "Ahri"},
      {static_cast<LatestKind>(9), 6, kAhri, 16, "Dernière Partie : Ahri, 16ᵉ", "Ahri"},
  };
  for (const auto& c : cases) {
    Statistics stats = season_statistics();
    set_latest(stats, c.kind, c.attempts, c.champion, c.placement);
    const BannerModel model = home_banner_model("Saison 1 2026", &stats);
    ASSERT_TRUE(model.extra) << c.text;
    expect_emphasis(*model.extra, c.text, c.name);
    // The emphasis always starts right after the prefix, whose byte size is 19 because of the è.
    EXPECT_EQ(model.extra->start, std::string_view("Dernière Partie : ").size());
  }
}

TEST(HomeBanner, ArtFromTheSplashOfTheLastGamesChampion) {
  Statistics stats = season_statistics();
  // The art is taken from the splash of the last game's champion, not from the last validated
  // champion (Ahri).
  set_latest(stats, LatestKind::NotYet, 2, kLux, 3);
  const BannerModel with_splash = home_banner_model(std::nullopt, &stats);
  ASSERT_TRUE(with_splash.art);
  EXPECT_EQ(*with_splash.art,
            (BannerSource{"/data/splashes/Lux.42.17.jpg", kSplashFileKind, 42, 17}));

  set_latest(stats, LatestKind::NotYet, 2, kGaren, 3);  // Garen has no splash
  const BannerModel without_splash = home_banner_model(std::nullopt, &stats);
  EXPECT_TRUE(without_splash.extra);
  EXPECT_FALSE(without_splash.art);

  // A last game whose champion has no row: neither extra nor art, title and detail still built.
  set_latest(stats, LatestKind::Validated, 1, kNoRow, 1);
  const BannerModel no_row = home_banner_model(std::nullopt, &stats);
  EXPECT_FALSE(no_row.extra);
  EXPECT_FALSE(no_row.art);
  expect_emphasis(no_row.title, "12 / 172 champions validés", "12");
  expect_emphasis(no_row.detail, "Dernier champion validé : Ahri, le 5 mars", "Ahri");
}

// Each case uses the same statistics and art, so only the detail line changes with the received
// flag and the count left.
TEST(ChampSelectBanner, AnvilChampionsLeftToValidate) {
  const Statistics stats = season_statistics();
  const auto art =
      std::make_shared<const BannerSource>(BannerSource{"/s/Ahri.50.30.jpg", 0, 50, 30});
  const struct {
    bool received;
    uint64_t left;
    const char* text;
    const char* emph;
  } cases[] = {
      {false, 3, "Champions de l'Enclume non communiqués par le client", ""},
      {true, 0, "Champions de l'Enclume \u00B7 0 à valider et disponible", "0"},
      {true, 1, "Champions de l'Enclume \u00B7 1 à valider et disponible", "1"},
      {true, 2, "Champions de l'Enclume \u00B7 2 à valider et disponibles", "2"},
      {true, 17, "Champions de l'Enclume \u00B7 17 à valider et disponibles", "17"},
  };
  for (const auto& c : cases) {
    const BannerModel model =
        champ_select_banner_model("Saison 1 2026", &stats, c.received, c.left, art);
    // Unlike the home banner, this head carries the validated counts.
    EXPECT_EQ(*model.head, "SAISON 1 \u00B7 2026 \u00B7 12 / 172 validés");
    expect_emphasis(model.title, "Sélection des champions", "");
    expect_emphasis(model.detail, c.text, c.emph);
    EXPECT_FALSE(model.extra);
    EXPECT_EQ(model.art, art);  // the very record given
  }
  // Without statistics the detail is empty even when received is true, yet the not-received text
  // is still shown when received is false.
  const BannerModel no_stats = champ_select_banner_model(std::nullopt, nullptr, true, 2, nullptr);
  EXPECT_EQ(*no_stats.head, "");
  expect_emphasis(no_stats.detail, "", "");
  EXPECT_FALSE(no_stats.art);
  expect_emphasis(champ_select_banner_model(std::nullopt, nullptr, false, 2, nullptr).detail,
                  "Champions de l'Enclume non communiqués par le client", "");
}

TEST(InGameBanner, ChampionValidatedOrStillToValidate) {
  const Statistics stats = season_statistics();
  // The third argument true with a row gives the row's name as the title; the detail then depends
  // on whether that row has a first top-1 date.
  const BannerModel validated = in_game_banner_model("Saison 2025", &stats, true, &stats.rows[1]);
  EXPECT_EQ(*validated.head, "SAISON 2025 \u00B7 12 / 172 validés");
  expect_emphasis(validated.title, "Ahri", "");
  expect_emphasis(validated.detail, "Ahri validé le 5 mars", "Ahri");
  EXPECT_EQ(validated.detail.start, 0u);
  EXPECT_FALSE(validated.extra);
  ASSERT_TRUE(validated.art);
  EXPECT_EQ(validated.art->path, "/data/splashes/Ahri.42.17.jpg");

  const BannerModel open = in_game_banner_model("Saison 2025", &stats, true, &stats.rows[2]);
  expect_emphasis(open.title, "Lux", "");
  // An open row's detail shows the count a top 1 would reach, validated_count + 1 = 13, over 172.
  expect_emphasis(open.detail, "Un top 1 validerait Lux : 13 / 172", "Lux");
  EXPECT_TRUE(open.art);

  const BannerModel no_splash = in_game_banner_model("Saison 2025", &stats, true, &stats.rows[0]);
  expect_emphasis(no_splash.detail, "Un top 1 validerait Garen : 13 / 172", "Garen");
  // The art follows the given row's splash, so Garen, who has none, gets no art.
  EXPECT_FALSE(no_splash.art);
}

TEST(InGameBanner, WithoutStatisticsOrWithoutRow) {
  const Statistics stats = season_statistics();
  // A row but no statistics: the name, no detail, the row's art.
  const BannerModel row_only = in_game_banner_model(std::nullopt, nullptr, true, &stats.rows[1]);
  EXPECT_EQ(*row_only.head, "");
  expect_emphasis(row_only.title, "Ahri", "");
  expect_emphasis(row_only.detail, "", "");
  ASSERT_TRUE(row_only.art);
  EXPECT_EQ(row_only.art->focal_x, 42);

  // Identified but without a row, the title is the generic in-progress text and neither art nor
  // extra is set.
  const BannerModel playing = in_game_banner_model("Saison 1 2026", &stats, true, nullptr);
  EXPECT_EQ(*playing.head, "SAISON 1 \u00B7 2026 \u00B7 12 / 172 validés");
  expect_emphasis(playing.title, "Partie en cours", "");
  expect_emphasis(playing.detail, "", "");
  EXPECT_FALSE(playing.art);
  EXPECT_FALSE(playing.extra);

  // With the flag false, the title says the champion is still being identified, and without
  // statistics the head holds only the label.
  const BannerModel identifying = in_game_banner_model("Saison 1 2026", nullptr, false, nullptr);
  EXPECT_EQ(*identifying.head, "SAISON 1 \u00B7 2026");
  expect_emphasis(identifying.title, "Champion en cours d\u2019identification", "");
}

}  // namespace
}  // namespace th
