// Outside bytes through the readers of the release check (the release server's documents): the
// manifest through the verification path (signed here with a key made at start, so the reader and
// the identity checks run past the signature), the whole folder verification, and the release list
// with the choice of a release. The first byte picks the path.
//
// What it asserts, and why each must hold:
// - A manifest that verifies names the channel and version asked for and the package file of
//   that version: an update installs only what was asked for. A refusal is an update refusal, and
//   only a bad signature gives "signature invalide".
// - The same bytes under a damaged signature never verify, and refuse as "signature invalide".
// - A folder verification refuses as an update refusal, and refuses every manifest beyond the
//   manifest size limit.
// - A release list refused is an update refusal; a release chosen from a list is one of its
//   entries, of a version newer than the running one that the channel takes, without '/' (it
//   becomes a file name).

#include <openssl/evp.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/update_package/releases.h"
#include "core/update_package/verify.h"

namespace {

struct Signer {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  th::Ed25519PublicKey public_key{};
  std::filesystem::path folder;

  Signer() {
    size_t size = public_key.size();
    if (key == nullptr || EVP_PKEY_get_raw_public_key(key, public_key.data(), &size) != 1) {
      std::abort();
    }
    // Memory-backed when the system has it: the folder path writes three files per input.
    const bool shm = std::filesystem::is_directory("/dev/shm");
    std::string name = std::string(shm ? "/dev/shm" : "/tmp") + "/fuzz-update-manifest-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) std::abort();
    folder = name;
  }
  ~Signer() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    EVP_PKEY_free(key);
  }

  std::string sign(std::string_view message) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::string signature(64, '\0');
    size_t size = signature.size();
    if (EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key) != 1 ||
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1) {
      std::abort();
    }
    EVP_MD_CTX_free(ctx);
    return signature;
  }
};

const Signer& signer() {
  static const Signer s;
  return s;
}

void put(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const Signer& s = signer();
  const std::string_view channel = (data[0] & 0x10) != 0 ? "stable" : "beta";
  const std::string_view version = (data[0] & 0x10) != 0 ? "1.2.0" : "1.1.0-beta.4";

  switch (data[0] % 3) {
    case 0: {
      const std::string signature = s.sign(input);
      auto manifest = th::verify_signed_manifest(input, signature, s.public_key, channel, version);
      if (manifest.ok()) {
        check(manifest->channel == channel && manifest->version == version);
        check(manifest->package == th::package_file_name(version, channel));
      } else {
        check(manifest.error().kind == th::CoreError::Kind::UpdateRefused);
        check(manifest.error().text != "signature invalide");
      }
      // The same bytes under a damaged signature never pass.
      std::string damaged = signature;
      damaged[input.size() % 64] = static_cast<char>(damaged[input.size() % 64] ^ 0x01);
      auto refused = th::verify_signed_manifest(input, damaged, s.public_key, channel, version);
      check(!refused.ok() && refused.error().text == "signature invalide");
      break;
    }
    case 1: {
      // The whole folder: the input is the manifest, the package is a fixed text.
      put(s.folder / th::manifest_file_name(channel), input);
      put(s.folder / th::signature_file_name(channel), s.sign(input));
      put(s.folder / th::package_file_name(version, channel), "package");
      auto commit = th::verify_package(s.folder, s.public_key, channel, version);
      if (!commit.ok()) check(commit.error().kind == th::CoreError::Kind::UpdateRefused);
      if (input.size() > th::kManifestLimit) check(!commit.ok());
      break;
    }
    case 2: {
      auto releases = th::models::parse_releases(input);
      if (!releases.ok()) {
        check(th::release_list_error(releases.error()).kind == th::CoreError::Kind::UpdateRefused);
        break;
      }
      const auto running = *th::parse_package_version("1.1.0-beta.3");
      for (std::string_view ch : {"stable", "beta"}) {
        const auto chosen = th::choose_release(*releases, ch, running);
        if (!chosen) continue;
        check(chosen->index < releases->size());
        const auto v = th::parse_package_version(chosen->version);
        check(v.has_value() && *v > running && th::version_qualifies_for(*v, ch));
        check(chosen->version.find('/') == std::string::npos);
      }
      break;
    }
  }
  return 0;
}
