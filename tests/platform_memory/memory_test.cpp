#include "platform/memory/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace th {
namespace {

// The process's anonymous resident memory in kB (-1 when it cannot be read).
long rss_anon_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
  }
  return -1;
}

bool sanitizer_allocator() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

// Images of the size the window decodes, made and dropped on another thread, the way the decode
// threads do: once they are freed their pages are no longer resident. With glibc's defaults the
// first free raises the mapping threshold, and the next ones stay in the thread's arena.
TEST(TuneAllocator, FreedImagesOfAnotherThreadLeaveNoResidentMemory) {
  if (sanitizer_allocator()) GTEST_SKIP() << "the sanitizer's allocator stands in for glibc's";
  ASSERT_TRUE(tune_allocator());
  constexpr size_t kImage = 300 * 450 * 4;  // a card's art, RGBA
  constexpr int kImages = 64;               // about 34 MB in all
  const long before = rss_anon_kb();
  ASSERT_GT(before, 0);
  // What a decode leaves behind beside its image (a cache entry, a name): small blocks that live
  // on, between the images' blocks in the arena.
  std::vector<std::unique_ptr<std::string>> kept;
  std::thread decoder([&] {
    for (int round = 0; round < 3; ++round) {
      std::vector<std::unique_ptr<unsigned char[]>> images;
      for (int i = 0; i < kImages; ++i) {
        images.emplace_back(new unsigned char[kImage]);
        std::memset(images.back().get(), i + 1, kImage);  // every page touched
        kept.push_back(std::make_unique<std::string>(40, 'x'));
      }
    }
  });
  decoder.join();
  const long after = rss_anon_kb();
  EXPECT_LT(after - before, 4 * 1024) << "before " << before << " kB, after " << after << " kB";
}

}  // namespace
}  // namespace th
