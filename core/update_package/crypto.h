#pragma once
// The cryptography of the self-update, over OpenSSL's EVP interface: Ed25519 verification with a
// raw 32-byte public key, streamed SHA-256 and standard padded Base64.

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace th {

using Ed25519PublicKey = std::array<uint8_t, 32>;
using Sha256Digest = std::array<uint8_t, 32>;

// RFC 8032 verification of `signature` over `message`. A signature that is not exactly 64 bytes
// or a key that is not a valid point fails like a wrong signature.
bool ed25519_verify(const Ed25519PublicKey& key, std::string_view signature,
                    std::string_view message);

// SHA-256 fed piece by piece.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(const void* data, size_t size);
  Sha256Digest finish();

 private:
  EVP_MD_CTX* ctx_;
};

// Standard Base64 (A-Z, a-z, 0-9, "+", "/") with "=" padding.
std::string base64_encode(const uint8_t* data, size_t size);

// The 32 bytes of a key written as 44 characters of standard padded Base64, or none when the
// text is anything else (another length, another alphabet, non-canonical trailing bits).
std::optional<Ed25519PublicKey> decode_public_key(std::string_view base64);

}  // namespace th
