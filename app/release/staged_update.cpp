/*
 * Applies an update that an earlier run left staged, by handing it to a separate updater process,
 * and keeps a failed attempt from being retried. apply_staged_update finds the staged package for
 * the channel, then reads the attempt marker beside it. With no marker it verifies and hands off.
 * A marker holding a process id means waiting for that updater. A reported or unreadable marker
 * leaves things alone. hand_off writes the marker before launching, then the launched process id,
 * or reported on failure, so the next start-up sees what this one did.
 */
#include "app/release/staged_update.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "app/test_hooks/test_hooks.h"
#include "core/config/config.h"
#include "core/update_package/staged.h"
#include "core/update_package/verify.h"
#include "core/update_package/version.h"
#include "core/util/unicode.h"
#include "platform/process/process.h"

namespace th::release {

namespace fs = std::filesystem;

namespace {

// Longest marker read: a marker holds at most a process id, but any content is read to decide.
constexpr size_t kMarkerLimit = 4096;

fs::path package_path(const StagedPackage& staged, bool beta) {
  return staged.folder / package_file_name(staged.version, channel_name(beta));
}

// Verified, marked, started: the common part of both hand-offs. Gives Exit on a started updater.
CoreResult<StagedOutcome> hand_off(const UpdaterHost& host, const StagedPackage& staged,
                                   const fs::path& marker, bool beta, bool silent) {
  // The marker is written before the launch. If it cannot be written no updater starts here, so no
  // attempt goes unrecorded.
  auto begun = write_attempt_marker(marker, AttemptMarker::starting());
  if (!begun) return err(std::move(begun).error());
  const auto started = launch_updater(host, package_path(staged, beta), silent);
  if (!started) {
    (void)write_attempt_marker(marker, AttemptMarker::reported());
    return err(CoreError::update_failed(staged.version));
  }
  (void)write_attempt_marker(marker, AttemptMarker::launched(*started));
  return StagedOutcome::Exit;
}

}  // namespace

UpdaterHost this_program() {
  UpdaterHost host;
  // An unknown own path leaves the program path empty, which updater_path then refuses.
  host.program_path = platform::own_executable_path().value_or(std::string());
  return host;
}

std::optional<UpdateContext> update_context() {
  return make_update_context(std::getenv("LOCALAPPDATA"), test_hooks::update_key());
}

std::string_view channel_name(bool beta) {
  return beta ? kBetaChannel : kStableChannel;
}

// The updater lives in the parent of the program's folder. Example: a program at /a/b/prog gives
// /a/kUpdaterFileName.
Result<fs::path, std::string> updater_path(const UpdaterHost& host) {
  const fs::path folder = host.program_path.parent_path();
  if (host.program_path.empty() || folder.empty() || folder == host.program_path)
    return err(std::string("the program path has no folder"));
  const fs::path root = folder.parent_path();
  if (root.empty() || root == folder) return err(std::string("the program folder has no parent"));
  return root / kUpdaterFileName;
}

Result<uint32_t, std::string> launch_updater(const UpdaterHost& host, const fs::path& package,
                                             bool silent) {
  auto updater = updater_path(host);
  if (!updater) return err(std::move(updater).error());
  // --waitPid passes this process's id so the updater can wait for it to exit. A silent launch
  // adds --silent, then --logon after the -- separator.
  std::vector<std::string> arguments = {"apply", "--waitPid", std::to_string(::getpid()),
                                        "--package", package.string()};
  if (silent) arguments.insert(arguments.end(), {"--silent", "--", "--logon"});
  const platform::SpawnResult spawned = platform::spawn_detached(updater->string(), arguments);
  // A non-positive pid means the spawn failed, and its error text is returned.
  if (spawned.pid <= 0) return err(spawned.error);
  return static_cast<uint32_t>(spawned.pid);
}

std::optional<uint32_t> wait_for_updater(const UpdaterHost& host, uint32_t pid,
                                         const fs::path& package) {
  const auto updater = updater_path(host);
  // A pid of 0, or one past 0x7fffffff, cannot be a positive pid_t and is rejected.
  if (!updater || pid == 0 || pid > 0x7fffffff) return std::nullopt;
  // The process is held (pidfd) before its image is read. A process that has already ended has
  // no image to read, so it is never taken for the updater.
  auto process = platform::WatchedProcess::open(static_cast<pid_t>(pid));
  if (!process) return std::nullopt;
  const auto image = platform::process_image_path(static_cast<pid_t>(pid));
  // The image must be exactly the updater's path, so a reused id of another program is not waited
  // on.
  if (!image || *image != updater->string()) return std::nullopt;
  if (host.before_wait) host.before_wait(pid);
  if (!process->wait_for_exit(host.wait_limit)) return std::nullopt;
  // The exit code is read from the file named after the package plus ".exit".
  return platform::read_exit_code_file(package.string() + ".exit");
}

MarkerContent read_marker(const fs::path& marker_path) {
  // Only a regular file is read: a FIFO named as the marker would hold the start-up step
  // forever, and a device may never end. The open does not block, and the kind is checked again
  // on the open descriptor.
  struct stat info {};
  if (::stat(marker_path.c_str(), &info) != 0) {
    return {errno == ENOENT ? MarkerContent::Kind::Missing : MarkerContent::Kind::Unreadable, {}};
  }
  if (!S_ISREG(info.st_mode)) return {MarkerContent::Kind::Unreadable, {}};
  const int fd = ::open(marker_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return {errno == ENOENT ? MarkerContent::Kind::Missing : MarkerContent::Kind::Unreadable, {}};
  }
  std::string text;
  char buffer[512];
  // Fails when fstat fails, or when the opened file is no longer a regular file, as when it was
  // replaced between stat and open.
  bool failed = ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode);
  while (!failed) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // An interrupted read is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // Content this long is no process id; what follows cannot change the outcome.
    if (text.size() > kMarkerLimit) break;
  }
  ::close(fd);
  if (failed) return {MarkerContent::Kind::Unreadable, {}};
  // Text past the limit may end inside a UTF-8 sequence, so only text within the limit is checked.
  if (text.size() <= kMarkerLimit && !unicode::is_valid_utf8(text))
    return {MarkerContent::Kind::Unreadable, {}};
  return {MarkerContent::Kind::Text, std::move(text)};
}

// One leading '+' is allowed; anything else must be digits. Examples: "+1234" gives 1234, "12a"
// gives none, "4294967296" gives none once it passes UINT32_MAX.
std::optional<uint32_t> marker_process_id(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

CoreResult<StagedOutcome> apply_staged_update(const UpdaterHost& host,
                                              const fs::path& updates_folder,
                                              const Ed25519PublicKey& key,
                                              std::string_view running_version, bool beta,
                                              bool logon) {
  const std::string_view channel = channel_name(beta);
  const auto staged = find_staged_package(updates_folder, channel, running_version);
  if (!staged) return StagedOutcome::Nothing;
  const fs::path marker = attempt_marker_path(staged->folder);
  const MarkerContent content = read_marker(marker);

  switch (content.kind) {
    // No marker: this is the first attempt, so the package is verified before the hand-off.
    case MarkerContent::Kind::Missing: {
      auto verified = verify_package(staged->folder, key, channel, staged->version);
      if (!verified) return err(std::move(verified).error());
      return hand_off(host, *staged, marker, beta, logon);
    }
    // An unreadable marker stops the step, and start-up goes on without a notice.
    case MarkerContent::Kind::Unreadable:
      return StagedOutcome::Nothing;
    case MarkerContent::Kind::Text:
      break;
  }
  // A failure already reported is not reported again.
  if (content.text == kReportedMarker) return StagedOutcome::Nothing;
  // Exit follows only when that updater is found, waited for and ends with code 0. Anything else
  // marks the attempt reported and returns the failure once.
  if (const auto pid = marker_process_id(content.text)) {
    const auto code = wait_for_updater(host, *pid, package_path(*staged, beta));
    if (code && *code == 0) return StagedOutcome::Exit;
  }
  (void)write_attempt_marker(marker, AttemptMarker::reported());
  return err(CoreError::update_failed(staged->version));
}

// Unlike the start-up step, ignores any marker: it always verifies and hands off, never silently,
// and only reports whether the updater started.
CoreResult<void> apply_chosen_package(const UpdaterHost& host, const fs::path& updates_folder,
                                      const Ed25519PublicKey& key, std::string_view running_version,
                                      bool beta) {
  const std::string_view channel = channel_name(beta);
  const auto staged = find_staged_package(updates_folder, channel, running_version);
  if (!staged) return err(CoreError::update_refused("paquet introuvable"));
  auto verified = verify_package(staged->folder, key, channel, staged->version);
  if (!verified) return err(std::move(verified).error());
  auto handed = hand_off(host, *staged, attempt_marker_path(staged->folder), beta, false);
  if (!handed) return err(std::move(handed).error());
  return {};
}

StartupUpdate startup_update_step(bool logon, const UpdaterHost& host) {
  const auto context = update_context();
  if (!context) return {};
  const auto folder = data_folder();
  if (!folder) return {};
  // Only the channel is needed: the file alone, without the key of the credential store (the
  // launch reads that once, later). No file: the defaults.
  const fs::path path = *folder / "config.toml";
  std::error_code ec;
  Config config;
  // A missing file means defaults. Any other status leads to a read, and a failed read skips the
  // update step.
  if (fs::status(path, ec).type() != fs::file_type::not_found) {
    auto read = read_config_file(path);
    if (!read) return {};
    config = std::move(*read);
  }
  const auto& channel = config.preferences.update_channel;
  // With no channel set, the beta channel is used.
  const bool beta = !channel || *channel == UpdateChannel::Beta;
  auto outcome = apply_staged_update(host, context->updates_folder, context->public_key,
                                     context->version, beta, logon);
  // An error becomes a start-up notice carrying its message.
  if (!outcome) return {StartupUpdate::Kind::Notice, core_error_message(outcome.error())};
  if (*outcome == StagedOutcome::Exit) return {StartupUpdate::Kind::Exit, {}};
  return {};
}

}  // namespace th::release
