/*
 * Builds the in-memory catalog from catalog.json and the two icon folders, writes catalog.json
 * back, and answers the display lookups for one item or augment. load_catalog reads the stored
 * document through read_stored_catalog, lists each icon folder once through list_icon_ids, and
 * renders every description while filling the two id maps. describe_item and describe_augment then
 * only look in those maps and turn a set icon flag into a path with icon_path. An id that is
 * missing, or that has an empty name, is shown as its kind's label followed by the id.
 */
#include "core/game_data/catalog.h"

#include <system_error>
#include <utility>

#include "core/game_data/cache_files/cache_files.h"
#include "core/riot/http_agent.h"
#include "core/util/atomic_file.h"
#include "core/util/format.h"

namespace th {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCatalogFile = "catalog.json";
constexpr std::string_view kItemLabel = "Objet";
constexpr std::string_view kAugmentLabel = "Amélioration";

// For example, label "Objet" and id 3031 give "Objet 3031".
std::string fallback_name(std::string_view label, uint32_t id) {
  return fill("{} {}", label, id);
}

// The flag is not checked against the disk again, so a file removed after loading still yields a
// path here.
std::optional<fs::path> entry_icon(const Catalog& catalog, IconKind kind, uint32_t id,
                                   bool present) {
  if (!present) return std::nullopt;
  return icon_path(catalog.folder, kind, id);
}

}  // namespace

const char* icon_folder_name(IconKind kind) {
  return kind == IconKind::Items ? "items" : "augments";
}

fs::path icon_path(const fs::path& folder, IconKind kind, uint32_t id) {
  return folder / icon_folder_name(kind) / fill("{}.png", id);
}

// The value is checked after each digit, so the 64-bit accumulator never overflows. "4294967296"
// fails on its last digit, and "+007" gives 7.
std::optional<uint32_t> parse_decimal_u32(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

std::optional<models::catalog::Stored> read_stored_catalog(const fs::path& folder) {
  Result<std::string, std::string> bytes = read_file(folder / kCatalogFile);
  if (!bytes.ok()) return std::nullopt;
  auto stored = models::parse_catalog(*bytes);
  if (!stored.ok()) return std::nullopt;
  return std::move(stored).value();
}

Catalog load_catalog(const fs::path& folder) {
  Catalog catalog;
  catalog.folder = folder;
  std::optional<models::catalog::Stored> stored = read_stored_catalog(folder);
  if (!stored) return catalog;

  // The icon flags below come from this one listing and keep its result for the life of the
  // catalog.
  const std::set<uint32_t> item_icons = list_icon_ids(folder, IconKind::Items);
  const std::set<uint32_t> augment_icons = list_icon_ids(folder, IconKind::Augments);

  catalog.items.reserve(stored->items.size());
  for (const models::catalog::StoredItem& item : stored->items) {
    catalog.items.insert_or_assign(item.id,
                                   CatalogItem{item.name, render_item_description(item.description),
                                               item_icons.count(item.id) > 0});
  }
  catalog.augments.reserve(stored->augments.size());
  for (const models::catalog::StoredAugment& augment : stored->augments) {
    // Unlike CatalogItem, the augment value keeps its own id as well as being keyed by it.
    catalog.augments.insert_or_assign(
        augment.id, CatalogAugment{augment.name_id, augment.name, augment.rarity,
                                   render_augment_description(augment.summary, augment.values),
                                   augment.id, augment_icons.count(augment.id) > 0});
  }
  catalog.version = std::move(stored->version);
  return catalog;
}

CoreResult<void> write_catalog(const fs::path& folder, const models::catalog::Stored& stored) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return err(CoreError::storage(fill("{} : {}", folder.string(), ec.message())));
  const std::string bytes = models::encode_catalog(stored);
  const fs::path target = folder / kCatalogFile;
  if (!write_file_atomically(target, bytes))
    return err(CoreError::storage(fill("{} : écriture impossible", target.string())));
  return {};
}

std::set<uint32_t> list_icon_ids(const fs::path& folder, IconKind kind) {
  std::set<uint32_t> ids;
  for (const std::string& name : list_file_names(folder / icon_folder_name(kind))) {
    // Names come byte for byte from the file system, so names that are not valid UTF-8 are dropped
    // before the suffix test.
    if (!is_valid_utf8(name)) continue;
    const std::string_view view(name);
    // Only the exact lower-case suffix counts. "12.png" and "+12.png" both give 12, while "12.PNG"
    // and a name such as "12.png.part" are skipped.
    if (!view.ends_with(".png")) continue;
    if (const std::optional<uint32_t> id = parse_decimal_u32(view.substr(0, view.size() - 4)))
      ids.insert(*id);
  }
  return ids;
}

GameDataEntry describe_item(const Catalog& catalog, uint32_t id) {
  const auto it = catalog.items.find(id);
  // An unknown id gets the fallback name, a null description and no icon. When no catalog.json was
  // loaded, this holds for every id.
  if (it == catalog.items.end()) return {fallback_name(kItemLabel, id), nullptr, std::nullopt};
  const CatalogItem& item = it->second;
  // Only an empty name falls back to the label. A name made of spaces is shown as it is.
  return {item.name.empty() ? fallback_name(kItemLabel, id) : item.name, item.description,
          entry_icon(catalog, IconKind::Items, id, item.icon)};
}

GameDataEntry describe_augment(const Catalog& catalog, uint32_t id) {
  const auto it = catalog.augments.find(id);
  if (it == catalog.augments.end())
    return {fallback_name(kAugmentLabel, id), nullptr, std::nullopt};
  const CatalogAugment& augment = it->second;
  return {augment.name.empty() ? fallback_name(kAugmentLabel, id) : augment.name,
          augment.description, entry_icon(catalog, IconKind::Augments, id, augment.icon)};
}

}  // namespace th
