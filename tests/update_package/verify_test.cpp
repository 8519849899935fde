/*
 * Tests verify_package, which checks a release folder's manifest, signature and package against a
 * public key, channel and version, and returns the commit or an UpdateRefused reason. Releases
 * come from signed_release with one shared key; a case may edit manifest fields before signing or
 * change the written files afterwards. The expected reasons show the order of the checks: each
 * file's size and type, then the signature over the raw manifest bytes, then JSON parsing, then
 * identity, and last the package digest. Helpers at the end cover read_capped_file and the storage
 * error text.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sys/stat.h>

#include <functional>

#include "core/update_package/releases.h"
#include "core/update_package/verify.h"
#include "tests/fakes/releases/fake_releases.h"
#include "tests/update_package/temp_folder.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using fakes::ManifestFields;
using fakes::ReleaseFiles;
using fakes::signed_release;
using fakes::TestSigningKey;
using testing::TempFolder;
using testing::write_text;

// One key, made on first use and shared by every test, so each release and each check agree on the
// signer.
const TestSigningKey& maker_key() {
  static const TestSigningKey key;
  return key;
}

constexpr const char* kPackageBytes = "PK\x03\x04 a package of the test";

// Replaces `path` by a FIFO that nobody writes to.
void make_fifo(const fs::path& path) {
  fs::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

// Counts bits from the low bit of byte 0: bit 200 is byte 25 with mask 1.
std::string flip_bit(std::string bytes, size_t bit) {
  bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ (1 << (bit % 8)));
  return bytes;
}

// A manifest whose bytes are exactly `size`, padded by one extra member.
ReleaseFiles release_with_manifest_size(size_t size) {
  auto files = signed_release(maker_key(), "stable", "1.2.0", kPackageBytes);
  // base is the unpadded manifest plus the text that an empty pad member adds; the pad then gets
  // size - base 'x' characters, so a 300-byte manifest aimed at 4096 gets 3787 of them. size must
  // be at least base.
  const size_t base = files.manifest.size() + std::string(",\"pad\":\"\"").size();
  return signed_release(maker_key(), "stable", "1.2.0", kPackageBytes, [&](ManifestFields& f) {
    f.extra_members = "\"pad\":\"" + std::string(size - base, 'x') + "\"";
  });
}

TEST(VerifyPackageTest, AcceptsASignedReleaseAndGivesItsCommit) {
  struct Case {
    const char* name;
    const char* channel;
    const char* version;
    std::function<void(ManifestFields&)> edit;
    std::string commit;
  };
  const Case cases[] = {
      {"stable", "stable", "1.2.0", {}, "0123456789abcdef0123456789abcdef01234567"},
      {"beta", "beta", "1.1.0-beta.4", {}, "0123456789abcdef0123456789abcdef01234567"},
      {"extra members and any commit form", "stable", "1.2.0",
       [](ManifestFields& f) {
         // The commit is returned exactly as written, spaces and non-ASCII bytes included.
         f.commit = " v1.2.0 \xc3\xa9 ";
         // Unknown members, nested objects and arrays among them, do not cause a refusal.
         f.extra_members = "\"date\":\"2026-01-01\",\"size\":12,\"notes\":{\"a\":[1,null]}";
       },
       " v1.2.0 \xc3\xa9 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    write_release_files(folder.path().string(),
                        signed_release(maker_key(), c.channel, c.version, kPackageBytes, c.edit));
    auto commit = verify_package(folder.path(), maker_key().public_key(), c.channel, c.version);
    ASSERT_TRUE(commit.ok()) << core_error_message(commit.error());
    EXPECT_EQ(*commit, c.commit);
  }
}

TEST(VerifyPackageTest, HashesAPackageLargerThanOneRead) {
  TempFolder folder;
  // Three full buffers of kHashBufferSize plus 17 bytes, so the last byte is reached only after
  // several reads.
  std::string package(3 * kHashBufferSize + 17, '\0');
  // Byte i is (i*131+7) modulo 256, which gives 7, 138, 13 and so on, so the content varies along
  // the package.
  for (size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 131 + 7);
  write_release_files(folder.path().string(),
                      signed_release(maker_key(), "stable", "1.2.0", package));
  EXPECT_TRUE(verify_package(folder.path(), maker_key().public_key(), "stable", "1.2.0").ok());
  // One byte changed in the last read.
  package.back() = static_cast<char>(package.back() ^ 1);
  // Only the package is rewritten; the manifest and signature are unchanged, so only the digest
  // check can fail.
  write_text(folder / "Tallyhorn-1.2.0-stable-full.nupkg", package);
  auto refused = verify_package(folder.path(), maker_key().public_key(), "stable", "1.2.0");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text, "condensat du paquet différent");
}

TEST(VerifyPackageTest, RefusesEveryTamperedRelease) {
  const std::string package_name = "Tallyhorn-1.2.0-stable-full.nupkg";
  struct Case {
    const char* name;
    // Builds the release files; `folder` may then be changed further by `after`.
    std::function<ReleaseFiles()> files;
    std::function<void(const fs::path& folder, const ReleaseFiles&)> after;
    std::string reason;
  };
  // Makes a builder for a stable 1.2.0 release with one manifest field changed before signing, so
  // the signature holds and a later check must refuse.
  auto edited = [](std::function<void(ManifestFields&)> edit) {
    return [edit] { return signed_release(maker_key(), "stable", "1.2.0", kPackageBytes, edit); };
  };
  auto valid = edited({});
  auto write = [](const fs::path& folder, std::string_view name, std::string bytes) {
    write_text(folder / name, bytes);
  };
  const Case cases[] = {
      {"flipped signature bit", valid,
       [&](const fs::path& d, const ReleaseFiles& f) {
         write(d, f.signature_name, flip_bit(f.signature, 200));
       },
       "signature invalide"},
      {"short signature", valid,
       [&](const fs::path& d, const ReleaseFiles& f) {
         // 63 bytes, one under the length that the size case below refuses when it is exceeded.
         write(d, f.signature_name, f.signature.substr(0, 63));
       },
       "signature invalide"},
      {"empty signature", valid,
       [&](const fs::path& d, const ReleaseFiles& f) { write(d, f.signature_name, ""); },
       "signature invalide"},
      {"signature over 64 bytes", valid,
       [&](const fs::path& d, const ReleaseFiles& f) {
         // 65 bytes: refused for size before the signature is checked.
         write(d, f.signature_name, f.signature + "\n");
       },
       "release-stable.sig trop volumineux"},
      {"manifest changed after signing, still valid JSON", valid,
       [&](const fs::path& d, const ReleaseFiles& f) {
         std::string m = f.manifest;
         // Turns the first hex digit 0 of the commit into f; the JSON stays valid but no longer
         // matches the signed bytes.
         m.replace(m.find("0123456789abcdef"), 1, "f");
         write(d, f.manifest_name, m);
       },
       "signature invalide"},
      {"signed by another key",
       [] {
         TestSigningKey other;
         return signed_release(other, "stable", "1.2.0", kPackageBytes);
       },
       {},
       "signature invalide"},
      {"signature checked before the JSON is read",
       [] {
         auto f = signed_release(maker_key(), "stable", "1.2.0", kPackageBytes);
         // The signature covers the original bytes, so the refusal is about the signature and not
         // a parse error.
         f.manifest = "not json";
         return f;
       },
       {},
       "signature invalide"},
      {"another application",
       edited([](ManifestFields& f) { f.app = "tallyhorn"; }),
       {},
       "identité inattendue"},
      {"another target",
       edited([](ManifestFields& f) { f.target = "linux-x64"; }),
       {},
       "identité inattendue"},
      {"another channel",
       edited([](ManifestFields& f) { f.channel = "beta"; }),
       {},
       "identité inattendue"},
      {"another version",
       edited([](ManifestFields& f) { f.version = "1.2.1"; }),
       {},
       "identité inattendue"},
      {"version with trailing space",
       edited([](ManifestFields& f) { f.version = "1.2.0 "; }),
       {},
       "identité inattendue"},
      {"another package name",
       edited([](ManifestFields& f) { f.package = "Tallyhorn-1.2.0-beta-full.nupkg"; }),
       {},
       "identité inattendue"},
      {"identity checked before the package is opened",
       edited([](ManifestFields& f) { f.app = "Other"; }),
       [&](const fs::path& d, const ReleaseFiles&) { fs::remove(d / package_name); },
       "identité inattendue"},
      {"package differs from its digest", valid,
       [&](const fs::path& d, const ReleaseFiles&) {
         write(d, package_name, std::string(kPackageBytes) + "!");
       },
       "condensat du paquet différent"},
      {"digest in hexadecimal",
       edited([](ManifestFields& f) {
         f.sha256.clear();
         Sha256 sha;
         sha.update(kPackageBytes, std::char_traits<char>::length(kPackageBytes));
         // The correct digest written in lower-case hex is still refused: only the form
         // signed_release produces matches.
         for (uint8_t b : sha.finish()) f.sha256 += fmt::format("{:02x}", b);
       }),
       {},
       "condensat du paquet différent"},
      {"digest without padding",
       edited([](ManifestFields& f) { f.sha256.pop_back(); }),
       {},
       "condensat du paquet différent"},
      {"manifest without commit",
       [] {
         auto f = signed_release(maker_key(), "stable", "1.2.0", kPackageBytes);
         std::string m = f.manifest;
         const auto at = m.find(",\"commit\"");
         // Erases from the commit member up to the package member, then re-signs, so parsing is
         // the only check that fails.
         m.erase(at, m.find(",\"package\"") - at);
         f.manifest = m;
         f.signature = maker_key().sign(m);
         return f;
       },
       {},
       "manifeste illisible (missing field `commit` at line 1 column "},
      {"manifest version as a number",
       [] {
         auto f = signed_release(maker_key(), "stable", "1.2.0", kPackageBytes);
         std::string m = f.manifest;
         // Replaces the first quoted "1.2.0", 7 characters with the quotes, by the number 120, and
         // re-signs.
         m.replace(m.find("\"1.2.0\""), 7, "120");
         f.manifest = m;
         f.signature = maker_key().sign(m);
         return f;
       },
       {},
       "manifeste illisible (invalid type: integer `120`, expected a string at line 1 "},
      {"manifest over 4096 bytes",
       [] { return release_with_manifest_size(4097); },
       {},
       "release-stable.json trop volumineux"},
      {"missing manifest", valid,
       [](const fs::path& d, const ReleaseFiles& f) { fs::remove(d / f.manifest_name); },
       "release-stable.json illisible (No such file or directory)"},
      {"missing signature", valid,
       [](const fs::path& d, const ReleaseFiles& f) { fs::remove(d / f.signature_name); },
       "release-stable.sig illisible (No such file or directory)"},
      {"missing package", valid,
       [&](const fs::path& d, const ReleaseFiles&) { fs::remove(d / package_name); },
       package_name + " illisible (No such file or directory)"},
      {"package is a folder", valid,
       [&](const fs::path& d, const ReleaseFiles&) {
         fs::remove(d / package_name);
         fs::create_directory(d / package_name);
       },
       package_name + " illisible (Is a directory)"},
      // Special files are refused at once: a FIFO is never waited on, a device never read.
      {"manifest is a FIFO", valid,
       [](const fs::path& d, const ReleaseFiles& f) { make_fifo(d / f.manifest_name); },
       "release-stable.json illisible (Invalid argument)"},
      {"signature is a FIFO", valid,
       [](const fs::path& d, const ReleaseFiles& f) { make_fifo(d / f.signature_name); },
       "release-stable.sig illisible (Invalid argument)"},
      {"package is a FIFO", valid,
       [&](const fs::path& d, const ReleaseFiles&) { make_fifo(d / package_name); },
       package_name + " illisible (Invalid argument)"},
      {"package linked to an endless device", valid,
       [&](const fs::path& d, const ReleaseFiles&) {
         fs::remove(d / package_name);
         // The link leads to an endless device; the expected reason shows it is refused without
         // being read.
         fs::create_symlink("/dev/zero", d / package_name);
       },
       package_name + " illisible (Invalid argument)"},
      {"package past the download limit", valid,
       [&](const fs::path& d, const ReleaseFiles&) {
         // Sparse: it costs no disk, only its reading.
         fs::resize_file(d / package_name, kPackageLimit + 1);
       },
       package_name + " trop volumineux"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const ReleaseFiles files = c.files();
    write_release_files(folder.path().string(), files);
    // after runs on the written folder, so it can delete, replace or resize files that the builder
    // produced.
    if (c.after) c.after(folder.path(), files);
    auto refused = verify_package(folder.path(), maker_key().public_key(), "stable", "1.2.0");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, CoreError::Kind::UpdateRefused);
    // Every refusal must be UpdateRefused and start with the expected reason.
    EXPECT_EQ(refused.error().text.substr(0, c.reason.size()), c.reason) << refused.error().text;
    // A reason ending in a space is the start of a parser message that continues with a column;
    // any other reason must match whole.
    if (c.reason.back() != ' ') {
      EXPECT_EQ(refused.error().text, c.reason);
    }
  }
}

TEST(VerifyPackageTest, ManifestSizeLimitIsInclusive) {
  TempFolder folder;
  const auto files = release_with_manifest_size(4096);
  // Exactly 4096 bytes is accepted, while 4097 is refused above, so the limit is inclusive.
  ASSERT_EQ(files.manifest.size(), 4096u);
  write_release_files(folder.path().string(), files);
  EXPECT_TRUE(verify_package(folder.path(), maker_key().public_key(), "stable", "1.2.0").ok());
}

TEST(VerifyPackageTest, RefusalDisplayText) {
  TempFolder folder;
  // In an empty folder the manifest is the first file reported missing; the display text adds a
  // fixed prefix and a final period.
  auto refused = verify_package(folder.path(), maker_key().public_key(), "beta", "1.1.0-beta.4");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core_error_message(refused.error()),
            "Mise à jour refusée : release-beta.json illisible (No such file or directory).");
}

TEST(ReadCappedFileTest, ReadsUpToTheLimit) {
  TempFolder folder;
  write_text(folder / "f", "12345");
  // A file exactly at the limit is read; one byte over is refused with the file's name in the
  // reason.
  EXPECT_EQ(*read_capped_file(folder.path(), "f", 5), "12345");
  EXPECT_EQ(*read_capped_file(folder.path(), "f", 100), "12345");
  auto big = read_capped_file(folder.path(), "f", 4);
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.error(), CoreError::update_refused("f trop volumineux"));
  write_text(folder / "empty", "");
  // An empty file with a limit of 0 reads as empty text.
  EXPECT_EQ(*read_capped_file(folder.path(), "empty", 0), "");
}

TEST(StorageErrorTest, CarriesTheSystemText) {
  const CoreError e = storage_error_from_io(std::make_error_code(std::errc::permission_denied));
  EXPECT_EQ(e.kind, CoreError::Kind::Storage);
  EXPECT_EQ(core_error_message(e), "Erreur de stockage : Permission denied");
}

}  // namespace
}  // namespace th
