// The program's update controls against the releases fake: the first check runs with the
// settings screen, which shows it and does not start a second one beside it; a staged release
// brings the title bar's update button, which leads to "Redémarrer". And the start reads the key
// from the credential store once.

#include "core/update_package/update_context.h"
#include "tests/program/program_fixture.h"

namespace th::program {
namespace {

constexpr char kListPath[] = "/api/v1/repos/quorvel/tallyhorn/releases";
constexpr char kNewer[] = "1.2.0-beta.1";  // newer than the build's own version, on beta

class Updates : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    write_config("close_to_tray = false\n");
  }

  // The first run's key screen: the key typed and saved, then the page.
  void save_key(Driver& driver) {
    ASSERT_TRUE(driver.answers("get settings-view visible", "ok true"));
    ASSERT_EQ(driver.ask(std::string("type key-input ") + fakes::FakeRiotServer::kApiKey), "ok");
    ASSERT_EQ(driver.ask("click save"), "ok");
    ASSERT_TRUE(driver.answers("get page visible", "ok true")) << driver.get("key-message", "text");
  }

  void serve_newer_release() {
    releases_.set_releases({fakes::release_of(
        fakes::signed_release(update_key(), "beta", kNewer, fill("PK {}", kNewer)))});
  }

  size_t list_requests() const {
    const auto requests = releases_.requests();
    return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [](const auto& r) {
      return r.rfind(kListPath, 0) == 0;
    }));
  }
};

TEST_F(Updates, AStagedReleaseShowsTheTitleBarButtonWhichLeadsToRestart) {
  serve_newer_release();
  start();
  Driver driver(driver_socket());
  save_key(driver);
  if (HasFatalFailure()) return;

  // The first check stages the release: the button comes, in the accent colour's place.
  ASSERT_TRUE(driver.answers("get update visible", "ok true"));
  EXPECT_EQ(driver.get("update", "tooltip"), "ok Mise à jour prête");
  EXPECT_EQ(driver.get("update", "enabled"), "ok true");
  ASSERT_EQ(driver.ask("click update"), "ok");
  ASSERT_TRUE(driver.answers("get settings-view visible", "ok true"));
  EXPECT_EQ(driver.get("update", "enabled"), "ok false");
  EXPECT_EQ(driver.get("update-line-0", "text"),
            std::string("ok Mise à jour prête : version ") + kNewer);
  EXPECT_EQ(driver.get("restart", "visible"), "ok true");

  // A check that runs hides "Redémarrer"; the ready text stays.
  releases_.hold_list(true);
  ASSERT_EQ(driver.ask("click check-update"), "ok");
  EXPECT_TRUE(driver.answers("get update-line-0 text", "ok Recherche en cours…"));
  EXPECT_EQ(driver.ask("click restart"), "hidden");
  releases_.hold_list(false);
  EXPECT_TRUE(driver.answers("get restart visible", "ok true"));
  EXPECT_EQ(driver.get("update", "visible"), "ok true");
}

TEST_F(Updates, TheFirstCheckShowsOnTheSettingsScreenAndIsNotStartedTwice) {
  releases_.hold_list(true);
  start();
  Driver driver(driver_socket());
  save_key(driver);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(eventually([&] { return list_requests() == 1; }));

  ASSERT_EQ(driver.ask("click settings"), "ok");
  ASSERT_TRUE(driver.answers("get settings-view visible", "ok true"));
  EXPECT_EQ(driver.get("update-line-0", "text"), "ok Recherche en cours…");
  EXPECT_EQ(driver.ask("click check-update"), "disabled");
  EXPECT_EQ(driver.get("launch-at-logon", "text"), "ok Lancer à l’ouverture de session");

  // The answer ends the check; exactly one request was made for it.
  releases_.hold_list(false);
  EXPECT_TRUE(driver.answers(
      "get update-line-0 text",
      std::string("ok Vous avez la dernière version (") + std::string(kBuildVersion) + ")"))
      << driver.get("update-line-0", "text");
  EXPECT_EQ(driver.get("check-update", "enabled"), "ok true");
  EXPECT_EQ(list_requests(), 1u);
}

// The output of a D-Bus monitor of the program's session bus: the method calls of these
// members.
class BusMonitor {
 public:
  BusMonitor(const std::vector<std::string>& env, const fs::path& output,
             const std::vector<std::string>& members)
      : output_(output) {
    std::vector<std::string> argv{"dbus-monitor", "--session"};
    for (const auto& m : members) argv.push_back("type='method_call',member='" + m + "'");
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    process_ = std::make_unique<Process>(argv, env, Process::Io{-1, fd, -1});
    ::close(fd);
  }
  bool started() const { return process_->started(); }
  // The lines of calls of `member` seen so far.
  size_t calls(const std::string& member) const {
    const std::string text = read_file(output_);
    size_t n = 0;
    for (size_t at = text.find("member=" + member); at != std::string::npos;
         at = text.find("member=" + member, at + 1)) {
      ++n;
    }
    return n;
  }

 private:
  fs::path output_;
  std::unique_ptr<Process> process_;
};

TEST_F(Updates, AStartReadsTheKeyFromTheCredentialStoreOnce) {
  // A first run stores the key.
  Process& first = start();
  {
    Driver driver(driver_socket());
    save_key(driver);
    if (HasFatalFailure()) return;
  }
  first.kill();

  const std::vector<std::string> env = keyring_->environment();
  BusMonitor monitor(env, root_ / "bus.log", {"SearchItems", "Ping"});
  ASSERT_TRUE(monitor.started());
  // A call of our own marks a point in the bus's order: once the monitor shows it, it shows
  // every call made before it.
  const auto mark = [&](std::chrono::milliseconds limit) {
    const size_t seen = monitor.calls("Ping");
    Process ping({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.secrets",
                  "/org/freedesktop/secrets", "org.freedesktop.DBus.Peer.Ping"},
                 env);
    ping.wait();
    return eventually([&] { return monitor.calls("Ping") > seen; }, limit);
  };
  ASSERT_TRUE(eventually([&] { return mark(2s); })) << "the monitor listens";
  const size_t before = monitor.calls("SearchItems");

  start();
  Driver driver(driver_socket());
  // The key is read before the window opens, and the page shows: the key was found.
  ASSERT_TRUE(driver.answers("window visible", "ok true"));
  ASSERT_TRUE(driver.answers("get page visible", "ok true"));
  ASSERT_TRUE(mark(kLimit));
  EXPECT_EQ(monitor.calls("SearchItems") - before, 1u);
}

}  // namespace
}  // namespace th::program
