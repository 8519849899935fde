#pragma once
// One update check: asks the release server for a newer release of the channel, downloads and
// verifies it into the updates folder, and says what it found.

#include <string>
#include <variant>

namespace th::release {

inline constexpr std::string_view kNotUpdatableText = "Cette version ne se met pas à jour.";
inline constexpr std::string_view kCheckInterruptedText = "la vérification s’est interrompue";

struct UpdateReady {
  std::string version;
  bool operator==(const UpdateReady&) const = default;
};
struct UpToDate {
  bool operator==(const UpToDate&) const = default;
};
struct UpdateCheckError {
  std::string text;
  bool operator==(const UpdateCheckError&) const = default;
};

using UpdateCheckResult = std::variant<UpdateReady, UpToDate, UpdateCheckError>;

// The message of the settings screen's update channel: the result and the channel it is for.
struct UpdateCheckOutcome {
  UpdateCheckResult result;
  bool beta = true;
  bool operator==(const UpdateCheckOutcome&) const = default;
};

// The check for the beta (true) or stable channel. Blocks for the whole exchange.
UpdateCheckResult check_for_update(bool beta);

}  // namespace th::release
