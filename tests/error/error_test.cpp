/*
 * Checks the French display texts that core_error_message and riot_error_message give for each
 * kind of error, and the mapping from errors to sync issues and their hints. Each test is
 * table-driven: an array of constructed values paired with the exact text or issue expected,
 * checked in one loop, so a new case is one more row.
 */
#include "core/error/error.h"

#include <gtest/gtest.h>

namespace th {
namespace {

// One row of the display-text table: a built error and the exact text core_error_message must
// return for it.
struct TextCase {
  CoreError error;
  std::string text;
};

// Edge rows pin down the formatting: a zero retry delay still prints as 0 s, an empty account id
// gives the same text as a real one, and an empty message passes through as empty text.
TEST(ErrorTexts, CoreErrorDisplayTexts) {
  const TextCase cases[] = {
      {CoreError::from_riot(RiotError::no_api_key()), "Aucune clé API Riot n'est configurée."},
      {CoreError::from_riot(RiotError::key_refused()), "Clé API Riot refusée ou expirée."},
      {CoreError::from_riot(RiotError::rate_limited(0)),
       "Limite de requêtes Riot atteinte (nouvel essai dans 0 s)."},
      {CoreError::from_riot(RiotError::rate_limited(120)),
       "Limite de requêtes Riot atteinte (nouvel essai dans 120 s)."},
      {CoreError::from_riot(RiotError::network("timeout")), "Erreur réseau : timeout"},
      {CoreError::from_riot(RiotError::not_found()), "Introuvable chez Riot."},
      {CoreError::from_riot(RiotError::other("HTTP 500")), "Erreur Riot : HTTP 500"},
      {CoreError::storage("disk I/O error"), "Erreur de stockage : disk I/O error"},
      {CoreError::invalid_riot_id("abc"), "Riot ID invalide : « abc » (attendu : Nom#TAG)."},
      {CoreError::account_not_registered("puuid-1"), "Ce Compte n’est pas enregistré."},
      {CoreError::account_not_registered(""), "Ce Compte n’est pas enregistré."},
      {CoreError::message("Compte connecté au client."), "Compte connecté au client."},
      {CoreError::message(""), ""},
      {CoreError::invalid_config("/x/config.toml : bad"),
       "Configuration invalide : /x/config.toml : bad"},
      {CoreError::unknown_season("S9"), "Saison inconnue : « S9 »."},
      {CoreError::update_refused("signature invalide"),
       "Mise à jour refusée : signature invalide."},
      {CoreError::update_failed("1.2.3"),
       "La mise à jour vers la version 1.2.3 n’a pas pu être installée ; la version actuelle reste "
       "en place."},
  };
  for (const auto& c : cases) EXPECT_EQ(core_error_message(c.error), c.text);
}

// A bare RiotError and the same error wrapped in a CoreError must give identical text, so the two
// ways of displaying it cannot drift apart.
TEST(ErrorTexts, RiotErrorAloneMatchesWrapped) {
  const RiotError e = RiotError::network("connexion refusée");
  EXPECT_EQ(riot_error_message(e), core_error_message(CoreError::from_riot(e)));
  EXPECT_EQ(riot_error_message(e), "Erreur réseau : connexion refusée");
}

// Hints for the fixed issue kinds ignore the detail, which is left empty here; a failed issue puts
// its detail after a fixed prefix.
TEST(ErrorTexts, SyncIssueHints) {
  const std::pair<SyncIssue, std::string> cases[] = {
      {{SyncIssue::Kind::ApiKeyMissing, {}},
       "Aucune clé API Riot n'est configurée : ajoutez-la dans les Paramètres."},
      {{SyncIssue::Kind::ApiKeyRefused, {}},
       "La clé API Riot est refusée (invalide ou expirée) : renouvelez-la dans les Paramètres."},
      {{SyncIssue::Kind::RiotUnreachable, {}},
       "L'API Riot est injoignable : vérifiez votre connexion."},
      {{SyncIssue::Kind::RateLimited, {}},
       "L'API Riot limite les requêtes : la mise à jour reprendra plus tard."},
      {{SyncIssue::Kind::NoAccount, {}},
       "Aucun Compte connu : lancez le client de League of Legends et connectez-vous."},
      {{SyncIssue::Kind::LastGameNotYetAvailable, {}},
       "La dernière Partie n'est pas encore disponible chez Riot : actualisez plus tard pour "
       "l'importer."},
      {SyncIssue::failed("x"), "Mise à jour impossible : x"},
  };
  for (const auto& [issue, hint] : cases) EXPECT_EQ(sync_issue_hint(issue), hint);
}

// Missing or refused keys, rate limits and network errors map to their own issue kinds with no
// detail; not-found, other Riot, storage and plain-message errors all become failed issues that
// carry the error's display text.
TEST(ErrorTexts, SyncIssueFromError) {
  using K = SyncIssue::Kind;
  const std::pair<CoreError, SyncIssue> cases[] = {
      {CoreError::from_riot(RiotError::no_api_key()), {K::ApiKeyMissing, {}}},
      {CoreError::from_riot(RiotError::key_refused()), {K::ApiKeyRefused, {}}},
      {CoreError::from_riot(RiotError::rate_limited(17)), {K::RateLimited, {}}},
      {CoreError::from_riot(RiotError::network("dns")), {K::RiotUnreachable, {}}},
      {CoreError::from_riot(RiotError::not_found()), SyncIssue::failed("Introuvable chez Riot.")},
      {CoreError::from_riot(RiotError::other("boom")), SyncIssue::failed("Erreur Riot : boom")},
      {CoreError::storage("locked"), SyncIssue::failed("Erreur de stockage : locked")},
      {CoreError::message("Compte connecté au client."),
       SyncIssue::failed("Compte connecté au client.")},
  };
  for (const auto& [error, issue] : cases) EXPECT_EQ(sync_issue_from_error(error), issue);
  // Chaining both steps: the hint for a not-found error is the failed prefix followed by that
  // error's display text.
  EXPECT_EQ(sync_issue_hint(sync_issue_from_error(CoreError::from_riot(RiotError::not_found()))),
            "Mise à jour impossible : Introuvable chez Riot.");
}

}  // namespace
}  // namespace th
