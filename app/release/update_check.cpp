/*
 * Runs one blocking check through check_releases with the test hooks' HTTP settings and endpoint,
 * folding its answer into the three-way result.
 */
#include "app/release/update_check.h"

#include "app/release/staged_update.h"
#include "app/test_hooks/test_hooks.h"
#include "core/update_package/releases.h"

namespace th::release {

UpdateCheckResult check_for_update(bool beta) {
  const auto context = update_context();
  if (!context) return UpdateCheckError{std::string(kNotUpdatableText)};
  const auto http = new_update_http_client(test_hooks::update_http_settings());
  auto checked = check_releases(*http, test_hooks::releases_endpoint(), context->updates_folder,
                                context->public_key, channel_name(beta), context->version);
  // An error gives its message; an empty success means up to date; otherwise the held value
  // becomes UpdateReady.
  if (!checked) return UpdateCheckError{core_error_message(checked.error())};
  if (!*checked) return UpToDate{};
  return UpdateReady{**checked};
}

}  // namespace th::release
