/*
 * Checks how build_notices turns one set of page inputs into an ordered list of notices, each with
 * an id, a tone, an icon and a text, and how status_line_text picks the single status text. The
 * helper lines flattens each notice into one string, so one comparison covers the order and every
 * field at once. The quiet inputs produce no notice, and each case starts from them and changes
 * only what it tests. The tables cover the tone and icon of each issue kind, the fixed order of
 * all six notices, the condition behind each rule, and the priority among the status line's
 * inputs.
 */
#include "app/page/notices/notices.h"

#include <gtest/gtest.h>

namespace th {
namespace {

// Each notice as "id|tone|icon|text", in order.
std::vector<std::string> lines(const std::vector<Notice>& notices) {
  std::vector<std::string> out;
  for (const Notice& n : notices) {
    // Any tone other than Error and Warning prints as info.
    const char* tone = n.tone == NoticeTone::Error     ? "error"
                       : n.tone == NoticeTone::Warning ? "warning"
                                                       : "info";
    out.push_back(n.id + "|" + tone + "|" + n.icon + "|" + n.text);
  }
  return out;
}

// A known client and a shown account: with nothing else set, no rule fires, as the "nothing to
// tell" case confirms.
NoticeInputs quiet() {
  NoticeInputs in;
  in.client_riot_id_known = true;
  in.shown_puuid = "me";
  return in;
}

TEST(Notices, IssueTonesAndIcons) {
  struct Case {
    SyncIssue::Kind kind;
    const char* tone_and_icon;
  };
  const Case cases[] = {
      {SyncIssue::Kind::ApiKeyMissing, "error|circle-x"},
      {SyncIssue::Kind::ApiKeyRefused, "error|circle-x"},
      {SyncIssue::Kind::RiotUnreachable, "error|circle-x"},
      {SyncIssue::Kind::Failed, "error|circle-x"},
      {SyncIssue::Kind::RateLimited, "warning|triangle-alert"},
      {SyncIssue::Kind::NoAccount, "warning|triangle-alert"},
      {SyncIssue::Kind::LastGameNotYetAvailable, "warning|triangle-alert"},
  };
  for (const Case& c : cases) {
    NoticeInputs in = quiet();
    in.sync_issue = SyncIssue{c.kind, "disque plein"};
    const std::vector<Notice> got = build_notices(in);
    ASSERT_EQ(got.size(), 1u);
    // The expected text is whatever sync_issue_hint returns for the issue, so only the id, tone
    // and icon are fixed by this table.
    EXPECT_EQ(lines(got)[0],
              std::string("problem|") + c.tone_and_icon + "|" + sync_issue_hint(*in.sync_issue));
  }
}

// The import failure belongs to the shown account, so it is listed; the official counts 12 and 10
// appear in that notice's text. The pair passed as import_failure is the account followed by the
// message.
TEST(Notices, AllSixInTheirOrderWithTheirTexts) {
  NoticeInputs in;
  in.sync_issue = SyncIssue{SyncIssue::Kind::ApiKeyRefused, {}};
  in.client_riot_id_known = false;
  in.shown_puuid = "ami";
  in.import_failure = std::make_pair(std::string("ami"), std::string("Import impossible."));
  in.official_progress = ProgressCheck{ProgressCheck::Differ, 12, 10};
  in.startup_notice = "Mise à jour refusée.";
  in.statistics_error = "Statistiques indisponibles : disque plein";
  EXPECT_EQ(lines(build_notices(in)),
            (std::vector<std::string>{
                "problem|error|circle-x|" + sync_issue_hint(*in.sync_issue),
                "friend|error|circle-x|Import impossible.",
                "official|warning|triangle-alert|La Progression officielle du jeu indique 12 "
                "champions validés, l'application en compte 10 : des Parties manquent peut-être.",
                "client|info|info|Client League of Legends non détecté : affichage des données "
                "enregistrées.",
                "notice|warning|triangle-alert|Mise à jour refusée.",
                "stats|error|circle-x|Statistiques indisponibles : disque plein",
            }));
}

// An import failure counts only when its account is shown, and agreeing counts or no comparison
// add nothing. The unknown client is kept quiet while syncing but is listed after a sync problem
// otherwise.
TEST(Notices, EachRuleOnlyWhenItsConditionHolds) {
  struct Case {
    const char* what;
    void (*change)(NoticeInputs&);
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"nothing to tell", [](NoticeInputs&) {}, {}},
      {"another account's import failed",
       [](NoticeInputs& in) {
         in.import_failure = std::make_pair(std::string("ami"), std::string("x"));
       },
       {}},
      {"an import failed and no account is shown",
       [](NoticeInputs& in) {
         in.shown_puuid.reset();
         in.import_failure = std::make_pair(std::string("me"), std::string("x"));
       },
       {}},
      {"the shown account's import failed",
       [](NoticeInputs& in) {
         in.import_failure = std::make_pair(std::string("me"), std::string("x"));
       },
       {"friend"}},
      {"the counts agree",
       [](NoticeInputs& in) {
         in.official_progress = ProgressCheck{ProgressCheck::Agree, 5, 5};
       },
       {}},
      {"no comparison",
       [](NoticeInputs& in) {
         in.official_progress = ProgressCheck{ProgressCheck::NoComparison, 5, 3};
       },
       {}},
      {"client unknown while syncing",
       [](NoticeInputs& in) {
         in.client_riot_id_known = false;
         in.syncing = true;
       },
       {}},
      {"client unknown, not syncing, below a refused key",
       [](NoticeInputs& in) {
         in.client_riot_id_known = false;
         in.sync_issue = SyncIssue{SyncIssue::Kind::ApiKeyRefused, {}};
       },
       {"problem", "client"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NoticeInputs in = quiet();
    c.change(in);
    std::vector<std::string> ids;
    // Only the ids are compared, in their order.
    for (const Notice& n : build_notices(in)) ids.push_back(n.id);
    EXPECT_EQ(ids, c.ids);
  }
}

TEST(StatusLine, PriorityOverItsInputs) {
  using Progress = std::optional<std::pair<uint64_t, uint64_t>>;
  struct Case {
    const char* what;
    Progress progress;
    bool refresh, syncing, failed;
    std::optional<std::string> import_label;
    std::optional<uint64_t> count;
    const char* text;
  };
  const std::optional<std::string> label = "Import de Élodie : 3 / 40 Parties";
  // Read the rows as a priority. A refresh or a sync beats a failure and a label, and known
  // progress beats the label. Progress of 0 of 0 falls back to the sync text. The label beats a
  // failure, a failure beats the count, and an unknown count gives an empty line. One match is
  // singular and 5000 are plural.
  const Case cases[] = {
      {"refresh running", {}, true, false, false, label, 7, "Synchronisation en cours…"},
      {"syncing at start", {}, false, true, true, {}, 7, "Synchronisation en cours…"},
      {"progress 12 of 40", Progress{{12, 40}}, false, false, false, label, 7,
       "Import en cours : 12 / 40 Parties"},
      {"progress without total",
       Progress{{0, 0}},
       false,
       false,
       false,
       {},
       {},
       "Synchronisation en cours…"},
      {"account import while idle",
       {},
       false,
       false,
       true,
       label,
       7,
       "Import de Élodie : 3 / 40 Parties"},
      {"internal failure",
       {},
       false,
       false,
       true,
       {},
       7,
       "Mise à jour impossible : erreur interne."},
      {"no match", {}, false, false, false, {}, 0, "Aucune Partie enregistrée"},
      {"one match", {}, false, false, false, {}, 1, "1 Partie enregistrée"},
      {"5000 matches", {}, false, false, false, {}, 5000, "5000 Parties enregistrées"},
      {"count unknown", {}, false, false, false, {}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(
        status_line_text({c.progress, c.refresh, c.syncing, c.failed, c.import_label, c.count}),
        c.text);
  }
}

}  // namespace
}  // namespace th
