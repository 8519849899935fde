// Runs against the desktop's Secret Service (./test starts a private D-Bus session with an
// unlocked gnome-keyring). Without a service that can store an entry (no session bus, or a
// keyring that cannot be unlocked) the test is skipped, not failed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/config/config.h"
#include "platform/credentials/secret_service_store.h"

namespace th {
namespace {

namespace fs = std::filesystem;

TEST(ConfigKeyringTest, KeyGoesToTheKeyringAndComesBack) {
  // Entries of this application name never touch the program's own entry.
  SecretServiceStore keyring("tallyhorn-test");
  const CredentialStatus probe = keyring.write("probe", "probe");
  if (!probe.ok) GTEST_SKIP() << "no usable Secret Service: " << probe.message;
  ASSERT_TRUE(keyring.remove("probe").ok);

  std::string tmpl = (fs::temp_directory_path() / "th-keyring-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  const fs::path path = dir / "config.toml";
  auto file_text = [&] {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };

  Config config;
  config.riot_api_key = "RGAPI-keyring-test-1";
  config.riot_id = "Name#EUW";
  auto saved = save_config(config, path, keyring);
  ASSERT_TRUE(saved.ok()) << core_error_message(saved.error());
  EXPECT_EQ(file_text().find("RGAPI"), std::string::npos);
  EXPECT_EQ(keyring.read(kApiKeyCredentialEntry).secret, "RGAPI-keyring-test-1");

  auto loaded = load_config(path, keyring);
  ASSERT_TRUE(loaded.ok()) << core_error_message(loaded.error());
  EXPECT_EQ(*loaded, config);

  // A new key replaces the entry.
  config.riot_api_key = "RGAPI-keyring-test-2";
  ASSERT_TRUE(save_config(config, path, keyring).ok());
  EXPECT_EQ(load_config(path, keyring)->riot_api_key, "RGAPI-keyring-test-2");

  // An empty key removes it; removing it again is fine.
  config.riot_api_key.clear();
  ASSERT_TRUE(save_config(config, path, keyring).ok());
  const CredentialRead gone = keyring.read(kApiKeyCredentialEntry);
  EXPECT_TRUE(gone.status.ok);
  EXPECT_FALSE(gone.secret);
  ASSERT_TRUE(save_config(config, path, keyring).ok());
  EXPECT_EQ(load_config(path, keyring)->riot_api_key, "");

  fs::remove_all(dir);
}

}  // namespace
}  // namespace th
