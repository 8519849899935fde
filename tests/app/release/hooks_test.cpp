// The command-line hooks, run in a process of their own as the program's entry runs them.
#include "app/release/hooks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "app/release/build_commit.h"
#include "core/update_package/update_context.h"
#include "tests/app/release/release_fixture.h"

namespace th::release {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

// Outcome of one helper run. `code` is the helper's exit status, or -1 when the child ended
// without a normal exit (for example, killed by a signal). `diagnostics` is everything the helper
// wrote to standard error.
struct HookRun {
  int code = -1;
  std::string diagnostics;
};

// Runs the helper program with `arguments`; its standard error goes to a file.
HookRun run_hooks(const std::vector<std::string>& arguments, const fs::path& error_file) {
  // The helper's own path is argv[0], followed by `arguments`. The closing null is what execv
  // needs. The const_cast only fits execv's signature, and the pointers stay valid because
  // `arguments` outlives the child's exec.
  std::vector<char*> argv = {const_cast<char*>(TH_HOOKS_HELPER)};
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The fork lets the child alone redirect its standard error. The test process keeps its own.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The file is truncated on each run, so `diagnostics` holds only this run's output. If execv
    // returns, the child exits with 127, which no case expects.
    const int fd = ::open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::execv(TH_HOOKS_HELPER, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // WEXITSTATUS is meaningful only after WIFEXITED. Any other ending counts as -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text(error_file)};
}

// Each test gets a fresh temporary root. SetUp points the hooks at the test signing key and makes
// XDG_CONFIG_HOME lie under that root, so autostart entries are written and removed there.
class Hooks : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TH_TEST_UPDATE_KEY", testing::update_key().public_key_base64().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_.path() / "config").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("TH_TEST_UPDATE_KEY");
    ::unsetenv("XDG_CONFIG_HOME");
  }
  // This build's own release, optionally changed.
  fs::path release(const std::function<void(fakes::ManifestFields&)>& edit = {}) {
    // `count_` gives each call its own folder, so several releases made by one test never
    // overwrite each other.
    const fs::path folder = root_.path() / ("release-" + std::to_string(count_++));
    auto files = fakes::signed_release(testing::update_key(), "beta", kBuildVersion, "PK build",
                                       [&](fakes::ManifestFields& f) {
                                         // The commit is set to this build's before the caller's
                                         // edit runs, so an edit can still replace it, as the
                                         // other-commit case does.
                                         f.commit = std::string(kBuildCommit);
                                         if (edit) edit(f);
                                       });
    fakes::write_release_files(folder.string(), files);
    return folder;
  }
  HookRun run(const std::vector<std::string>& arguments) {
    return run_hooks(arguments, root_.path() / "stderr");
  }

  TempFolder root_;
  int count_ = 0;
};

#if TH_TEST_HOOKS
// The release's key comes through the test hooks: built only with them.
TEST_F(Hooks, VerifyReleaseExitCodes) {
  const fs::path good = release();
  EXPECT_EQ(run({"--verify-release", good.string()}).code, 0);
  EXPECT_EQ(run({"--verify-release", good.string()}).diagnostics, "");

  // One byte of the manifest changed after signing.
  const fs::path changed = release();
  const fs::path manifest = changed / "release-beta.json";
  std::string bytes = read_text(manifest);
  // Lowercases the first "Tallyhorn" in the signed manifest. The signature then no longer matches
  // the bytes.
  bytes[bytes.find("Tallyhorn")] = 't';
  write_text(manifest, bytes);
  const HookRun refused = run({"--verify-release", changed.string()});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.diagnostics, "Mise à jour refusée : signature invalide.\n");

  const HookRun other_commit =
      run({"--verify-release", release([](fakes::ManifestFields& f) {
                                 f.commit = "ffffffffffffffffffffffffffffffffffffffff";
                               }).string()});
  EXPECT_EQ(other_commit.code, 1);
  EXPECT_EQ(other_commit.diagnostics, "Commit de la version inattendu.\n");

  // Both a missing folder argument and a folder that does not exist end with 1.
  EXPECT_EQ(run({"--verify-release"}).code, 1);
  EXPECT_EQ(run({"--verify-release", (root_.path() / "missing").string()}).code, 1);

  ::setenv("TH_TEST_UPDATE_KEY", "not a key", 1);
  const HookRun no_key = run({"--verify-release", good.string()});
  EXPECT_EQ(no_key.code, 1);
  EXPECT_NE(no_key.diagnostics, "");
}

#endif  // TH_TEST_HOOKS

// Only an exact, case-sensitive installer hook as the first argument ends the process with 0. A
// prefix match, a suffix, uppercase, a leading byte, a hook in second place, or no argument at all
// reaches 100, meaning start-up goes on.
TEST_F(Hooks, InstallerHooksEndTheProcessAndOthersGoOn) {
  const struct {
    std::vector<std::string> arguments;
    int code;
  } cases[] = {
      {{"--veloapp-updated"}, 0},
      {{"--veloapp-obsolete", "x"}, 0},
      {{}, 100},
      {{"--logon"}, 100},
      {{"--veloapp-updated-now"}, 100},
      {{"--VELOAPP-UPDATED"}, 100},
      {{"--verify-release-file", "x"}, 100},
      {{"--other", "--veloapp-updated"}, 100},
      {{"\xff--veloapp-updated"}, 100},
  };
  for (const auto& c : cases) {
    // The first argument is streamed so a failure names its case.
    EXPECT_EQ(run(c.arguments).code, c.code)
        << (c.arguments.empty() ? std::string("(none)") : c.arguments[0]);
  }
}

TEST_F(Hooks, InstallAndUninstallRemoveTheLogonEntry) {
  const fs::path entry = root_.path() / "config" / "autostart" / "tallyhorn.desktop";
  // Each hook finds the entry written afresh, because the previous hook removed it. A second run
  // with nothing to remove must still exit 0.
  for (const char* hook : {"--veloapp-install", "--veloapp-uninstall"}) {
    fs::create_directories(entry.parent_path());
    write_text(entry, "[Desktop Entry]\nExec=/opt/t/current/tallyhorn --logon\n");
    EXPECT_EQ(run({hook}).code, 0) << hook;
    EXPECT_FALSE(fs::exists(entry)) << hook;
    EXPECT_EQ(run({hook}).code, 0) << "nothing to remove";
  }
}

}  // namespace
}  // namespace th::release
