#include "core/update_package/verify.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "core/update_package/releases.h"
#include "core/update_package/version.h"
#include "core/util/format.h"

namespace th {

namespace {

constexpr std::string_view kUnreadable = "{} illisible ({})";

std::string system_text(int error_number) {
  return std::generic_category().message(error_number);
}

CoreError unreadable(std::string_view name, int error_number) {
  return CoreError::update_refused(fill(kUnreadable, name, system_text(error_number)));
}

// A file descriptor closed on every path.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// One read(2) that retries when interrupted; the byte count, or -1 with errno set.
ssize_t read_some(int fd, char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

// Opens `path` for reading only when it is a regular file (a link to one counts as one). A FIFO,
// a device or a folder is refused before any read: it could block the reader forever or never
// end. The open itself does not block (a FIFO found there after the check opens at once), and the
// kind is checked again on the open descriptor. Gives the descriptor, or the errno of the refusal.
Result<int, int> open_regular_file(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return err(errno);
  if (S_ISDIR(info.st_mode)) return err(EISDIR);
  if (!S_ISREG(info.st_mode)) return err(EINVAL);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return err(errno);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error_number = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return err(error_number);
  }
  return fd;
}

}  // namespace

CoreError storage_error_from_io(const std::error_code& ec) {
  return CoreError::storage(ec.message());
}

CoreResult<std::string> read_capped_file(const std::filesystem::path& folder, std::string_view name,
                                         uint64_t limit) {
  auto opened = open_regular_file(folder / name);
  if (!opened) return err(unreadable(name, opened.error()));
  Fd fd(*opened);
  std::string bytes;
  // One byte past the limit is enough to know that the file is too big.
  const uint64_t wanted = limit + 1;
  char buffer[4096];
  while (bytes.size() < wanted) {
    const size_t ask =
        static_cast<size_t>(std::min<uint64_t>(sizeof buffer, wanted - bytes.size()));
    const ssize_t n = read_some(fd.get(), buffer, ask);
    if (n < 0) return err(unreadable(name, errno));
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  if (bytes.size() > limit) return err(CoreError::update_refused(fill("{} trop volumineux", name)));
  return bytes;
}

CoreResult<models::Manifest> verify_signed_manifest(std::string_view manifest_bytes,
                                                    std::string_view signature,
                                                    const Ed25519PublicKey& key,
                                                    std::string_view channel,
                                                    std::string_view version) {
  // The signature covers the bytes as read; nothing reads them before it is checked.
  if (!ed25519_verify(key, signature, manifest_bytes)) {
    return err(CoreError::update_refused("signature invalide"));
  }
  auto manifest = models::parse_manifest(manifest_bytes);
  if (!manifest) {
    return err(
        CoreError::update_refused(fill("manifeste illisible ({})", manifest.error().text())));
  }
  const models::Manifest& m = *manifest;
  if (m.app != "Tallyhorn" || m.target != "win-x64" || m.channel != channel ||
      m.version != version || m.package != package_file_name(version, channel)) {
    return err(CoreError::update_refused("identité inattendue"));
  }
  return std::move(manifest).value();
}

CoreResult<std::string> verify_package(const std::filesystem::path& folder,
                                       const Ed25519PublicKey& key, std::string_view channel,
                                       std::string_view version) {
  auto manifest_bytes = read_capped_file(folder, manifest_file_name(channel), kManifestLimit);
  if (!manifest_bytes) return err(std::move(manifest_bytes).error());
  auto signature = read_capped_file(folder, signature_file_name(channel), kSignatureLimit);
  if (!signature) return err(std::move(signature).error());
  auto manifest = verify_signed_manifest(*manifest_bytes, *signature, key, channel, version);
  if (!manifest) return err(std::move(manifest).error());

  const std::string& package = manifest->package;
  const std::filesystem::path package_path = folder / package;
  auto opened = open_regular_file(package_path);
  if (!opened) return err(unreadable(package, opened.error()));
  Fd fd(*opened);
  Sha256 sha;
  std::vector<char> buffer(kHashBufferSize);
  // No package the release check accepts is larger than its download limit; a file that goes on
  // past it (one still growing, say) is refused instead of hashed without end.
  uint64_t total = 0;
  for (;;) {
    const ssize_t n = read_some(fd.get(), buffer.data(), buffer.size());
    if (n < 0) return err(unreadable(package, errno));
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    if (total > kPackageLimit) {
      return err(CoreError::update_refused(fill("{} trop volumineux", package)));
    }
    sha.update(buffer.data(), static_cast<size_t>(n));
  }
  const Sha256Digest digest = sha.finish();
  if (base64_encode(digest.data(), digest.size()) != manifest->sha256) {
    return err(CoreError::update_refused("condensat du paquet différent"));
  }
  return std::move(manifest->commit);
}

}  // namespace th
