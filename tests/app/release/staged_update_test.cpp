/*
 * Exercises the start-up update step against a test installation whose updater is a fake that
 * records its arguments in the file named by FAKE_UPDATER_RECORD and is steered by the other
 * FAKE_UPDATER_ variables. When a staged release on the channel is newer than the running build,
 * the step verifies it, writes the updater's process id into an attempt marker, and hands the
 * package over. On later starts the marker decides the outcome: a live updater is waited for and
 * its exit-code file chooses between Exit and the failure notice, while other contents are
 * reported once by rewriting the marker to "reported". The helpers for the updater path, marker
 * reading, process-id parsing and the environment-driven start-up step are tested alone.
 */
#include "app/release/staged_update.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <thread>

#include "core/update_package/staged.h"
#include "platform/credentials/memory_credential_store.h"
#include "platform/process/process.h"
#include "tests/app/release/release_fixture.h"

namespace th::release {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::read_text;
using testing::recorded_arguments;
using testing::TestInstall;
using testing::wait_child;
using testing::write_text;

// A staged 1.2.0-beta.1 on beta is newer than this, so every test begins with something to apply.
constexpr std::string_view kRunning = kBuildVersion;  // 1.1.0-beta.3
constexpr std::string_view kStaged = "1.2.0-beta.1";
// The notice expected whenever the hand-off or an earlier attempt failed.
const char* const kFailed =
    "La mise à jour vers la version 1.2.0-beta.1 n’a pas pu être installée ; la version actuelle "
    "reste en place.";

// Environment of the fake updater, cleared after each test.
class StagedUpdate : public ::testing::Test {
 protected:
  // Each test starts with kStaged staged on beta. `marker_` is where attempt_marker_path puts that
  // release's marker, and `record_` is where the fake updater writes its arguments.
  void SetUp() override {
    // Long enough for a loaded machine, short enough that a fault fails in reasonable time.
    install_.host().wait_limit = 20s;
    folder_ = install_.stage("beta", kStaged);
    marker_ = attempt_marker_path(folder_);
    record_ = install_.root() / "record";
    ::setenv("FAKE_UPDATER_RECORD", record_.c_str(), 1);
  }
  // All control variables are cleared so the next test's updater behaves by default. The WNOHANG
  // loop reaps children that have already ended without blocking on any still running.
  void TearDown() override {
    for (const char* name : {"FAKE_UPDATER_RECORD", "FAKE_UPDATER_GATE", "FAKE_UPDATER_EXIT_CODE",
                             "FAKE_UPDATER_NO_EXIT_FILE", "FAKE_UPDATER_SLEEP_MS"})
      ::unsetenv(name);
    // Collect every updater started by the test.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }

  CoreResult<StagedOutcome> apply(bool logon = false) {
    return apply_staged_update(install_.host(), install_.updates_folder(),
                               testing::update_key().public_key(), kRunning, true, logon);
  }
  fs::path package() const { return install_.package("beta", kStaged); }

  // Starts the fake updater as the hand-off would, held open by a FIFO until the step waits for
  // it: the test then lets it finish with `code` (or without an exit-code file).
  uint32_t start_held_updater(std::optional<int> code) {
    // The fake updater opens the gate for reading and keeps running until the last writer closes.
    // A result of 0 means the launch failed, and callers assert against that.
    const fs::path gate = install_.root() / "gate";
    ::mkfifo(gate.c_str(), 0600);
    ::setenv("FAKE_UPDATER_GATE", gate.c_str(), 1);
    // With a code, the updater writes it to the exit-code file beside the package. Without one, it
    // writes no such file.
    if (code) {
      ::setenv("FAKE_UPDATER_EXIT_CODE", std::to_string(*code).c_str(), 1);
    } else {
      ::setenv("FAKE_UPDATER_NO_EXIT_FILE", "1", 1);
    }
    auto pid = launch_updater(install_.host(), package(), false);
    EXPECT_TRUE(pid) << (pid ? "" : pid.error());
    if (!pid) return 0;
    // The writer end opens once the updater holds the reading end; from then on the updater
    // runs until the writer is closed.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // A non-blocking open for writing fails with ENXIO while no reader holds the FIFO, so the loop
    // polls every 2 ms until the updater opens it or 20 s pass. Any other error ends the loop at
    // once. O_CLOEXEC keeps later children from inheriting the writer end, which would keep the
    // gate open.
    while ((gate_fd_ = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 &&
           errno == ENXIO && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(2ms);
    EXPECT_GE(gate_fd_, 0);
    // Closing the writer only when the step starts waiting lets the updater end during the wait
    // and not before.
    install_.host().before_wait = [this](uint32_t) { ::close(gate_fd_); };
    return *pid;
  }

  TestInstall install_;
  fs::path folder_, marker_, record_;
  int gate_fd_ = -1;
};

// Both start kinds begin without a marker, so each is a first attempt. Afterwards the marker holds
// the updater's pid, and that child exits 0. The recorded arguments are the updater path, "apply",
// "--waitPid" with this process's id, and "--package" with the path. A logon start adds "--silent
// -- --logon".
TEST_F(StagedUpdate, FirstAttemptHandsTheVerifiedPackageToTheUpdater) {
  for (const bool logon : {false, true}) {
    SCOPED_TRACE(logon);
    fs::remove(marker_);
    auto outcome = apply(logon);
    ASSERT_TRUE(outcome) << core_error_message(outcome.error());
    EXPECT_EQ(*outcome, StagedOutcome::Exit);
    const auto pid = marker_process_id(read_text(marker_));
    ASSERT_TRUE(pid) << read_text(marker_);
    EXPECT_EQ(wait_child(static_cast<pid_t>(*pid)), 0);
    std::vector<std::string> expected = {
        install_.updater().string(), "apply",     "--waitPid",
        std::to_string(::getpid()),  "--package", package().string()};
    if (logon) expected.insert(expected.end(), {"--silent", "--", "--logon"});
    EXPECT_EQ(recorded_arguments(record_), expected);
  }
}

// The release staged in SetUp is removed. What remains is the running version itself and a release
// on another channel, and both are ignored, so the updater never starts and leaves no record.
TEST_F(StagedUpdate, NothingStagedOrNothingNewerDoesNothing) {
  fs::remove_all(folder_);
  install_.stage("beta", "1.1.0-beta.3");  // the running version itself
  install_.stage("stable", "1.2.0");       // another channel
  auto outcome = apply();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, StagedOutcome::Nothing);
  EXPECT_FALSE(fs::exists(record_));
}

// The package is changed after signing. Each start refuses it with UpdateRefused and leaves no
// marker, so the failure is not turned into a one-time notice.
TEST_F(StagedUpdate, FailedVerificationIsTheNoticeAndLeavesNoMarker) {
  write_text(package(), "PK another package");
  for (int start = 0; start < 2; ++start) {
    auto outcome = apply();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().kind, CoreError::Kind::UpdateRefused);
    EXPECT_FALSE(fs::exists(marker_)) << "checked again at every start";
  }
  EXPECT_FALSE(fs::exists(record_));
}

// Two ways the updater cannot start: it is absent, or it has no execute permission. Each time, the
// first apply gives the notice and marks the attempt "reported", and the next start does nothing.
// The second breakage copies the updater back first, because the first one removed it.
TEST_F(StagedUpdate, UpdaterThatCannotStartIsReportedOnce) {
  const std::function<void()> breakages[] = {
      [&] { fs::remove(install_.updater()); },
      [&] {
        fs::copy_file(TH_FAKE_UPDATER, install_.updater());
        fs::permissions(install_.updater(), fs::perms::owner_read | fs::perms::owner_write);
      },
  };
  for (const auto& breakage : breakages) {
    fs::remove(marker_);
    breakage();
    auto outcome = apply();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(core_error_message(outcome.error()), kFailed);
    EXPECT_EQ(read_text(marker_), "reported");
    auto next = apply();
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, StagedOutcome::Nothing);
  }
}

TEST_F(StagedUpdate, MarkerContentsThatAreNoLiveUpdaterAreReported) {
  // A process that has ended, even with an exit-code file of 0 beside the package.
  const platform::SpawnResult gone = platform::spawn_detached("/bin/true", {});
  ASSERT_GT(gone.pid, 0);
  ASSERT_EQ(wait_child(gone.pid), 0);
  write_text(package().string() + ".exit", "0");
  // None of these is a live updater's pid. The list covers an empty string, signs and spaces, a
  // trailing newline, 4294967296 (one past the uint32 range), two numbers, an ended process, and a
  // live process.
  const std::string contents[] = {
      "",
      "-5",
      " 5",
      "5\n",
      "+",
      "-",
      "abc",
      "4294967296",
      "5 6",
      std::to_string(gone.pid),
      "+" + std::to_string(::getpid()),  // a live process that is not the updater
  };
  for (const std::string& content : contents) {
    SCOPED_TRACE(content);
    write_text(marker_, content);
    auto outcome = apply();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(core_error_message(outcome.error()), kFailed);
    EXPECT_EQ(read_text(marker_), "reported");
  }
}

// Each of these markers leaves start-up normal: no notice, no updater record, and the marker still
// present. The only regular file other than "reported" is the non-UTF-8 one, and it must stay
// byte-for-byte unchanged.
TEST_F(StagedUpdate, ReportedOrUnreadableMarkerMeansANormalStart) {
  const std::function<void()> markers[] = {
      [&] { write_text(marker_, "reported"); },
      [&] { write_text(marker_, "12\xff"); },  // not UTF-8
      [&] { fs::create_directory(marker_); },  // cannot be read as a file
      // Special files are never read: a FIFO would hold the start for ever, a device never ends.
      [&] { ASSERT_EQ(::mkfifo(marker_.c_str(), 0600), 0); },
      [&] { fs::create_symlink("/dev/zero", marker_); },
  };
  for (const auto& make : markers) {
    // remove_all is used because the previous marker may have been a folder.
    fs::remove_all(marker_);
    make();
    auto outcome = apply();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, StagedOutcome::Nothing);
    EXPECT_TRUE(fs::exists(fs::symlink_status(marker_)));
    // symlink_status keeps the link to /dev/zero unfollowed, so the check never reads from it.
    if (fs::is_regular_file(fs::symlink_status(marker_)) && read_text(marker_) != "reported") {
      EXPECT_EQ(read_text(marker_), "12\xff") << "left as it was";
    }
  }
  EXPECT_FALSE(fs::exists(record_));
}

// The marker holds a held updater's pid, optionally with a plus sign or leading zeros. An exit
// code of 0 gives Exit and keeps the marker. A code of 3, or no exit-code file, gives the notice
// and rewrites the marker to "reported".
TEST_F(StagedUpdate, RunningUpdaterIsWaitedForAndItsExitCodeDecides) {
  const struct {
    const char* name;
    std::optional<int> code;
    std::string prefix;  // written before the pid
    bool exit;
  } cases[] = {
      {"success", 0, "", true},
      {"success, plus sign", 0, "+", true},
      {"success, leading zeros", 0, "000", true},
      {"failure code", 3, "", false},
      {"no exit-code file", std::nullopt, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's exit-code file is removed so only this case's own file decides.
    fs::remove(package().string() + ".exit");
    const uint32_t pid = start_held_updater(c.code);
    ASSERT_NE(pid, 0u);
    write_text(marker_, c.prefix + std::to_string(pid));
    auto outcome = apply();
    if (c.exit) {
      ASSERT_TRUE(outcome);
      EXPECT_EQ(*outcome, StagedOutcome::Exit);
      EXPECT_EQ(read_text(marker_), c.prefix + std::to_string(pid)) << "marker kept";
    } else {
      ASSERT_FALSE(outcome);
      EXPECT_EQ(core_error_message(outcome.error()), kFailed);
      EXPECT_EQ(read_text(marker_), "reported");
    }
    wait_child(static_cast<pid_t>(pid));
    // The gate is removed so the next case's mkfifo can create a new one.
    fs::remove(install_.root() / "gate");
  }
}

// With a 30 ms limit and no before_wait, the writer stays open, so the updater outlives the wait
// and the attempt is reported. Only then is the gate closed and the child reaped.
TEST_F(StagedUpdate, UpdaterStillRunningAfterTheWaitIsReported) {
  install_.host().wait_limit = 30ms;
  const uint32_t pid = start_held_updater(0);
  install_.host().before_wait = {};  // the gate stays closed while the step waits
  write_text(marker_, std::to_string(pid));
  auto outcome = apply();
  ASSERT_FALSE(outcome);
  EXPECT_EQ(read_text(marker_), "reported");
  ::close(gate_fd_);
  wait_child(static_cast<pid_t>(pid));
}

// Handing over a chosen package ignores any old marker and writes the new updater's pid. Exactly
// six arguments are recorded, so there is no silent or logon part. With the last argument false,
// the call is refused as package not found. Without an updater, it gives the notice and marks
// "reported".
TEST_F(StagedUpdate, ChosenPackageIsVerifiedMarkedAndHandedOver) {
  write_text(marker_, "reported");  // overwritten, not read
  auto done = apply_chosen_package(install_.host(), install_.updates_folder(),
                                   testing::update_key().public_key(), kRunning, true);
  ASSERT_TRUE(done) << core_error_message(done.error());
  const auto pid = marker_process_id(read_text(marker_));
  ASSERT_TRUE(pid);
  EXPECT_EQ(wait_child(static_cast<pid_t>(*pid)), 0);
  EXPECT_EQ(recorded_arguments(record_).size(), 6u) << "never silent";

  auto none = apply_chosen_package(install_.host(), install_.updates_folder(),
                                   testing::update_key().public_key(), kRunning, false);
  ASSERT_FALSE(none);
  EXPECT_EQ(core_error_message(none.error()), "Mise à jour refusée : paquet introuvable.");

  fs::remove(install_.updater());
  auto failed = apply_chosen_package(install_.host(), install_.updates_folder(),
                                     testing::update_key().public_key(), kRunning, true);
  ASSERT_FALSE(failed);
  EXPECT_EQ(core_error_message(failed.error()), kFailed);
  EXPECT_EQ(read_text(marker_), "reported");
}

// The updater is Update.exe in the parent of the program's folder. A program at the filesystem
// root, a bare name, or an empty path yields none.
TEST(UpdaterPath, ParentOfTheProgramFolder) {
  UpdaterHost host;
  host.program_path = "/opt/Tallyhorn/current/tallyhorn";
  EXPECT_EQ(*updater_path(host), fs::path("/opt/Tallyhorn/Update.exe"));
  for (const char* path : {"/tallyhorn", "tallyhorn", ""}) {
    host.program_path = path;
    EXPECT_FALSE(updater_path(host)) << path;
  }
}

// An absent file is Missing. Valid UTF-8, including empty text and a trailing newline, is Text.
// Invalid or cut UTF-8 is Unreadable. Text is compared only for short contents, since long ones
// are read only partly.
TEST(ReadMarker, TheFileKindsAndTheirText) {
  testing::TempFolder folder;
  const fs::path marker = folder.path() / "beta-1.2.0-beta.1.attempt";
  using Kind = MarkerContent::Kind;
  EXPECT_EQ(read_marker(marker).kind, Kind::Missing);
  const struct {
    std::string content;
    Kind kind;
  } cases[] = {
      {"", Kind::Text},
      {"4321", Kind::Text},
      {"+0123", Kind::Text},
      {"reported", Kind::Text},
      {"reported\n", Kind::Text},
      {"d\xc3\xa9j\xc3\xa0", Kind::Text},
      {"12\xff", Kind::Unreadable},  // not UTF-8
      {"\xc3", Kind::Unreadable},    // a cut sequence
      {std::string(10000, '7'), Kind::Text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content.substr(0, 16));
    write_text(marker, c.content);
    const MarkerContent read = read_marker(marker);
    EXPECT_EQ(read.kind, c.kind);
    if (c.kind == Kind::Text && c.content.size() < 100) {
      EXPECT_EQ(read.text, c.content);
    }
  }
  // Anything longer than a process id could be is read only so far: it is no process id.
  write_text(marker, std::string(10000, '7'));
  EXPECT_FALSE(marker_process_id(read_marker(marker).text));

  // A link to a marker file reads that file; a folder and special files cannot be read.
  write_text(folder.path() / "real", "55");
  fs::remove(marker);
  // A link to a regular file is followed and that file's text is read.
  fs::create_symlink(folder.path() / "real", marker);
  EXPECT_EQ(read_marker(marker).text, "55");
  fs::remove(marker);
  fs::create_directory(marker);
  EXPECT_EQ(read_marker(marker).kind, Kind::Unreadable);
  fs::remove(marker);
  ASSERT_EQ(::mkfifo(marker.c_str(), 0600), 0);
  EXPECT_EQ(read_marker(marker).kind, Kind::Unreadable);
  fs::remove(marker);
  fs::create_symlink("/dev/zero", marker);
  EXPECT_EQ(read_marker(marker).kind, Kind::Unreadable);
}

// Parsing accepts decimal digits with at most one leading plus and any leading zeros, up to
// 4294967295. It rejects overflow, an empty string, a lone sign, a minus, a double plus, and
// surrounding whitespace.
TEST(MarkerProcessId, DecimalWithAnOptionalPlus) {
  const struct {
    std::string_view text;
    std::optional<uint32_t> pid;
  } cases[] = {
      {"123", 123u},      {"+123", 123u}, {"0123", 123u}, {"4294967295", 4294967295u},
      {"4294967296", {}}, {"", {}},       {"+", {}},      {"-1", {}},
      {"++1", {}},        {" 1", {}},     {"1\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(marker_process_id(c.text), c.pid) << c.text;
}

#if TH_TEST_HOOKS
// The update key comes through the test hooks: built only with them.
class StartupStep : public ::testing::Test {
 protected:
  // The step finds the updates folder under LOCALAPPDATA and the settings under APPDATA. Both
  // point inside the test root, and the settings folder is created so config.toml can be written.
  void SetUp() override {
    ::setenv("LOCALAPPDATA", (install_.root() / "local").c_str(), 1);
    ::setenv("APPDATA", (install_.root() / "roaming").c_str(), 1);
    ::setenv("TH_TEST_UPDATE_KEY", testing::update_key().public_key_base64().c_str(), 1);
    updates_ = install_.root() / "local" / "tallyhorn" / "updates";
    fs::create_directories(install_.root() / "roaming" / "tallyhorn");
  }
  void TearDown() override {
    for (const char* name : {"LOCALAPPDATA", "APPDATA", "TH_TEST_UPDATE_KEY"}) ::unsetenv(name);
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }
  void stage(std::string_view channel, std::string_view version) {
    const auto files = fakes::signed_release(testing::update_key(), channel, version, "PK");
    fakes::write_release_files((updates_ / staged_entry_name(channel, version)).string(), files);
  }
  void write_config(std::string_view text) {
    write_text(install_.root() / "roaming" / "tallyhorn" / "config.toml", text);
  }
  StartupUpdate step(bool logon = false) { return startup_update_step(logon, install_.host()); }

  TestInstall install_;
  fs::path updates_;
};

// With no settings the channel is beta, where nothing newer is staged. Choosing stable applies
// 1.2.0 and writes its marker in the updates folder.
TEST_F(StartupStep, ConfiguredChannelPicksThePackage) {
  stage("stable", "1.2.0");
  // No preference counts as beta: nothing newer staged there.
  EXPECT_EQ(step().kind, StartupUpdate::Kind::Nothing);
  write_config("update_channel = \"stable\"\n");
  EXPECT_EQ(step().kind, StartupUpdate::Kind::Exit);
  EXPECT_TRUE(fs::exists(updates_ / "stable-1.2.0.attempt"));
}

// A missing updater becomes a Notice carrying kFailed. The next start sees the reported marker and
// does nothing.
TEST_F(StartupStep, FailuresBecomeTheNoticeText) {
  stage("beta", "1.2.0-beta.1");
  fs::remove(install_.updater());
  EXPECT_EQ(step(), (StartupUpdate{StartupUpdate::Kind::Notice, kFailed}));
  EXPECT_EQ(step().kind, StartupUpdate::Kind::Nothing) << "reported once";
}

// Each of these gives Nothing: a non-string channel, a folder in place of the settings file, no
// LOCALAPPDATA, a key that cannot be parsed, and no APPDATA. No attempt marker is ever written.
TEST_F(StartupStep, WithoutContextOrSettingsNothingHappens) {
  stage("beta", "1.2.0-beta.1");
  write_config("update_channel = 7\n");
  EXPECT_EQ(step().kind, StartupUpdate::Kind::Nothing) << "unreadable settings";
  fs::remove(install_.root() / "roaming" / "tallyhorn" / "config.toml");
  fs::create_directory(install_.root() / "roaming" / "tallyhorn" / "config.toml");
  EXPECT_EQ(step().kind, StartupUpdate::Kind::Nothing) << "a folder in place of the file";
  fs::remove(install_.root() / "roaming" / "tallyhorn" / "config.toml");
  ::unsetenv("LOCALAPPDATA");
  EXPECT_EQ(step().kind, StartupUpdate::Kind::Nothing);
  ::setenv("LOCALAPPDATA", (install_.root() / "local").c_str(), 1);
  ::setenv("TH_TEST_UPDATE_KEY", "not a key", 1);
  EXPECT_EQ(step().kind, StartupUpdate::Kind::Nothing);
  ::unsetenv("APPDATA");
  ::setenv("TH_TEST_UPDATE_KEY", testing::update_key().public_key_base64().c_str(), 1);
  EXPECT_EQ(step().kind, StartupUpdate::Kind::Nothing);
  EXPECT_FALSE(fs::exists(updates_ / "beta-1.2.0-beta.1.attempt"));
}

#endif  // TH_TEST_HOOKS

}  // namespace
}  // namespace th::release
