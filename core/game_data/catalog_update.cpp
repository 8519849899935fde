/*
 * Fetches the catalog of the game version the data service lists first, stores it, and then
 * downloads the icons that have no file yet. update_catalog reuses the stored catalog when
 * reusable accepts it for that version. Otherwise it calls build_catalog, which reads the augment
 * list, the Arena descriptions and the item file in that order and fails at the first unusable
 * source. A rebuilt catalog has its changed icons removed, is written and announced through
 * catalog_changed. icon_pass then fetches each missing icon, shrinking wide PNGs, and saves
 * icons_complete once it gets through. Every request goes through the caller's CatalogFetch, one
 * after another.
 */
#include "core/game_data/catalog_update.h"

#include <system_error>
#include <unordered_map>
#include <utility>

#include "core/champions/data_dragon.h"
#include "core/models/champion_list.h"
#include "core/riot/http_agent.h"
#include "core/splash/image.h"
#include "core/splash/resample.h"
#include "core/util/atomic_file.h"
#include "core/util/format.h"
#include "core/util/unicode.h"

namespace th {

namespace fs = std::filesystem;
using models::catalog::Stored;
using models::catalog::StoredAugment;
using models::catalog::StoredItem;
using models::catalog::Values;

namespace {

// The {} receives the detailed message. catalog_error turns the result into a Riot error of kind
// other.
constexpr std::string_view kCatalogPrefix = "Catalogue du jeu : {}";
constexpr std::string_view kIconAssetsPrefix = "/lol-game-data/assets/";
// Icons wider than this many pixels are shrunk to fit a square of this side. Narrower ones are
// stored exactly as downloaded.
constexpr uint32_t kIconSide = 64;
// The window hears about new icons in batches of this many.
constexpr int kIconBatch = 100;

bool is_blank(std::string_view text) {
  return unicode::trim(text).empty();
}

// Bytes read as UTF-8 text, each invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  return unicode::encode_utf8(unicode::decode_utf8(bytes));
}

// A missing member and a member that is not a string both give an empty text, so callers cannot
// tell an absent name from an empty one.
std::string string_member(const json::Value& object, std::string_view key) {
  const json::Value* v = object.find(key);
  const std::string* s = v != nullptr ? v->as_string() : nullptr;
  return s != nullptr ? *s : std::string();
}

// An id of the mirror's documents: a JSON integer (no fraction, no exponent) within 32 bits.
std::optional<uint32_t> u32_id(const json::Value& object) {
  const json::Value* v = object.find("id");
  if (v == nullptr) return std::nullopt;
  const std::optional<uint64_t> id = v->as_u64();
  // Values above UINT32_MAX are rejected, not truncated.
  if (!id || *id > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(*id);
}

template <class Entry>
bool mostly_named(const std::vector<Entry>& entries) {
  const size_t n = entries.size();
  size_t k = 0;
  for (const Entry& e : entries)
    if (!is_blank(e.name)) ++k;
  // At least nine in ten entries must have a non-blank name, tested in integers with no division.
  // With 10 entries, 9 named pass (90 >= 90) and 8 fail (80 < 90). An empty list always fails.
  return n > 0 && k > 0 && 10 * k >= 9 * n;
}

// One Arena description: the raw text, and the numbers passed with it to
// render_augment_description when the catalog is loaded.
struct Description {
  std::string text;
  Values values;
};

// The Arena descriptions by augment id; a later element with the same id replaces the earlier.
std::unordered_map<uint32_t, Description> description_map(const json::Value& document) {
  std::unordered_map<uint32_t, Description> map;
  const json::Value* list = document.find("augments");
  if (list == nullptr || !list->is_array()) return map;
  for (const json::Value& element : *list->as_array()) {
    const std::optional<uint32_t> id = u32_id(element);
    if (!id) continue;
    const json::Value* desc = element.find("desc");
    // An element without a non-blank desc is skipped entirely. Its values are dropped too, and an
    // earlier element with the same id is kept.
    if (desc == nullptr || desc->as_string() == nullptr || is_blank(*desc->as_string())) continue;
    Description entry{*desc->as_string(), {}};
    const json::Value* data_values = element.find("dataValues");
    if (data_values != nullptr && data_values->is_object()) {
      for (const json::Member& member : *data_values->as_object()) {
        std::vector<double> numbers;
        // A single number becomes a one-element list. In an array only the numeric members are
        // kept, so ["a", 2] gives [2]. A key with no number at all is left out, and a repeated key
        // keeps its last list.
        if (member.value.is_number()) {
          numbers.push_back(*member.value.as_f64());
        } else if (member.value.is_array()) {
          for (const json::Value& n : *member.value.as_array())
            if (n.is_number()) numbers.push_back(*n.as_f64());
        }
        if (!numbers.empty()) entry.values.insert_or_assign(member.key, std::move(numbers));
      }
    }
    map.insert_or_assign(*id, std::move(entry));
  }
  return map;
}

std::string version_base(const CatalogSources& sources, std::string_view version) {
  // The mirror is addressed by major.minor only: version 14.3.1 gives "{mirror}/14.3".
  return fill("{}/{}", sources.mirror, encode_path_segment(major_minor(version)));
}

bool reusable(const Stored& stored, const std::string& version) {
  // A stored catalog is kept only when it has the same version, format 1, at least nine in ten
  // named items and augments, and at least one augment with a non-blank summary. Anything else
  // makes update_catalog rebuild from the sources.
  if (stored.version != version || stored.format != 1) return false;
  if (!mostly_named_items(stored.items) || !mostly_named_augments(stored.augments)) return false;
  for (const StoredAugment& a : stored.augments)
    if (!is_blank(a.summary)) return true;
  return false;
}

// Removes the icon files of the new entries whose icon text differs from a stored entry with
// the same id, so they are downloaded again. Failures are ignored.
template <class Entry>
void remove_changed_icons(const fs::path& folder, IconKind kind, const std::vector<Entry>& old,
                          const std::vector<Entry>& fresh) {
  // Several stored entries may share an id, so each id keeps all their icon texts. The file is
  // removed when any of them differs from the new text.
  std::unordered_map<uint32_t, std::vector<const std::string*>> old_icons;
  for (const Entry& e : old) old_icons[e.id].push_back(&e.icon);
  for (const Entry& e : fresh) {
    const auto it = old_icons.find(e.id);
    if (it == old_icons.end()) continue;
    bool changed = false;
    for (const std::string* icon : it->second) changed = changed || *icon != e.icon;
    if (changed) {
      std::error_code ec;
      // Errors are ignored, a missing file included. The icon pass later lists the file as absent
      // and downloads it again.
      fs::remove(icon_path(folder, kind, e.id), ec);
    }
  }
}

bool is_png_signature(std::string_view body) {
  // Only the first four bytes are compared. A reply that fails this test is skipped without
  // stopping the pass, so that entry stays without a file and the pass can still end complete.
  return body.size() >= 4 && body.substr(0, 4) == std::string_view("\x89PNG", 4);
}

// The icon pass over `catalog`: downloads the icons without a file, stops at the first failure
// other than not found, and marks the catalog complete when it got through.
CoreResult<void> icon_pass(const fs::path& folder, Stored& catalog, const CatalogFetch& fetch,
                           const CatalogChanged& catalog_changed, const CatalogSources& sources) {
  // These listings are taken before the folders are created, so on a first run both sets are empty
  // and every icon with a path is requested.
  const std::set<uint32_t> present_items = list_icon_ids(folder, IconKind::Items);
  const std::set<uint32_t> present_augments = list_icon_ids(folder, IconKind::Augments);
  for (const IconKind kind : {IconKind::Items, IconKind::Augments}) {
    const fs::path dir = folder / icon_folder_name(kind);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return err(CoreError::storage(fill("{} : {}", dir.string(), ec.message())));
  }

  int written = 0;
  bool complete = true;
  // Handles one reply; false stops the pass.
  auto take = [&](IconKind kind, uint32_t id, const std::string& url) {
    RiotResult<std::string> reply = fetch.fetch(url);
    if (!reply.ok()) {
      // A not-found reply counts as done for that entry and leaves the pass complete.
      if (reply.error().kind == RiotError::Kind::NotFound) return true;
      // Any other failure ends the pass with icons_complete still false, so the next
      // update_catalog, even with a reusable catalog, runs another icon pass.
      complete = false;
      return false;
    }
    const std::string& body = *reply;
    if (!is_png_signature(body)) return true;
    // When shrinking is not possible, the downloaded bytes are stored as they came. That covers an
    // icon no wider than kIconSide, one that cannot be decoded, or one that cannot be re-encoded.
    const std::optional<std::string> small = shrink_icon(body);
    if (write_file_atomically(icon_path(folder, kind, id), small ? *small : body)) {
      // Only successful writes are counted. For example, 250 writes notify at 100 and 200, and the
      // remaining 50 are announced after the loops.
      if (++written == kIconBatch) {
        if (catalog_changed) catalog_changed();
        written = 0;
      }
    }
    return true;
  };

  bool going = true;
  for (const StoredItem& item : catalog.items) {
    if (!going) break;
    // Entries whose icon is already on disk, or that have no icon text, are skipped without a
    // request.
    if (present_items.count(item.id) > 0 || item.icon.empty()) continue;
    going = take(IconKind::Items, item.id, item_icon_url(sources, catalog.version, item.icon));
  }
  for (const StoredAugment& augment : catalog.augments) {
    if (!going) break;
    if (present_augments.count(augment.id) > 0 || augment.icon.empty()) continue;
    const std::optional<std::string> url = augment_icon_url(sources, catalog.version, augment.icon);
    // The augments are only reached while no stopping failure happened among the items.
    if (!url) continue;  // not a plain path below the asset folder: no icon
    going = take(IconKind::Augments, augment.id, *url);
  }
  if (written > 0 && catalog_changed) catalog_changed();

  // Only a pass without a stopping failure is saved, with icons_complete set, so later updates for
  // the same version skip the icon pass. A failed save is returned as the error.
  if (complete) {
    catalog.icons_complete = true;
    CoreResult<void> saved = write_catalog(folder, catalog);
    if (!saved.ok()) return saved;
  }
  return {};
}

}  // namespace

// The shared pointer keeps the agent alive as long as this fetch object.
AgentCatalogFetch::AgentCatalogFetch(std::shared_ptr<const HttpAgent> agent)
    : agent_(std::move(agent)) {}

RiotResult<std::string> AgentCatalogFetch::fetch(const std::string& url) const {
  return http_get_bytes(*agent_, url);
}

CatalogSources::CatalogSources()
    : data_service(kDataDragonBaseUrl), mirror(kGameFilesMirrorBaseUrl) {}

CatalogSources::CatalogSources(std::string data_service_base, std::string mirror_base)
    : data_service(std::move(data_service_base)), mirror(std::move(mirror_base)) {}

CoreError catalog_error(std::string_view message) {
  return CoreError::from_riot(RiotError::other(fill(kCatalogPrefix, message)));
}

// The error text is "{url} : {message}", wrapped in the catalog prefix by catalog_error.
CoreResult<std::string> fetch_source(const CatalogFetch& fetch, const std::string& url) {
  RiotResult<std::string> body = fetch.fetch(url);
  if (!body.ok()) return err(catalog_error(fill("{} : {}", url, riot_error_message(body.error()))));
  return std::move(body).value();
}

// "14.3.1" gives "14.3", and "14.3" stays whole because the second find gives npos. "14" has no
// dot and is returned unchanged.
std::string major_minor(std::string_view version) {
  const size_t first = version.find('.');
  if (first == std::string_view::npos) return std::string(version);
  const size_t second = version.find('.', first + 1);
  return std::string(version.substr(0, second));
}

std::string versions_url(const CatalogSources& sources) {
  return fill("{}/api/versions.json", sources.data_service);
}

std::string item_file_url(const CatalogSources& sources, std::string_view version) {
  return fill("{}/cdn/{}/data/fr_FR/item.json", sources.data_service, encode_path_segment(version));
}

std::string augment_list_url(const CatalogSources& sources, std::string_view version) {
  return fill("{}/plugins/rcp-be-lol-game-data/global/fr_fr/v1/cherry-augments.json",
              version_base(sources, version));
}

std::string arena_descriptions_url(const CatalogSources& sources, std::string_view version) {
  return fill("{}/cdragon/arena/fr_fr.json", version_base(sources, version));
}

std::string item_icon_url(const CatalogSources& sources, std::string_view version,
                          std::string_view icon) {
  return fill("{}/cdn/{}/img/item/{}", sources.data_service, encode_path_segment(version),
              encode_path_segment(icon));
}

std::optional<std::string> augment_icon_url(const CatalogSources& sources, std::string_view version,
                                            std::string_view icon) {
  // Each slash-separated segment is percent-encoded on its own and the slashes are kept. An empty
  // segment gives none, and so do "." and "..". For example, "a/b.png" gives
  // ".../global/default/a/b.png", while "", "/a", "a//b" and "a/../b" give none.
  std::string path;
  size_t pos = 0;
  while (true) {
    const size_t slash = icon.find('/', pos);
    const std::string_view segment =
        icon.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    if (!path.empty()) path.push_back('/');
    path += encode_path_segment(segment);
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  return fill("{}/{}/plugins/rcp-be-lol-game-data/global/default/{}", sources.mirror,
              encode_path_segment(major_minor(version)), path);
}

bool mostly_named_items(const std::vector<StoredItem>& items) {
  return mostly_named(items);
}

bool mostly_named_augments(const std::vector<StoredAugment>& augments) {
  return mostly_named(augments);
}

std::optional<std::string> shrink_icon(std::string_view png) {
  // The width is read from the PNG header without decoding. Bytes 12 to 15 must read IHDR, and
  // bytes 16 to 19 hold the width, big-endian. Only the width is tested, so an image 64 wide and
  // 200 tall is kept as it is.
  if (png.size() < 20 || png.substr(12, 4) != "IHDR") return std::nullopt;
  const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(png[i])); };
  const uint32_t width = byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19);
  if (width <= kIconSide) return std::nullopt;
  Result<Image, std::string> image = decode_image(png);
  if (!image.ok()) return std::nullopt;
  // fit_size gives the target size within the kIconSide square, and resize_exact produces exactly
  // that size.
  const auto [w, h] = fit_size(image->width, image->height, kIconSide, kIconSide);
  const Image small = resize_exact(*image, w, h, ResizeFilter::Lanczos3);
  Result<std::string, std::string> encoded = encode_png(small);
  if (!encoded.ok()) return std::nullopt;
  return std::move(encoded).value();
}

// Only the id is required. Missing names become empty texts, and the rarity stays none unless it
// is a string.
std::optional<StoredAugment> augment_from_list_element(const json::Value& element) {
  const std::optional<uint32_t> id = u32_id(element);
  if (!id) return std::nullopt;
  StoredAugment augment;
  augment.id = *id;
  augment.name_id = string_member(element, "augmentNameId");
  augment.name = string_member(element, "nameTRA");
  if (const json::Value* rarity = element.find("rarity"); rarity && rarity->as_string())
    augment.rarity = *rarity->as_string();
  if (const json::Value* path = element.find("augmentLargeIconPath"); path && path->as_string()) {
    const std::string_view text = *path->as_string();
    // The prefix test is case-sensitive. The rest is lower-cased, so
    // "/lol-game-data/assets/ASSETS/X.png" gives "assets/x.png". A path outside the prefix leaves
    // the icon empty, and icon_pass then makes no request.
    if (text.starts_with(kIconAssetsPrefix))
      augment.icon = unicode::to_lower(text.substr(kIconAssetsPrefix.size()));
  }
  return augment;
}

// The item file keys items by their id as text. A key that parse_decimal_u32 rejects drops the
// entry. The icon is the file name under image.full, used later as the last segment of
// item_icon_url.
std::optional<StoredItem> item_from_member(std::string_view name, const json::Value& value) {
  const std::optional<uint32_t> id = parse_decimal_u32(name);
  if (!id) return std::nullopt;
  StoredItem item;
  item.id = *id;
  item.name = string_member(value, "name");
  item.description = string_member(value, "description");
  if (const json::Value* image = value.find("image")) item.icon = string_member(*image, "full");
  return item;
}

CoreResult<Stored> build_catalog(const CatalogFetch& fetch, const std::string& version,
                                 const CatalogSources& sources) {
  // Augments.
  CoreResult<std::string> list_bytes = fetch_source(fetch, augment_list_url(sources, version));
  if (!list_bytes.ok()) return err(std::move(list_bytes).error());
  auto list = models::parse_json_array(*list_bytes);
  if (!list.ok())
    return err(catalog_error(fill("Améliorations illisibles : {}", list.error().text())));
  std::vector<StoredAugment> augments;
  for (const json::Value& element : *list)
    if (std::optional<StoredAugment> a = augment_from_list_element(element))
      augments.push_back(std::move(*a));
  if (augments.empty())
    return err(catalog_error("Aucune amélioration dans les données de CommunityDragon."));
  // A list with fewer than nine in ten named augments fails the whole build, so no catalog with
  // such names is written.
  if (!mostly_named_augments(augments))
    return err(catalog_error("Aucune amélioration nommée dans les données de CommunityDragon."));

  // Descriptions, each serving the first augment with its id.
  CoreResult<std::string> desc_bytes =
      fetch_source(fetch, arena_descriptions_url(sources, version));
  if (!desc_bytes.ok()) return err(std::move(desc_bytes).error());
  auto descriptions_doc = models::parse_json_document(*desc_bytes);
  if (!descriptions_doc.ok())
    return err(
        catalog_error(fill("Descriptions illisibles : {}", descriptions_doc.error().text())));
  std::unordered_map<uint32_t, Description> descriptions = description_map(*descriptions_doc);
  if (descriptions.empty())
    return err(
        catalog_error("Aucune description d'amélioration dans les données de CommunityDragon."));
  bool described = false;
  // Each description is erased once used. With duplicate augment ids, only the first augment gets
  // the text and values; later ones keep an empty summary. The build fails only when no augment
  // received a non-blank summary.
  for (StoredAugment& augment : augments) {
    const auto it = descriptions.find(augment.id);
    if (it == descriptions.end()) continue;
    augment.summary = std::move(it->second.text);
    augment.values = std::move(it->second.values);
    descriptions.erase(it);
    described = described || !is_blank(augment.summary);
  }
  if (!described)
    return err(catalog_error("Aucune description ne correspond aux améliorations de ce patch."));

  // Items.
  CoreResult<std::string> item_bytes = fetch_source(fetch, item_file_url(sources, version));
  if (!item_bytes.ok()) return err(std::move(item_bytes).error());
  auto item_doc = models::parse_json_document(*item_bytes);
  if (!item_doc.ok())
    return err(catalog_error(fill("Objets illisibles : {}", item_doc.error().text())));
  std::vector<StoredItem> items;
  // A missing or non-object "data" member leaves the list empty, and the build fails just below.
  if (const json::Value* data = item_doc->find("data"); data != nullptr && data->is_object()) {
    for (const json::Member& member : *data->as_object())
      if (std::optional<StoredItem> item = item_from_member(member.key, member.value))
        items.push_back(std::move(*item));
  }
  if (items.empty()) return err(catalog_error("Aucun objet dans les données de Data Dragon."));
  if (!mostly_named_items(items))
    return err(catalog_error("Aucun objet nommé dans les données de Data Dragon."));

  Stored stored;
  stored.version = version;
  stored.format = 1;
  // A fresh build always starts incomplete, so update_catalog always follows a build with an icon
  // pass.
  stored.icons_complete = false;
  stored.items = std::move(items);
  stored.augments = std::move(augments);
  return stored;
}

CoreResult<void> update_catalog(const fs::path& folder, const CatalogFetch& fetch,
                                const CatalogChanged& catalog_changed,
                                const CatalogSources& sources) {
  CoreResult<std::string> versions = fetch_source(fetch, versions_url(sources));
  if (!versions.ok()) return err(std::move(versions).error());
  // Invalid UTF-8 in the version list is replaced, not rejected, before first_game_version picks
  // the version.
  RiotResult<std::string> newest = first_game_version(lossy_utf8(*versions));
  if (!newest.ok()) return err(CoreError::from_riot(std::move(newest).error()));
  const std::string& version = *newest;

  std::optional<Stored> stored = read_stored_catalog(folder);
  Stored catalog;
  if (stored && reusable(*stored, version)) {
    // A reused catalog is neither written again nor announced; only its icon pass may still run.
    catalog = std::move(*stored);
  } else {
    CoreResult<Stored> built = build_catalog(fetch, version, sources);
    if (!built.ok()) return err(std::move(built).error());
    catalog = std::move(built).value();
    // Icons are removed only after a successful build and before the write. A failed build
    // therefore leaves the previous catalog and its icons untouched.
    if (stored) {
      remove_changed_icons(folder, IconKind::Items, stored->items, catalog.items);
      remove_changed_icons(folder, IconKind::Augments, stored->augments, catalog.augments);
    }
    // The catalog is written and announced before any icon is fetched, so names and descriptions
    // are available while icons are still downloading. A failed write stops here without an icon
    // pass.
    CoreResult<void> written = write_catalog(folder, catalog);
    if (!written.ok()) return written;
    if (catalog_changed) catalog_changed();
  }
  if (catalog.icons_complete) return {};
  return icon_pass(folder, catalog, fetch, catalog_changed, sources);
}

}  // namespace th
