#pragma once
// The notices stacked above the page and the status line of its header, computed at every
// render from what the page holds; nothing here keeps state of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/error/error.h"
#include "core/store/state.h"

namespace th {

enum class NoticeTone : uint8_t { Information, Warning, Error };

// One alert of the stack: its element id, text, tone and the kit icon drawn beside it ("info",
// "triangle-alert" or "circle-x").
struct Notice {
  std::string id;
  std::string text;
  NoticeTone tone = NoticeTone::Information;
  std::string icon;

  bool operator==(const Notice&) const = default;
};

struct NoticeInputs {
  std::optional<SyncIssue> sync_issue;  // of the page's store status
  bool client_riot_id_known = false;
  std::optional<std::pair<std::string, std::string>> import_failure;  // puuid, hint
  std::optional<std::string> shown_puuid;
  std::optional<ProgressCheck> official_progress;  // the outcome that applies to what is shown
  bool syncing = false;
  std::optional<std::string> startup_notice;
  // The statistics error of what the page shows: the page's own on the statistics page or
  // when the home page uses the page statistics, the home one otherwise.
  std::optional<std::string> statistics_error;
};

// In display order: "problem", "friend", "official", "client", "notice", "stats".
std::vector<Notice> build_notices(const NoticeInputs& in);

struct StatusInputs {
  std::optional<std::pair<uint64_t, uint64_t>> sync_progress;  // done, total
  bool refresh_in_flight = false;
  bool syncing = false;
  bool update_failed = false;
  std::optional<std::string> import_label;
  std::optional<uint64_t> match_count;  // none while unknown
};

// The header's status line: synchronisation or import progress while busy, else the running
// account import, else the internal failure or the stored-match count (empty while unknown).
std::string status_line_text(const StatusInputs& in);

}  // namespace th
