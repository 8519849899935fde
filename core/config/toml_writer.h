#pragma once
// The TOML text of the settings file, written by our own code: toml++ 3.3's writer sorts keys
// (the known keys have a fixed order) and writes a key holding an apostrophe, a tab or a line
// feed without quotes, which gives a file that no longer reads. Parsing stays with toml++.

#include <string>
#include <string_view>

#include "core/toml/toml.h"

namespace th::toml_text {

// A key: bare when it is made only of ASCII letters, digits, "_" and "-", else a quoted string.
std::string key(std::string_view key);

// A basic (double-quoted) string with TOML escapes; invalid UTF-8 becomes U+FFFD.
std::string string(std::string_view text);

// One value in inline form: scalars, arrays "[ 1, 2 ]" and tables "{ a = 1 }".
std::string inline_value(const toml::node& value);

// The body of a table: its plain keys as `key = value` lines, then its tables and arrays of
// tables as sections ("[a.b]", "[[a.runs]]"), each key order being the table's (byte order).
// `path` is the dotted header of `table`, empty at the top level.
void append_table(std::string& out, const toml::table& table, const std::string& path = {});

}  // namespace th::toml_text
