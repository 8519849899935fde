// Loads and saves a settings file over the desktop's Secret Service, as the program does:
//   config_probe {config path} load          -> "ok key={key} riot_id={id}" or "error {text}"
//   config_probe {config path} save-key {k}  -> sets the key (the key screen's save)
//   config_probe {config path} save-id {id}  -> changes the Riot ID only (any other save)
#include <iostream>
#include <string>

#include "core/config/config.h"
#include "platform/credentials/secret_service_store.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string path = argv[1];
  const std::string action = argv[2];
  th::SecretServiceStore keyring("tallyhorn-test");
  auto loaded = th::load_config(path, keyring);
  if (!loaded) {
    std::cout << "error " << th::core_error_message(loaded.error()) << '\n';
    return 0;
  }
  th::Config config = *loaded;
  if (action == "load") {
    std::cout << "ok key=" << config.riot_api_key << " riot_id=" << config.riot_id << '\n';
    return 0;
  }
  if (argc < 4) return 2;
  th::KeyChange change = th::KeyChange::Unchanged;
  if (action == "save-key") {
    config.riot_api_key = argv[3];
    change = th::KeyChange::Set;
  } else if (action == "save-id") {
    config.riot_id = argv[3];
  } else {
    return 2;
  }
  auto saved = th::save_config(config, path, keyring, change);
  if (!saved) {
    std::cout << "error " << th::core_error_message(saved.error()) << '\n';
    return 0;
  }
  std::cout << "ok\n";
  return 0;
}
