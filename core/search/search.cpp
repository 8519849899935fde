#include "core/search/search.h"

#include <algorithm>

#include "core/search/champion_aliases.h"
#include "core/util/unicode.h"

namespace th {

namespace {

// ASCII base letters of U+00E0..U+00FF; 0 where the letter stays as it is (æ ð ÷ ø þ).
constexpr char kBaseLetters[32] = {
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c',  // à á â ã ä å æ ç
    'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // è é ê ë ì í î ï
    0,   'n', 'o', 'o', 'o', 'o', 'o', 0,    // ð ñ ò ó ô õ ö ÷
    0,   'u', 'u', 'u', 'u', 'y', 0,   'y',  // ø ù ú û ü ý þ ÿ
};

bool is_ascii_alphanumeric(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

}  // namespace

std::string strip_accents(std::string_view text) {
  // U+00E0..U+00FF are the two-byte sequences C3 A0..C3 BF. 0xC3 is only ever a lead byte, so a
  // byte-wise pass finds them exactly and copies everything else, valid or not, unchanged.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead == 0xC3 && i + 1 < text.size()) {
      const auto trail = static_cast<unsigned char>(text[i + 1]);
      if (trail >= 0xA0 && trail <= 0xBF && kBaseLetters[trail - 0xA0] != 0) {
        out.push_back(kBaseLetters[trail - 0xA0]);
        ++i;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string keep_alphanumerics(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : unicode::decode_utf8(text)) {
    const bool keep =
        c < 0x80 ? is_ascii_alphanumeric(c) : unicode::is_alphabetic(c) || unicode::is_numeric(c);
    if (keep) unicode::append_utf8(out, c);
  }
  return out;
}

std::string fold_search_text(std::string_view text) {
  return keep_alphanumerics(strip_accents(unicode::to_lower(text)));
}

bool search_matches(std::string_view folded_query, std::string_view champion_key,
                    std::string_view champion_name) {
  if (folded_query.empty()) return true;
  if (fold_search_text(champion_name).find(folded_query) != std::string::npos) return true;
  if (fold_search_text(champion_key).find(folded_query) != std::string::npos) return true;
  const auto aliases = champion_aliases(champion_key);
  return std::find(aliases.begin(), aliases.end(), folded_query) != aliases.end();
}

}  // namespace th
