// The process ids read from outside: the reopen request another copy of the program sends over
// the instance socket, and the content of the update's attempt marker (a file).
//
// What it asserts, and why each must hold:
// - A process id read from a request is not 0 and prints back to exactly the request's text: a
//   request is the decimal id and nothing else, so that no other text brings a window forward.
// - A process id read from a marker prints back to the marker's digits (after one optional '+'
//   and leading zeros): the marker names the process that tried the update, and no other.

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
