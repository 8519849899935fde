// Arbitrary text through the lockfile and product settings readers (both files are written by
// the League client's installation, another program).
//
// What it asserts, and why each must hold:
// - A lockfile read has a password, without a ':' (the field separator), and its fields written
//   back in the lockfile's own form read as the same lockfile: the reader takes the file's
//   fields as they are, adding and dropping nothing.
// - An install path read from the product settings is not empty: an empty one is no path.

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
