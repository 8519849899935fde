/*
 * Builds the WAMP subscribe frames sent to the client's event socket and reads the event frames it
 * sends back into a name and an optional data value.
 */
#include "core/league_client/client_event.h"

#include "core/json/json.h"

namespace th {

std::string subscribe_frame(std::string_view event_name) {
  std::string frame = "[5, ";
  // The name is quoted and escaped as dump() writes strings, so a name X gives the frame [5, "X"].
  json::append_string(frame, event_name);
  frame += ']';
  return frame;
}

std::optional<ClientEvent> parse_client_event(std::string_view text) {
  auto value = json::parse_value(text);
  if (!value.ok()) return std::nullopt;
  const json::Array* elements = value->as_array();
  if (elements == nullptr || elements->size() < 2) return std::nullopt;
  const std::string* name = (*elements)[1].as_string();
  if (name == nullptr) return std::nullopt;
  ClientEvent event;
  event.name = *name;
  // The data is only set when the third element is an object with a "data" member; otherwise it
  // stays null.
  if (const json::Value* data = value->pointer("/2/data")) event.data = *data;
  return event;
}

}  // namespace th
