#pragma once
// The three folder variables the core reads: APPDATA (data folder), LOCALAPPDATA (staged
// updates) and PROGRAMDATA (where the League client keeps its product settings). On Linux the
// program fills the unset ones at process entry from their XDG and Wine equivalents:
//   APPDATA      <- $XDG_DATA_HOME, else ~/.local/share
//   LOCALAPPDATA <- $XDG_STATE_HOME, else ~/.local/state (staged updates survive cache clean-ups)
//   PROGRAMDATA  <- $WINEPREFIX/drive_c/ProgramData, else ~/.wine/drive_c/ProgramData
// A variable that is set to a non-empty value is never changed.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace th {

// The value of an environment variable; none when it is unset.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

struct KnownFolderValue {
  std::string name;
  std::string value;

  bool operator==(const KnownFolderValue&) const = default;
};

// The values that the unset or empty names among APPDATA, LOCALAPPDATA and PROGRAMDATA receive,
// in that order. The home folder is $HOME, else `account_home` (the user database's entry); a
// name whose value needs a home folder when there is none is left out. An XDG variable that
// holds a relative path is ignored, as the XDG base directory rules say.
std::vector<KnownFolderValue> missing_known_folders(const EnvLookup& env,
                                                    const std::optional<std::string>& account_home);

// Sets the missing values in this process's environment. Call it first thing at process entry,
// before any other thread runs (changing the environment is not thread-safe).
void fill_known_folders();

}  // namespace th
