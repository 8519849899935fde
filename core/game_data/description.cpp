/*
 * Each renderer decodes its UTF-8 input to code points once, passes the text through a fixed chain
 * of passes over char32_t strings and encodes it back to UTF-8 only at the end, so no search can
 * split a multi-byte character. Item descriptions turn every double-brace key into "?", strip
 * tags, mark lone zeros and bare "pts", then tidy lines. Augment summaries instead expand
 * double-brace keys from the built-in French texts, drop icon markers, fill "@name*factor@"
 * placeholders from the values map, strip tags, mark bare "pts" and collapse spaces before
 * tidying. No pass keeps state between calls.
 */
#include "core/game_data/description.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/util/unicode.h"

namespace th {

namespace {

using U32 = std::u32string;
using U32View = std::u32string_view;

bool is_ascii_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}
bool is_ascii_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

U32View trim_u32(U32View s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && unicode::is_white_space(s[b])) ++b;
  while (e > b && unicode::is_white_space(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Replaces every "{{ key }}" by `replace(key)`; an unclosed "{{" leaves the rest as it is.
template <class Replace>
U32 replace_double_braces(U32View s, Replace replace) {
  U32 out;
  out.reserve(s.size());
  size_t pos = 0;
  while (true) {
    const size_t open = s.find(U"{{", pos);
    // The closing pair is searched only after the opening one, so "a{{b}}c" gives "a" +
    // replace("b") + "c" and "{{}}" passes an empty key; without a later "}}" everything from pos
    // on is copied.
    const size_t close = open == U32View::npos ? U32View::npos : s.find(U"}}", open + 2);
    if (close == U32View::npos) {
      out.append(s.substr(pos));
      return out;
    }
    out.append(s.substr(pos, open - pos));
    out.append(replace(s.substr(open + 2, close - open - 2)));
    pos = close + 2;
  }
}

// A "0" written where the game fills in a number: not part of a longer number.
U32 mark_lone_zeros(U32View s) {
  U32 out(s);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != U'0') continue;
    // A zero counts as lone unless a digit, point or comma touches it as part of a number: "0
    // dégâts" gives "? dégâts", while "10", "2,0", "0,5" and "0-" stay; "0." at a sentence end
    // becomes "?.".
    const bool before_ok =
        i == 0 || !(is_ascii_digit(s[i - 1]) || s[i - 1] == U'.' || s[i - 1] == U',');
    bool after_ok = true;
    if (i + 1 < s.size()) {
      const char32_t a = s[i + 1];
      const bool separator_of_number =
          (a == U'.' || a == U',') && i + 2 < s.size() && is_ascii_digit(s[i + 2]);
      after_ok = !(is_ascii_digit(a) || a == U'-') && !separator_of_number;
    }
    if (before_ok && after_ok) out[i] = U'?';
  }
  return out;
}

// Drops every "%i:name%" icon marker.
U32 drop_icon_markers(U32View s) {
  U32 out;
  out.reserve(s.size());
  size_t pos = 0;
  while (true) {
    const size_t open = s.find(U"%i:", pos);
    // The marker runs from "%i:" through the next '%' and is removed whole; a "%i:" with no later
    // '%' is copied as it stands.
    const size_t close = open == U32View::npos ? U32View::npos : s.find(U'%', open + 3);
    if (close == U32View::npos) {
      out.append(s.substr(pos));
      return out;
    }
    out.append(s.substr(pos, open - pos));
    pos = close + 1;
  }
}

bool is_name_char(char32_t c) {
  return is_ascii_letter(c) || is_ascii_digit(c) || c == U'_' || c == U'*' || c == U'.' ||
         c == U':' || unicode::is_alphabetic(c) || unicode::is_numeric(c);
}

// The factor of a placeholder as a decimal number; the whole text must be the number.
bool read_factor(const std::string& text, double& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  auto [ptr, ec] = std::from_chars(first, last, out, std::chars_format::general);
  return ec == std::errc() && ptr == last;
}

U32 fill_values(U32View s, const AugmentValues& values) {
  U32 out;
  out.reserve(s.size());
  size_t pos = 0;
  while (true) {
    const size_t at = s.find(U'@', pos);
    if (at == U32View::npos) {
      out.append(s.substr(pos));
      return out;
    }
    out.append(s.substr(pos, at - pos));
    size_t end = at + 1;
    while (end < s.size() && is_name_char(s[end])) ++end;
    // The name must be non-empty and end at an '@'; otherwise the '@' is copied and scanning
    // resumes just after it, so "@@" and "a@b" stay unchanged.
    if (end == at + 1 || end >= s.size() || s[end] != U'@') {
      out.push_back(U'@');
      pos = at + 1;
      continue;
    }
    const std::string run = unicode::encode_utf8(s.substr(at + 1, end - at - 1));
    const size_t star = run.find('*');
    const std::string name = run.substr(0, star);
    double factor = 1.0;
    // Only the text after the first '*' is the factor and it must parse in full. With values
    // {"Damage": [0.25, 0.3]}, "@Damage*100@" takes 0.3 × 100 and shows "30"; a bad factor,
    // unknown name or empty list gives "?".
    bool known = star == std::string::npos || read_factor(run.substr(star + 1), factor);
    const auto it = values.find(name);
    if (known && (it == values.end() || it->second.empty())) known = false;
    if (known) {
      // With two or more values the second one is used, otherwise the only one.
      const double v = it->second.size() >= 2 ? it->second[1] : it->second[0];
      out.append(unicode::decode_utf8(format_augment_value(v * factor)));
    } else {
      out.push_back(U'?');
    }
    pos = end + 1;
  }
}

U32 collapse_spaces(U32View s) {
  U32 out;
  out.reserve(s.size());
  for (char32_t c : s) {
    // Only U+0020 runs shrink; tabs, no-break spaces and newlines are kept.
    if (c == U' ' && !out.empty() && out.back() == U' ') continue;
    out.push_back(c);
  }
  return out;
}

U32 strip_tags_u32(U32View s) {
  U32 out;
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) {
    const size_t lt = s.find(U'<', pos);
    if (lt == U32View::npos) {
      out.append(s.substr(pos));
      break;
    }
    out.append(s.substr(pos, lt - pos));
    const size_t gt = s.find(U'>', lt + 1);
    // A '<' opens a tag only when a letter or '/' follows and a '>' comes later, so "a < b" and
    // "<3" stay as text.
    const bool tag_start = lt + 1 < s.size() && (is_ascii_letter(s[lt + 1]) || s[lt + 1] == U'/');
    if (gt == U32View::npos || !tag_start) {
      out.push_back(U'<');
      pos = lt + 1;
      continue;
    }
    U32View content = s.substr(lt + 1, gt - lt - 1);
    while (!content.empty() && content.back() == U'/') content.remove_suffix(1);
    // Trailing slashes are removed before trimming, so "<BR/>", "<br />" and "<li>" all become a
    // newline; every other tag vanishes.
    content = trim_u32(content);
    U32 lower(content);
    for (char32_t& c : lower)
      if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    if (lower == U"br" || lower == U"li") out.push_back(U'\n');
    pos = gt + 1;
  }
  return out;
}

U32 mark_missing_points_u32(U32View s) {
  U32 out;
  out.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size(); ++i) {
    // On "pts", the spaces just copied are looked at. If a non-digit other than "?" comes before
    // them, or nothing but spaces was copied, a "?" goes before the last space: "+ pts" becomes "+
    // ? pts", and "+  pts" also becomes "+ ? pts". "10 pts" and "+pts" stay.
    if (s.substr(i, 3) == U"pts" && !out.empty()) {
      size_t run_start = out.size();
      while (run_start > 0 && (out[run_start - 1] == U' ' || out[run_start - 1] == U'\u00A0'))
        --run_start;
      const size_t run = out.size() - run_start;
      bool insert = false;
      if (run_start == 0) {
        insert = true;  // the copied text is the run alone
      } else if (run > 0) {
        const char32_t c = out[run_start - 1];
        insert = !is_ascii_digit(c) && c != U'?';
      }
      if (insert) {
        const char32_t last = out.back();
        out.pop_back();
        if (run == 1) out.push_back(U' ');
        out.push_back(U'?');
        out.push_back(last);
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

SharedText tidy_lines_u32(U32View s) {
  U32 joined;
  joined.reserve(s.size() + 1);
  bool previous_blank = false;
  bool first = true;
  size_t pos = 0;
  while (true) {
    const size_t nl = s.find(U'\n', pos);
    U32View line = s.substr(pos, nl == U32View::npos ? U32View::npos : nl - pos);
    while (!line.empty() && unicode::is_white_space(line.back())) line.remove_suffix(1);
    const bool blank = line.empty();
    // A blank line is kept only when it is the first line or follows a non-blank one, so runs of
    // blank lines shrink to one; whitespace at line ends is dropped first.
    if (!blank || first || !previous_blank) {
      joined.append(line);
      joined.push_back(U'\n');
    }
    previous_blank = blank;
    first = false;
    if (nl == U32View::npos) break;
    pos = nl + 1;
  }
  const U32View trimmed = trim_u32(joined);
  // Text that is blank once trimmed gives a null pointer, which the header calls none.
  if (trimmed.empty()) return nullptr;
  return std::make_shared<const std::string>(unicode::encode_utf8(trimmed));
}

// Keys are compared exactly; the augment renderer trims them first. The built-in texts hold "@…@"
// placeholders and "<br>", which later passes fill in and turn into newlines.
U32View builtin_key_text(U32View key) {
  if (key == U"Item_Keyword_OnHit") return U"à l'impact";
  if (key == U"Cherry_Vengeance@TeamSize@_Summary")
    return U"En duo : Vous gagnez @DamageAmp*100@% de dégâts et @Omnivamp*100@% "
           U"d'omnivampirisme quand votre partenaire meurt.<br>En 3x6 : Vous gagnez "
           U"@3x6DamageAmp*100@% de dégâts et @3x6Omnivamp*100@% d'omnivampirisme après la "
           U"première mort de votre partenaire.";
  if (key == U"Cherry_SpiritLink@TeamSize@_Summary")
    return U"En duo : @DamageRedirectPercentage*100@% des dégâts infligés à votre allié sont "
           U"redirigés vers vous et @HealCopyPercentage*100@% des soins qu'il reçoit vous sont "
           U"également octroyés.<br>En 3x6 : @3x6DamageRedirectPercentage*100@% des dégâts "
           U"infligés à votre allié sont redirigés vers vous et @3x6HealCopyPercentage*100@% des "
           U"soins qu'il reçoit vous sont également octroyés.";
  if (key == U"Cherry_ParasiticRelationship@TeamSize@_Summary")
    return U"En duo : Vous récupérez des PV équivalents à @HealPercent*100@% des dégâts "
           U"infligés par votre partenaire.<br>En 3x6 : Vous récupérez des PV équivalents à "
           U"@3x6HealPercent*100@% des dégâts infligés par les champions alliés.";
  return U"?";
}

}  // namespace

std::string builtin_augment_key_text(std::string_view key) {
  return unicode::encode_utf8(builtin_key_text(unicode::decode_utf8(key)));
}

std::string format_augment_value(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // printf rounds the exact binary value to two decimals, ties to even.
  char buf[400];
  // The buffer fits even the largest finite double written with two decimals. Zeros are stripped
  // before the point, so "100.00" ends as "100" and "2.50" as "2,5".
  std::snprintf(buf, sizeof buf, "%.2f", value);
  std::string s(buf);
  while (!s.empty() && s.back() == '0') s.pop_back();
  while (!s.empty() && s.back() == '.') s.pop_back();
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

std::string strip_tags(std::string_view text) {
  return unicode::encode_utf8(strip_tags_u32(unicode::decode_utf8(text)));
}

std::string mark_missing_points(std::string_view text) {
  return unicode::encode_utf8(mark_missing_points_u32(unicode::decode_utf8(text)));
}

SharedText tidy_lines(std::string_view text) {
  return tidy_lines_u32(unicode::decode_utf8(text));
}

SharedText render_item_description(std::string_view text) {
  // Items have no value table, so each double-brace key simply becomes "?".
  U32 s = replace_double_braces(unicode::decode_utf8(text), [](U32View) { return U32View(U"?"); });
  s = strip_tags_u32(s);
  s = mark_lone_zeros(s);
  s = mark_missing_points_u32(s);
  return tidy_lines_u32(s);
}

SharedText render_augment_description(std::string_view text, const AugmentValues& values) {
  // Keys are expanded first because the built-in texts bring their own placeholders and tags for
  // the next passes.
  U32 s = replace_double_braces(unicode::decode_utf8(text),
                                [](U32View key) { return builtin_key_text(trim_u32(key)); });
  s = drop_icon_markers(s);
  s = fill_values(s, values);
  s = strip_tags_u32(s);
  s = mark_missing_points_u32(s);
  // Space runs are collapsed after markers and tags are gone, since removing them can leave two
  // spaces side by side.
  s = collapse_spaces(s);
  return tidy_lines_u32(s);
}

}  // namespace th
