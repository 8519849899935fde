/*
 * Maps Data Dragon's champion list onto CatalogFile and offers two generic readers whose values
 * the catalog builder inspects itself.
 */
#include "core/models/champion_list.h"

namespace th::models {

void describe(json::Fields<CatalogEntry>& f) {
  f.name("CatalogEntry");
  f.required("id", &CatalogEntry::id);
  f.required("key", &CatalogEntry::key);
  f.required("name", &CatalogEntry::name);
}

void describe(json::Fields<CatalogFile>& f) {
  f.name("CatalogFile");
  // Only data is read; each of its members becomes one map entry keyed by the member name.
  f.required("data", &CatalogFile::data);
}

th::Result<CatalogFile, json::Error> parse_champion_catalog(std::string_view text) {
  return json::decode<CatalogFile>(text);
}

th::Result<std::vector<json::Value>, json::Error> parse_json_array(std::string_view bytes) {
  return json::decode<std::vector<json::Value>>(bytes);
}

th::Result<json::Value, json::Error> parse_json_document(std::string_view bytes) {
  return json::parse_value(bytes);
}

}  // namespace th::models
