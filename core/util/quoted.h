#pragma once
// A text written between double quotes with its special characters escaped, in the form of a
// JSON string or in the form the readers' messages quote a value they found.

#include <string>
#include <string_view>

namespace th {

enum class QuoteStyle {
  // A JSON string: `"` and `\` escaped, \b \f \n \r \t, every other byte below 0x20 as \u00xx
  // (lower-case hex); all other bytes as they are.
  Json,
  // A value quoted in a reader's message ("invalid type: string \"a\\tb\", ..."): `"` and `\`
  // escaped, \n \r \t \0, every other byte below 0x20 and 0x7F as \u{x} (lower-case hex without
  // leading zeros); all other bytes as they are.
  Message,
};

void append_quoted(std::string& out, std::string_view text, QuoteStyle style);
std::string quoted(std::string_view text, QuoteStyle style);

}  // namespace th
