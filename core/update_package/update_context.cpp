/*
 * Builds the shared update context from LOCALAPPDATA and the build's key setting, and forms the
 * release list address from the server setting and kReleasesPath. make_update_context gives none
 * when LOCALAPPDATA is unset or empty or the key text does not decode, so a build with an empty
 * key gets no context.
 */
#include "core/update_package/update_context.h"

#include <cstdlib>

#include "core/update_package/releases.h"
#include "core/update_package/update_settings.h"

namespace th {

std::optional<UpdateContext> make_update_context(const char* local_app_data,
                                                 std::string_view public_key_base64,
                                                 std::string_view version) {
  if (local_app_data == nullptr || *local_app_data == '\0') return std::nullopt;
  const auto key = decode_public_key(public_key_base64);
  if (!key) return std::nullopt;
  return UpdateContext{std::filesystem::path(local_app_data) / "tallyhorn" / "updates", *key,
                       std::string(version)};
}

std::optional<UpdateContext> update_context() {
  // The version is left at its default, kBuildVersion.
  return make_update_context(std::getenv("LOCALAPPDATA"), built_in_public_key());
}

std::string_view built_in_public_key() {
  return kUpdatePublicKeySetting;
}

std::string releases_endpoint() {
  return std::string(kReleaseServerSetting) + std::string(kReleasesPath);
}

}  // namespace th
