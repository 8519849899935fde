#pragma once
// The game-data catalog file `catalog.json`: the Arena items and augments with their French names,
// descriptions and icon references, as the program last built them. The format is the program's
// own and is fixed in both directions: `parse_catalog` reads a whole file, `encode_catalog` gives
// the compact bytes that the catalog writer puts on disk. A file written by `encode_catalog` reads
// back to an equal record, and two files that differ only in member order, white space or unknown
// members read to equal records and encode to the same bytes.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json.h"
#include "core/util/result.h"

namespace th::models::catalog {

struct StoredItem {
  uint32_t id = 0;
  std::string name;
  std::string description;  // markup and placeholders included; "" when absent
  std::string icon;

  bool operator==(const StoredItem&) const = default;
};

// Data values of an augment description by value name, ordered byte-wise by name.
using Values = std::map<std::string, std::vector<double>>;

struct StoredAugment {
  uint32_t id = 0;
  std::string name_id;
  std::string name;
  std::optional<std::string> rarity;  // none when absent or null
  std::string summary;                // "" when absent
  Values values;                      // empty when absent
  std::string icon;

  bool operator==(const StoredAugment&) const = default;
};

struct Stored {
  std::string version;
  uint32_t format = 0;  // every catalog the program builds carries 1; 0 when absent
  bool icons_complete = false;
  std::vector<StoredItem> items;
  std::vector<StoredAugment> augments;

  bool operator==(const Stored&) const = default;
};

}  // namespace th::models::catalog

namespace th::models {

// Reads the bytes of one whole `catalog.json`: a `Stored` with every field set, or the reader's
// error. Any `format` is accepted; repeated ids are not looked for.
th::Result<catalog::Stored, json::Error> parse_catalog(std::string_view bytes);

// The compact JSON text of a catalog: no white space anywhere, members in declaration order, every
// field written (a `rarity` of none as null). Numbers of `values` take the shortest decimal text
// that reads back to the same double, in plain notation with at least one fractional digit for
// magnitudes from 1e-5 up to 1e16 ("3.0", "0.0", "-0.25") and as "<digits>e<exponent>" otherwise
// ("1e16", "1.5e-7"). JSON has no NaN or infinity: such a value is written as null, which the
// reader refuses, so a catalog holding one is never taken back with a made-up number (the
// game-data service then builds a fresh one). Never fails.
std::string encode_catalog(const catalog::Stored& stored);

}  // namespace th::models
