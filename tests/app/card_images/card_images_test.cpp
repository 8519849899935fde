#include "app/card_images/card_images.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace th {
// In these tests an image is a number; the program's images come from the Qt loader.
struct CardImage {
  int id = 0;
};

namespace {

// Records every load and answers when the test says so.
class ManualLoader final : public CardImageLoader {
 public:
  void load(const std::filesystem::path& path, std::function<void(CardImageHandle)> done) override {
    requests.push_back(path.string());
    pending.emplace_back(path.string(), std::move(done));
  }
  // Answers the oldest pending load of `path` (null: a failure).
  void answer(const std::string& path, CardImageHandle image) {
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->first == path) {
        auto done = std::move(it->second);
        pending.erase(it);
        done(std::move(image));
        return;
      }
    }
    ADD_FAILURE() << "no pending load of " << path;
  }
  std::vector<std::string> requests;
  std::vector<std::pair<std::string, std::function<void(CardImageHandle)>>> pending;
};

CardImageHandle image(int id) {
  return std::make_shared<const CardImage>(CardImage{id});
}

struct Fixture {
  std::shared_ptr<ManualLoader> loader = std::make_shared<ManualLoader>();
  int renders = 0;
  CardImages cache{loader, [this] { ++renders; }};
};

TEST(CardImages, LoadsOncePerSourceAndAnswersWhenDone) {
  Fixture f;
  f.cache.start_image_frame();
  EXPECT_EQ(f.cache.load_card_image("/cards/Ahri.jpg").status, CardImageStatus::Loading);
  EXPECT_EQ(f.cache.load_card_image("/cards/Ahri.jpg").status, CardImageStatus::Loading);
  EXPECT_EQ(f.loader->requests.size(), 1u);  // the same path twice in one frame: one load
  f.loader->answer("/cards/Ahri.jpg", image(7));
  EXPECT_EQ(f.renders, 1);
  const CardImageAnswer loaded = f.cache.load_card_image("/cards/Ahri.jpg");
  ASSERT_EQ(loaded.status, CardImageStatus::Loaded);
  EXPECT_EQ(loaded.image->id, 7);

  f.cache.load_card_image("/cards/Bad.jpg");
  f.loader->answer("/cards/Bad.jpg", nullptr);
  // A failed source stays failed while it keeps being requested.
  for (int frame = 0; frame < 3; ++frame) {
    f.cache.start_image_frame();
    EXPECT_EQ(f.cache.load_card_image("/cards/Bad.jpg").status, CardImageStatus::Failed);
  }
  EXPECT_EQ(f.loader->requests.size(), 2u);
}

// A box of another size is another load; until it answers, the image of the previous box does,
// and it stays while it answers so.
TEST(CardImages, AnotherBoxLoadsAgainWhileThePreviousImageAnswers) {
  Fixture f;
  f.cache.start_image_frame();
  f.cache.load_card_image("/cards/Ahri.jpg", {100, 150, false});
  f.loader->answer("/cards/Ahri.jpg", image(1));
  for (int frame = 0; frame < 2; ++frame) {
    f.cache.start_image_frame();
    const CardImageAnswer resized = f.cache.load_card_image("/cards/Ahri.jpg", {200, 300, false});
    EXPECT_EQ(resized.status, CardImageStatus::Loading);
    ASSERT_TRUE(resized.image);
    EXPECT_EQ(resized.image->id, 1);
  }
  EXPECT_EQ(f.loader->requests.size(), 2u);  // one load a box
  f.loader->answer("/cards/Ahri.jpg", image(2));
  f.cache.start_image_frame();
  EXPECT_EQ(f.cache.load_card_image("/cards/Ahri.jpg", {200, 300, false}).image->id, 2);
  f.cache.start_image_frame();  // the first box was not asked for in the frame that ended
  EXPECT_EQ(f.cache.entry_count(), 1u);
  // The grey of a box is part of it.
  EXPECT_EQ(f.cache.load_card_image("/cards/Ahri.jpg", {200, 300, true}).status,
            CardImageStatus::Loading);
  EXPECT_EQ(f.loader->requests.size(), 3u);
  // So are its rounded corners.
  EXPECT_EQ(f.cache.load_card_image("/cards/Ahri.jpg", {200, 300, true, 9}).status,
            CardImageStatus::Loading);
  EXPECT_EQ(f.loader->requests.size(), 4u);
}

TEST(CardImages, KeepsOnlyWhatThePreviousFrameRequested) {
  Fixture f;
  f.cache.start_image_frame();
  f.cache.load_card_image("a");
  f.cache.load_card_image("b");
  f.loader->answer("a", image(1));
  f.loader->answer("b", image(2));
  f.cache.start_image_frame();  // both were requested in the frame that ended
  EXPECT_EQ(f.cache.loaded_count(), 2u);
  EXPECT_EQ(f.cache.load_card_image("a").status, CardImageStatus::Loaded);
  f.cache.start_image_frame();  // "b" was not requested during the last frame
  EXPECT_EQ(f.cache.entry_count(), 1u);
  EXPECT_EQ(f.cache.load_card_image("a").image->id, 1);
  EXPECT_EQ(f.cache.load_card_image("b").status, CardImageStatus::Loading);  // loaded again
  EXPECT_EQ(f.loader->requests, (std::vector<std::string>{"a", "b", "b"}));
}

TEST(CardImages, LoadsThatOutliveTheirEntryAreDropped) {
  Fixture f;
  f.cache.start_image_frame();
  f.cache.load_card_image("a");
  f.cache.start_image_frame();
  f.cache.start_image_frame();      // "a" forgotten while loading
  f.cache.load_card_image("a");     // and requested again: a second load
  f.loader->answer("a", image(1));  // the first answer belongs to the forgotten entry
  EXPECT_EQ(f.cache.load_card_image("a").status, CardImageStatus::Loading);
  EXPECT_EQ(f.renders, 0);
  f.loader->answer("a", image(2));
  EXPECT_EQ(f.cache.load_card_image("a").image->id, 2);

  auto loader = std::make_shared<ManualLoader>();
  {
    CardImages gone(loader, [] { FAIL() << "a destroyed cache must not be told"; });
    gone.load_card_image("late");
  }
  loader->answer("late", image(3));
}

TEST(CardImages, ReleaseAllAnswersWhetherItHeldAny) {
  Fixture f;
  EXPECT_FALSE(f.cache.release_all_images());
  f.cache.load_card_image("a");
  f.loader->answer("a", image(1));
  EXPECT_TRUE(f.cache.release_all_images());
  EXPECT_EQ(f.cache.entry_count(), 0u);
  EXPECT_FALSE(f.cache.release_all_images());
  // A load still running when everything is released is dropped on arrival.
  f.cache.load_card_image("b");
  EXPECT_TRUE(f.cache.release_all_images());
  f.loader->answer("b", image(2));
  EXPECT_EQ(f.cache.entry_count(), 0u);
}

}  // namespace
}  // namespace th
