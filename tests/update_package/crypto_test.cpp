/*
 * Tests the update package's crypto helpers: Ed25519 verification against a fixed key and
 * signature and against alterations of a fresh signature, a SHA-256 digest fed in uneven pieces,
 * padded base64 encoding, and a public key decoder that accepts only canonical padded text of 32
 * bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/update_package/crypto.h"
#include "tests/fakes/releases/fake_releases.h"

namespace th {
namespace {

// Reads the text two hex digits at a time; a trailing odd digit is ignored, and std::stoi throws
// on a pair that is not hex.
std::string from_hex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Copies the bytes into a zeroed key; the input is expected to be no longer than the key.
Ed25519PublicKey key_of(std::string_view bytes) {
  Ed25519PublicKey key{};
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return key;
}

TEST(Ed25519Test, Rfc8032FirstVector) {
  const auto key =
      key_of(from_hex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a"));
  const std::string sig = from_hex(
      "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e3970"
      "1cf9b46bd25bf5f0595bbe24655141438e7a100b");
  // The same signature over any other message, here "x", must fail.
  EXPECT_TRUE(ed25519_verify(key, sig, ""));
  EXPECT_FALSE(ed25519_verify(key, sig, "x"));
}

TEST(Ed25519Test, RefusesEveryAlteration) {
  fakes::TestSigningKey signer;
  const std::string message = "{\"app\":\"Tallyhorn\"}";
  const std::string sig = signer.sign(message);
  ASSERT_TRUE(ed25519_verify(signer.public_key(), sig, message));

  // A stride of 37 makes bit % 8 run through 0, 5, 2, 7, 4, 1, 6, 3, so the flips reach every bit
  // position of a byte across different bytes.
  for (size_t bit = 0; bit < sig.size() * 8; bit += 37) {
    std::string flipped = sig;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    EXPECT_FALSE(ed25519_verify(signer.public_key(), flipped, message)) << "bit " << bit;
  }
  EXPECT_FALSE(ed25519_verify(signer.public_key(), sig.substr(0, 63), message));
  EXPECT_FALSE(ed25519_verify(signer.public_key(), sig + "x", message));
  EXPECT_FALSE(ed25519_verify(signer.public_key(), "", message));
  EXPECT_FALSE(ed25519_verify(signer.public_key(), sig, message + " "));
  fakes::TestSigningKey other;
  EXPECT_FALSE(ed25519_verify(other.public_key(), sig, message));
  // Not a point of the curve: y = 2 has no x on edwards25519.
  Ed25519PublicKey invalid{};
  invalid[0] = 2;
  EXPECT_FALSE(ed25519_verify(invalid, sig, message));
}

TEST(Sha256Test, StreamedDigestMatchesKnownValues) {
  struct Case {
    std::string input;
    const char* base64;
  };
  const Case cases[] = {
      {"", "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="},
      {"abc", "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="},
      {std::string(1000000, 'a'), "zcduXJkU+5KBocfihNc+Z/GAmkiklyAOBG05zMcRLNA="},
  };
  for (const auto& c : cases) {
    // Fed in uneven pieces: the digest must not depend on how the input is cut.
    Sha256 sha;
    // Piece sizes grow as 1, 4, 13, 40, 121 and so on, the last piece taking what is left, so
    // block boundaries fall inside pieces and between them.
    size_t at = 0, piece = 1;
    while (at < c.input.size()) {
      const size_t n = std::min(piece, c.input.size() - at);
      sha.update(c.input.data() + at, n);
      at += n;
      piece = piece * 3 + 1;
    }
    const auto digest = sha.finish();
    EXPECT_EQ(base64_encode(digest.data(), digest.size()), c.base64);
  }
}

TEST(Base64Test, EncodesWithPadding) {
  const auto enc = [](std::string_view s) {
    return base64_encode(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  EXPECT_EQ(enc(""), "");
  EXPECT_EQ(enc("f"), "Zg==");
  EXPECT_EQ(enc("fo"), "Zm8=");
  EXPECT_EQ(enc("foo"), "Zm9v");
  EXPECT_EQ(enc("\xfb\xff"), "+/8=");
}

TEST(PublicKeyTextTest, DecodesOnlyCanonicalPaddedBase64Of32Bytes) {
  fakes::TestSigningKey signer;
  const std::string text = signer.public_key_base64();
  ASSERT_EQ(text.size(), 44u);
  auto key = decode_public_key(text);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(*key, signer.public_key());

  // The last symbol carries 4 bits of the key and 2 unused bits, which must be zero.
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string non_canonical = text;
  // OR-ing the symbol's index with 1 sets the lower of those unused bits, which a canonical
  // encoding leaves at zero.
  non_canonical[42] = kAlphabet[kAlphabet.find(text[42]) | 1];
  const std::string refused[] = {
      "",
      text.substr(0, 43),
      text + "=",
      text.substr(0, 43) + "A",  // no padding
      " " + text.substr(1),
      text.substr(0, 10) + "-" + text.substr(11),  // URL-safe alphabet
      text.substr(0, 10) + "\n" + text.substr(11),
      std::string(44, '='),
      non_canonical,
  };
  for (const auto& t : refused) EXPECT_FALSE(decode_public_key(t).has_value()) << t;
}

}  // namespace
}  // namespace th
