#pragma once
// The texts of the page banners (challenge home, champion select, game in progress): one
// BannerModel per page kind, built from the statistics of the card season. Pure functions of
// their arguments; the banner view draws the result.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/splash/splash.h"
#include "core/statistics/statistics.h"

namespace th {

// Immutable text shared by the page, the banner and the ring hover without copies.
using SharedText = std::shared_ptr<const std::string>;

// The one empty text every empty field points at.
const SharedText& empty_shared_text();
SharedText make_shared_text(std::string text);

// One line with one emphasised stretch [start, end) in bytes; start = end = 0 is no emphasis.
// Built only from its pieces, so the stretch always falls on character boundaries.
struct EmphasizedText {
  SharedText text = empty_shared_text();
  uint64_t start = 0;
  uint64_t end = 0;

  std::string_view view() const { return *text; }
  std::string_view emphasized() const { return view().substr(start, end - start); }
  bool operator==(const EmphasizedText& other) const {
    return *text == *other.text && start == other.start && end == other.end;
  }
};

// The kind byte of a source that is a file of the splash cache, the only kind built today.
inline constexpr uint8_t kSplashFileKind = 0;

// One splash for the banner art: the file, its kind and the focal point in percent of the
// image's width and height.
struct BannerSource {
  std::string path;
  uint8_t kind = kSplashFileKind;
  uint8_t focal_x = 50;
  uint8_t focal_y = 30;

  bool operator==(const BannerSource&) const = default;
};

// A new shared source from a row's cached splash.
std::shared_ptr<const BannerSource> banner_source_of(const SplashArt& splash);

// The content of one banner. An empty title text means no title, and then neither detail nor
// extra is drawn; an empty head means no head line. The default value is the empty model.
struct BannerModel {
  SharedText head = empty_shared_text();
  EmphasizedText title;
  EmphasizedText detail;
  std::optional<EmphasizedText> extra;
  std::shared_ptr<const BannerSource> art;  // null: no art

  bool operator==(const BannerModel& other) const;
};

// prefix + emphasised + suffix, the stretch on the emphasised part.
EmphasizedText compose_emphasized_text(std::string_view prefix, std::string_view emphasized,
                                       std::string_view suffix);
// The text without emphasis.
EmphasizedText compose_plain_text(std::string_view text);

// The month's French abbreviation, "janv." to "déc."; empty outside 1 to 12.
std::string_view month_abbreviation(uint8_t month);
// "{day} {month abbreviation}", the year never shown.
std::string short_date(uint8_t day, uint8_t month);
// A placement: "1ᵉʳ" for the first, "{}ᵉ" otherwise.
std::string placement_ordinal(uint64_t placement);
// The placement of a stored game wherever a game's row shows it (the match list, the in-game
// recent games): its ordinal, or the missing-value dash "-" for 0, a game stored without one.
std::string stored_placement_text(uint8_t placement);
// An attempt (feminine noun "Tentative"): "1ʳᵉ" for the first, "{}ᵉ" otherwise.
std::string attempt_ordinal(uint64_t attempt);

// The season name in full Unicode upper case; "SAISON {n} {yyyy}" becomes "SAISON {n} · {yyyy}".
std::string season_label(std::string_view season_name);

// The season label and, with statistics, "{validated} / {champions} validés" joined by " · ".
std::string banner_head_text(std::optional<std::string_view> season_name,
                             const Statistics* statistics);

// The banner of the challenge home page.
BannerModel home_banner_model(std::optional<std::string_view> season_name,
                              const Statistics* statistics);

// The banner of the champion-select page: `anvil_received` tells whether the client sent its
// crowd-favourite list, `anvil_left` how many of those champions are still to validate and
// pickable.
BannerModel champ_select_banner_model(std::optional<std::string_view> season_name,
                                      const Statistics* statistics, bool anvil_received,
                                      uint64_t anvil_left, std::shared_ptr<const BannerSource> art);

// The banner of the in-game page; `row` is the statistics row of the game's champion.
BannerModel in_game_banner_model(std::optional<std::string_view> season_name,
                                 const Statistics* statistics, bool champion_identified,
                                 const ChampionStats* row);

}  // namespace th
