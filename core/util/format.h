#pragma once
// "{}" templates filled at run time. The texts of the program keep their placeholders in one
// place (the constants that name them), so filling goes through fmt's runtime formatting.

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace th {

template <class... Args>
std::string fill(std::string_view tmpl, Args&&... args) {
  return fmt::vformat(tmpl, fmt::make_format_args(args...));
}

}  // namespace th
