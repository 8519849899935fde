#pragma once
// The command-line hooks, the first start-up step: the updater starts the program with a hook
// argument at install, uninstall and update time, and "--verify-release {folder}" checks a
// release folder against this build. Only the first argument is looked at, compared exactly.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/logon/logon.h"

namespace th::release {

// True when the release in `folder` is exactly this build's release: signed with the update
// key, for this build's channel and version, naming this build's commit. On refusal one line
// goes to `diagnostics`.
bool verify_release_file(const std::filesystem::path& folder, std::ostream& diagnostics,
                         std::string_view build_commit);
bool verify_release_file(const std::filesystem::path& folder, std::ostream& diagnostics);

// The hooks on `arguments` (the arguments after the program path). Gives the exit code when the
// process must end now, none when start-up goes on.
std::optional<int> handle_installer_hooks(const std::vector<std::string>& arguments,
                                          const logon::LogonKeys& logon_keys,
                                          std::ostream& diagnostics);

// The same for the process's own command line and logon entry, diagnostics on stderr.
std::optional<int> handle_installer_hooks(int argc, const char* const* argv);

}  // namespace th::release
