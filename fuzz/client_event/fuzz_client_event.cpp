// Feeds arbitrary text to the reader of the League client's event frames, and checks that an
// event it reads keeps its data intact through the compact JSON written for end-of-game blocks.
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
