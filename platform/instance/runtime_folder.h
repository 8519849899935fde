#pragma once
// The per-user folder that holds the program's lock files and its reopen socket: the session's
// $XDG_RUNTIME_DIR when it is set, else a folder of our own under /tmp. Either way the folder
// must be a real directory (not a link), owned by this user and closed to everybody else, or
// another user could take our locks or answer for our window.

#include <string>

namespace th::platform {

// A path, or the reason there is none.
struct FolderResult {
  std::string path;   // empty on failure
  std::string error;  // the system's text on failure
  bool ok() const { return !path.empty(); }
};

// Checks `folder`: a directory (links are not followed), owned by the calling user, with no
// access for group or others. Creates it (mode 0700) first when `create` is set and it is
// missing.
FolderResult checked_private_folder(const std::string& folder, bool create);

// The runtime folder: $XDG_RUNTIME_DIR when it holds an absolute path, else
// "/tmp/tallyhorn-{uid}", created when missing; checked as above in both cases.
FolderResult runtime_folder();

// The system's text of an errno value.
std::string system_error_text(int error);

}  // namespace th::platform
