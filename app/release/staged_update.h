#pragma once
// The hand-off of a staged release to the external updater, "Update.exe" in the parent folder of
// the program's folder: the start-up step that applies a waiting package, and the restart
// button's hand-off of the chosen one.
//
// Each staged release has an attempt marker beside its folder: no file (never handed over),
// empty (verified, hand-off begun), a process id (the updater was started with it) or
// "reported" (the failure was shown; start-up does not try again). The updater writes its exit
// code into "{package path}.exit" before it ends.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/error/error.h"
#include "core/update_package/update_context.h"
#include "core/util/result.h"
#include "platform/credentials/credential_store.h"

namespace th::release {

inline constexpr std::string_view kUpdaterFileName = "Update.exe";
inline constexpr std::chrono::milliseconds kUpdaterWaitLimit{180000};

// Where the program runs from and how long a start waits for a running updater. Tests give
// a program path inside a test installation and a shorter wait.
struct UpdaterHost {
  std::filesystem::path program_path;  // the program file (this process's image)
  std::chrono::milliseconds wait_limit = kUpdaterWaitLimit;
  // Called once the updater's process is found and about to be waited for (tests synchronise
  // with the updater here); may be empty.
  std::function<void(uint32_t pid)> before_wait;
};

// The running program's host: /proc/self/exe, 180000 ms.
UpdaterHost this_program();

// The program's update context: LOCALAPPDATA and the update key of the build (or of the test
// hooks in a build made for tests).
std::optional<UpdateContext> update_context();

// "{channel}": "beta" for the beta flag, else "stable".
std::string_view channel_name(bool beta);

// The parent of the program's folder joined with "Update.exe"; an error when the program path
// has no parent of its parent.
Result<std::filesystem::path, std::string> updater_path(const UpdaterHost& host);

// Starts the updater with "apply", "--waitPid", this process's id, "--package", `package`, and
// when `silent` also "--silent", "--", "--logon". Gives its process id or the start error.
Result<uint32_t, std::string> launch_updater(const UpdaterHost& host,
                                             const std::filesystem::path& package, bool silent);

// The exit code of the updater running as process `pid`, present only when that process runs
// the updater's file and ended within the host's wait limit, and its exit-code file beside
// `package` holds a code.
std::optional<uint32_t> wait_for_updater(const UpdaterHost& host, uint32_t pid,
                                         const std::filesystem::path& package);

// What a marker file holds.
struct MarkerContent {
  enum class Kind { Missing, Unreadable, Text } kind = Kind::Missing;
  std::string text;  // Text: the content, UTF-8
};

// Reads a marker: Missing when there is no file, Unreadable when it cannot be read or is not
// UTF-8 text.
MarkerContent read_marker(const std::filesystem::path& marker_path);

// The process id of a marker's text: decimal digits with an optional leading "+" (leading zeros
// allowed), a value that fits 32 bits, nothing else; none for anything else.
std::optional<uint32_t> marker_process_id(std::string_view text);

enum class StagedOutcome { Nothing, Exit };

// The start-up apply step over the updates folder (see the file comment for the marker).
CoreResult<StagedOutcome> apply_staged_update(const UpdaterHost& host,
                                              const std::filesystem::path& updates_folder,
                                              const Ed25519PublicKey& key,
                                              std::string_view running_version, bool beta,
                                              bool logon);

// The restart button's hand-off of the newest staged release; success means the updater runs.
CoreResult<void> apply_chosen_package(const UpdaterHost& host,
                                      const std::filesystem::path& updates_folder,
                                      const Ed25519PublicKey& key, std::string_view running_version,
                                      bool beta);

// The start-up step's outcome: go on, end the process (the updater has the work), or go on and
// show the notice.
struct StartupUpdate {
  enum class Kind { Nothing, Exit, Notice } kind = Kind::Nothing;
  std::string notice;

  bool operator==(const StartupUpdate&) const = default;
};

// The start-up step: the update context and `config.toml` of the data folder (for the channel;
// the credential store is not asked); without either, or when the file cannot be read, nothing
// happens.
StartupUpdate startup_update_step(bool logon, const UpdaterHost& host = this_program());

}  // namespace th::release
