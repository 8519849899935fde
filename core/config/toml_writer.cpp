#include "core/config/toml_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/util/unicode.h"

namespace th::toml_text {

namespace {

bool is_bare_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// A float that reads back to the same double: the shortest round-trip digits, with ".0" added
// where they would otherwise read as an integer.
std::string float_text(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::string text = fmt::format("{}", value);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

template <class T>
std::string streamed(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Tables and non-empty arrays of only tables are written as sections, the rest inline.
bool is_section(const toml::node& value) {
  if (value.is_table()) return true;
  const toml::array* array = value.as_array();
  return array != nullptr && array->is_array_of_tables();
}

// The entries of an inline table, nested tables as dotted keys ("{ a.b = 1 }"): a reader counts
// every nested inline table against its depth limit, but not the parts of a dotted key, so
// nesting them would turn a file that reads into one that does not.
void append_inline_entries(std::string& out, const toml::table& table, const std::string& prefix,
                           bool& first) {
  for (const auto& [k, v] : table) {
    const std::string name = prefix + key(k.str());
    const toml::table* sub = v.as_table();
    if (sub != nullptr && !sub->empty()) {
      append_inline_entries(out, *sub, name + '.', first);
      continue;
    }
    if (!first) out += ", ";
    first = false;
    out += name + " = " + inline_value(v);
  }
}

}  // namespace

std::string key(std::string_view key) {
  const bool bare = !key.empty() &&
                    std::all_of(key.begin(), key.end(), [](char c) { return is_bare_key_char(c); });
  return bare ? std::string(key) : string(key);
}

std::string string(std::string_view text) {
  std::string out = "\"";
  for (const char32_t c : unicode::decode_utf8(text)) {
    switch (c) {
      case U'"':
        out += "\\\"";
        break;
      case U'\\':
        out += "\\\\";
        break;
      case U'\b':
        out += "\\b";
        break;
      case U'\t':
        out += "\\t";
        break;
      case U'\n':
        out += "\\n";
        break;
      case U'\f':
        out += "\\f";
        break;
      case U'\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7F)
          out += fmt::format("\\u{:04X}", static_cast<uint32_t>(c));
        else
          unicode::append_utf8(out, c);
    }
  }
  out += '"';
  return out;
}

std::string inline_value(const toml::node& value) {
  switch (value.type()) {
    case toml::node_type::string:
      return string(value.as_string()->get());
    case toml::node_type::integer:
      return std::to_string(value.as_integer()->get());
    case toml::node_type::floating_point:
      return float_text(value.as_floating_point()->get());
    case toml::node_type::boolean:
      return value.as_boolean()->get() ? "true" : "false";
    case toml::node_type::date:
      return streamed(value.as_date()->get());
    case toml::node_type::time:
      return streamed(value.as_time()->get());
    case toml::node_type::date_time:
      return streamed(value.as_date_time()->get());
    case toml::node_type::array: {
      const toml::array& array = *value.as_array();
      if (array.empty()) return "[]";
      std::string out = "[ ";
      for (size_t i = 0; i < array.size(); ++i) {
        if (i > 0) out += ", ";
        out += inline_value(array[i]);
      }
      return out + " ]";
    }
    case toml::node_type::table: {
      const toml::table& table = *value.as_table();
      if (table.empty()) return "{}";
      std::string out = "{ ";
      bool first = true;
      append_inline_entries(out, table, {}, first);
      return out + " }";
    }
    case toml::node_type::none:
      break;
  }
  return "\"\"";
}

void append_table(std::string& out, const toml::table& table, const std::string& path) {
  for (const auto& [k, v] : table) {
    if (!is_section(v)) out += key(k.str()) + " = " + inline_value(v) + '\n';
  }
  for (const auto& [k, v] : table) {
    if (!is_section(v)) continue;
    const std::string header = path.empty() ? key(k.str()) : path + '.' + key(k.str());
    if (const toml::table* sub = v.as_table()) {
      // A table holding only sections is defined by their headers; an empty one needs its own.
      const bool implied =
          !sub->empty() &&
          std::all_of(sub->begin(), sub->end(), [](const auto& e) { return is_section(e.second); });
      if (!implied) out += (out.empty() ? "[" : "\n[") + header + "]\n";
      append_table(out, *sub, header);
    } else {
      for (const toml::node& element : *v.as_array()) {
        out += (out.empty() ? "[[" : "\n[[") + header + "]]\n";
        append_table(out, *element.as_table(), header);
      }
    }
  }
}

}  // namespace th::toml_text
