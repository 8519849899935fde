#pragma once
// The game-data catalog: the Arena items and augments with their French names, rendered
// descriptions and icons. On disk it is `catalog.json` and one PNG per item and augment in the
// folders `items` and `augments` of the game-data folder; in memory it is the `Catalog`, an
// immutable snapshot made by `load_catalog` with every description rendered once.
//
// Nothing here starts a thread or takes a lock: loading and writing run on the game-data thread,
// the lookups on whatever thread holds a posted `Catalog`.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "core/error/error.h"
#include "core/game_data/description.h"
#include "core/models/catalog.h"

namespace th {

// The two icon folders of the game-data folder.
enum class IconKind { Items, Augments };

// "items" or "augments".
const char* icon_folder_name(IconKind kind);

struct CatalogItem {
  std::string name;
  SharedText description;  // rendered; null when nothing is left to show
  bool icon = false;       // the icon file was present at load time

  bool operator==(const CatalogItem&) const = default;
};

struct CatalogAugment {
  std::string name_id;
  std::string name;
  std::optional<std::string> rarity;
  SharedText description;  // rendered with the augment's values; null when empty
  uint32_t id = 0;
  bool icon = false;
};

struct Catalog {
  std::filesystem::path folder;        // the game-data folder it was loaded from
  std::optional<std::string> version;  // none when no usable catalog.json was found
  std::unordered_map<uint32_t, CatalogItem> items;
  std::unordered_map<uint32_t, CatalogAugment> augments;
};

// What the match pages show for one item or augment.
struct GameDataEntry {
  std::string name;  // the stored name, or "Objet {id}" / "Amélioration {id}"
  SharedText description;
  std::optional<std::filesystem::path> icon;  // only when the icon file was present at load
};

// `folder`/items/{id}.png or `folder`/augments/{id}.png.
std::filesystem::path icon_path(const std::filesystem::path& folder, IconKind kind, uint32_t id);

// `catalog.json` of the folder, read and parsed; none when it is missing, unreadable or does not
// parse (the reason is dropped).
std::optional<models::catalog::Stored> read_stored_catalog(const std::filesystem::path& folder);

// The catalog of the folder. Never fails: without a usable catalog.json it is the empty catalog
// (folder only). Every description is rendered here; icon flags come from one listing of each
// icon folder. A later entry with the same id replaces an earlier one.
Catalog load_catalog(const std::filesystem::path& folder);

// Writes catalog.json in its compact form through a "part" file; the folder is created first.
// Errors are storage errors: "{folder} : {system message}" when the folder cannot be made,
// "{path of catalog.json} : écriture impossible" when the write or the rename fails (the previous
// file then stays). The compact writer itself cannot fail.
CoreResult<void> write_catalog(const std::filesystem::path& folder,
                               const models::catalog::Stored& stored);

// The ids of the icon files of a kind folder: regular files named "{u32}.png" (digits with one
// optional leading "+", the lower-case extension exactly). A folder that cannot be listed gives
// an empty set.
std::set<uint32_t> list_icon_ids(const std::filesystem::path& folder, IconKind kind);

// The display entry of an item or augment id; never fails.
GameDataEntry describe_item(const Catalog& catalog, uint32_t id);
GameDataEntry describe_augment(const Catalog& catalog, uint32_t id);

// Reads "digits with one optional leading '+'" as an unsigned 32-bit number; anything else
// (a sign "-", other characters, an empty text, a value over 4294967295) gives none.
std::optional<uint32_t> parse_decimal_u32(std::string_view text);

}  // namespace th
