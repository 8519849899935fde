/*
 * Caches decoded images for one view, keyed by path plus fit, so each path can have one entry per
 * fit it was asked for. Each request stamps its entry with the current frame, and
 * start_image_frame drops entries the frame just ended did not stamp. A miss makes a Loading entry
 * with a fresh load id and hands the file to the loader. The loader's callback reaches complete
 * through a weak token, and complete ignores answers whose entry has gone or was made again under
 * a newer id. While a fit loads, the answer falls back to a loaded image of the same path at
 * another fit.
 */
#include "app/card_images/card_images.h"

#include <utility>

namespace th {

CardImages::CardImages(std::shared_ptr<CardImageLoader> loader, std::function<void()> loaded)
    : loader_(std::move(loader)),
      loaded_(std::move(loaded)),
      alive_(std::make_shared<CardImages*>(this)) {}

// Nulling the pointee means a completion that locks the token still finds no cache to call.
CardImages::~CardImages() {
  *alive_ = nullptr;
}

void CardImages::start_image_frame() {
  // With frame_ 5, an entry stamped 4 goes and one stamped 5 stays; frame_ then becomes 6, so
  // requests in the new render stamp 6.
  std::erase_if(entries_, [this](const auto& item) { return item.second.stamp != frame_; });
  ++frame_;
}

CardImageAnswer CardImages::load_card_image(const std::filesystem::path& source,
                                            const CardImageFit& fit) {
  std::string path = source.string();
  std::string key = path;
  if (!fit.empty()) {
    // A 120 x 160 grey fit with radius 8 gives "path\n120x160gr8"; an empty fit keeps the bare
    // path, so the stored-size image never shares an entry with a boxed one.
    key += '\n' + std::to_string(fit.width) + 'x' + std::to_string(fit.height) +
           (fit.grayscale ? "g" : "") +
           (fit.corner_radius > 0 ? "r" + std::to_string(fit.corner_radius) : "");
  }
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.stamp = frame_;
    if (it->second.status == CardImageStatus::Loading)
      return {CardImageStatus::Loading, held_image_of(path)};
    return {it->second.status, it->second.image};
  }
  Entry& entry = entries_[key];
  entry.stamp = frame_;
  // The id tells this request apart from an earlier entry of the same key that was erased while
  // its load ran.
  entry.load_id = next_load_id_++;
  entry.source = path;
  if (loader_) {
    std::weak_ptr<CardImages*> alive = alive_;
    const std::uint64_t load_id = entry.load_id;
    // The loader may answer at once; the entry is complete before the answer below then.
    loader_->load_fitted(source, fit, [alive, key, load_id](CardImageHandle image) {
      if (auto self = alive.lock(); self && *self)
        (*self)->complete(key, load_id, std::move(image));
    });
  } else {
    entry.status = CardImageStatus::Failed;
  }
  // Read after the call: a loader that answers at once has already set the status through
  // complete.
  const Entry& now = entries_.at(key);
  if (now.status == CardImageStatus::Loading)
    return {CardImageStatus::Loading, held_image_of(path)};
  return {now.status, now.image};
}

CardImageHandle CardImages::held_image_of(const std::string& source) {
  for (auto& [key, entry] : entries_) {
    // The first loaded entry of that path is taken; stamping it keeps the fallback alive through
    // the next start_image_frame.
    if (entry.source != source || entry.status != CardImageStatus::Loaded) continue;
    entry.stamp = frame_;
    return entry.image;
  }
  return nullptr;
}

void CardImages::complete(const std::string& key, std::uint64_t load_id, CardImageHandle image) {
  auto it = entries_.find(key);
  // The entry was forgotten (or forgotten and requested again) while the file was loading.
  if (it == entries_.end() || it->second.load_id != load_id) return;
  // A null image marks the entry Failed, and it stays so, without a retry, for as long as each
  // frame requests it.
  it->second.status = image ? CardImageStatus::Loaded : CardImageStatus::Failed;
  it->second.image = std::move(image);
  if (loaded_) loaded_();
}

bool CardImages::release_all_images() {
  const bool held = !entries_.empty();
  entries_.clear();
  return held;
}

std::size_t CardImages::loaded_count() const {
  std::size_t n = 0;
  for (const auto& [key, entry] : entries_) n += entry.status == CardImageStatus::Loaded;
  return n;
}

}  // namespace th
