// The autostart entry reader over any file text (the entry is a file under the user's config
// folder, which anything may write), and the reader of its Exec value.
//
// What it asserts, and why each must hold:
// - No crash, no sanitizer report on any text: both readers refuse what they cannot read.
// - Every argument vector read from an Exec value, written back with exec_value and read again,
//   is the same vector: the program writes its own entry with exec_value and must find its own
//   command in it again, so the writer quotes whatever the reader would otherwise split or
//   unescape.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/autostart/autostart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)th::platform::parse_autostart_entry(text);
  const auto arguments = th::platform::parse_exec_value(text);
  if (arguments &&
      th::platform::parse_exec_value(th::platform::exec_value(*arguments)) != arguments)
    std::abort();
  return 0;
}
