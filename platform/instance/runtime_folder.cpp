/*
 * Finds the per-user folder for lock files and the reopen socket, and checks it before use.
 * runtime_folder picks $XDG_RUNTIME_DIR, or a uid-named folder under /tmp. checked_private_folder
 * stats the folder without following links and creates it only in the /tmp case. It then rejects
 * anything that is not a directory, is not owned by the caller, or has any group or other
 * permission bits set.
 */
#include "platform/instance/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace th::platform {

std::string system_error_text(int error) {
  return std::strerror(error);
}

FolderResult checked_private_folder(const std::string& folder, bool create) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) {
    const int error = errno;
    // Only a missing folder may be created. Any other stat failure, or a missing folder when
    // create is false, ends here.
    if (error != ENOENT || !create) return {{}, system_error_text(error)};
    // EEXIST is tolerated, so a folder made by another process between the two calls still goes on
    // to the checks below.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      return {{}, system_error_text(errno)};
    if (::lstat(folder.c_str(), &info) != 0) return {{}, system_error_text(errno)};
  }
  if (!S_ISDIR(info.st_mode)) return {{}, folder + " is not a directory"};
  if (info.st_uid != ::getuid()) return {{}, folder + " belongs to another user"};
  // 077 masks the group and other bits: mode 0700 passes, while 0750 fails.
  if ((info.st_mode & 077) != 0) return {{}, folder + " is open to other users"};
  return {folder, {}};
}

FolderResult runtime_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return checked_private_folder(runtime, false);
  return checked_private_folder("/tmp/tallyhorn-" + std::to_string(::getuid()), true);
}

}  // namespace th::platform
