/*
 * Replaces a file's content by writing it to a sibling temporary path, flushing it with fsync and
 * renaming it over the target, and reads whole files back. Every failure comes back as an error
 * text built from errno. Once the temporary file has been created, any later failed step removes
 * it before returning.
 */
#include "core/util/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace th {

std::filesystem::path temporary_path_of(const std::filesystem::path& target) {
  std::filesystem::path tmp = target;
  // The last extension is swapped, or added when there is none: catalog.json and catalog both give
  // catalog.part.
  tmp.replace_extension("part");
  return tmp;
}

namespace {
std::string errno_text(const char* what, const std::filesystem::path& p) {
  // Reads errno at the moment of the call, so callers build the text before any other system call,
  // such as close, can overwrite it.
  return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}
}  // namespace

Result<void, std::string> write_file_atomically_checked(const std::filesystem::path& target,
                                                        std::string_view bytes) {
  const std::filesystem::path tmp = temporary_path_of(target);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return err(errno_text("cannot create", tmp));
  auto fail = [&](std::string text) -> Result<void, std::string> {
    ::unlink(tmp.c_str());
    return err(std::move(text));
  };
  size_t done = 0;
  // write may accept fewer bytes than asked, so the loop resumes at offset done until every byte
  // is written, retrying calls interrupted by a signal.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string text = errno_text("cannot write", tmp);
      ::close(fd);
      return fail(std::move(text));
    }
    done += static_cast<size_t>(n);
  }
  // The data is flushed before the rename so that the target name is only moved onto complete
  // content.
  if (::fsync(fd) != 0) {
    std::string text = errno_text("cannot flush", tmp);
    ::close(fd);
    return fail(std::move(text));
  }
  if (::close(fd) != 0) return fail(errno_text("cannot close", tmp));
  if (::rename(tmp.c_str(), target.c_str()) != 0) return fail(errno_text("cannot replace", target));
  return {};
}

bool write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  return write_file_atomically_checked(target, bytes).ok();
}

Result<std::string, std::string> read_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return err(errno_text("cannot open", path));
  std::string out;
  char buf[65536];
  // Reads 64 KiB chunks until read returns 0 at end of file; an empty file gives an empty string.
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string text = errno_text("cannot read", path);  // a folder gives EISDIR here
      ::close(fd);
      return err(std::move(text));
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace th
