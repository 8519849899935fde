#pragma once
// Turns the item and augment texts of the game-data sources (markup tags, double-brace template
// keys, "@name*factor@" value placeholders, icon markers, numbers filled in by the game) into the
// plain French text shown in tooltips. Pure text processing, no state.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace th {

using SharedText = std::shared_ptr<const std::string>;
using AugmentValues = std::map<std::string, std::vector<double>>;

// Display text of an item description; none when nothing is left to show.
SharedText render_item_description(std::string_view text);

// Display text of an augment summary with its values; none when nothing is left to show.
SharedText render_augment_description(std::string_view text, const AugmentValues& values);

// The passes shared by the two renderers.
std::string strip_tags(std::string_view text);
std::string mark_missing_points(std::string_view text);
SharedText tidy_lines(std::string_view text);

// The built-in text of a double-brace key of augment texts ("?" for an unknown key).
std::string builtin_augment_key_text(std::string_view key);

// A computed value as the tooltips write it: two decimals, trailing zeros and point dropped,
// decimal comma (100 -> "100", 2.5 -> "2,5", 0.125 -> "0,12").
std::string format_augment_value(double value);

}  // namespace th
