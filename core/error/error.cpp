/*
 * Turns the core's error values into the French texts shown to the user, and maps a failed
 * refresh's error to the SyncIssue kept as a hint. core_error_message hands Riot errors to
 * riot_error_message, so a Riot failure reads the same everywhere. sync_issue_from_error gives
 * four Riot kinds their own issue and wraps every other error's full message in Failed.
 */
#include "core/error/error.h"

#include "core/util/format.h"

namespace th {

std::string riot_error_message(const RiotError& e) {
  switch (e.kind) {
    case RiotError::Kind::NoApiKey:
      return "Aucune clé API Riot n'est configurée.";
    case RiotError::Kind::KeyRefused:
      return "Clé API Riot refusée ou expirée.";
    case RiotError::Kind::RateLimited:
      // With retry_after_s at 30 the text ends "nouvel essai dans 30 s).".
      return fill("Limite de requêtes Riot atteinte (nouvel essai dans {} s).", e.retry_after_s);
    case RiotError::Kind::Network:
      return fill("Erreur réseau : {}", e.text);
    case RiotError::Kind::NotFound:
      return "Introuvable chez Riot.";
    case RiotError::Kind::Other:
      return fill("Erreur Riot : {}", e.text);
  }
  // Reached only for a kind value outside the enumerators; such a value gives an empty text.
  return {};
}

std::string core_error_message(const CoreError& e) {
  switch (e.kind) {
    case CoreError::Kind::Riot:
      return riot_error_message(e.riot);
    case CoreError::Kind::Storage:
      return fill("Erreur de stockage : {}", e.text);
    case CoreError::Kind::InvalidRiotId:
      return fill("Riot ID invalide : « {} » (attendu : Nom#TAG).", e.text);
    case CoreError::Kind::AccountNotRegistered:
      return "Ce Compte n\u2019est pas enregistré.";
    case CoreError::Kind::Message:
      // Message carries text already meant for the user, so it is shown unchanged.
      return e.text;
    case CoreError::Kind::InvalidConfig:
      return fill("Configuration invalide : {}", e.text);
    case CoreError::Kind::UnknownSeason:
      return fill("Saison inconnue : « {} ».", e.text);
    case CoreError::Kind::UpdateRefused:
      return fill("Mise à jour refusée : {}.", e.text);
    case CoreError::Kind::UpdateFailed:
      // For UpdateFailed the text field holds the version that could not be installed.
      return fill(
          "La mise à jour vers la version {} n\u2019a pas pu être installée ; la version actuelle "
          "reste en place.",
          e.text);
  }
  return {};
}

// Only Failed uses the issue's own message; every other kind has a fixed text.
std::string sync_issue_hint(const SyncIssue& issue) {
  switch (issue.kind) {
    case SyncIssue::Kind::ApiKeyMissing:
      return "Aucune clé API Riot n'est configurée : ajoutez-la dans les Paramètres.";
    case SyncIssue::Kind::ApiKeyRefused:
      return "La clé API Riot est refusée (invalide ou expirée) : renouvelez-la dans les "
             "Paramètres.";
    case SyncIssue::Kind::RiotUnreachable:
      return "L'API Riot est injoignable : vérifiez votre connexion.";
    case SyncIssue::Kind::RateLimited:
      return "L'API Riot limite les requêtes : la mise à jour reprendra plus tard.";
    case SyncIssue::Kind::NoAccount:
      return "Aucun Compte connu : lancez le client de League of Legends et connectez-vous.";
    case SyncIssue::Kind::LastGameNotYetAvailable:
      return "La dernière Partie n'est pas encore disponible chez Riot : actualisez plus tard "
             "pour l'importer.";
    case SyncIssue::Kind::Failed:
      return fill("Mise à jour impossible : {}", issue.message);
  }
  return {};
}

SyncIssue sync_issue_from_error(const CoreError& e) {
  // Only Riot errors can get a specific issue kind.
  if (e.kind == CoreError::Kind::Riot) {
    switch (e.riot.kind) {
      case RiotError::Kind::NoApiKey:
        return {SyncIssue::Kind::ApiKeyMissing, {}};
      case RiotError::Kind::KeyRefused:
        return {SyncIssue::Kind::ApiKeyRefused, {}};
      case RiotError::Kind::RateLimited:
        return {SyncIssue::Kind::RateLimited, {}};
      case RiotError::Kind::Network:
        return {SyncIssue::Kind::RiotUnreachable, {}};
      // These fall through to Failed with the full text, so NotFound becomes Failed "Introuvable
      // chez Riot.".
      case RiotError::Kind::NotFound:
      case RiotError::Kind::Other:
        break;
    }
  }
  // A Storage error with text "x" becomes Failed "Erreur de stockage : x", which the hint shows as
  // "Mise à jour impossible : Erreur de stockage : x".
  return SyncIssue::failed(core_error_message(e));
}

}  // namespace th
