#pragma once
// Unicode helpers over ICU: full default lower-casing (root locale, so no Turkish dotless i),
// the Alphabetic property, the numeric general categories and white-space trimming.

#include <string>
#include <string_view>

namespace th::unicode {

// Full default lower-case mapping of UTF-8 text (final sigma included). Invalid UTF-8 sequences
// become U+FFFD.
std::string to_lower(std::string_view utf8);

// True when the code point has the Alphabetic property.
bool is_alphabetic(char32_t c);

// True when the code point's general category is Nd, Nl or No.
bool is_numeric(char32_t c);

// True when the code point has the White_Space property.
bool is_white_space(char32_t c);

// The text without leading and trailing White_Space code points.
std::string_view trim(std::string_view utf8);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Decodes UTF-8 into code points; invalid sequences become U+FFFD.
std::u32string decode_utf8(std::string_view utf8);

// Encodes code points as UTF-8.
std::string encode_utf8(std::u32string_view text);
void append_utf8(std::string& out, char32_t c);

}  // namespace th::unicode
