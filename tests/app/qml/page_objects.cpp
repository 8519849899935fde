/*
 * Backs PageObjects with a page host over a fresh store in a temporary folder, plus a page frame.
 * Everything sits in one Parts struct built in declaration order, so the folder exists before the
 * store opens there and the channel exists before the host takes its sender. The folder is removed
 * when Parts is destroyed.
 */
#include "tests/app/qml/page_objects.h"

#include <cstdlib>
#include <filesystem>

#include "app/page/frame/page_frame_item.h"
#include "app/page/qt/page_host.h"
#include "core/riot/riot_client.h"
#include "core/store/store.h"
#include "tests/app/page/page_support.h"

namespace th::test {
namespace {

using test::NoJobs;

std::filesystem::path make_folder() {
  // mkdtemp replaces the six X's in this writable buffer and creates the folder, so the path takes
  // the final name from the buffer.
  char pattern[] = "/tmp/th-qml-smoke-XXXXXX";
  return mkdtemp(pattern);
}

StoreHandle open_empty_store(const std::filesystem::path& folder) {
  auto opened = open_store(folder / "tallyhorn.db", std::make_unique<RiotClient>("europe", ""));
  // A store that failed to open gives an empty handle rather than stopping the test here.
  return opened ? std::move(opened).value() : StoreHandle{};
}

}  // namespace

struct PageObjects::Parts {
  // Member order matters: each initializer uses the members declared above it.
  std::filesystem::path folder = make_folder();
  StoreHandle store = open_empty_store(folder);
  std::pair<WorkerSender, WorkerReceiver> channel = make_worker_channel();
  PageHost host{store, PageInit{}, channel.first, std::make_unique<NoJobs>()};
  PageFrameItem frame;
  // The error_code overload keeps remove_all from throwing in the destructor, and a failed removal
  // is ignored.
  ~Parts() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

PageObjects::PageObjects() : parts_(std::make_unique<Parts>()) {}
PageObjects::~PageObjects() = default;
// The returned pointers are owned by parts_ and stay valid only as long as this PageObjects lives.
QObject* PageObjects::host() const {
  return &parts_->host;
}
QObject* PageObjects::frame() const {
  return &parts_->frame;
}

}  // namespace th::test
