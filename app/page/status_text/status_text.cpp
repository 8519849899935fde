/*
 * Maps a status kind to its fixed line: the message kind gives the message, or an empty string
 * without one, and an unknown kind gives an empty string.
 */
#include "app/page/status_text/status_text.h"

namespace th {

std::string page_status_text(std::uint8_t kind, const std::optional<std::string>& message) {
  switch (kind) {
    case kPageStatusNoSeason:
      return "Aucune Saison en cours";
    case kPageStatusAccountUnavailable:
      return "Compte indisponible";
    case kPageStatusLoading:
      return "Chargement des statistiques…";
    case kPageStatusMessage:
      return message.value_or("");
    default:
      return "";
  }
}

}  // namespace th
