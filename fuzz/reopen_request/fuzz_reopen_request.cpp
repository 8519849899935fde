// The process ids read from outside: the reopen request of another copy and the attempt
// marker's content. A parsed id always prints back to the digits it came from.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/release/staged_update.h"
#include "platform/instance/reopen_socket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto pid = th::platform::parse_process_id(text)) {
    if (std::to_string(*pid) != text || *pid == 0) std::abort();
  }
  if (const auto pid = th::release::marker_process_id(text)) {
    std::string_view digits = text.substr(text.front() == '+' ? 1 : 0);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    if (std::to_string(*pid) != digits) std::abort();
  }
  return 0;
}
