// Arbitrary text through the reader of the League client's event frames (the client's WebSocket,
// a peer the program does not control).
//
// What it asserts, and why each must hold:
// - No crash, no sanitizer report on any frame: a frame the reader cannot read is no event.
// - The data of an event it reads writes out (dump) to compact JSON that reads back equal: the
//   end-of-game block is stored as that text and read again later, so nothing may be lost or
//   changed on the way.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/json/json.h"
#include "core/league_client/client_event.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto event = th::parse_client_event(text);
  if (!event) return 0;
  auto again = th::json::parse_value(event->data.dump());
  if (!again.ok() || !(*again == event->data)) std::abort();
  return 0;
}
