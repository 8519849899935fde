/*
 * Reads and writes the settings file and combines it with the credential store.
 * `parse_config_toml` reads the known keys through `KnownKeyReader`, erases them, and keeps every
 * remaining top-level key as `extra`. `config_toml_text` writes the known keys in a fixed order,
 * then writes `extra` through `toml_text`, and never writes the API key. `read_config_file` reads
 * raw bytes with POSIX calls. `load_config` overlays the stored key on the file or on the
 * defaults. `save_config` writes the credential before writing the file. Messages meant for the
 * user are in French and carry the path.
 */
#include "core/config/config.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "core/config/toml_writer.h"
#include "core/util/atomic_file.h"
#include "core/util/format.h"

namespace th {

namespace fs = std::filesystem;

namespace {

// A word's position is its enum value. `word` casts the index to the enum, and `config_toml_text`
// indexes by the enum, so each array must follow its enum's declaration order, for example "dark"
// at index 2 is `ThemePreference::Dark`.
constexpr std::array<std::string_view, 3> kThemeWords = {"system", "light", "dark"};
constexpr std::array<std::string_view, 2> kChampionSortWords = {"mastery", "name"};
constexpr std::array<std::string_view, 2> kUpdateChannelWords = {"stable", "beta"};

// Every key the record maps; any other top-level key is kept in `extra`.
constexpr std::array<std::string_view, 9> kKnownKeys = {
    "riot_api_key", "riot_id",        "region",        "tray_notice_shown",      "close_to_tray",
    "theme",        "update_channel", "champion_sort", "open_recap_at_match_end"};

// The reader's causes are the user's to read: French, with the place in the file.
std::string position_text(const toml::source_region& where) {
  // Uses the start of the region only.
  return fill(" à la ligne {}, colonne {}", where.begin.line, where.begin.column);
}

// `none` and any value outside the switch fall through to "rien".
std::string_view type_name(toml::node_type type) {
  switch (type) {
    case toml::node_type::string:
      return "un texte";
    case toml::node_type::integer:
      return "un entier";
    case toml::node_type::floating_point:
      return "un nombre décimal";
    case toml::node_type::boolean:
      return "un booléen";
    case toml::node_type::date:
      return "une date";
    case toml::node_type::time:
      return "une heure";
    case toml::node_type::date_time:
      return "une date et heure";
    case toml::node_type::array:
      return "un tableau";
    case toml::node_type::table:
      return "une table";
    case toml::node_type::none:
      break;
  }
  return "rien";
}

std::string wrong_type(std::string_view key, std::string_view expected, const toml::node& node) {
  // The value itself is not quoted: `riot_api_key` is a secret.
  return fill("type invalide pour `{}`{} (attendu : {} ; trouvé : {})", key,
              position_text(node.source()), expected, type_name(node.type()));
}

// Reads the known keys out of a parsed document; what is left is `extra`.
class KnownKeyReader {
 public:
  // Holds a reference, so the table must outlive the reader. The reader itself never erases keys.
  explicit KnownKeyReader(toml::table& doc) : doc_(doc) {}

  // A missing key leaves the field at its default and still succeeds. A value of another type
  // records the message and returns false.
  bool text(std::string_view key, std::string& field) {
    const toml::node* node = doc_.get(key);
    if (node == nullptr) return true;
    const auto* value = node->as_string();
    if (value == nullptr) return fail(wrong_type(key, "un texte", *node));
    field = value->get();
    return true;
  }

  bool flag(std::string_view key, bool& field) {
    const toml::node* node = doc_.get(key);
    if (node == nullptr) return true;
    const auto* value = node->as_boolean();
    if (value == nullptr) return fail(wrong_type(key, "un booléen", *node));
    field = value->get();
    return true;
  }

  // The match is exact and case-sensitive. For an unknown word the message lists every accepted
  // word, for example "`system`, `light`, `dark`". Unlike `wrong_type`, it quotes the value, since
  // these keys hold no secret.
  template <class E, size_t N>
  bool word(std::string_view key, const std::array<std::string_view, N>& words,
            std::optional<E>& field) {
    const toml::node* node = doc_.get(key);
    if (node == nullptr) return true;
    const auto* value = node->as_string();
    if (value == nullptr) return fail(wrong_type(key, "un texte", *node));
    for (size_t i = 0; i < N; ++i) {
      if (value->get() == words[i]) {
        field = static_cast<E>(i);
        return true;
      }
    }
    std::string expected;
    for (size_t i = 0; i < N; ++i) expected += fill(i == 0 ? "`{}`" : ", `{}`", words[i]);
    return fail(fill("valeur `{}` inconnue pour `{}`{} (attendu : {})", value->get(), key,
                     position_text(node->source()), expected));
  }

  const std::string& failure() const { return failure_; }

 private:
  // Overwrites any earlier failure. The && chain in `parse_config_toml` stops at the first false,
  // so only one failure is ever stored there.
  bool fail(std::string text) {
    failure_ = std::move(text);
    return false;
  }

  toml::table& doc_;
  std::string failure_;
};

// Goes through `toml_text::key` so that a key needing quotes is quoted.
void append_line(std::string& out, std::string_view key, std::string_view value_text) {
  out += toml_text::key(key);
  out += " = ";
  out += value_text;
  out += '\n';
}

std::string system_message(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// Reads a whole file, with the system's message on failure. Written here rather than with the
// stream-based helper because a stream turns a read error (a folder in place of the file, an
// I/O error half-way) into a short read, and a partial file must never pass for the settings.
Result<std::string, std::string> read_whole_file(const fs::path& path) {
  // O_CLOEXEC keeps the descriptor out of processes started by exec.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return err(system_message(errno));
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A read interrupted by a signal is retried rather than reported as a failure.
      if (errno == EINTR) continue;
      // `errno` is saved before `close`, which may overwrite it.
      const int error = errno;
      ::close(fd);
      return err(system_message(error));
    }
    // Zero means end of file, so the loop ends only there or on an error.
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

CoreError invalid_config(const fs::path& path, std::string_view cause) {
  return CoreError::invalid_config(fill("{} : {}", path.string(), cause));
}

}  // namespace

std::optional<fs::path> data_folder() {
  const char* appdata = std::getenv("APPDATA");
  // Returns none when APPDATA is unset, with no fallback location.
  if (appdata == nullptr) return std::nullopt;
  return fs::path(appdata) / "tallyhorn";
}

Result<Config, std::string> parse_config_toml(std::string_view text) {
  toml::table doc;
  try {
    // `toml::parse` throws `parse_error` on bad input, and the handlers below turn that into text.
    doc = toml::parse(text);
  } catch (const toml::parse_error& e) {
    // The reader's own description is English; only its kind and its place are kept.
    std::string description(e.description());
    // Lower-cased so that "UTF-8" is found whatever its case.
    std::transform(description.begin(), description.end(), description.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool encoding = description.find("utf-8") != std::string::npos;
    return err(std::string(encoding ? "texte UTF-8 invalide" : "syntaxe TOML invalide") +
               position_text(e.source()));
  } catch (const std::exception&) {
    // Any other exception, such as an allocation failure, gets one generic message.
    return err(std::string("lecture TOML impossible"));
  }

  Config config;
  Preferences& prefs = config.preferences;
  KnownKeyReader read(doc);
  // `prefs.theme` is not optional, so the value is read into an optional first and applied only
  // when the key was present.
  std::optional<ThemePreference> theme;
  // Short-circuits, so the first bad key ends the read and the keys after it are not examined.
  const bool ok = read.text("riot_api_key", config.riot_api_key) &&
                  read.text("riot_id", config.riot_id) && read.text("region", config.region) &&
                  read.flag("tray_notice_shown", config.tray_notice_shown) &&
                  read.flag("close_to_tray", prefs.close_to_tray) &&
                  read.word("theme", kThemeWords, theme) &&
                  read.word("update_channel", kUpdateChannelWords, prefs.update_channel) &&
                  read.word("champion_sort", kChampionSortWords, prefs.champion_sort) &&
                  read.flag("open_recap_at_match_end", prefs.open_recap_at_match_end);
  if (!ok) return err(read.failure());
  if (theme) prefs.theme = *theme;

  // Erasure is exact and case-sensitive, so a key such as "Theme" stays in `extra`.
  for (const std::string_view key : kKnownKeys) doc.erase(key);
  config.extra = std::move(doc);
  return config;
}

Result<std::string, std::string> config_toml_text(const Config& config) {
  const Preferences& prefs = config.preferences;
  // Indexes the word array with the enum's integer value.
  auto word = [](const auto& words, auto value) {
    return toml_text::string(words[static_cast<size_t>(value)]);
  };
  auto flag = [](bool value) { return value ? "true" : "false"; };
  std::string out;
  // The line order here fixes the order of the file, and `riot_api_key` is deliberately absent.
  append_line(out, "riot_id", toml_text::string(config.riot_id));
  append_line(out, "region", toml_text::string(config.region));
  append_line(out, "tray_notice_shown", flag(config.tray_notice_shown));
  append_line(out, "close_to_tray", flag(prefs.close_to_tray));
  append_line(out, "theme", word(kThemeWords, prefs.theme));
  // An unset choice writes no line, so reading the file back gives none again.
  if (prefs.update_channel)
    append_line(out, "update_channel", word(kUpdateChannelWords, *prefs.update_channel));
  if (prefs.champion_sort)
    append_line(out, "champion_sort", word(kChampionSortWords, *prefs.champion_sort));
  append_line(out, "open_recap_at_match_end", flag(prefs.open_recap_at_match_end));

  // A known name among the extra keys (only possible for a record built in code) would repeat
  // a key, or put an API key into the file: such entries are not written.
  const toml::table* extra = &config.extra;
  // The extra table is copied only when it actually holds a known name.
  toml::table filtered;
  if (std::any_of(kKnownKeys.begin(), kKnownKeys.end(),
                  [&](std::string_view k) { return config.extra.contains(k); })) {
    filtered = config.extra;
    for (const std::string_view k : kKnownKeys) filtered.erase(k);
    extra = &filtered;
  }
  try {
    // `append_table` may throw, and its message becomes the error text.
    toml_text::append_table(out, *extra);
  } catch (const std::exception& e) {
    return err(std::string(e.what()));
  }
  return out;
}

CoreResult<Config> read_config_file(const fs::path& path) {
  auto text = read_whole_file(path);
  // Both the system's message and the parser's message get the path prefixed.
  if (!text) return err(invalid_config(path, text.error()));
  auto config = parse_config_toml(*text);
  if (!config) return err(invalid_config(path, config.error()));
  return std::move(*config);
}

CoreResult<Config> load_config(const fs::path& path, CredentialStore& credentials) {
  Config config;
  std::error_code ec;
  // The error_code overload does not throw. A file found missing gives the defaults even when `ec`
  // is set.
  const fs::file_status status = fs::status(path, ec);
  if (status.type() != fs::file_type::not_found) {
    // Only a missing file gives the defaults: a file that exists but cannot be queried would
    // otherwise be overwritten, extra keys and all, by the next save.
    if (ec) return err(invalid_config(path, ec.message()));
    auto read = read_config_file(path);
    if (!read) return err(std::move(read).error());
    config = std::move(*read);
  }
  // The stored secret replaces any key read from the file only when an entry exists. An
  // unavailable store counts as having no entry.
  const CredentialRead stored = credentials.read(kApiKeyCredentialEntry);
  if (!stored.status.ok && !stored.status.unavailable)
    return err(invalid_config(path, stored.status.message));
  if (stored.secret) config.riot_api_key = *stored.secret;
  return config;
}

CoreResult<void> save_config(const Config& config, const fs::path& path,
                             CredentialStore& credentials, KeyChange change) {
  // A bare file name has no parent folder, so nothing is created for it.
  if (path.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return err(invalid_config(path, ec.message()));
  }
  // The credential is written before the file. An empty key removes the entry, so clearing the key
  // also clears the store.
  const CredentialStatus stored =
      config.riot_api_key.empty() ? credentials.remove(kApiKeyCredentialEntry)
                                  : credentials.write(kApiKeyCredentialEntry, config.riot_api_key);
  if (!stored.ok) {
    if (!stored.unavailable) return err(invalid_config(path, stored.message));
    // No credential store on this desktop: nothing can be kept there, and nothing was before.
    if (change == KeyChange::Set && !config.riot_api_key.empty())
      return err(CoreError::message(std::string(kNoCredentialStoreText)));
  }
  // This point is reached on success, or when the store is unavailable and no non-empty key is
  // being set.
  auto text = config_toml_text(config);
  if (!text) return err(invalid_config(path, text.error()));
  // The file is replaced only through the atomic write, so a failure leaves the previous file as
  // it was.
  auto written = write_file_atomically_checked(path, *text);
  if (!written) return err(invalid_config(path, written.error()));
  return {};
}

}  // namespace th
