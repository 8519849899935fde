#include "tests/fakes/tls/test_tls.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace th::fakes {

namespace {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// Every failing step ends certificate creation with an exception naming the step, so no partly
// built PKI is returned.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test PKI: ") + what);
}

Key make_key() {
  Key k(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  check(k != nullptr, "key generation");
  return k;
}

void add_ext(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The issuer and subject set here let the "hash" subject key identifier and the "keyid"
  // authority key identifier be computed from the right certificates.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "extension");
  // X509_add_ext stores its own copy, so the extension is freed right after.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

Cert make_cert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuer_key, long serial,
               bool ca) {
  Cert c(X509_new());
  // The version is zero-based: 2 means X.509 v3, which extensions require.
  X509_set_version(c.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c.get()), serial);
  // Valid from an hour before creation until five years after.
  X509_gmtime_adj(X509_getm_notBefore(c.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c.get()), 3600L * 24 * 365 * 5);
  X509_set_pubkey(c.get(), key);
  X509_NAME* name = X509_get_subject_name(c.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn),
                             -1, -1, 0);
  // A null issuer makes the certificate self-signed: its own name as issuer and, below, its own
  // key for signing.
  X509* signer = issuer ? issuer : c.get();
  X509_set_issuer_name(c.get(), X509_get_subject_name(signer));
  if (ca) {
    add_ext(c.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    add_ext(c.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    add_ext(c.get(), signer, NID_subject_key_identifier, "hash");
  } else {
    add_ext(c.get(), signer, NID_basic_constraints, "CA:FALSE");
    add_ext(c.get(), signer, NID_ext_key_usage, "serverAuth");
    add_ext(c.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    add_ext(c.get(), signer, NID_authority_key_identifier, "keyid");
  }
  check(X509_sign(c.get(), issuer_key ? issuer_key : key, EVP_sha256()) > 0, "signing");
  return c;
}

std::string cert_pem(X509* c) {
  BIO* b = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(b, c);
  char* data = nullptr;
  // The pointer refers into the BIO's buffer, so it is copied into the string before BIO_free.
  const long n = BIO_get_mem_data(b, &data);
  std::string s(data, static_cast<size_t>(n));
  BIO_free(b);
  return s;
}

std::string key_pem(EVP_PKEY* k) {
  BIO* b = BIO_new(BIO_s_mem());
  // Written unencrypted, with no cipher and no passphrase.
  PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long n = BIO_get_mem_data(b, &data);
  std::string s(data, static_cast<size_t>(n));
  BIO_free(b);
  return s;
}

void write_text(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  check(static_cast<bool>(out), "writing a PEM file");
}

TestPki make_pki(const char* root_cn, const char* tag) {
  Key root_key = make_key();
  Cert root = make_cert(root_key.get(), root_cn, nullptr, nullptr, 1, true);
  Key leaf_key = make_key();
  Cert leaf = make_cert(leaf_key.get(), "127.0.0.1", root.get(), root_key.get(), 2, false);
  TestPki pki;
  pki.root_pem = cert_pem(root.get());
  pki.root_key_pem = key_pem(root_key.get());
  pki.server_cert_pem = cert_pem(leaf.get());
  pki.server_key_pem = key_pem(leaf_key.get());
  const auto dir = std::filesystem::temp_directory_path() /
                   ("th-test-pki-" + std::to_string(::getpid()) + "-" + tag);
  std::filesystem::create_directories(dir);
  pki.server_cert_file = (dir / "server.pem").string();
  pki.server_key_file = (dir / "server.key").string();
  write_text(pki.server_cert_file, pki.server_cert_pem);
  write_text(pki.server_key_file, pki.server_key_pem);
  return pki;
}

}  // namespace

const TestPki& test_pki() {
  // Function-local static: built on the first call, thread-safe; if make_pki throws, the next call
  // tries again.
  static const TestPki pki = make_pki("Test Local Root", "main");
  return pki;
}

const TestPki& other_test_pki() {
  static const TestPki pki = make_pki("Unrelated Test Root", "other");
  return pki;
}

}  // namespace th::fakes
