#pragma once
// The image cache of one view that shows champion art. Entries are keyed by file path and stamped
// with the frame that last requested them; the start of each frame forgets every entry that the
// previous frame did not request, so the memory held follows what the view shows. Loading (file
// read and decode) is done by an injected loader, off the UI thread in the program.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace th {

// A decoded image. Its definition belongs to the loader's side (the Qt loader holds a QImage and
// the scaled variants the painters make of it), so this cache stays free of any image library.
struct CardImage;
using CardImageHandle = std::shared_ptr<const CardImage>;

enum class CardImageStatus : std::uint8_t { Loading, Loaded, Failed };

// How a view shows an image: the box it fills, in device pixels (the image scaled to cover it and
// cropped about its centre), whether in grey, and the radius of the box's rounded corners in
// device pixels (the corners outside it made transparent; 0 for square corners). An empty box asks
// for the image as stored.
struct CardImageFit {
  int width = 0;
  int height = 0;
  bool grayscale = false;
  int corner_radius = 0;

  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const CardImageFit&) const = default;
};

struct CardImageAnswer {
  CardImageStatus status = CardImageStatus::Loading;
  CardImageHandle image;  // set when loaded
};

// Reads and decodes one file; calls `done` exactly once on the UI thread, with the image or null
// for a failure. `done` may be called after the cache that asked is gone: it checks that itself.
class CardImageLoader {
 public:
  virtual ~CardImageLoader() = default;
  virtual void load(const std::filesystem::path& path,
                    std::function<void(CardImageHandle)> done) = 0;
  // The image decoded for `fit`; a loader that cannot decode to a box answers the stored image.
  virtual void load_fitted(const std::filesystem::path& path, const CardImageFit& fit,
                           std::function<void(CardImageHandle)> done) {
    (void)fit;
    load(path, std::move(done));
  }
};

class CardImages {
 public:
  // `loaded` is called on the UI thread each time a requested load completes (the view then draws
  // again); it may be empty.
  CardImages(std::shared_ptr<CardImageLoader> loader, std::function<void()> loaded);
  ~CardImages();
  CardImages(const CardImages&) = delete;
  CardImages& operator=(const CardImages&) = delete;

  // Start of a render: forgets the entries not requested during the previous frame, then begins
  // the next frame.
  void start_image_frame();
  // Stamps the entry of the source and fit with this frame; one without an entry starts loading.
  // A source asked for at another fit (its box changed size) is decoded again; while that load
  // runs the answer carries the image of the source's previous fit, if one is held.
  CardImageAnswer load_card_image(const std::filesystem::path& source,
                                  const CardImageFit& fit = {});
  // Forgets every entry; true when it held any.
  bool release_all_images();

  std::size_t entry_count() const { return entries_.size(); }
  std::size_t loaded_count() const;
  std::uint64_t frame() const { return frame_; }

 private:
  struct Entry {
    CardImageStatus status = CardImageStatus::Loading;
    CardImageHandle image;
    std::uint64_t stamp = 0;
    std::uint64_t load_id = 0;
    std::string source;
  };
  void complete(const std::string& key, std::uint64_t load_id, CardImageHandle image);
  // The image of a loaded entry of that source at another fit, which then stays for this frame.
  CardImageHandle held_image_of(const std::string& source);

  std::shared_ptr<CardImageLoader> loader_;
  std::function<void()> loaded_;
  std::unordered_map<std::string, Entry> entries_;
  std::uint64_t frame_ = 0;
  std::uint64_t next_load_id_ = 1;
  // Completions of loads that outlive the cache see this token expired and drop their image.
  std::shared_ptr<CardImages*> alive_;
};

}  // namespace th
