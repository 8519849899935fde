/*
 * Checks the description renderers against tables of inputs and expected outputs. Item
 * descriptions lose their markup, have blank lines collapsed and some numbers replaced by question
 * marks. Augment descriptions also fill @Name*factor@ slots from an AugmentValues map and expand a
 * few built-in {{ key }} texts. Both renderers return a SharedText that can be empty, and the
 * helper below turns it into a string so that all cases compare as plain text.
 */
#include "core/game_data/description.h"

#include <gtest/gtest.h>

namespace th {
namespace {

std::string shown(const SharedText& t) {
  return t ? *t : std::string("<none>");
}

TEST(ItemDescription, Cases) {
  // Each pair is an input and its rendering. A 0 before a space, a % sign or a final period
  // becomes ?, while 0.5, 0,25, 0-2 and .0 stay as they are. <br> and <li> become line breaks,
  // other tags vanish, and text after an unclosed {{ is kept. A ? is inserted after "des" only
  // when a space or no-break space separates it from the next word.
  const std::pair<std::string, std::string> cases[] = {
      {"", "<none>"},
      {"   ", "<none>"},
      {"<br>", "<none>"},
      {"Inflige {{ x }} dégâts", "Inflige ? dégâts"},
      {"Inflige {{ x dégâts", "Inflige {{ x dégâts"},
      {"<mainText><stats>+<attention>0</attention> PV</stats><br><li>Passif</li></mainText>",
       "+? PV\n\nPassif"},
      {"Coût 0.5 et 0,25 et 10 et 0-2", "Coût 0.5 et 0,25 et 10 et 0-2"},
      {"Soin de 0%", "Soin de ?%"},
      {"a < b et <3", "a < b et <3"},
      {"<BR/>x", "x"},
      {"Gagne 5 pts", "Gagne 5 pts"},
      {"Gagne des pts", "Gagne des ? pts"},
      {"Gagne des  pts", "Gagne des ? pts"},
      {"Gagne despts", "Gagne despts"},
      {"Gagne des\u00A0pts", "Gagne des ?\u00A0pts"},
      {"0 et .0 et 0.", "? et .0 et ?."},
      {"a\n\n\n\nb  \r\n  c", "a\n\nb\n  c"},
      {"<p class=\"x\">Texte</p>", "Texte"},
      {"<li>Un<li>Deux", "Un\nDeux"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(shown(render_item_description(in)), out) << in;
}

TEST(AugmentDescription, Cases) {
  // @DamageAmp*100@ yields 15%, which is the second entry 0.15 times 100, not the first. Empty has
  // no entries, so its slot becomes ?.
  const AugmentValues values = {{"DamageAmp", {0.1, 0.15}}, {"Omnivamp", {0.08}}, {"Empty", {}}};
  // Results use a decimal comma: 0.08*0.125 gives 0,01 and 0.08*12.5 gives 1. A missing name, an
  // empty list, or a blank or non-numeric factor gives ?. A lone @ is left alone, @Omni@vamp@
  // consumes only the first pair, keys are case-sensitive, and runs of spaces collapse to one.
  const std::pair<std::string, std::string> cases[] = {
      {"@DamageAmp*100@%", "15%"},
      {"@Omnivamp*100@%", "8%"},
      {"@Omnivamp@", "0,08"},
      {"@Omnivamp*0.125@", "0,01"},
      {"@Missing@, @Empty*2@ or @Omnivamp*@", "?, ? or ?"},
      {"5 @ 6", "5 @ 6"},
      {"fin @", "fin @"},
      {"{{ Item_Keyword_OnHit }}", "à l'impact"},
      {"{{ item_keyword_onhit }}", "?"},
      {"Soin %i:scaleAP% de 10", "Soin de 10"},
      {"1,5 + @Omnivamp*12.5@", "1,5 + 1"},
      {"@Omnivamp*x@", "?"},
      {"@Omni@vamp@", "?vamp@"},
      {"Gagne  <b>3</b>   PV", "Gagne 3 PV"},
      {"{{ Item_Keyword_OnHit }} {{ autre }}", "à l'impact ?"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(shown(render_augment_description(in, values)), out) << in;
}

// The key contains @TeamSize@ literally. Its text draws on the same values map, giving 15 and 8
// where it can and ? where it cannot.
TEST(AugmentDescription, BuiltInTextsAreFilledFromTheAugmentsValues) {
  const AugmentValues values = {{"DamageAmp", {0.1, 0.15}}, {"Omnivamp", {0.08}}};
  EXPECT_EQ(shown(render_augment_description("{{ Cherry_Vengeance@TeamSize@_Summary }}", values)),
            "En duo : Vous gagnez 15% de dégâts et 8% d'omnivampirisme quand votre partenaire "
            "meurt.\nEn 3x6 : Vous gagnez ?% de dégâts et ?% d'omnivampirisme après la première "
            "mort de votre partenaire.");
  // The inserted text is not scanned again for braces.
  EXPECT_EQ(shown(render_augment_description("{{ Item_Keyword_OnHit }}}}", values)),
            "à l'impact}}");
}

TEST(AugmentDescription, BuiltInTexts) {
  // The expected byte lengths of the built-in texts. An unknown key still returns a one-byte text
  // rather than an empty one.
  const std::pair<std::string, size_t> cases[] = {
      {"Cherry_Vengeance@TeamSize@_Summary", 256},
      {"Cherry_SpiritLink@TeamSize@_Summary", 390},
      {"Cherry_ParasiticRelationship@TeamSize@_Summary", 236},
      {"Item_Keyword_OnHit", 11},
      {"Cherry_Other", 1},
  };
  for (const auto& [key, bytes] : cases)
    EXPECT_EQ(builtin_augment_key_text(key).size(), bytes) << key;
}

TEST(AugmentValueFormat, TwoDecimalsDecimalComma) {
  // Ties go to the even digit, so 0.125 gives 0,12 and 0.375 gives 0,38. Trailing zeros are
  // dropped, as 10.0 gives 10, and large values are written in full without an exponent.
  const std::pair<double, std::string> cases[] = {
      {100, "100"},   {2.5, "2,5"}, {0.125, "0,12"}, {0.375, "0,38"},
      {-0.5, "-0,5"}, {0, "0"},     {10.0, "10"},    {1e21, "1000000000000000000000"},
  };
  for (const auto& [v, s] : cases) EXPECT_EQ(format_augment_value(v), s) << v;
}

}  // namespace
}  // namespace th
