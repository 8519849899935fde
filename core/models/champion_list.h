#pragma once
// Data Dragon's French champion list (`champion.json`) read into two records, and the two generic
// readers that the game-data catalog builder uses for the outside documents it inspects member by
// member itself (the mirror's augment list and Arena descriptions, Data Dragon's item list).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json.h"
#include "core/util/result.h"

namespace th::models {

// One champion; every other member is skipped.
struct CatalogEntry {
  std::string id;    // Data Dragon id, a name-like identifier
  std::string key;   // the numeric champion id in decimal digits, as the document writes it
  std::string name;  // French name

  bool operator==(const CatalogEntry&) const = default;
};

// The champion list: one entry per member of `data`, keyed by the member name and ordered by it
// byte-wise; a name given twice keeps its last entry. Every other member is skipped.
struct CatalogFile {
  std::map<std::string, CatalogEntry> data;

  bool operator==(const CatalogFile&) const = default;
};

th::Result<CatalogFile, json::Error> parse_champion_catalog(std::string_view text);

// The elements of a document that must be a JSON array, in document order.
th::Result<std::vector<json::Value>, json::Error> parse_json_array(std::string_view bytes);

// A whole document of any kind as one generic value (object members in document order; a repeated
// name keeps its first place and its last value).
th::Result<json::Value, json::Error> parse_json_document(std::string_view bytes);

}  // namespace th::models
