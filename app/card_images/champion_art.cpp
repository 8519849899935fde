/*
 * Brings champion art up to date in two passes after refreshing the champion list. The card pass
 * fetches each champion's loading art, keeps what the splash search needs in an ArtMemo, and
 * writes the card JPEG. The splash pass then visits the champions with no cached splash, taking
 * each one's memo entry out so fetch_splash gets the template made earlier; a champion without an
 * entry goes in as pending. A network error in the card pass skips the splash pass, and in the
 * splash pass it stops at that champion.
 */
#include "app/card_images/champion_art.h"

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "core/champions/card_image.h"
#include "core/champions/champions.h"
#include "core/game_data/cache_files/cache_files.h"
#include "core/splash/image.h"
#include "core/splash/splash.h"
#include "core/store/store.h"
#include "core/util/atomic_file.h"
#include "core/util/format.h"

namespace th {

namespace fs = std::filesystem;

namespace {

// What the card pass learnt of a champion's loading art, handed on to its splash search. The
// template the splash search needs is made at once, so the memo holds 64 x 64 grey images
// rather than the decoded art itself.
using ArtMemo = std::map<std::string, TemplateState>;

CoreResult<void> make_folder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The storage error reads as the folder path, " : ", then the system's message.
  if (ec) return err(CoreError::storage(fill("{} : {}", folder.string(), ec.message())));
  return CoreResult<void>();
}

bool file_exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::status(path, ec));  // an unreadable status counts as absent
}

enum class PassEnd { Completed, NetworkDown };

PassEnd card_pass(const ChampionSource& source, const fs::path& portraits,
                  const std::vector<Champion>& champions, ArtMemo& memo,
                  const ArtChangeReport& report) {
  for (const Champion& champion : champions) {
    const fs::path card = card_image_path(portraits, champion.key);
    // Champions skipped here, by a non-plain id or an existing card, get no report.
    if (!is_plain_champion_id(champion.key) || file_exists(card)) continue;
    RiotResult<ImageBytes> bytes = source.loading_image(champion.key);
    if (!bytes.ok()) {
      report(false);
      // This champion was already reported as unchanged before the pass ends.
      if (bytes.error().kind == RiotError::Kind::Network) return PassEnd::NetworkDown;
      if (bytes.error().kind == RiotError::Kind::NotFound) {
        // NotFound tells the splash search there is no art; other failures leave no memo entry, so
        // that champion starts at pending.
        memo[champion.key] = TemplateState::missing();
      }
      continue;
    }
    Result<Image, std::string> art = decode_image(*bytes);
    if (!art.ok()) {
      report(false);
      continue;
    }
    // The template is kept before the encode, so a failed encode or write still spares the splash
    // search a second fetch.
    memo[champion.key] = TemplateState::of(splash_template(*art));
    Result<std::string, std::string> jpeg = encode_card_image(to_rgb(*art));
    if (!jpeg.ok()) {
      report(false);
      continue;
    }
    // The report carries whether the atomic write succeeded.
    report(write_file_atomically(card, *jpeg));
  }
  return PassEnd::Completed;
}

void splash_pass(const ChampionSource& source, const fs::path& portraits, const fs::path& splashes,
                 const std::vector<Champion>& champions, ArtMemo& memo,
                 const ArtChangeReport& report) {
  // The cached splashes are listed once, before the loop.
  const std::map<std::string, SplashArt> cached = list_cached_splashes(splashes);
  for (const Champion& champion : champions) {
    if (!is_plain_champion_id(champion.key) || cached.contains(champion.key)) continue;
    TemplateState known = TemplateState::pending();
    // extract removes the entry, so each memo template is handed on at most once.
    if (auto entry = memo.extract(champion.key)) known = std::move(entry.mapped());
    const RiotResult<bool> fetched = fetch_splash(source, splashes, champion.key, known,
                                                  card_image_path(portraits, champion.key));
    // A failed fetch, or one that answered false, reports no change.
    report(fetched.ok() && *fetched);
    if (!fetched.ok() && fetched.error().kind == RiotError::Kind::Network) return;
  }
}

}  // namespace

CoreResult<void> load_champion_art(MatchStore& store, const std::function<void()>& data_changed,
                                   const ArtChangeReport& report_art_change) {
  CoreResult<void> refreshed = refresh_champions(store);
  // Called even when the refresh failed, before that error is returned.
  data_changed();
  if (!refreshed.ok()) return refreshed;
  // Without a folder or a source the job ends successfully after the refresh alone.
  if (store.portraits_folder.empty() || store.champion_source == nullptr) {
    return CoreResult<void>();
  }
  const fs::path& portraits = store.portraits_folder;
  const ChampionSource& source = *store.champion_source;
  ArtMemo memo;

  if (CoreResult<void> made = make_folder(cards_folder(portraits)); !made.ok()) return made;
  CoreResult<std::vector<Champion>> champions = list_champions(store);
  if (!champions.ok()) return err(std::move(champions).error());
  if (card_pass(source, portraits, *champions, memo, report_art_change) == PassEnd::NetworkDown) {
    return CoreResult<void>();
  }

  const fs::path splashes = splash_folder(portraits);
  if (CoreResult<void> made = make_folder(splashes); !made.ok()) return made;
  champions = list_champions(store);
  if (!champions.ok()) return err(std::move(champions).error());
  splash_pass(source, portraits, splashes, *champions, memo, report_art_change);
  return CoreResult<void>();
}

}  // namespace th
