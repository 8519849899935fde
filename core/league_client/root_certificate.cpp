/*
 * Exposes the generated PEM array as a string view, without copying it.
 */
#include "core/league_client/root_certificate.h"

#include "core/league_client/league_client_root_pem.h"

namespace th {

std::string_view league_client_root_pem() {
  return {generated::kLeagueClientRootPem, sizeof generated::kLeagueClientRootPem};
}

}  // namespace th
