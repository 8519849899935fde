/*
 * Checks that the leaf from test_pki() verifies over HTTPS against its own root and fails
 * verification against the unrelated root from other_test_pki().
 */
#include "tests/fakes/tls/test_tls.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

namespace th::fakes {
namespace {

// Fetches https://127.0.0.1:port/ trusting only `root_pem`; returns curl's code.
CURLcode fetch(int port, const std::string& root_pem, long* status) {
  CURL* h = curl_easy_init();
  const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/";
  // CURL_BLOB_COPY makes curl keep its own copy of the PEM, and clearing CAPATH leaves that root
  // as the only trust anchor.
  curl_blob blob{const_cast<char*>(root_pem.data()), root_pem.size(), CURL_BLOB_COPY};
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
  curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
  // An empty proxy stops proxy environment variables from routing the request elsewhere.
  curl_easy_setopt(h, CURLOPT_PROXY, "");
  curl_easy_setopt(
      h, CURLOPT_WRITEFUNCTION, +[](char*, size_t s, size_t n, void*) { return s * n; });
  const CURLcode rc = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, status);
  curl_easy_cleanup(h);
  return rc;
}

TEST(TestPkiTest, LeafVerifiesAgainstItsRootOnly) {
  const TestPki& pki = test_pki();
  httplib::SSLServer server(pki.server_cert_file.c_str(), pki.server_key_file.c_str());
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread t([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  long status = 0;
  EXPECT_EQ(fetch(port, pki.root_pem, &status), CURLE_OK);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(fetch(port, other_test_pki().root_pem, &status), CURLE_PEER_FAILED_VERIFICATION);
  server.stop();
  t.join();
}

}  // namespace
}  // namespace th::fakes
