// Arbitrary bytes through the game-data catalog's readers. The first byte picks the reader:
//   even: the rest is a stored catalog.json (a file in the data folder, which the user may edit),
//         read and its descriptions rendered as load_catalog does;
//   odd:  the rest holds the three downloaded source documents (augment list, Arena descriptions,
//         item file) separated by a 0 byte, built into a catalog as the update does.
//
// What it asserts, and why each must hold:
// - No crash, no sanitizer report on any input: every reader refuses what it cannot read.
// - The build asks the fetcher for the three documents of its version only: it has no other
//   address to reach.
// - A catalog that builds is of format 1, has items and augments, and its icons are still to be
//   fetched: the build refuses sources without items or without augments, and the icon pass
//   comes after the build.
// - A built catalog reads back equal from its own compact form: the update writes it, and the
//   next start must load what was written.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/game_data/catalog.h"
#include "core/game_data/catalog_update.h"

namespace {

const th::CatalogSources& sources() {
  static const th::CatalogSources s("https://data.test", "https://mirror.test");
  return s;
}

constexpr char kVersion[] = "15.2.1";

class MemoryFetch final : public th::CatalogFetch {
 public:
  MemoryFetch(std::string_view list, std::string_view descriptions, std::string_view items)
      : list_(list), descriptions_(descriptions), items_(items) {}
  th::RiotResult<std::string> fetch(const std::string& url) const override {
    if (url == th::augment_list_url(sources(), kVersion)) return std::string(list_);
    if (url == th::arena_descriptions_url(sources(), kVersion)) return std::string(descriptions_);
    if (url == th::item_file_url(sources(), kVersion)) return std::string(items_);
    std::abort();  // the build asks for nothing else
  }

 private:
  std::string_view list_, descriptions_, items_;
};

void render_all(const th::models::catalog::Stored& stored) {
  for (const auto& item : stored.items) (void)th::render_item_description(item.description);
  for (const auto& augment : stored.augments)
    (void)th::render_augment_description(augment.summary, augment.values);
}

void check_stored(std::string_view bytes) {
  auto stored = th::models::parse_catalog(bytes);
  if (stored.ok()) render_all(*stored);
}

void check_build(std::string_view bytes) {
  const size_t a = bytes.find('\0');
  if (a == std::string_view::npos) return;
  const size_t b = bytes.find('\0', a + 1);
  if (b == std::string_view::npos) return;
  const MemoryFetch fetch(bytes.substr(0, a), bytes.substr(a + 1, b - a - 1), bytes.substr(b + 1));
  auto built = th::build_catalog(fetch, kVersion, sources());
  if (!built.ok()) return;
  if (built->format != 1 || built->icons_complete || built->items.empty() ||
      built->augments.empty())
    std::abort();
  for (const auto& augment : built->augments)
    if (!augment.icon.empty()) (void)th::augment_icon_url(sources(), kVersion, augment.icon);
  auto again = th::models::parse_catalog(th::models::encode_catalog(*built));
  if (!again.ok() || !(*again == *built)) std::abort();
  render_all(*built);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0)
    check_stored(rest);
  else
    check_build(rest);
  return 0;
}
