/*
 * Builds the alert stack and the header's status line from plain inputs. Each alert goes through
 * notice(), which picks the icon from the tone, and a sync issue gets its tone from issue_tone.
 * The order of the pushes fixes the display order.
 */
#include "app/page/notices/notices.h"

#include "app/text/text.h"
#include "core/util/format.h"

namespace th {

namespace {

constexpr const char kInfoIcon[] = "info";
constexpr const char kWarningIcon[] = "triangle-alert";
constexpr const char kErrorIcon[] = "circle-x";

Notice notice(const char* id, std::string text, NoticeTone tone) {
  const char* icon = tone == NoticeTone::Error     ? kErrorIcon
                     : tone == NoticeTone::Warning ? kWarningIcon
                                                   : kInfoIcon;
  return {id, std::move(text), tone, icon};
}

// Rate limits, a missing account and a last game not yet available are warnings. Every other kind,
// and any value outside the switch, falls through to Error.
NoticeTone issue_tone(SyncIssue::Kind kind) {
  switch (kind) {
    case SyncIssue::Kind::RateLimited:
    case SyncIssue::Kind::NoAccount:
    case SyncIssue::Kind::LastGameNotYetAvailable:
      return NoticeTone::Warning;
    case SyncIssue::Kind::ApiKeyMissing:
    case SyncIssue::Kind::ApiKeyRefused:
    case SyncIssue::Kind::RiotUnreachable:
    case SyncIssue::Kind::Failed:
      break;
  }
  return NoticeTone::Error;
}

}  // namespace

std::vector<Notice> build_notices(const NoticeInputs& in) {
  std::vector<Notice> out;
  if (in.sync_issue) {
    out.push_back(
        notice("problem", sync_issue_hint(*in.sync_issue), issue_tone(in.sync_issue->kind)));
  }
  // The import failure shows only when its puuid is that of the account shown.
  if (in.import_failure && in.shown_puuid && in.import_failure->first == *in.shown_puuid) {
    out.push_back(notice("friend", in.import_failure->second, NoticeTone::Error));
  }
  if (in.official_progress && in.official_progress->outcome == ProgressCheck::Differ) {
    out.push_back(notice("official",
                         fill("La Progression officielle du jeu indique {} champions validés, "
                              "l'application en compte {} : des Parties manquent peut-être.",
                              in.official_progress->counter_value, in.official_progress->computed),
                         NoticeTone::Warning));
  }
  // The client notice is held back while a sync runs.
  if (!in.syncing && !in.client_riot_id_known) {
    out.push_back(notice("client",
                         "Client League of Legends non détecté : affichage des données "
                         "enregistrées.",
                         NoticeTone::Information));
  }
  if (in.startup_notice) out.push_back(notice("notice", *in.startup_notice, NoticeTone::Warning));
  if (in.statistics_error) out.push_back(notice("stats", *in.statistics_error, NoticeTone::Error));
  return out;
}

std::string status_line_text(const StatusInputs& in) {
  // Any of the three flags makes the line busy, but counts reach it only from sync_progress: done
  // 3 of total 10 gives {true, 3, 10}. An import label replaces the line only when nothing is
  // busy.
  const bool busy = in.sync_progress.has_value() || in.refresh_in_flight || in.syncing;
  ImportCounts progress;
  if (in.sync_progress) progress = {true, in.sync_progress->first, in.sync_progress->second};
  if (!busy && in.import_label) return *in.import_label;
  return sync_status_line(busy, progress, in.update_failed, in.match_count);
}

}  // namespace th
