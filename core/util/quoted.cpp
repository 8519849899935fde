/*
 * Writes text between double quotes, escaping byte by byte in one of two styles. Bytes of 0x80 and
 * above pass through unchanged, so UTF-8 sequences stay intact.
 */
#include "core/util/quoted.h"

namespace th {

namespace {

bool needs_escape(unsigned char c, QuoteStyle style) {
  return c < 0x20 || c == '"' || c == '\\' || (c == 0x7F && style == QuoteStyle::Message);
}

void append_escape(std::string& out, unsigned char c, QuoteStyle style) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  if (style == QuoteStyle::Json) {
    if (c == '\b') {
      out += "\\b";
    } else if (c == '\f') {
      out += "\\f";
    } else {
      out += "\\u00";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
    return;
  }
  if (c == '\0') {
    out += "\\0";
    return;
  }
  out += "\\u{";
  if (c >= 0x10) out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 0xF]);
  out.push_back('}');
}

}  // namespace

void append_quoted(std::string& out, std::string_view text, QuoteStyle style) {
  out.push_back('"');
  // Runs of bytes that need no escape are copied whole.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!needs_escape(c, style)) continue;
    // Flushes the unescaped bytes since run before the escape. For a\tb, the tab at index 1 copies
    // a and moves run to 2, and the tail b is copied after the loop.
    out.append(text.substr(run, i - run));
    run = i + 1;
    append_escape(out, c, style);
  }
  out.append(text.substr(run));
  out.push_back('"');
}

std::string quoted(std::string_view text, QuoteStyle style) {
  std::string out;
  out.reserve(text.size() + 2);
  append_quoted(out, text, style);
  return out;
}

}  // namespace th
