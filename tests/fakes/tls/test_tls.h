#pragma once
// Test certificates made at test time: a root CA and a server certificate for 127.0.0.1 and
// localhost signed by it, all as PEM text. Fake servers serve the leaf; the code under test is
// given the root as its only trusted certificate.

#include <string>

namespace th::fakes {

struct TestPki {
  std::string root_pem;         // the trusted root
  std::string root_key_pem;     // its private key
  std::string server_cert_pem;  // leaf for IP:127.0.0.1 and DNS:localhost
  std::string server_key_pem;
  std::string server_cert_file;  // the same leaf and key written to files (for servers that
  std::string server_key_file;   // only take paths), in a temporary folder of the process
};

// One PKI per process, made on first use (thread-safe).
const TestPki& test_pki();

// A second, unrelated root (for "wrong certificate" tests).
const TestPki& other_test_pki();

}  // namespace th::fakes
