// Feeds arbitrary text to the lockfile and product settings readers (both files are written by
// another program).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/league_client/discovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto lockfile = th::parse_lockfile(text)) {
    if (lockfile->password.empty() || lockfile->password.find(':') != std::string::npos) {
      std::abort();
    }
    // The same fields written back read the same.
    const std::string again =
        "p:1:" + std::to_string(lockfile->port) + ":" + lockfile->password + ":https";
    if (th::parse_lockfile(again) != lockfile) std::abort();
  }
  if (auto path = th::read_install_path(text)) {
    if (path->empty()) std::abort();
  }
  return 0;
}
