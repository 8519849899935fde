#include "core/update_package/crypto.h"

#include <openssl/err.h>

#include <algorithm>
#include <memory>
#include <new>

namespace th {

bool ed25519_verify(const Ed25519PublicKey& key, std::string_view signature,
                    std::string_view message) {
  if (signature.size() != 64) return false;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()),
      &EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // Ed25519 is one-shot: no digest is named and the whole message goes in one call.
  const bool ok =
      pkey && ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) == 1 &&
      EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                       signature.size(), reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) == 1;
  ERR_clear_error();
  return ok;
}

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
  if (ctx_ == nullptr || EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1) {
    throw std::bad_alloc();
  }
}

Sha256::~Sha256() {
  EVP_MD_CTX_free(ctx_);
}

void Sha256::update(const void* data, size_t size) {
  EVP_DigestUpdate(ctx_, data, size);
}

Sha256Digest Sha256::finish() {
  Sha256Digest digest{};
  unsigned int size = 0;
  EVP_DigestFinal_ex(ctx_, digest.data(), &size);
  return digest;
}

std::string base64_encode(const uint8_t* data, size_t size) {
  std::string out(4 * ((size + 2) / 3), '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::optional<Ed25519PublicKey> decode_public_key(std::string_view base64) {
  // EVP_DecodeBlock skips white space and does not check padding, so the text is checked here
  // first and the decoding is then confirmed by encoding it again.
  if (base64.size() != 44 || base64[43] != '=') return std::nullopt;
  for (size_t i = 0; i < 43; ++i) {
    const char c = base64[i];
    const bool in_alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                             (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (!in_alphabet) return std::nullopt;
  }
  unsigned char decoded[33];  // 44 characters decode to 33 bytes, the last one padding
  if (EVP_DecodeBlock(decoded, reinterpret_cast<const unsigned char*>(base64.data()), 44) != 33) {
    return std::nullopt;
  }
  Ed25519PublicKey key;
  std::copy(decoded, decoded + 32, key.begin());
  if (base64_encode(key.data(), key.size()) != base64) return std::nullopt;
  return key;
}

}  // namespace th
