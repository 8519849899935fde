/*
 * Describes each level of the timeline reply to the JSON reader, from Timeline through Info, Frame
 * and Event down to Received, so parse_timeline decodes the whole text in one call. Only "info" is
 * required. Other members are either defaulted, left at the struct's initial value when absent, or
 * optional, where absence stays distinct from zero.
 */
#include "core/models/timeline.h"

namespace th::models {
namespace timeline {

void describe(json::Fields<Received>& f) {
  f.name("Received");
  f.defaulted("participantId", &Received::participantId);
  f.defaulted("name", &Received::name);
  f.defaulted("spellName", &Received::spellName);
  // Optional so that a missing slot is not read as slot 0.
  f.optional("spellSlot", &Received::spellSlot);
  f.defaulted("type", &Received::type);
  f.defaulted("basic", &Received::basic);
  f.defaulted("physicalDamage", &Received::physicalDamage);
  f.defaulted("magicDamage", &Received::magicDamage);
  f.defaulted("trueDamage", &Received::trueDamage);
}

void describe(json::Fields<Event>& f) {
  f.name("Event");
  f.optional("type", &Event::type);
  f.optional("timestamp", &Event::timestamp);
  f.optional("victimId", &Event::victimId);
  f.defaulted("victimDamageReceived", &Event::victimDamageReceived);
}

void describe(json::Fields<Frame>& f) {
  f.name("Frame");
  f.defaulted("events", &Frame::events);
}

void describe(json::Fields<Info>& f) {
  f.name("Info");
  f.defaulted("frames", &Info::frames);
}

void describe(json::Fields<Timeline>& f) {
  f.name("Timeline");
  f.required("info", &Timeline::info);
}

}  // namespace timeline

th::Result<timeline::Timeline, json::Error> parse_timeline(std::string_view text) {
  return json::decode<timeline::Timeline>(text);
}

}  // namespace th::models
