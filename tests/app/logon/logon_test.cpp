/*
 * Tests for launch-at-logon registration, each run against its own autostart folder under the
 * system temp directory. The fixture points `LogonKeys` at that folder, which is not created until
 * a test writes into it, and removes the whole root afterwards. Tests build the command with
 * `logon_command`, write or remove the entry with `set_launch_at_logon`, and read it back with
 * `read_logon_state`. Some tests also write entry text directly, to stand for changes made from
 * outside the program.
 */
#include "app/logon/logon.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/autostart/autostart.h"

namespace th::logon {
namespace {

namespace fs = std::filesystem;

class Logon : public ::testing::Test {
 protected:
  Logon() {
    // The process id plus a per-process counter gives each fixture its own root, both across tests
    // in this process and across test processes running at once.
    static int counter = 0;
    root_ = fs::temp_directory_path() /
            ("th-logon-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Clears anything left by an earlier run with the same pid and counter, so each test starts
    // with no entry and `read_logon_state` reads off.
    fs::remove_all(root_);
    keys_.autostart_folder = (root_ / "autostart").string();
  }
  ~Logon() override {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(root_, ec);
  }
  fs::path entry_path() const { return fs::path(keys_.autostart_folder) / "tallyhorn.desktop"; }
  void write_entry(std::string_view text) {
    fs::create_directories(keys_.autostart_folder);
    // Truncating replaces the previous case's text instead of appending to it, so each case reads
    // only its own entry.
    std::ofstream(entry_path(), std::ios::binary | std::ios::trunc) << text;
  }

  fs::path root_;
  LogonKeys keys_;
};

// A command is expected only when the program sits directly in a folder named exactly "current".
// Other case, a longer name, a deeper program, a relative path, a program at the root and a path
// holding a non-text byte all give none.
TEST_F(Logon, CommandOnlyForAProgramInAFolderNamedCurrent) {
  EXPECT_EQ(logon_command(fs::path("/opt/Tallyhorn/current/tallyhorn")),
            (std::vector<std::string>{"/opt/Tallyhorn/current/tallyhorn", "--logon"}));
  for (const char* path : {"/opt/Tallyhorn/app-1.2/tallyhorn", "/opt/Tallyhorn/Current/tallyhorn",
                           "/opt/Tallyhorn/current2/tallyhorn", "/opt/current/bin/tallyhorn",
                           "current/tallyhorn", "/tallyhorn", "/opt/\xff/current/tallyhorn"}) {
    EXPECT_FALSE(logon_command(fs::path(path))) << path;
  }
}

TEST_F(Logon, EnableDisableAndReadBack) {
  const auto command = logon_command(fs::path("/opt/Tallyhorn/current/tallyhorn"));
  // No entry has been written yet, so the state reads as off.
  EXPECT_FALSE(read_logon_state(keys_));

  LogonChange on = set_launch_at_logon(keys_, command, true);
  EXPECT_TRUE(on.enabled);
  EXPECT_FALSE(on.status_text);
  EXPECT_TRUE(read_logon_state(keys_));

  LogonChange off = set_launch_at_logon(keys_, command, false);
  EXPECT_FALSE(off.enabled);
  EXPECT_FALSE(off.status_text);
  EXPECT_FALSE(fs::exists(entry_path()));

  // Switching off again, with nothing left, succeeds silently.
  off = set_launch_at_logon(keys_, command, false);
  EXPECT_FALSE(off.enabled);
  EXPECT_FALSE(off.status_text);
}

TEST_F(Logon, DesktopStatesOfTheEntry) {
  const struct {
    const char* text;
    bool enabled;
  } cases[] = {
      // Registered, the desktop's switch never touched.
      {"[Desktop Entry]\nType=Application\nExec=/else/where --logon\n", true},
      {"[Desktop Entry]\nExec=/t --logon\nX-GNOME-Autostart-enabled=false\n", false},
      {"[Desktop Entry]\nExec=/t --logon\nHidden=true\n", false},
      {"", true},
  };
  // Each case overwrites the same entry. An empty entry, or one whose Exec points elsewhere, still
  // reads as enabled; either of the two disabling keys reads as off.
  for (const auto& c : cases) {
    write_entry(c.text);
    EXPECT_EQ(read_logon_state(keys_), c.enabled) << c.text;
  }
}

TEST_F(Logon, EnablingUndoesAnOutsideDisable) {
  const auto command = logon_command(fs::path("/opt/Tallyhorn/current/tallyhorn"));
  ASSERT_TRUE(set_launch_at_logon(keys_, command, true).enabled);
  write_entry(
      "[Desktop Entry]\nExec=/opt/Tallyhorn/current/tallyhorn --logon\n"
      "X-GNOME-Autostart-enabled=false\n");
  ASSERT_FALSE(read_logon_state(keys_));
  // Enabling again must clear the outside disable, not just find an entry already present.
  EXPECT_TRUE(set_launch_at_logon(keys_, command, true).enabled);
  EXPECT_TRUE(read_logon_state(keys_));
}

TEST_F(Logon, WithoutACommandEnablingFailsAndTheStateStaysOff) {
  // A program outside a "current" folder has no command, so enabling must fail with the status
  // text and write no entry.
  const auto command = logon_command(fs::path("/home/u/build/tallyhorn"));
  ASSERT_FALSE(command);
  const LogonChange change = set_launch_at_logon(keys_, command, true);
  EXPECT_FALSE(change.enabled);
  EXPECT_EQ(change.status_text, "Impossible de modifier le lancement à l’ouverture de session.");
  EXPECT_FALSE(fs::exists(entry_path()));
}

TEST_F(Logon, AFailedWriteShowsTheTextAndTheStateReadBack) {
  fs::create_directories(root_);
  // A plain file where the autostart folder belongs makes creating the folder fail, so the change
  // reports off together with the text.
  std::ofstream(root_ / "autostart") << "a file where the folder should be";
  const auto command = logon_command(fs::path("/opt/Tallyhorn/current/tallyhorn"));
  const LogonChange change = set_launch_at_logon(keys_, command, true);
  EXPECT_FALSE(change.enabled);
  EXPECT_EQ(change.status_text, "Impossible de modifier le lancement à l’ouverture de session.");
}

TEST_F(Logon, InstallPathWithBlanksQuotesDollarAndPercentComesBackExactly) {
  // Blanks, quotes, `$`, `%` and an apostrophe in the path must survive the round trip through the
  // written entry and come back as the same two arguments.
  const fs::path program = "/home/u/Mes \"jeux\" $HOME 100%/it's/current/tallyhorn";
  const auto command = logon_command(program);
  ASSERT_TRUE(command);
  ASSERT_TRUE(set_launch_at_logon(keys_, command, true).enabled);
  const auto entry = platform::read_autostart_entry(keys_.autostart_folder, kEntryName);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->command, (std::vector<std::string>{program.string(), "--logon"}));
}

}  // namespace
}  // namespace th::logon
