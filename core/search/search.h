#pragma once
// Search folding: every search box compares texts in one folded form (lower case, the accents of
// the Latin-1 letters removed, only letters and digits kept). The query is folded once when the
// box changes; each champion is then tested with `search_matches`.

#include <string>
#include <string_view>

namespace th {

// Replaces each of U+00E0..U+00FF that has a plain ASCII base letter by that letter
// (à..å -> a, ç -> c, è..ë -> e, ì..ï -> i, ñ -> n, ò..ö -> o, ù..ü -> u, ý ÿ -> y); æ ð ÷ ø þ
// and every other character are copied unchanged. Capitals are not in the table: lower-case
// first. Name ordering uses the lower-cased, accent-stripped name as its sort key.
std::string strip_accents(std::string_view text);

// Keeps ASCII letters and digits, and the characters above U+007F that are Alphabetic or
// numeric (Nd, Nl, No); drops everything else (spaces, punctuation, symbols, combining marks
// that are not Alphabetic). Invalid UTF-8 is dropped too.
std::string keep_alphanumerics(std::string_view text);

// Full default lower-casing, then `strip_accents`, then `keep_alphanumerics`.
std::string fold_search_text(std::string_view text);

// Whether a champion matches a query that is already folded: an empty query matches every
// champion; otherwise the query must occur in the folded display name or in the folded Data
// Dragon id, or be exactly one of the aliases listed under the (unfolded) id.
bool search_matches(std::string_view folded_query, std::string_view champion_key,
                    std::string_view champion_name);

}  // namespace th
