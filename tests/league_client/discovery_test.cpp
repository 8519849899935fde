/*
 * Tests the lockfile and product-settings parsers, the mapping of Windows drive paths into a Wine
 * prefix, install-folder discovery through PROGRAMDATA, lockfile reading from a folder, the Basic
 * authorization header and the built-in root certificate. The table-driven tests run each case
 * through one parser and print the input when it fails. Tests that set PROGRAMDATA use
 * DiscoveryTest, whose TearDown clears it even when an assertion ends the test early. Discovery is
 * checked against a fake client's folder tree and against a Wine prefix built by hand under a
 * fresh temporary folder.
 */
#include "core/league_client/discovery.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "core/league_client/root_certificate.h"
#include "tests/fakes/league_client/fake_league_client.h"

namespace th {
namespace {

// One parser input and its result; nullopt means the text must be rejected.
struct LockfileCase {
  const char* text;
  std::optional<Lockfile> expected;
};

TEST(LockfileTest, FieldsFollowTheirRules) {
  // Only the third and fourth of the five ':'-separated fields are kept. The port accepts one
  // leading '+' and leading zeros, and must be all digits up to 65535, so a space, a minus sign or
  // a 20-digit value is rejected. The password must be non-empty and may hold spaces but not ':'.
  // The last field must be exactly lowercase "https" with nothing after it. Whitespace around the
  // whole line, such as a trailing CRLF, is trimmed.
  const LockfileCase cases[] = {
      {"LeagueClient:1234:2999:pw:https", Lockfile{2999, "pw"}},
      {"LeagueClient:1234:+2999:pw:https", Lockfile{2999, "pw"}},
      {"  LeagueClient:1234:2999:pw:https\r\n", Lockfile{2999, "pw"}},
      {"LeagueClient:1234:65535:pw:https", Lockfile{65535, "pw"}},
      {"LeagueClient:1234:02999:pw:https", Lockfile{2999, "pw"}},
      {"::2999:pw:https", Lockfile{2999, "pw"}},  // the first two fields are not read
      {"LeagueClient:1234:2999: p w :https", Lockfile{2999, " p w "}},
      {"LeagueClient:1234:65536:pw:https", std::nullopt},
      {"LeagueClient:1234:-1:pw:https", std::nullopt},
      {"LeagueClient:1234::pw:https", std::nullopt},
      {"LeagueClient:1234:+:pw:https", std::nullopt},
      {"LeagueClient:1234:++2999:pw:https", std::nullopt},
      {"LeagueClient:1234: 2999:pw:https", std::nullopt},
      {"LeagueClient:1234:29a9:pw:https", std::nullopt},
      {"LeagueClient:1234:99999999999999999999:pw:https", std::nullopt},
      {"LeagueClient:1234:2999::https", std::nullopt},
      {"LeagueClient:1234:2999:p:w:https", std::nullopt},  // ':' inside the password
      {"LeagueClient:1234:2999:pw:HTTPS", std::nullopt},
      {"LeagueClient:1234:2999:pw:http", std::nullopt},
      {"LeagueClient:1234:2999:pw", std::nullopt},
      {"LeagueClient:1234:2999:pw:https:", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_lockfile(c.text), c.expected) << c.text;
  }
}

struct InstallPathCase {
  const char* text;
  std::optional<std::string> expected;
};

TEST(InstallPathTest, FirstKeyLineGivesTheFolder) {
  // The first line whose key, after leading spaces, is product_install_full_path gives the value.
  // Spaces around it are trimmed and the quotes around it removed, so """x"" gives x while spaces
  // inside the quotes stay. A commented line, another key or a key with no ':' never matches.
  const InstallPathCase cases[] = {
      {"   product_install_full_path: \"C:/Riot Games/League of Legends\"\n",
       "C:/Riot Games/League of Legends"},
      {"a: 1\r\nproduct_install_full_path: D:/Games/LoL\r\nb: 2\r\n", "D:/Games/LoL"},
      {"product_install_full_path:\"\"\"x\"\"", "x"},
      {"product_install_full_path: \" spaced \" ", " spaced "},
      // An empty value ends the search, even when a later line has one.
      {"product_install_full_path:\nproduct_install_full_path: D:/LoL\n", std::nullopt},
      {"product_install_full_path: \"\"\nproduct_install_full_path: D:/LoL\n", std::nullopt},
      {"# product_install_full_path: D:/LoL\nproduct_install_root: D:/\n", std::nullopt},
      {"product_install_full_path D:/LoL\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_install_path(c.text), c.expected) << c.text;
  }
}

class DiscoveryTest : public ::testing::Test {
 protected:
  void TearDown() override { ::unsetenv("PROGRAMDATA"); }
};

TEST_F(DiscoveryTest, InstallFolderComesFromProductSettingsUnderProgramData) {
  const auto root = fakes::fresh_temp_dir("discovery");
  fakes::FakeLeagueClient fake(root);
  ::setenv("PROGRAMDATA", fake.program_data().c_str(), 1);
  // The fake writes product settings that point at its own install folder, so the file's value is
  // used as it stands.
  EXPECT_EQ(discover_install_dir(), fake.install_dir().string());

  fake.write_product_settings("product_install_full_path:\n");
  // An empty value falls back to the default Windows install folder, the same one returned when
  // the file is gone.
  EXPECT_EQ(discover_install_dir(), "C:\\Riot Games\\League of Legends");

  std::filesystem::remove(fake.product_settings_path());
  EXPECT_EQ(discover_install_dir(), "C:\\Riot Games\\League of Legends");

  ::unsetenv("PROGRAMDATA");
  // Without PROGRAMDATA the settings file is never looked for, so even a valid value is ignored.
  fake.write_product_settings("product_install_full_path: /elsewhere\n");
  EXPECT_EQ(discover_install_dir(), "C:\\Riot Games\\League of Legends");
}

TEST_F(DiscoveryTest, DrivePathsOfAWinePrefixAreReachedThroughItsDrives) {
  const auto root = fakes::fresh_temp_dir("wine");
  const auto prefix = root / "prefix";
  std::filesystem::create_directories(prefix / "drive_c" / "ProgramData");
  std::filesystem::create_directories(prefix / "dosdevices");
  // A relative drive link, dosdevices/c: to ../drive_c, as a real prefix has.
  std::filesystem::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
  const auto program_data = prefix / "drive_c" / "ProgramData";
  const std::string c = (prefix / "dosdevices" / "c:").string();
  // Drive letters match in either case, backslashes become '/', and a trailing separator or a bare
  // "C:" maps as it stands. A letter with no dosdevices entry, or a path with no drive letter,
  // comes back unchanged.
  const struct {
    std::filesystem::path program_data;
    std::string path, expected;
  } cases[] = {
      {program_data, "C:\\Riot Games\\League of Legends", c + "/Riot Games/League of Legends"},
      {program_data, "c:/Riot Games/LoL/", c + "/Riot Games/LoL/"},
      {program_data, "C:", c},
      {program_data, "D:\\Games", "D:\\Games"},  // no such drive in the prefix
      {program_data, "/opt/lol", "/opt/lol"},
      {root / "ProgramData", "C:\\x", "C:\\x"},  // not a Wine prefix
  };
  for (const auto& t : cases) {
    EXPECT_EQ(wine_path_of(t.program_data, t.path), t.expected) << t.path;
  }
  // Discovery maps the file's folder and the default one.
  ::setenv("PROGRAMDATA", program_data.c_str(), 1);
  // With no settings file the default folder is mapped; once the file exists, its own value is
  // mapped instead.
  EXPECT_EQ(discover_install_dir(), c + "/Riot Games/League of Legends");
  const auto settings = program_data / kProductSettingsPath;
  std::filesystem::create_directories(settings.parent_path());
  std::ofstream(settings) << "product_install_full_path: \"C:/Games/League of Legends\"\n";
  EXPECT_EQ(discover_install_dir(), c + "/Games/League of Legends");
  std::filesystem::remove_all(root);
}

TEST_F(DiscoveryTest, LockfileReadingTellsMissingFromUnreadable) {
  const auto dir = fakes::fresh_temp_dir("lockfile");
  // A folder without a lockfile and a folder that does not exist both mean no client is running,
  // not an error to show.
  EXPECT_EQ(read_lockfile(dir).error(), ClientError::no_client());
  EXPECT_EQ(read_lockfile(dir / "no-such-folder").error(), ClientError::no_client());

  std::ofstream(dir / "lockfile") << "LeagueClient:77:4321:secret:https";
  ASSERT_TRUE(read_lockfile(dir).ok());
  EXPECT_EQ(*read_lockfile(dir), (Lockfile{4321, "secret"}));

  std::ofstream(dir / "lockfile", std::ios::trunc) << "LeagueClient:77:4321:secret:HTTPS";
  // A lockfile that exists but does not parse gives the French unreadable-lockfile message.
  EXPECT_EQ(read_lockfile(dir).error(), ClientError::message("Lockfile du client illisible."));

  // A lockfile that cannot be read: the system's text.
  const auto odd = fakes::fresh_temp_dir("lockfile-dir");
  std::filesystem::create_directory(odd / "lockfile");
  // A directory in the lockfile's place fails on read, and the system's error text is passed on
  // unchanged.
  EXPECT_EQ(read_lockfile(odd).error(), ClientError::message("Is a directory"));
}

TEST(BasicAuthTest, StandardPaddedBase64OfRiotAndPassword) {
  // The prefix and its colon take five bytes. A two-byte password therefore makes seven bytes and
  // needs '==' padding, while a one-byte password makes six, a whole number of three-byte groups,
  // and needs none.
  EXPECT_EQ(basic_auth_header("pw"), "Basic cmlvdDpwdw==");
  EXPECT_EQ(basic_auth_header("a"), "Basic cmlvdDph");
  EXPECT_EQ(basic_auth_header("ab"), "Basic cmlvdDphYg==");
  // The bytes 0xff and 0xfe pass through unchanged, and the '/' and '+' in the output show the
  // standard alphabet rather than the URL-safe one.
  EXPECT_EQ(basic_auth_header("\xff\xfe?>"), "Basic cmlvdDr//j8+");
}

TEST(RootCertificateTest, BuiltInRootIsTheShippedPemFile) {
  std::ifstream in(std::string(TH_SOURCE_DIR) + "/core/league_client/league-client-root.pem",
                   std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The embedded text must match the shipped file byte for byte, length included.
  EXPECT_EQ(league_client_root_pem().size(), 1518u);
  EXPECT_EQ(league_client_root_pem(), file);

  // One X.509 certificate: the client's own certificate authority.
  BIO* bio = BIO_new_mem_buf(league_client_root_pem().data(),
                             static_cast<int>(league_client_root_pem().size()));
  X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  ASSERT_NE(cert, nullptr);
  char subject[512];
  X509_NAME_oneline(X509_get_subject_name(cert), subject, sizeof subject);
  EXPECT_NE(std::string(subject).find("CN=LoL Game Engineering Certificate Authority"),
            std::string::npos)
      << subject;
  // A second read from the same buffer finds nothing, so the PEM holds exactly one certificate.
  EXPECT_EQ(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr), nullptr);
  X509_free(cert);
  BIO_free(bio);
}

}  // namespace
}  // namespace th
