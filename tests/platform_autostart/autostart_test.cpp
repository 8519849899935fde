/*
 * Tests the autostart desktop entry. exec_value quotes an argument list into a one-line Exec
 * value, and parse_exec_value turns that value back into the same list. parse_autostart_entry
 * reads the command and enabled state from entry text. The write, read and remove functions keep
 * one entry file in a folder and return an empty string on success or the system's error text.
 */
#include "platform/autostart/autostart.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace th::platform {
namespace {

namespace fs = std::filesystem;

using Args = std::vector<std::string>;

class TempDir {
 public:
  TempDir() {
    // The process id and a per-process counter keep each directory distinct within and across
    // runs. Leftovers are removed, and the directory itself is not created.
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("th-autostart-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
  }
  ~TempDir() {
    // The error_code overload keeps the destructor from throwing.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string str() const { return path_.string(); }
  fs::path path_;
};

TEST(ExecValue, ArgumentsComeBackUnchanged) {
  const Args cases[] = {
      {"/opt/tallyhorn/current/tallyhorn", "--logon"},
      {"/home/a b/Mes Jeux/current/tallyhorn", "--logon"},
      {"/home/x/it's \"quoted\"/current/tallyhorn", "--logon"},
      {"/home/x/$HOME/`id`/current/tallyhorn"},
      {"/home/x/100%/%u/%%/current/tallyhorn"},
      {"/home/x/back\\slash\\/current/tallyhorn"},
      {"/home/x/tab\there/line\nend\r/current/tallyhorn"},
      {"/home/x/été ☃/current/tallyhorn", ""},
  };
  for (const Args& args : cases) {
    const std::string value = exec_value(args);
    SCOPED_TRACE(value);
    // The value must stay on one line because a desktop entry is line-based, so newlines and
    // carriage returns in a path have to be escaped.
    EXPECT_EQ(value.find('\n'), std::string::npos);
    EXPECT_EQ(parse_exec_value(value), args);
  }
}

TEST(ExecValue, QuotingFollowsTheDesktopEntryRules) {
  EXPECT_EQ(exec_value({"/usr/bin/tallyhorn", "--logon"}), "/usr/bin/tallyhorn --logon");
  EXPECT_EQ(exec_value({"/a b/t", "--logon"}), "\"/a b/t\" --logon");
  // `$` is escaped inside the quotes, and the backslash itself once more as a string value.
  EXPECT_EQ(exec_value({"/a$b"}), "\"/a\\\\$b\"");
  // The percent sign is doubled so it is not taken for a field code such as %u.
  EXPECT_EQ(exec_value({"/50%"}), "/50%%");
  // The quote is escaped with a backslash inside quotes, and that backslash is doubled once more
  // for the string value.
  EXPECT_EQ(exec_value({"/a\"b"}), "\"/a\\\\\"b\"");
}

TEST(ExecValue, BrokenValuesAreRefused) {
  // Each is refused: an unclosed quote, a field code, a lone trailing percent, an unknown escape
  // outside or inside quotes, and a trailing backslash.
  for (const std::string_view value :
       {"\"/open quote", "/a %u", "/trailing%", "/bad\\qescape", "\"/a\\\\q\"", "/end\\"}) {
    EXPECT_FALSE(parse_exec_value(value)) << value;
  }
}

TEST(AutostartEntry, EnabledStateByTheDesktopKeys) {
  const struct {
    std::string_view text;
    bool enabled;
  } cases[] = {
      {"[Desktop Entry]\nExec=/t --logon\n", true},
      {"[Desktop Entry]\nExec=/t\nX-GNOME-Autostart-enabled=true\n", true},
      {"[Desktop Entry]\nExec=/t\nX-GNOME-Autostart-enabled=false\n", false},
      {"[Desktop Entry]\nExec=/t\nHidden=true\nX-GNOME-Autostart-enabled=true\n", false},
      {"[Desktop Entry]\nExec=/t\nHidden=false\n", true},
      {"[Other]\nX-GNOME-Autostart-enabled=false\n[Desktop Entry]\nExec=/t\n", true},
  };
  for (const auto& c : cases) {
    const AutostartEntry entry = parse_autostart_entry(c.text);
    EXPECT_EQ(entry.enabled, c.enabled) << c.text;
  }
  // CRLF line ends are accepted, and the quoted path keeps its space.
  EXPECT_EQ(parse_autostart_entry("[Desktop Entry]\r\nExec=\"/a b\" --logon\r\n").command,
            (Args{"/a b", "--logon"}));
}

TEST(AutostartEntry, WriteReadRemove) {
  TempDir dir;
  // The folder's parents do not exist yet, so writing has to create them.
  const std::string folder = dir.str() + "/config/autostart";
  const Args command = {"/home/u/my $apps/50% \"x\"/current/tallyhorn", "--logon"};
  EXPECT_FALSE(read_autostart_entry(folder, "tallyhorn"));
  // Removing an absent entry counts as success.
  EXPECT_EQ(remove_autostart_entry(folder, "tallyhorn"), "") << "nothing to remove";

  ASSERT_EQ(write_autostart_entry(folder, "tallyhorn", command), "");
  auto entry = read_autostart_entry(folder, "tallyhorn");
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->enabled);
  EXPECT_EQ(entry->command, command);
  // No .part file may remain after a successful write.
  EXPECT_FALSE(fs::exists(folder + "/tallyhorn.part"));

  ASSERT_EQ(remove_autostart_entry(folder, "tallyhorn"), "");
  EXPECT_FALSE(read_autostart_entry(folder, "tallyhorn"));
}

TEST(AutostartEntry, WriteFailureGivesTheSystemText) {
  TempDir dir;
  fs::create_directories(dir.path_);
  std::ofstream(dir.path_ / "file") << "x";
  // The folder cannot be created under a regular file, so the write must return non-empty error
  // text.
  EXPECT_NE(write_autostart_entry(dir.str() + "/file/autostart", "tallyhorn", {"/t"}), "");
}

}  // namespace
}  // namespace th::platform
