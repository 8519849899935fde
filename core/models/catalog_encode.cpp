// The compact writer of `catalog.json`. It is written by hand instead of going through a JSON
// library's dump because the file's bytes are fixed exactly: member order, the escapes of strings
// and, above all, the text of every floating-point number.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "core/json/value.h"
#include "core/models/catalog.h"

namespace th::models {
namespace {

void write_unsigned(std::string& out, uint64_t value) {
  std::array<char, 24> buf{};
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  (void)ec;  // 24 bytes always hold a 64-bit number
  out.append(buf.data(), end);
}

// The shortest decimal digits that read back to `value` (non-zero, finite), in plain notation
// for magnitudes from 1e-5 up to but not including 1e16 and "<d>[.<ddd>]e<exp>" otherwise.
void write_double(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  if (value == 0) {
    out += std::signbit(value) ? "-0.0" : "0.0";
    return;
  }
  // Shortest round-trip digits in scientific form, such as "-1.2345e-07" or "3e+00".
  std::array<char, 64> buf{};
  const auto [end, ec] =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
  (void)ec;  // 64 bytes always hold a double in scientific form
  std::string_view text(buf.data(), static_cast<size_t>(end - buf.data()));
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  const size_t e_at = text.find('e');
  const std::string_view mantissa = text.substr(0, e_at);
  std::string digits;
  for (const char c : mantissa) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::string_view exp_text = text.substr(e_at + 1);
  if (exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);

  if (exponent >= -5 && exponent < 16) {
    if (exponent >= 0) {
      const auto int_digits = static_cast<size_t>(exponent) + 1;
      if (digits.size() <= int_digits) {
        out += digits;
        out.append(int_digits - digits.size(), '0');
        out += ".0";
      } else {
        out.append(digits, 0, int_digits);
        out += '.';
        out.append(digits, int_digits);
      }
    } else {
      out += "0.";
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out += digits;
    }
    return;
  }
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out.append(digits, 1);
  }
  out += 'e';
  out += std::to_string(exponent);
}

void write_item(std::string& out, const catalog::StoredItem& item) {
  out += "{\"id\":";
  write_unsigned(out, item.id);
  out += ",\"name\":";
  json::append_string(out, item.name);
  out += ",\"description\":";
  json::append_string(out, item.description);
  out += ",\"icon\":";
  json::append_string(out, item.icon);
  out += '}';
}

void write_values(std::string& out, const catalog::Values& values) {
  out += '{';
  bool first_member = true;
  for (const auto& [name, numbers] : values) {
    if (!first_member) out += ',';
    first_member = false;
    json::append_string(out, name);
    out += ":[";
    for (size_t i = 0; i < numbers.size(); ++i) {
      if (i != 0) out += ',';
      write_double(out, numbers[i]);
    }
    out += ']';
  }
  out += '}';
}

void write_augment(std::string& out, const catalog::StoredAugment& augment) {
  out += "{\"id\":";
  write_unsigned(out, augment.id);
  out += ",\"name_id\":";
  json::append_string(out, augment.name_id);
  out += ",\"name\":";
  json::append_string(out, augment.name);
  out += ",\"rarity\":";
  if (augment.rarity) {
    json::append_string(out, *augment.rarity);
  } else {
    out += "null";
  }
  out += ",\"summary\":";
  json::append_string(out, augment.summary);
  out += ",\"values\":";
  write_values(out, augment.values);
  out += ",\"icon\":";
  json::append_string(out, augment.icon);
  out += '}';
}

}  // namespace

std::string encode_catalog(const catalog::Stored& stored) {
  std::string out;
  out += "{\"version\":";
  json::append_string(out, stored.version);
  out += ",\"format\":";
  write_unsigned(out, stored.format);
  out += ",\"icons_complete\":";
  out += stored.icons_complete ? "true" : "false";
  out += ",\"items\":[";
  for (size_t i = 0; i < stored.items.size(); ++i) {
    if (i != 0) out += ',';
    write_item(out, stored.items[i]);
  }
  out += "],\"augments\":[";
  for (size_t i = 0; i < stored.augments.size(); ++i) {
    if (i != 0) out += ',';
    write_augment(out, stored.augments[i]);
  }
  out += "]}";
  return out;
}

}  // namespace th::models
