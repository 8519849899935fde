// Reads of outside input in the HTTPS agent (the Riot web API's replies): the "retry-after"
// value of a 429 reply and the UTF-8 check of reply text; also the path-segment encoding of
// outside texts (Riot IDs, match ids) put into request paths.
//
// What it asserts, and why each must hold:
// - A retry-after other than the default of 10 s comes from a plain decimal number between
//   white space, and is that number; an overflowing number gives the default: the pacing waits
//   that long, so a misread value would hammer or stall the API.
// - An encoded path segment holds only unreserved characters and %XX escapes, and decodes back to
//   the text: a Riot ID must reach the API as it was typed, and never add a path separator.
// - Text that passes the UTF-8 check decodes and encodes back to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/riot/http_agent.h"
#include "core/util/unicode.h"

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

void check_retry_after(std::string_view v) {
  const uint64_t seconds = th::parse_retry_after(v);
  if (seconds == 10) return;
  // Any other answer comes from a plain decimal number between white space.
  size_t b = 0, e = v.size();
  while (b < e && (v[b] == ' ' || v[b] == '\t')) ++b;
  while (e > b && (v[e - 1] == ' ' || v[e - 1] == '\t')) --e;
  if (b < e && v[b] == '+') ++b;
  if (b == e) std::abort();
  uint64_t value = 0;
  for (size_t i = b; i < e; ++i) {
    if (!is_digit(v[i])) std::abort();
    if (__builtin_mul_overflow(value, 10u, &value) ||
        __builtin_add_overflow(value, static_cast<uint64_t>(v[i] - '0'), &value)) {
      std::abort();  // an overflowing number must give the default
    }
  }
  if (value != seconds) std::abort();
}

void check_path_segment(std::string_view text) {
  const std::string out = th::encode_path_segment(text);
  std::string back;
  for (size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || is_digit(c) ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      back.push_back(c);
      continue;
    }
    if (c != '%' || i + 2 >= out.size()) std::abort();
    back.push_back(static_cast<char>(std::stoi(out.substr(i + 1, 2), nullptr, 16)));
    i += 2;
  }
  if (back != text) std::abort();
}

void check_utf8(std::string_view text) {
  if (!th::is_valid_utf8(text)) return;
  // Well-formed text decodes and encodes back to the same bytes.
  if (th::unicode::encode_utf8(th::unicode::decode_utf8(text)) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_retry_after(input);
  check_path_segment(input);
  check_utf8(input);
  return 0;
}
