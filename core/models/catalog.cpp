/*
 * Binds each member of catalog.json to its record field, so that parse_catalog reads back what
 * encode_catalog writes, member for member.
 */
#include "core/models/catalog.h"

namespace th::models {
namespace catalog {

void describe(json::Fields<StoredItem>& f) {
  f.name("StoredItem");
  f.required("id", &StoredItem::id);
  f.required("name", &StoredItem::name);
  // An absent description reads as the empty string; the encoder always writes it.
  f.defaulted("description", &StoredItem::description);
  f.required("icon", &StoredItem::icon);
}

void describe(json::Fields<StoredAugment>& f) {
  f.name("StoredAugment");
  f.required("id", &StoredAugment::id);
  f.required("name_id", &StoredAugment::name_id);
  f.required("name", &StoredAugment::name);
  // An absent or null rarity gives none, the same none that the encoder writes as null.
  f.optional("rarity", &StoredAugment::rarity);
  f.defaulted("summary", &StoredAugment::summary);
  f.defaulted("values", &StoredAugment::values);
  f.required("icon", &StoredAugment::icon);
}

void describe(json::Fields<Stored>& f) {
  f.name("Stored");
  f.required("version", &Stored::version);
  // An absent format reads as 0, and no value is refused here.
  f.defaulted("format", &Stored::format);
  f.required("icons_complete", &Stored::icons_complete);
  f.required("items", &Stored::items);
  f.required("augments", &Stored::augments);
}

}  // namespace catalog

th::Result<catalog::Stored, json::Error> parse_catalog(std::string_view bytes) {
  return json::decode<catalog::Stored>(bytes);
}

}  // namespace th::models
