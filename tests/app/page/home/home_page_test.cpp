#include "app/page/home/home_page.h"

#include <gtest/gtest.h>

namespace th {
namespace {

TEST(HomeColumn, HoldsAtMost1264PxCentredAndFillsANarrowerArea) {
  EXPECT_EQ(home_column(1400), (HomeColumn{1264, 68}));
  EXPECT_EQ(home_column(1264), (HomeColumn{1264, 0}));
  EXPECT_EQ(home_column(720), (HomeColumn{720, 0}));
}

TEST(HomeFilter, TabsStoreTheirValuesAndAStoredValueSelectsItsTab) {
  const struct {
    std::size_t tab;
    const char* label;
    uint8_t value;
  } cases[] = {{0, "Tous", 0}, {1, "Restants", 2}, {2, "Valid\u00e9s", 1}};
  for (const auto& c : cases) {
    EXPECT_STREQ(kHomeFilterTabs[c.tab].label, c.label);
    EXPECT_EQ(home_filter_value(c.tab), c.value);
    EXPECT_EQ(home_filter_tab(c.value), c.tab);
  }
  EXPECT_EQ(home_filter_value(3), std::nullopt);
  EXPECT_EQ(home_filter_tab(3), 0u);
  EXPECT_EQ(home_filter_tab(255), 0u);
}

TEST(ChallengePage, ShowsTheBannerAloneANoticeOrTheCards) {
  const std::string loading = "Chargement des statistiques\u2026";
  const std::string unavailable = "Compte indisponible";
  const struct {
    const char* what;
    ChallengePageInputs in;
    ChallengeBody body;
    std::string notice;
  } cases[] = {
      {"no season, nothing else",
       {false, false, false, false, false, false},
       ChallengeBody::BannerOnly,
       ""},
      {"no season, statistics there",
       {false, true, false, false, true, true},
       ChallengeBody::BannerOnly,
       ""},
      {"statistics with an error after an earlier success",
       {true, true, true, false, true, true},
       ChallengeBody::BannerOnly,
       ""},
      {"loading for a shown account",
       {true, false, false, false, false, true},
       ChallengeBody::Notice,
       loading},
      {"no account to show",
       {true, false, false, false, true, false},
       ChallengeBody::Notice,
       unavailable},
      {"champion select with the store's account",
       {true, false, false, true, true, false},
       ChallengeBody::Notice,
       loading},
      {"champion select without it",
       {true, false, false, true, false, true},
       ChallengeBody::Notice,
       unavailable},
      {"statistics loaded", {true, true, false, false, true, true}, ChallengeBody::Cards, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ChallengePageSpec spec = challenge_page(c.in);
    EXPECT_EQ(spec.body, c.body);
    EXPECT_EQ(spec.notice, c.notice);
  }
}

}  // namespace
}  // namespace th
