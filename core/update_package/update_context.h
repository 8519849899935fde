#pragma once
// What the update steps of the program share: the updates folder, the maker's public key and the
// running build's version text. The key and the release server are settings of the build; no
// file that a user can write changes which key is trusted.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/update_package/crypto.h"

namespace th {

// The running build's version text.
inline constexpr std::string_view kBuildVersion = "1.1.0-beta.3";

struct UpdateContext {
  std::filesystem::path updates_folder;  // LOCALAPPDATA joined with "tallyhorn/updates"
  Ed25519PublicKey public_key{};
  std::string version;
};

// The context from the given LOCALAPPDATA value (null: not set) and key text; none when
// LOCALAPPDATA is not set or empty, or when the key is not 44 characters of standard Base64 of
// 32 bytes.
std::optional<UpdateContext> make_update_context(const char* local_app_data,
                                                 std::string_view public_key_base64,
                                                 std::string_view version = kBuildVersion);

// The program's context: the LOCALAPPDATA environment variable and the built-in key.
std::optional<UpdateContext> update_context();

// The built-in key text (the build setting TH_UPDATE_PUBLIC_KEY; empty in a build without one,
// which then does not update itself).
std::string_view built_in_public_key();

// The release list address: the build setting TH_RELEASE_SERVER followed by
// "/api/v1/repos/quorvel/tallyhorn/releases".
std::string releases_endpoint();

}  // namespace th
