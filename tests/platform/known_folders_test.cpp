/*
 * Checks how unset Windows known-folder variables are derived. APPDATA comes from XDG_DATA_HOME or
 * home/.local/share, LOCALAPPDATA from XDG_STATE_HOME or home/.local/state, and PROGRAMDATA from
 * WINEPREFIX or home/.wine plus /drive_c/ProgramData. missing_known_folders reads through a lookup
 * function with a fallback home and returns only the folders not already set. fill_known_folders
 * writes them into the process environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/known_folders/known_folders.h"

namespace th {
namespace {

using Env = std::map<std::string, std::string>;

// The lambda holds env by reference, so the map must outlive the returned lookup. Here each Case
// in the array does.
EnvLookup lookup(const Env& env) {
  return [&env](const std::string& name) -> std::optional<std::string> {
    const auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
}

struct Case {
  const char* what;
  Env env;
  // Used as the home only when HOME is absent.
  std::optional<std::string> account_home;
  std::vector<KnownFolderValue> expected;
};

TEST(KnownFoldersTest, FillsOnlyWhatIsMissing) {
  const Case cases[] = {
      {"home defaults",
       {{"HOME", "/home/u"}},
       std::nullopt,
       {{"APPDATA", "/home/u/.local/share"},
        {"LOCALAPPDATA", "/home/u/.local/state"},
        {"PROGRAMDATA", "/home/u/.wine/drive_c/ProgramData"}}},
      {"XDG and Wine variables",
       {{"HOME", "/home/u"},
        {"XDG_DATA_HOME", "/d"},
        {"XDG_STATE_HOME", "/s"},
        {"WINEPREFIX", "/games/lol"}},
       std::nullopt,
       {{"APPDATA", "/d"},
        {"LOCALAPPDATA", "/s"},
        {"PROGRAMDATA", "/games/lol/drive_c/ProgramData"}}},
      {"set names are kept",
       {{"HOME", "/home/u"}, {"APPDATA", "/a"}, {"PROGRAMDATA", "/p"}},
       std::nullopt,
       {{"LOCALAPPDATA", "/home/u/.local/state"}}},
      {"empty counts as unset, relative XDG paths are ignored",
       {{"HOME", "/home/u"}, {"APPDATA", ""}, {"XDG_DATA_HOME", "rel"}, {"XDG_STATE_HOME", ""}},
       std::nullopt,
       {{"APPDATA", "/home/u/.local/share"},
        {"LOCALAPPDATA", "/home/u/.local/state"},
        {"PROGRAMDATA", "/home/u/.wine/drive_c/ProgramData"}}},
      {"no HOME: the account's home folder",
       {},
       "/var/lib/u",
       {{"APPDATA", "/var/lib/u/.local/share"},
        {"LOCALAPPDATA", "/var/lib/u/.local/state"},
        {"PROGRAMDATA", "/var/lib/u/.wine/drive_c/ProgramData"}}},
      {"no home at all: only what needs none",
       {{"WINEPREFIX", "/w"}},
       std::nullopt,
       {{"PROGRAMDATA", "/w/drive_c/ProgramData"}}},
      {"all set",
       {{"APPDATA", "/a"}, {"LOCALAPPDATA", "/l"}, {"PROGRAMDATA", "/p"}},
       std::nullopt,
       {}},
  };
  // Results come in the order APPDATA, LOCALAPPDATA, PROGRAMDATA, with set ones left out. Empty
  // values count as unset, and a relative XDG path falls back to the home.
  for (const auto& c : cases)
    EXPECT_EQ(missing_known_folders(lookup(c.env), c.account_home), c.expected) << c.what;
}

// XDG_STATE_HOME and WINEPREFIX are set so the expected values do not depend on the runner's HOME.
TEST(KnownFoldersTest, FillSetsTheProcessEnvironment) {
  ::unsetenv("LOCALAPPDATA");
  ::setenv("APPDATA", "/kept", 1);
  ::setenv("XDG_STATE_HOME", "/state", 1);
  ::setenv("PROGRAMDATA", "", 1);
  ::setenv("WINEPREFIX", "/wine", 1);
  fill_known_folders();
  EXPECT_STREQ(std::getenv("APPDATA"), "/kept");
  EXPECT_STREQ(std::getenv("LOCALAPPDATA"), "/state");
  // The empty PROGRAMDATA counted as unset and was replaced.
  EXPECT_STREQ(std::getenv("PROGRAMDATA"), "/wine/drive_c/ProgramData");
}

}  // namespace
}  // namespace th
