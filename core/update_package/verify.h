#pragma once
// Verification of one folder of release files (a staged package or a download) against the
// maker's public key and the channel and version that the caller expects.
//
// The order is fixed: the manifest and the signature are read under their size limits, the
// signature is checked over the manifest bytes exactly as read, and only then are those bytes
// parsed; the package is opened and hashed only once the manifest's identity matched. Nothing is
// written, moved or deleted.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/error/error.h"
#include "core/models/releases.h"
#include "core/update_package/crypto.h"

namespace th {

inline constexpr uint64_t kManifestLimit = 4096;
inline constexpr uint64_t kSignatureLimit = 64;
// Reads of the package while it is hashed.
inline constexpr size_t kHashBufferSize = 65536;

// The bytes of `folder`/`name`, or UpdateRefused "{} illisible ({})" (name, system text) when the
// file cannot be opened or read, or "{} trop volumineux" (name) when it holds more than `limit`
// bytes. Never reads more than limit + 1 bytes.
CoreResult<std::string> read_capped_file(const std::filesystem::path& folder, std::string_view name,
                                         uint64_t limit);

// The Storage error carrying the system's text of a file-system failure.
CoreError storage_error_from_io(const std::error_code& ec);

// Steps on the two small files already read: the Ed25519 signature over `manifest_bytes`, then
// the manifest's reading and its identity. Gives the manifest, or UpdateRefused with "signature
// invalide", "manifeste illisible ({})" or "identité inattendue".
CoreResult<models::Manifest> verify_signed_manifest(std::string_view manifest_bytes,
                                                    std::string_view signature,
                                                    const Ed25519PublicKey& key,
                                                    std::string_view channel,
                                                    std::string_view version);

// Verifies the three release files of `folder` for `channel` and `version`; gives the manifest's
// commit text unchanged. Every refusal is UpdateRefused with its reason.
CoreResult<std::string> verify_package(const std::filesystem::path& folder,
                                       const Ed25519PublicKey& key, std::string_view channel,
                                       std::string_view version);

}  // namespace th
