// The autostart entry reader over any file text, and the Exec value round trip: every argument
// vector the reader gives back is written and read again unchanged.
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
