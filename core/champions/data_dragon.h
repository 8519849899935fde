#pragma once
// The champion data service reached over HTTPS: Data Dragon's versions list, French champion
// list and champion art, fetched without any API key through one shared HTTP agent.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/champions/source/champion_source.h"
#include "core/models/champion_list.h"
#include "core/riot/http_agent.h"

namespace th {

// The service's HTTPS origin, without a trailing slash.
inline constexpr std::string_view kDataDragonBaseUrl = "https://ddragon.leagueoflegends.com";

class DataDragonSource final : public ChampionSource {
 public:
  // `base_url` is an HTTPS origin without a trailing slash (tests give a local fake's).
  explicit DataDragonSource(std::shared_ptr<const HttpAgent> agent,
                            std::string base_url = std::string(kDataDragonBaseUrl));

  const std::string& base_url() const { return base_url_; }

  RiotResult<std::string> latest_version() const override;
  RiotResult<ChampionList> champion_list(const std::string& version) const override;
  RiotResult<ImageBytes> portrait_image(const std::string& version,
                                        const std::string& key) const override;
  RiotResult<ImageBytes> loading_image(const std::string& key) const override;
  RiotResult<ImageBytes> splash_image(const std::string& key) const override;

 private:
  std::shared_ptr<const HttpAgent> agent_;
  std::string base_url_;
};

// The newest game version of a versions reply (a JSON array of strings, newest first), or an
// error of kind other: "Versions illisibles : {}" or "Aucune version de jeu publiée.".
RiotResult<std::string> first_game_version(std::string_view body);

// One Champion per entry of the list, in the map's order; the entry's `key` must be decimal
// digits (one leading "+" allowed) up to 4294967295, otherwise the whole list fails with
// "Identifiant de champion invalide : {}".
RiotResult<std::vector<Champion>> champions_from_catalog(const models::CatalogFile& catalog);

}  // namespace th
