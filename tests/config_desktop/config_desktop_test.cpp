// The settings on desktops that the program meets: a session bus without any Secret Service,
// no session bus at all, and a keyring that is locked. Each case runs the probe program in a
// D-Bus session of its own (a process keeps its first bus connection for good).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/config/config.h"

namespace th {
namespace {

namespace fs = std::filesystem;

// Quotes a word for the shell.
std::string quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
  ::pclose(pipe);
  return output;
}

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool :
         {"/usr/bin/dbus-run-session", "/usr/bin/gnome-keyring-daemon", "/usr/bin/gdbus"})
      if (!fs::exists(tool)) GTEST_SKIP() << tool << " is not installed";
    char pattern[] = "/tmp/th-desktop-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "runtime");
    fs::permissions(root_ / "runtime", fs::perms::owner_all);
    config_ = root_ / "config.toml";
    std::ofstream(config_) << "riot_id = \"Moi#EUW\"\ntheme = \"dark\"\n";
    // A session bus that knows no service at all.
    std::ofstream(root_ / "bare.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
           "</policy></busconfig>\n";
  }
  void TearDown() override {
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }

  std::string probe(const std::string& arguments) const {
    return std::string(TH_CONFIG_PROBE) + " " + quoted(config_.string()) + " " + arguments;
  }
  // Runs `script` (shell) in a fresh session bus of the given configuration.
  std::string in_session(const std::string& bus_options, const std::string& script) const {
    return run("env XDG_RUNTIME_DIR=" + quoted((root_ / "runtime").string()) +
               " XDG_DATA_HOME=" + quoted(root_.string()) + " dbus-run-session " + bus_options +
               " -- sh -c " + quoted(script) + " 2>/dev/null");
  }
  std::string file_text() const {
    std::ifstream in(config_);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path root_, config_;
};

TEST_F(Desktop, WithoutAnySecretServiceTheSettingsStillLoadAndSave) {
  const std::string bare = "--config-file=" + quoted((root_ / "bare.conf").string());
  EXPECT_EQ(in_session(bare, probe("load")), "ok key= riot_id=Moi#EUW\n");
  EXPECT_EQ(in_session(bare, probe("save-id Autre#EUW")), "ok\n");
  EXPECT_NE(file_text().find("Autre#EUW"), std::string::npos);
  EXPECT_NE(file_text().find("dark"), std::string::npos);

  // Setting a key says plainly why it cannot be kept, and writes nothing.
  const std::string before = file_text();
  EXPECT_EQ(in_session(bare, probe("save-key RGAPI-no-store")),
            "error " + std::string(kNoCredentialStoreText) + "\n");
  EXPECT_EQ(file_text(), before);
  EXPECT_EQ(in_session(bare, probe("save-key ''")), "ok\n") << "no key to keep is fine";
}

TEST_F(Desktop, WithoutASessionBusTheSettingsStillLoad) {
  const std::string output =
      run("env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=unix:path=" + (root_ / "none").string() + " " +
          probe("load") + " 2>/dev/null");
  EXPECT_EQ(output, "ok key= riot_id=Moi#EUW\n");
}

TEST_F(Desktop, LockedKeyringRefusesTheKey) {
  const std::string lock =
      "gdbus call --session --dest org.freedesktop.secrets --object-path "
      "/org/freedesktop/secrets --method org.freedesktop.Secret.Service.Lock "
      "\"['/org/freedesktop/secrets/collection/login']\" >/dev/null; ";
  const std::string output = in_session(
      "", "printf %s pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null; " +
              probe("save-key RGAPI-before") + "; " + lock + probe("load") + "; " +
              probe("save-key RGAPI-locked"));
  std::istringstream lines(output);
  std::string saved, loaded, refused;
  std::getline(lines, saved);
  std::getline(lines, loaded);
  std::getline(lines, refused);
  if (saved != "ok") GTEST_SKIP() << "no usable keyring in this session: " << saved;
  // A locked keyring hides its items: the settings load without the key.
  EXPECT_EQ(loaded, "ok key= riot_id=Moi#EUW");
  // It answers a write with an error, which fails the save as any store error does.
  EXPECT_EQ(refused.rfind("error Configuration", 0), 0u) << refused;
  EXPECT_NE(refused.find("locked"), std::string::npos) << refused;
  EXPECT_EQ(file_text().find("RGAPI"), std::string::npos);
}

}  // namespace
}  // namespace th
