/*
 * Wraps ICU for lower-casing and character properties, and decodes, validates and encodes UTF-8.
 * Decoding goes through one helper that turns each ill-formed sequence into U+FFFD. Validation is
 * hand-written so that it can reject input instead of replacing it.
 */
#include "core/util/unicode.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace th::unicode {

std::string to_lower(std::string_view utf8) {
  // The length goes through int32_t, the size type ICU strings use.
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

bool is_alphabetic(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_numeric(char32_t c) {
  const int8_t t = u_charType(static_cast<UChar32>(c));
  return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

bool is_white_space(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

namespace {
// Decodes one code point at `i`, advancing it; invalid input gives U+FFFD.
char32_t next_code_point(std::string_view s, int32_t& i) {
  UChar32 c = 0;
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  // U8_NEXT moves i past the sequence it read and sets c negative when the bytes are ill-formed.
  U8_NEXT(p, i, static_cast<int32_t>(s.size()), c);
  return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}
}  // namespace

std::string_view trim(std::string_view s) {
  int32_t i = 0;
  size_t start = s.size();
  size_t end = 0;
  // Every code point is visited: start keeps the byte offset of the first non-space, and end keeps
  // the offset just past the latest one. For "  ab " this gives start 2 and end 4, and returns
  // "ab".
  while (i < static_cast<int32_t>(s.size())) {
    const auto at = static_cast<size_t>(i);
    const char32_t c = next_code_point(s, i);
    if (!is_white_space(c)) {
      if (start == s.size()) start = at;
      end = static_cast<size_t>(i);
    }
  }
  // When no non-space is found, including on empty input, the result is an empty view at the end
  // of s.
  if (start == s.size()) return s.substr(s.size());
  return s.substr(start, end - start);
}

bool is_valid_utf8(std::string_view text) {
  // Hand-written: the ICU conversions replace bad sequences instead of reporting them.
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0, C1, F5 to FF and bare continuation bytes fall to the else branch and fail.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;  // no overlong forms
      if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;  // no overlong forms
      if (c == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
      return false;
    }
    // A sequence cut off by the end of the text fails.
    if (n - i < len) return false;
    // Example: E0 80 80 is refused because 0x80 is below the raised bound 0xA0.
    if (p[i + 1] < lo || p[i + 1] > hi) return false;
    for (size_t k = 2; k < len; ++k) {
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
    }
    i += len;
  }
  return true;
}

std::u32string decode_utf8(std::string_view s) {
  std::u32string out;
  // The byte count is an upper bound on the code point count.
  out.reserve(s.size());
  int32_t i = 0;
  while (i < static_cast<int32_t>(s.size())) out.push_back(next_code_point(s, i));
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // Example: U+00E9 gives 0xC0|0x03 = C3, then 0x80|0x29 = A9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string encode_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

}  // namespace th::unicode
