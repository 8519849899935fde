/*
 * Builds the French texts of the banner on the home, champion-select and in-game screens from the
 * challenge statistics. Each *_banner_model function fills a BannerModel with shared texts: head,
 * title, detail and extra. It can also set art, a shared BannerSource made from a row's splash.
 * EmphasizedText carries one string plus the byte offsets of its emphasised part, made by
 * compose_emphasized_text. The small formatters (ordinals, dates, the season label) are shared by
 * the models and exported for callers of their own.
 */
#include "app/text/banner_texts.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>

#include "core/util/format.h"

namespace th {

namespace {

// A middle dot with a space on each side, used between the season label and its year and between
// the head's parts.
constexpr std::string_view kSeparator = " \u00B7 ";

// Full default upper-casing of UTF-8 text (root locale, so "ß" becomes "SS" and no locale
// tailoring applies).
std::string to_upper(std::string_view utf8) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  u.toUpper(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

// An unsigned decimal number that fits 32 bits, with an optional leading "+".
bool is_season_number(std::string_view text) {
  // Accepts "+12" as 12, but a lone "+" leaves nothing and is rejected.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  uint64_t value = 0;
  for (const char c : text) {
    if (!is_ascii_digit(c)) return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Checked after each digit, so the uint64_t value never overflows: "4294967296" fails at its
    // last digit, while "4294967295" passes.
    if (value > UINT32_MAX) return false;
  }
  return true;
}

// The challenge's two counts; statistics without a season validate nothing.
struct ChallengeCounts {
  uint64_t validated = 0;
  uint64_t champions = 0;
};

ChallengeCounts counts_of(const Statistics& statistics) {
  if (statistics.season) {
    return {statistics.season->validated_count, statistics.season->champion_count};
  }
  // Without season data the challenge's total is the number of statistic rows, so the head reads
  // "0 / <rows> validés".
  return {0, statistics.rows.size()};
}

// The first row of that champion, in row order.
const ChampionStats* find_row(const Statistics& statistics, uint32_t champion_id) {
  for (const ChampionStats& row : statistics.rows) {
    if (row.id == champion_id) return &row;
  }
  return nullptr;
}

std::optional<CalendarDate> first_top1_of(const ChampionStats& row) {
  if (!row.season) return std::nullopt;
  return row.season->first_top1;
}

std::shared_ptr<const BannerSource> art_of(const ChampionStats& row) {
  if (!row.splash) return nullptr;
  return banner_source_of(*row.splash);
}

// " · 2ᵉ Tentative", " · validé du premier coup", " · validé en 4 Tentatives" or nothing.
std::string attempt_suffix(const LatestOutcome& latest) {
  // Dereferences kind without a check: callers must pass an outcome whose kind is set, as
  // home_banner_model does before calling it.
  switch (*latest.kind) {
    case LatestKind::NotYet:
      return fill(" \u00B7 {} Tentative", attempt_ordinal(latest.attempts));
    case LatestKind::Validated:
      if (latest.attempts == 1) return " \u00B7 validé du premier coup";
      return fill(" \u00B7 validé en {} Tentatives", latest.attempts);
    default:
      return {};
  }
}

}  // namespace

const SharedText& empty_shared_text() {
  static const SharedText empty = std::make_shared<const std::string>();
  return empty;
}

SharedText make_shared_text(std::string text) {
  // Every empty text shares one static object, so making empty texts allocates nothing.
  if (text.empty()) return empty_shared_text();
  return std::make_shared<const std::string>(std::move(text));
}

std::shared_ptr<const BannerSource> banner_source_of(const SplashArt& splash) {
  return std::make_shared<const BannerSource>(
      BannerSource{splash.path.string(), kSplashFileKind, splash.x, splash.y});
}

bool BannerModel::operator==(const BannerModel& other) const {
  // Art counts as the same when both are null, both point to one object or both hold equal
  // sources. Head is compared by content, not by pointer.
  const bool same_art = art == other.art || (art && other.art && *art == *other.art);
  return *head == *other.head && title == other.title && detail == other.detail &&
         extra == other.extra && same_art;
}

EmphasizedText compose_emphasized_text(std::string_view prefix, std::string_view emphasized,
                                       std::string_view suffix) {
  std::string text;
  text.reserve(prefix.size() + emphasized.size() + suffix.size());
  text.append(prefix).append(emphasized).append(suffix);
  // The bounds are byte offsets in the UTF-8 text. An accented letter in the prefix moves them by
  // two bytes, not one.
  return {make_shared_text(std::move(text)), prefix.size(), prefix.size() + emphasized.size()};
}

EmphasizedText compose_plain_text(std::string_view text) {
  return {make_shared_text(std::string(text)), 0, 0};
}

std::string_view month_abbreviation(uint8_t month) {
  static constexpr std::array<std::string_view, 12> kMonths = {"janv.", "févr.", "mars",  "avr.",
                                                               "mai",   "juin",  "juil.", "août",
                                                               "sept.", "oct.",  "nov.",  "déc."};
  // A month outside 1..12 gives an empty abbreviation, so short_date(5, 0) yields "5 " with only a
  // trailing space.
  if (month < 1 || month > 12) return {};
  return kMonths[month - 1];
}

std::string short_date(uint8_t day, uint8_t month) {
  return fill("{} {}", day, month_abbreviation(month));
}

std::string placement_ordinal(uint64_t placement) {
  // Placements use the masculine "1er" form in superscript. Other numbers get only the superscript
  // e, e.g. 3 gives "3ᵉ".
  if (placement == 1) return "1\u1D49\u02B3";
  return fill("{}\u1D49", placement);
}

std::string stored_placement_text(uint8_t placement) {
  // A stored placement of 0 is shown as "-".
  return placement == 0 ? std::string("-") : placement_ordinal(placement);
}

std::string attempt_ordinal(uint64_t attempt) {
  // The feminine "1re" form in superscript agrees with "Tentative", unlike placement_ordinal's
  // masculine form.
  if (attempt == 1) return "1\u02B3\u1D49";
  return fill("{}\u1D49", attempt);
}

std::string season_label(std::string_view season_name) {
  std::string upper = to_upper(season_name);
  // Splits at the last space after upper-casing, so the input's case does not matter. "Saison 3
  // 2025" becomes "SAISON 3" and "2025", and the result is "SAISON 3 · 2025".
  const size_t space = upper.rfind(' ');
  if (space == std::string::npos) return upper;
  const std::string_view before = std::string_view(upper).substr(0, space);
  const std::string_view after = std::string_view(upper).substr(space + 1);
  constexpr std::string_view kPrefix = "SAISON ";
  const bool year = after.size() == 4 && is_ascii_digit(after[0]) && is_ascii_digit(after[1]) &&
                    is_ascii_digit(after[2]) && is_ascii_digit(after[3]);
  // The "before" part must be longer than six bytes and start with "SAISON ", followed by a season
  // number. "Saison 2025" therefore stays "SAISON 2025", and "Saison x 2025" is only upper-cased.
  if (year && before.size() > 6 && before.starts_with(kPrefix) &&
      is_season_number(before.substr(kPrefix.size()))) {
    return fill("{}{}{}", before, kSeparator, after);
  }
  return upper;
}

std::string banner_head_text(std::optional<std::string_view> season_name,
                             const Statistics* statistics) {
  std::string head = season_name ? season_label(*season_name) : std::string();
  if (statistics) {
    // The separator goes in only between two parts, so with no season name the head is just the
    // counts.
    if (!head.empty()) head.append(kSeparator);
    const ChallengeCounts counts = counts_of(*statistics);
    head.append(fill("{} / {} validés", counts.validated, counts.champions));
  }
  return head;
}

BannerModel home_banner_model(std::optional<std::string_view> season_name,
                              const Statistics* statistics) {
  BannerModel model;
  if (season_name) model.head = make_shared_text(season_label(*season_name));
  if (!statistics) return model;

  const ChallengeCounts counts = counts_of(*statistics);
  // Only the number of validated champions is emphasised, e.g. "12" in "12 / 160 champions
  // validés".
  model.title = compose_emphasized_text("", fill("{}", counts.validated),
                                        fill(" / {} champions validés", counts.champions));

  const ChampionStats* last_validated = nullptr;
  if (statistics->season && !statistics->season->validation_order.empty()) {
    // The last champion validated is the last ID in validation_order. If no row carries that ID,
    // the "none yet" text below is used.
    last_validated = find_row(*statistics, statistics->season->validation_order.back());
  }
  if (last_validated) {
    const std::optional<CalendarDate> date = first_top1_of(*last_validated);
    const std::string suffix = date ? fill(", le {}", short_date(date->day, date->month)) : "";
    model.detail =
        compose_emphasized_text("Dernier champion validé : ", last_validated->name, suffix);
  } else {
    model.detail = compose_plain_text("Aucun champion validé pour l\u2019instant.");
  }

  // The extra line and the art are set only when the latest outcome has a kind and its champion
  // has a row. Otherwise the banner has neither.
  if (statistics->season && statistics->season->latest.kind) {
    const LatestOutcome& latest = statistics->season->latest;
    if (const ChampionStats* row = find_row(*statistics, latest.champion_id)) {
      model.extra = compose_emphasized_text(
          "Dernière Partie : ", row->name,
          fill(", {}{}", placement_ordinal(latest.placement), attempt_suffix(latest)));
      model.art = art_of(*row);
    }
  }
  return model;
}

BannerModel champ_select_banner_model(std::optional<std::string_view> season_name,
                                      const Statistics* statistics, bool anvil_received,
                                      uint64_t anvil_left,
                                      std::shared_ptr<const BannerSource> art) {
  BannerModel model;
  model.head = make_shared_text(banner_head_text(season_name, statistics));
  model.title = compose_plain_text("Sélection des champions");
  if (!anvil_received) {
    model.detail = compose_plain_text("Champions de l'Enclume non communiqués par le client");
  } else if (statistics) {
    model.detail = compose_emphasized_text(
        "Champions de l'Enclume \u00B7 ", fill("{}", anvil_left),
        anvil_left <= 1 ? " à valider et disponible" : " à valider et disponibles");
  }
  model.art = std::move(art);
  return model;
}

BannerModel in_game_banner_model(std::optional<std::string_view> season_name,
                                 const Statistics* statistics, bool champion_identified,
                                 const ChampionStats* row) {
  BannerModel model;
  model.head = make_shared_text(banner_head_text(season_name, statistics));
  // Without a row, the banner has only a head and a title: no detail and no art.
  if (!row) {
    model.title = compose_plain_text(
        champion_identified ? "Partie en cours" : "Champion en cours d\u2019identification");
    return model;
  }
  model.title = compose_plain_text(row->name);
  if (statistics) {
    if (const std::optional<CalendarDate> date = first_top1_of(*row)) {
      model.detail = compose_emphasized_text(
          "", row->name, fill(" validé le {}", short_date(date->day, date->month)));
    } else {
      const ChallengeCounts counts = counts_of(*statistics);
      model.detail =
          compose_emphasized_text("Un top 1 validerait ", row->name,
                                  fill(" : {} / {}", counts.validated + 1, counts.champions));
    }
  }
  model.art = art_of(*row);
  return model;
}

}  // namespace th
