// Arbitrary text through the search folding (typed queries, champion names and ids from the
// champion data service) and the champion match. The input is split at its first two NUL bytes
// into the query, the champion's Data Dragon id and its display name.
//
// What it asserts, and why each must hold:
// - Folded text is valid UTF-8 whose only ASCII bytes are letters and digits (lower-case letters
//   only after fold_search_text): the match compares folded texts byte by byte.
// - An empty query finds every champion, and a champion's own folded name finds it: the table
//   never hides a champion from a search for its own name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/search/search.h"
#include "core/util/unicode.h"

namespace {

// Takes the text up to the next NUL (or the rest) off the front of `data`.
std::string_view take_field(std::string_view& data) {
  const size_t end = data.find('\0');
  const std::string_view field = data.substr(0, end);
  data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
  return field;
}

// Folded text is valid UTF-8 whose only ASCII bytes are lower-case letters and digits.
void check_folded(std::string_view folded, bool lower_case) {
  if (!th::unicode::is_valid_utf8(folded)) __builtin_trap();
  for (const char c : folded) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) continue;
    const bool digit = c >= '0' && c <= '9';
    const bool lower = c >= 'a' && c <= 'z';
    const bool upper = c >= 'A' && c <= 'Z';
    if (!digit && !lower && !(upper && !lower_case)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view query = take_field(rest);
  const std::string_view key = take_field(rest);
  const std::string_view name = rest;

  check_folded(th::keep_alphanumerics(query), false);
  const std::string folded_query = th::fold_search_text(query);
  check_folded(folded_query, true);
  const std::string folded_name = th::fold_search_text(name);
  check_folded(folded_name, true);
  (void)th::strip_accents(query);

  // An empty query finds every champion, and a champion's own folded name finds it.
  if (!th::search_matches("", key, name)) __builtin_trap();
  if (!folded_name.empty() && !th::search_matches(folded_name, key, name)) __builtin_trap();
  (void)th::search_matches(folded_query, key, name);
  return 0;
}
