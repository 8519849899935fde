// The pull reader behind typed decoding and parse_value.
//
// Hand-written rather than built on nlohmann's parser: typed decoding needs a pull interface
// (the record decides what to read next) and exact positions for every message, including
// errors raised by the record itself ("missing field" after the closing brace, "duplicate field"
// after the key); nlohmann's SAX interface is push-only and reports no positions.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/json/json.h"
#include "core/util/format.h"
#include "core/util/quoted.h"

namespace th::json {

namespace {

// Parses JSON by pull: a typed record, or the generic Value reader near the end, asks a Decoder
// for the next piece it wants, and each read skips whitespace, checks the grammar and advances the
// cursor pos_ over text_. Containers are walked as begin_array, next_element and a value per
// element, then end_array; or as begin_object, then next_key, colon and a value per member, then
// end_object. That order matters because the single first_ flag and the depth budget
// remaining_depth_ are shared by every nesting level. Strings without escapes come back as views
// into the text, and those with escapes as views into the reused buffer scratch_. Errors carry
// byte offsets that error_at turns into line and column, and peek_error counts an inspected byte
// as already read.
constexpr std::string_view eof_value = "EOF while parsing a value";
constexpr std::string_view eof_list = "EOF while parsing a list";
constexpr std::string_view eof_object = "EOF while parsing an object";
constexpr std::string_view eof_string = "EOF while parsing a string";
constexpr std::string_view expected_value = "expected value";
constexpr std::string_view expected_ident = "expected ident";
constexpr std::string_view expected_colon = "expected `:`";
constexpr std::string_view expected_list_comma = "expected `,` or `]`";
constexpr std::string_view expected_object_comma = "expected `,` or `}`";
constexpr std::string_view key_must_be_string = "key must be a string";
constexpr std::string_view trailing_comma = "trailing comma";
constexpr std::string_view trailing_characters = "trailing characters";
constexpr std::string_view invalid_number = "invalid number";
constexpr std::string_view number_out_of_range = "number out of range";
constexpr std::string_view invalid_escape = "invalid escape";
constexpr std::string_view invalid_code_point = "invalid unicode code point";
constexpr std::string_view control_character =
    "control character (\\u0000-\\u001F) found while parsing a string";
constexpr std::string_view lone_surrogate = "lone leading surrogate in hex escape";
constexpr std::string_view end_of_hex_escape = "unexpected end of hex escape";
constexpr std::string_view recursion_limit = "recursion limit exceeded";

// ASCII digits only, as JSON's number grammar requires.
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Appends cp as UTF-8 of 1 to 4 bytes, chosen by range; for example U+00E9 gives 0xC3 0xA9.
// Callers pass at most U+10FFFF and never a surrogate half.
void push_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Returns -1 for a non-hex byte, so parse_hex4 can still consume all four bytes before it reports.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Merges members with equal keys: the first keeps its place and takes the value of the last.
void remove_repeated_keys(std::vector<Member>& members) {
  // Sorts indices rather than members, so members keep document order and are moved only when a
  // duplicate shows up. Example: keys a,b,a,c,a sort to a0,a2,a4,b1,c3. Member a0 takes the value
  // of a4, indices 2 and 4 are marked removed, and the result is a,b,c.
  std::vector<std::uint32_t> order(members.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  // Ties in document order, so each group of equal keys starts with its first occurrence.
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int c = members[a].key.compare(members[b].key);
    return c < 0 || (c == 0 && a < b);
  });
  std::vector<bool> removed;
  for (std::size_t i = 1; i < order.size(); ++i) {
    if (members[order[i]].key != members[order[i - 1]].key) continue;
    // order[i - 1] .. order[i] share a key; find the whole group.
    std::size_t group_end = i + 1;
    while (group_end < order.size() && members[order[group_end]].key == members[order[i]].key) {
      ++group_end;
    }
    // Allocated only once a duplicate is found; if it stays empty, the early return below leaves
    // members untouched.
    if (removed.empty()) removed.assign(members.size(), false);
    // By the tie rule, the group's first index is its earliest occurrence and its last index is
    // its latest one.
    members[order[i - 1]].value = std::move(members[order[group_end - 1]].value);
    for (std::size_t k = i; k < group_end; ++k) removed[order[k]] = true;
    // Resumes after the group; the loop's ++i then lands on the next different key.
    i = group_end - 1;
  }
  if (removed.empty()) return;
  // Stable compaction: surviving members shift left in their original order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (removed[i]) continue;
    if (kept != i) members[kept] = std::move(members[i]);
    ++kept;
  }
  members.resize(kept);
}

}  // namespace

// ---- Error and message wording -------------------------------------------------------------

std::string Error::text() const {
  if (line == 0) return message;
  return th::fill("{} at line {} column {}", message, line, column);
}

namespace unexpected {
// These phrases name the value found, for "invalid type: …" and "invalid value: …" messages.
std::string null() {
  return "null";
}
std::string boolean(bool b) {
  return b ? "boolean `true`" : "boolean `false`";
}
std::string integer(std::uint64_t u) {
  return th::fill("integer `{}`", u);
}
std::string integer(std::int64_t i) {
  return th::fill("integer `{}`", i);
}
std::string floating(double d) {
  std::string out = "floating point `";
  append_double(out, d);
  out += '`';
  return out;
}
std::string string(std::string_view s) {
  std::string out = "string ";
  append_quoted(out, s, QuoteStyle::Message);
  return out;
}
std::string sequence() {
  return "sequence";
}
std::string map() {
  return "map";
}
}  // namespace unexpected

// No names gives "there are no variants", one gives "`a`", two give "`a` or `b`", and three or
// more give "one of `a`, `b`, `c`".
std::string expected_one_of(std::span<const std::string_view> names) {
  if (names.empty()) return "there are no variants";
  if (names.size() == 1) return th::fill("`{}`", names[0]);
  if (names.size() == 2) return th::fill("`{}` or `{}`", names[0], names[1]);
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += th::fill("`{}`", names[i]);
  }
  return out;
}

namespace detail {
// Message texts for errors a record detects itself, such as a key given twice or one still missing
// at the closing brace.
std::string missing_field(std::string_view key) {
  return th::fill("missing field `{}`", key);
}
std::string duplicate_field(std::string_view key) {
  return th::fill("duplicate field `{}`", key);
}
std::string invalid_length(std::size_t length, std::string_view expected) {
  return th::fill("invalid length {}, expected {}", length, expected);
}
}  // namespace detail

// ---- positions -----------------------------------------------------------------------------

Error Decoder::error_at(std::size_t offset, std::string message) const {
  // Clamping keeps a peek_error at the end of the text, at offset size + 1, within the real bytes.
  offset = std::min(offset, text_.size());
  const char* base = text_.data();
  std::size_t line = 1 + static_cast<std::size_t>(std::count(base, base + offset, '\n'));
  std::size_t line_start = 0;
  for (std::size_t i = offset; i > 0; --i) {
    if (base[i - 1] == '\n') {
      line_start = i;
      break;
    }
  }
  // The column counts bytes, so a multi-byte UTF-8 character before the offset adds more than one.
  return Error{std::move(message), line, offset - line_start};
}

Error Decoder::error(std::string message) const {
  return error_at(pos_, std::move(message));
}

// The position of a byte that was looked at but not consumed (it counts as read).
Error Decoder::peek_error(std::string message) const {
  // Example: an unexpected `x` at offset 0 is reported at column 1, as though it had been
  // consumed.
  return error_at(pos_ + 1, std::move(message));
}

// invalid_type is for the wrong JSON kind. invalid_value below is for the right kind with an
// unacceptable value, such as out of range or an unknown name.
Error Decoder::invalid_type(std::string_view found, std::string_view expected) const {
  return error(th::fill("invalid type: {}, expected {}", found, expected));
}

Error Decoder::invalid_value(std::string_view found, std::string_view expected) const {
  return error(th::fill("invalid value: {}, expected {}", found, expected));
}

// ---- lexing --------------------------------------------------------------------------------

bool Decoder::skip_whitespace() {
  // Skips only JSON's four whitespace bytes. Returns false at the end of the text so each caller
  // can report the EOF message that fits its context.
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return true;
    ++pos_;
  }
  return false;
}

Result<void, Error> Decoder::expect_ident(std::string_view rest) {
  // Matches the rest of a literal after its first byte, consuming even a mismatching byte. So
  // "nulx" fails with expected ident just after the x, and a text ending in "nul" fails with EOF
  // while parsing a value.
  for (char expected : rest) {
    if (pos_ >= text_.size()) return th::err(error(std::string(eof_value)));
    if (text_[pos_++] != expected) return th::err(error(std::string(expected_ident)));
  }
  return {};
}

// kind tells which field holds the value: u, i, or d, with big_integer also filling d. text is the
// exact source span, which lets big integers be quoted verbatim in messages.
struct Decoder::Number {
  enum Kind { unsigned_integer, signed_integer, big_integer, floating } kind = unsigned_integer;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double d = 0;
  std::string_view text;
};

// At '-' or a digit. Integers written without fraction or exponent keep their class; those that
// do not fit 64 bits are `big_integer` (with their value as a double for generic values).
Result<Decoder::Number, Error> Decoder::parse_number(bool grammar_only) {
  // start marks the span kept in text; on success pos_ ends just past the number's last byte.
  const std::size_t start = pos_;
  const std::size_t n = text_.size();
  const bool negative = text_[pos_] == '-';
  if (negative) ++pos_;
  if (pos_ >= n) return th::err(error(std::string(invalid_number)));
  const char first = text_[pos_++];
  bool overflow = false;
  std::uint64_t magnitude = 0;
  if (first == '0') {
    // A leading zero may not be followed by a digit. "01" fails, and the peeked 1 is counted as
    // read.
    if (pos_ < n && is_digit(text_[pos_])) return th::err(peek_error(std::string(invalid_number)));
  } else if (is_digit(first)) {
    magnitude = static_cast<std::uint64_t>(first - '0');
    while (pos_ < n && is_digit(text_[pos_])) {
      const auto digit = static_cast<std::uint64_t>(text_[pos_] - '0');
      // Flags before multiplying. Example: at magnitude 1844674407370955161, digit 5 still fits
      // (UINT64_MAX) but digit 6 sets overflow.
      if (magnitude > (UINT64_MAX - digit) / 10) overflow = true;
      // Once overflow is set, the wrapped magnitude is never used, because the number goes through
      // from_chars instead.
      magnitude = magnitude * 10 + digit;
      ++pos_;
    }
  } else {
    return th::err(error(std::string(invalid_number)));
  }
  bool is_float = false;
  if (pos_ < n && text_[pos_] == '.') {
    is_float = true;
    ++pos_;
    // A fraction needs at least one digit after the point.
    if (pos_ >= n) return th::err(peek_error(std::string(eof_value)));
    if (!is_digit(text_[pos_])) return th::err(peek_error(std::string(invalid_number)));
    while (pos_ < n && is_digit(text_[pos_])) ++pos_;
  }
  if (pos_ < n && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    is_float = true;
    ++pos_;
    // The exponent takes an optional sign and then at least one digit. The offending byte is
    // consumed before reporting, so "1e+x" is reported after the x.
    if (pos_ < n && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (pos_ >= n) return th::err(error(std::string(eof_value)));
    if (!is_digit(text_[pos_++])) return th::err(error(std::string(invalid_number)));
    while (pos_ < n && is_digit(text_[pos_])) ++pos_;
  }
  Number number;
  number.text = text_.substr(start, pos_ - start);
  // Grammar-only callers get the span with kind at its default, and no value is computed.
  if (grammar_only) return number;
  if (!is_float && !overflow) {
    // "-0" is classed as unsigned 0.
    if (!negative || magnitude == 0) {
      number.kind = Number::unsigned_integer;
      number.u = magnitude;
      return number;
    }
    // Negatives down to -2^63 fit. -2^63 is mapped straight to INT64_MIN because negating it as
    // int64 would overflow; "-9223372036854775809" falls through to big_integer.
    if (magnitude <= std::uint64_t{1} << 63) {
      number.kind = Number::signed_integer;
      number.i =
          magnitude == std::uint64_t{1} << 63 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
      return number;
    }
  }
  number.kind = is_float ? Number::floating : Number::big_integer;
  const char* begin = number.text.data();
  const char* end = begin + number.text.size();
  auto [ptr, ec] = std::from_chars(begin, end, number.d, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Overflow or underflow: the decimal magnitude of the first significant digit decides.
    std::string_view t = number.text;
    // Examples: for 1e400 there is one integer digit and exponent 400, giving 401 > 0, so it is
    // out of range. For 0.001e-400 the two zeros after the point give -2, and -2 - 400 is
    // negative, so it becomes a signed zero.
    std::size_t i = negative ? 1 : 0;
    long long magnitude10 = 0;
    while (i < t.size() && t[i] == '0') ++i;
    if (i < t.size() && is_digit(t[i])) {
      while (i < t.size() && is_digit(t[i])) ++magnitude10, ++i;
      while (i < t.size() && (is_digit(t[i]) || t[i] == '.')) ++i;
    } else {
      if (i < t.size() && t[i] == '.') ++i;
      while (i < t.size() && t[i] == '0') --magnitude10, ++i;
      while (i < t.size() && is_digit(t[i])) ++i;
    }
    long long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
      ++i;
      bool exponent_negative = false;
      if (t[i] == '+' || t[i] == '-') exponent_negative = t[i++] == '-';
      // Caps the exponent at a million so a long run of exponent digits cannot overflow long long.
      // The grammar pass above already guarantees a digit here.
      for (; i < t.size(); ++i) exponent = std::min(exponent * 10 + (t[i] - '0'), 1000000LL);
      if (exponent_negative) exponent = -exponent;
    }
    // A positive decimal order means the value is too large; otherwise it is an underflow and
    // becomes zero with the input's sign.
    if (magnitude10 + exponent > 0) return th::err(error(std::string(number_out_of_range)));
    number.d = negative ? -0.0 : 0.0;
  } else if (ec != std::errc() || ptr != end) {
    return th::err(error(std::string(invalid_number)));
  }
  return number;
}

Result<std::uint16_t, Error> Decoder::parse_hex4() {
  // With fewer than four bytes left, the cursor moves to the end so the EOF error points there.
  if (text_.size() - pos_ < 4) {
    pos_ = text_.size();
    return th::err(error(std::string(eof_string)));
  }
  int value = 0;
  bool valid = true;
  for (int k = 0; k < 4; ++k) {
    int digit = hex_digit(text_[pos_ + k]);
    if (digit < 0) valid = false;
    value = value * 16 + (digit < 0 ? 0 : digit);
  }
  pos_ += 4;
  if (!valid) return th::err(error(std::string(invalid_escape)));
  return static_cast<std::uint16_t>(value);
}

// After the backslash.
Result<void, Error> Decoder::parse_escape(std::string& out, bool grammar_only) {
  if (pos_ >= text_.size()) return th::err(error(std::string(eof_string)));
  const char c = text_[pos_++];
  switch (c) {
    case '"':
      out.push_back('"');
      return {};
    case '\\':
      out.push_back('\\');
      return {};
    case '/':
      out.push_back('/');
      return {};
    case 'b':
      out.push_back('\b');
      return {};
    case 'f':
      out.push_back('\f');
      return {};
    case 'n':
      out.push_back('\n');
      return {};
    case 'r':
      out.push_back('\r');
      return {};
    case 't':
      out.push_back('\t');
      return {};
    case 'u':
      break;
    default:
      return th::err(error(std::string(invalid_escape)));
  }
  auto first = parse_hex4();
  if (!first.ok()) return th::err(std::move(first).error());
  // Grammar-only scanning stops here, so surrogate pairing is checked only when the string is
  // actually read.
  if (grammar_only) return {};
  const std::uint32_t n1 = *first;
  // A low surrogate with no high surrogate before it.
  if (n1 >= 0xDC00 && n1 <= 0xDFFF) return th::err(error(std::string(lone_surrogate)));
  // Any code point outside the surrogate ranges is encoded directly.
  if (n1 < 0xD800 || n1 > 0xDBFF) {
    push_utf8(out, n1);
    return {};
  }
  for (char expected : {'\\', 'u'}) {
    if (pos_ >= text_.size()) return th::err(error(std::string(eof_string)));
    if (text_[pos_++] != expected) return th::err(error(std::string(end_of_hex_escape)));
  }
  auto second = parse_hex4();
  if (!second.ok()) return th::err(std::move(second).error());
  const std::uint32_t n2 = *second;
  if (n2 < 0xDC00 || n2 > 0xDFFF) return th::err(error(std::string(lone_surrogate)));
  push_utf8(out, (((n1 - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000);
  return {};
}

// After the opening quote; leaves `out` pointing into the text (no escapes) or into scratch_.
Result<void, Error> Decoder::scan_string_fast(std::string_view& out, bool grammar_only) {
  const std::size_t n = text_.size();
  const std::size_t start = pos_;
  // run is where the stretch of unescaped bytes not yet copied into scratch_ begins.
  std::size_t run = pos_;
  bool copied = false;
  for (;;) {
    while (pos_ < n) {
      const auto c = static_cast<unsigned char>(text_[pos_]);
      // Stops at a quote, a backslash or a control byte below 0x20; plain ASCII advances one byte
      // at a time.
      if (c == '"' || c == '\\' || c < 0x20) break;
      if (c < 0x80) {
        ++pos_;
        continue;
      }
      // UTF-8 sequence: lead byte and the allowed range of the second byte.
      std::size_t length;
      unsigned char low = 0x80, high = 0xBF;
      // C0 and C1 would be overlong, E0 needs a second byte of A0 or above (overlong), ED at most
      // 9F (surrogates), F0 at least 90 (overlong), and F4 at most 8F (above U+10FFFF). Bytes
      // 80–C1 and F5–FF cannot lead.
      if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
      } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
      } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
      } else {
        ++pos_;
        return th::err(error(std::string(invalid_code_point)));
      }
      ++pos_;
      for (std::size_t k = 1; k < length; ++k) {
        if (pos_ >= n) return th::err(error(std::string(eof_string)));
        const auto b = static_cast<unsigned char>(text_[pos_]);
        // Only the second byte has a narrowed range; later bytes need just the continuation range
        // 80–BF.
        const unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
        ++pos_;
        if (b < lo || b > hi) return th::err(error(std::string(invalid_code_point)));
      }
    }
    if (pos_ >= n) return th::err(error(std::string(eof_string)));
    const char c = text_[pos_];
    if (c == '"') {
      // With no escape, out views the text itself and nothing is copied. Otherwise the tail since
      // the last escape is appended and out views scratch_, which stays valid only until the next
      // string with an escape is scanned.
      if (copied) {
        scratch_.append(text_.substr(run, pos_ - run));
        out = scratch_;
      } else {
        out = text_.substr(start, pos_ - start);
      }
      ++pos_;
      return {};
    }
    if (c == '\\') {
      if (!copied) {
        // At the first escape, everything before it is copied in, replacing whatever an earlier
        // string left in scratch_.
        scratch_.assign(text_.substr(start, pos_ - start));
        copied = true;
      } else {
        scratch_.append(text_.substr(run, pos_ - run));
      }
      ++pos_;
      // The escape is decoded straight into scratch_, and the unescaped run restarts after it.
      if (auto r = parse_escape(scratch_, grammar_only); !r.ok()) return r;
      run = pos_;
      continue;
    }
    ++pos_;  // a control character
    return th::err(error(std::string(control_character)));
  }
}

// Copying into out frees the result from any later reuse of scratch_.
Result<void, Error> Decoder::parse_string(std::string& out) {
  std::string_view view;
  if (auto r = scan_string_fast(view); !r.ok()) return r;
  out.assign(view);
  return {};
}

// Reads the scalar at pos_ (or looks at the container) to report it as of the wrong kind.
Result<void, Error> Decoder::invalid_type_here(std::string_view expected) {
  // Requires pos_ inside the text, which callers ensure by skipping whitespace first. Scalars are
  // read to their end so the error points after them, and containers are reported at their
  // unconsumed opening bracket. A misspelt literal or malformed number or string yields its own
  // syntax error instead.
  switch (text_[pos_]) {
    case 'n':
      ++pos_;
      if (auto r = expect_ident("ull"); !r.ok()) return r;
      return th::err(invalid_type(unexpected::null(), expected));
    case 't':
      ++pos_;
      if (auto r = expect_ident("rue"); !r.ok()) return r;
      return th::err(invalid_type(unexpected::boolean(true), expected));
    case 'f':
      ++pos_;
      if (auto r = expect_ident("alse"); !r.ok()) return r;
      return th::err(invalid_type(unexpected::boolean(false), expected));
    case '"': {
      ++pos_;
      std::string_view s;
      if (auto r = scan_string_fast(s); !r.ok()) return r;
      return th::err(invalid_type(unexpected::string(s), expected));
    }
    case '[':
      return th::err(invalid_type(unexpected::sequence(), expected));
    case '{':
      return th::err(invalid_type(unexpected::map(), expected));
    default:
      break;
  }
  if (text_[pos_] == '-' || is_digit(text_[pos_])) {
    auto number = parse_number();
    if (!number.ok()) return th::err(std::move(number).error());
    switch (number->kind) {
      case Number::unsigned_integer:
        return th::err(invalid_type(unexpected::integer(number->u), expected));
      case Number::signed_integer:
        return th::err(invalid_type(unexpected::integer(number->i), expected));
      case Number::big_integer:
        // Big integers are quoted from their source text, since they have no exact 64-bit value.
        return th::err(invalid_type(th::fill("integer `{}`", number->text), expected));
      case Number::floating:
        return th::err(invalid_type(unexpected::floating(number->d), expected));
    }
  }
  return th::err(peek_error(std::string(expected_value)));
}

// ---- reading values ------------------------------------------------------------------------

Result<Token, Error> Decoder::peek() {
  // Decides by the first byte alone and consumes nothing; the read that follows checks the
  // literal's spelling and the number's grammar.
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_value)));
  switch (text_[pos_]) {
    case 'n':
      return Token::null;
    case 't':
    case 'f':
      return Token::boolean;
    case '"':
      return Token::string;
    case '[':
      return Token::array;
    case '{':
      return Token::object;
    default:
      if (text_[pos_] == '-' || is_digit(text_[pos_])) return Token::number;
      return th::err(peek_error(std::string(expected_value)));
  }
}

Result<bool, Error> Decoder::read_null() {
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_value)));
  // Any other byte is left unconsumed and yields false, so the caller can read the value as its
  // real type.
  if (text_[pos_] != 'n') return false;
  ++pos_;
  if (auto r = expect_ident("ull"); !r.ok()) return th::err(std::move(r).error());
  return true;
}

Result<bool, Error> Decoder::read_bool(std::string_view expected) {
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_value)));
  const char c = text_[pos_];
  if (c == 't' || c == 'f') {
    ++pos_;
    if (auto r = expect_ident(c == 't' ? "rue" : "alse"); !r.ok()) {
      return th::err(std::move(r).error());
    }
    return c == 't';
  }
  auto r = invalid_type_here(expected);
  return th::err(std::move(r).error());
}

Result<void, Error> Decoder::read_string(std::string& out, std::string_view expected) {
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_value)));
  if (text_[pos_] != '"') return invalid_type_here(expected);
  ++pos_;
  return parse_string(out);
}

Result<std::size_t, Error> Decoder::read_one_of(std::span<const std::string_view> names) {
  // Built before reading, so invalid type and invalid value messages use the same wording.
  const std::string expected = expected_one_of(names);
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_value)));
  if (text_[pos_] != '"') {
    auto r = invalid_type_here(expected);
    return th::err(std::move(r).error());
  }
  ++pos_;
  std::string_view s;
  if (auto r = scan_string_fast(s); !r.ok()) return th::err(std::move(r).error());
  // An exact byte comparison that returns the first match. s is used before any other scan can
  // overwrite scratch_.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == s) return i;
  }
  return th::err(invalid_value(unexpected::string(s), expected));
}

Result<std::uint64_t, Error> Decoder::read_unsigned(std::uint64_t max, std::string_view expected) {
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_value)));
  const char c = text_[pos_];
  if (c != '-' && !is_digit(c)) {
    auto r = invalid_type_here(expected);
    return th::err(std::move(r).error());
  }
  auto number = parse_number();
  if (!number.ok()) return th::err(std::move(number).error());
  // "-0" is classed unsigned and so is accepted. Other negatives fail as invalid value, floats
  // such as 1.0 fail as invalid type, and integers beyond 64 bits fail as invalid value quoting
  // their text.
  switch (number->kind) {
    case Number::unsigned_integer:
      if (number->u > max) return th::err(invalid_value(unexpected::integer(number->u), expected));
      return number->u;
    case Number::signed_integer:
      return th::err(invalid_value(unexpected::integer(number->i), expected));
    case Number::big_integer:
      return th::err(invalid_value(th::fill("integer `{}`", number->text), expected));
    case Number::floating:
      break;
  }
  return th::err(invalid_type(unexpected::floating(number->d), expected));
}

Result<std::int64_t, Error> Decoder::read_signed(std::int64_t min, std::int64_t max,
                                                 std::string_view expected) {
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_value)));
  const char c = text_[pos_];
  if (c != '-' && !is_digit(c)) {
    auto r = invalid_type_here(expected);
    return th::err(std::move(r).error());
  }
  auto number = parse_number();
  if (!number.ok()) return th::err(std::move(number).error());
  switch (number->kind) {
    case Number::unsigned_integer:
      // Non-negative input is checked only against max, and negative input only against min.
      if (number->u > static_cast<std::uint64_t>(max)) {
        return th::err(invalid_value(unexpected::integer(number->u), expected));
      }
      return static_cast<std::int64_t>(number->u);
    case Number::signed_integer:
      if (number->i < min) return th::err(invalid_value(unexpected::integer(number->i), expected));
      return number->i;
    case Number::big_integer:
      return th::err(invalid_value(th::fill("integer `{}`", number->text), expected));
    case Number::floating:
      break;
  }
  return th::err(invalid_type(unexpected::floating(number->d), expected));
}

Result<double, Error> Decoder::read_double(double max, std::string_view expected) {
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_value)));
  const char c = text_[pos_];
  if (c != '-' && !is_digit(c)) {
    auto r = invalid_type_here(expected);
    return th::err(std::move(r).error());
  }
  auto number = parse_number();
  if (!number.ok()) return th::err(std::move(number).error());
  double d = number->d;
  // Integers are converted here, while big_integer and floating already carry d.
  if (number->kind == Number::unsigned_integer) d = static_cast<double>(number->u);
  if (number->kind == Number::signed_integer) d = static_cast<double>(number->i);
  // Because the magnitude is compared, max bounds both signs; for example, with max 3.4e38 both
  // 1e39 and -1e39 fail.
  if (std::fabs(d) > max) return th::err(invalid_value(unexpected::floating(d), expected));
  return d;
}

Result<void, Error> Decoder::enter() {
  // The budget is decremented before the test, so a budget of N allows N-1 open containers. The
  // error counts the opening bracket as read.
  if (--remaining_depth_ == 0) return th::err(peek_error(std::string(recursion_limit)));
  return {};
}

Result<void, Error> Decoder::begin_array(std::string_view expected) {
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_value)));
  if (text_[pos_] != '[') return invalid_type_here(expected);
  if (auto r = enter(); !r.ok()) return r;
  ++pos_;
  // Tells next_element that no comma comes before the first element.
  first_ = true;
  return {};
}

Result<bool, Error> Decoder::next_element() {
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_list)));
  const char c = text_[pos_];
  // The closing bracket is checked before first_, so [] ends with no element.
  if (c == ']') return false;
  // For the first element nothing is consumed; the caller's read takes the value itself.
  if (first_) {
    first_ = false;
    return true;
  }
  if (c != ',') return th::err(peek_error(std::string(expected_list_comma)));
  ++pos_;
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_value)));
  // "[1,]" reports trailing comma, with the `]` counted as read.
  if (text_[pos_] == ']') return th::err(peek_error(std::string(trailing_comma)));
  return true;
}

Result<void, Error> Decoder::end_array() {
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_list)));
  if (text_[pos_] != ']') return th::err(peek_error(std::string(expected_list_comma)));
  ++pos_;
  // Gives back the depth that enter took.
  ++remaining_depth_;
  // After a nested container closes, the enclosing one has had an element, so its next call must
  // expect a comma.
  first_ = false;
  return {};
}

Result<void, Error> Decoder::begin_object(std::string_view expected) {
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_value)));
  if (text_[pos_] != '{') return invalid_type_here(expected);
  if (auto r = enter(); !r.ok()) return r;
  ++pos_;
  first_ = true;
  return {};
}

Result<bool, Error> Decoder::next_key(std::string_view& key) {
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_object)));
  const char c = text_[pos_];
  if (c == '}') return false;
  if (first_) {
    first_ = false;
    // A first member must start with a quote; anything else, such as a bare word, is rejected as a
    // non-string key.
    if (c != '"') return th::err(peek_error(std::string(key_must_be_string)));
  } else if (c == ',') {
    ++pos_;
    if (!skip_whitespace()) return th::err(peek_error(std::string(eof_value)));
    if (text_[pos_] == '}') return th::err(peek_error(std::string(trailing_comma)));
    if (text_[pos_] != '"') return th::err(peek_error(std::string(key_must_be_string)));
  } else {
    return th::err(peek_error(std::string(expected_object_comma)));
  }
  ++pos_;
  // key may point into scratch_ when it has escapes, and then stays valid only until the next
  // escaped string.
  if (auto r = scan_string_fast(key); !r.ok()) return th::err(std::move(r).error());
  // The result is ignored because colon reports EOF itself. Skipping here leaves colon looking
  // straight at the `:`.
  skip_whitespace();
  return true;
}

Result<void, Error> Decoder::colon() {
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_object)));
  if (text_[pos_] != ':') return th::err(peek_error(std::string(expected_colon)));
  ++pos_;
  return {};
}

Result<void, Error> Decoder::end_object() {
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_object)));
  if (text_[pos_] != '}') return th::err(peek_error(std::string(expected_object_comma)));
  ++pos_;
  ++remaining_depth_;
  first_ = false;
  return {};
}

Result<void, Error> Decoder::finish() {
  // Anything but whitespace after the value is rejected.
  if (skip_whitespace()) return th::err(peek_error(std::string(trailing_characters)));
  return {};
}

Result<void, Error> Decoder::skip() {
  auto token = peek();
  if (!token.ok()) return th::err(std::move(token).error());
  switch (*token) {
    case Token::null:
    case Token::boolean: {
      // The first byte selects the literal whose rest must follow.
      const char c = text_[pos_++];
      return expect_ident(c == 'n' ? "ull" : c == 't' ? "rue" : "alse");
    }
    // A skipped value is never read, so only its grammar matters: a number beyond the double
    // range or an escaped lone surrogate is well-formed JSON.
    case Token::number: {
      auto r = parse_number(true);
      if (!r.ok()) return th::err(std::move(r).error());
      return {};
    }
    case Token::string: {
      ++pos_;
      std::string_view ignored;
      return scan_string_fast(ignored, true);
    }
    case Token::array: {
      // Skipping goes through begin_array and begin_object, so the depth limit and comma rules
      // also apply to skipped values.
      if (auto r = begin_array("a sequence"); !r.ok()) return r;
      for (;;) {
        auto more = next_element();
        if (!more.ok()) return th::err(std::move(more).error());
        if (!*more) break;
        if (auto r = skip(); !r.ok()) return r;
      }
      return end_array();
    }
    case Token::object: {
      if (auto r = begin_object("a map"); !r.ok()) return r;
      std::string_view key;
      for (;;) {
        auto more = next_key(key);
        if (!more.ok()) return th::err(std::move(more).error());
        if (!*more) break;
        if (auto r = colon(); !r.ok()) return r;
        if (auto r = skip(); !r.ok()) return r;
      }
      return end_object();
    }
  }
  return {};
}

Result<void, Error> Decoder::read_raw(RawValue& out) {
  if (!skip_whitespace()) return th::err(peek_error(std::string(eof_value)));
  // Starts after leading whitespace. Because skip stops right after the value, the copy holds
  // exactly its text, so " [1, 2] " gives "[1, 2]".
  const std::size_t start = pos_;
  if (auto r = skip(); !r.ok()) return r;
  out.text.assign(text_.substr(start, pos_ - start));
  return {};
}

Result<void, Error> Decoder::read_value(Value& out) {
  // parse_value_into appends elements and members, so out is reset first.
  out = Value();
  return parse_value_into(out);
}

Result<void, Error> Decoder::parse_value_into(Value& out) {
  auto token = peek();
  if (!token.ok()) return th::err(std::move(token).error());
  switch (*token) {
    case Token::null:
      ++pos_;
      // The kind is set before the literal is checked, so after an error out may hold a partial
      // value.
      out.kind_ = Value::Kind::null;
      return expect_ident("ull");
    case Token::boolean: {
      const bool b = text_[pos_++] == 't';
      out.kind_ = Value::Kind::boolean;
      out.scalar_.b = b;
      return expect_ident(b ? "rue" : "alse");
    }
    case Token::number: {
      auto number = parse_number();
      if (!number.ok()) return th::err(std::move(number).error());
      switch (number->kind) {
        case Number::unsigned_integer:
          out.kind_ = Value::Kind::unsigned_integer;
          out.scalar_.u = number->u;
          break;
        case Number::signed_integer:
          out.kind_ = Value::Kind::signed_integer;
          out.scalar_.i = number->i;
          break;
        case Number::big_integer:
        case Number::floating:
          // Integers beyond 64 bits are stored as doubles, keeping only double precision.
          out.kind_ = Value::Kind::floating;
          out.scalar_.d = number->d;
          break;
      }
      return {};
    }
    case Token::string:
      ++pos_;
      out.kind_ = Value::Kind::string;
      return parse_string(out.string_);
    case Token::array: {
      if (auto r = begin_array("a sequence"); !r.ok()) return r;
      out.kind_ = Value::Kind::array;
      for (;;) {
        auto more = next_element();
        if (!more.ok()) return th::err(std::move(more).error());
        if (!*more) break;
        // Each element is default-constructed and then filled in place.
        if (auto r = parse_value_into(out.array_.emplace_back()); !r.ok()) return r;
      }
      return end_array();
    }
    case Token::object: {
      if (auto r = begin_object("a map"); !r.ok()) return r;
      out.kind_ = Value::Kind::object;
      auto& members = out.object_.members_;
      // A repeated key keeps its first place and takes the last value. Small objects are checked
      // member by member; larger ones once at their end through a sorted index, so reading stays
      // O(n log n) in the number of members.
      constexpr std::size_t check_each_below = 16;
      std::string_view key_view;
      for (;;) {
        auto more = next_key(key_view);
        if (!more.ok()) return th::err(std::move(more).error());
        if (!*more) break;
        // The key is copied into an owned string before colon and value, because key_view may
        // point into scratch_, which strings inside the value can overwrite. added stays valid
        // because nested parsing fills only added.value and never this vector.
        Member& added = members.emplace_back(Member{std::string(key_view), Value()});
        if (auto r = colon(); !r.ok()) return r;
        if (auto r = parse_value_into(added.value); !r.ok()) return r;
        const std::size_t last = members.size() - 1;
        // Only members at indices 0–15 are checked here. Example: with keys a,b,a, the third
        // member gives its value to the first and is popped, leaving a,b.
        if (last < check_each_below) {
          for (std::size_t i = 0; i < last; ++i) {
            if (members[i].key == members[last].key) {
              members[i].value = std::move(members[last].value);
              members.pop_back();
              break;
            }
          }
        }
      }
      // Unchecked duplicates can exist only above 16 members. The first 16 are already distinct,
      // and the sorted pass merges the rest by the same rule: first place, last value.
      if (members.size() > check_each_below) remove_repeated_keys(members);
      return end_object();
    }
  }
  return {};
}

Result<Value, Error> parse_value(std::string_view text) {
  // Goes through the typed decode entry point with Value as the target type.
  return decode<Value>(text);
}

}  // namespace th::json
