/*
 * Answers the updater's command-line hooks before start-up, and verifies a release folder against
 * this build. The argv form collects the arguments after the program path. It passes them, with
 * the logon keys and stderr, to the vector form, which looks at the first argument only. Install
 * and uninstall remove the logon value. Updated and obsolete just exit 0. --verify-release exits 0
 * or 1. Anything else, or a first argument that is not valid UTF-8, lets start-up go on.
 */
#include "app/release/hooks.h"

#include <iostream>

#include "app/release/build_commit.h"
#include "app/test_hooks/test_hooks.h"
#include "core/update_package/crypto.h"
#include "core/update_package/update_context.h"
#include "core/update_package/verify.h"
#include "core/update_package/version.h"
#include "core/util/unicode.h"

namespace th::release {

bool verify_release_file(const std::filesystem::path& folder, std::ostream& diagnostics,
                         std::string_view build_commit) {
  const auto key = decode_public_key(test_hooks::update_key());
  if (!key) {
    diagnostics << "Clé de mise à jour illisible : 44 caractères Base64 attendus.\n";
    return false;
  }
  // The build's own channel: this build is a pre-release, so its releases are beta ones.
  auto commit = verify_package(folder, *key, kBetaChannel, kBuildVersion);
  if (!commit) {
    diagnostics << core_error_message(commit.error()) << '\n';
    return false;
  }
  if (*commit != build_commit) {
    diagnostics << "Commit de la version inattendu.\n";
    return false;
  }
  return true;
}

bool verify_release_file(const std::filesystem::path& folder, std::ostream& diagnostics) {
  return verify_release_file(folder, diagnostics, kBuildCommit);
}

std::optional<int> handle_installer_hooks(const std::vector<std::string>& arguments,
                                          const logon::LogonKeys& logon_keys,
                                          std::ostream& diagnostics) {
  if (arguments.empty() || !unicode::is_valid_utf8(arguments[0])) return std::nullopt;
  const std::string& first = arguments[0];
  if (first == "--veloapp-install" || first == "--veloapp-uninstall") {
    (void)logon::remove_logon_value(logon_keys);
    return 0;
  }
  if (first == "--veloapp-updated" || first == "--veloapp-obsolete") return 0;
  if (first == "--verify-release") {
    // Without a folder argument it exits 1 and writes nothing.
    if (arguments.size() < 2) return 1;
    return verify_release_file(arguments[1], diagnostics) ? 0 : 1;
  }
  return std::nullopt;
}

std::optional<int> handle_installer_hooks(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return handle_installer_hooks(arguments, logon::logon_keys(), std::cerr);
}

}  // namespace th::release
