/*
 * Implements UpdateHttpClient over libcurl's easy interface. Each `get` builds a fresh handle and
 * sets https-only, redirect, TLS and time-out options from the settings, plus the optional root
 * and connect-to entries. It then runs the transfer. Body pieces reach the caller's sink through
 * `on_write`, which looks up the current response code on the handle for each piece.
 */
#include <curl/curl.h>

#include <mutex>

#include "core/update_package/http.h"

namespace th {

namespace {

// Passed to libcurl as write data, so the callback can reach both the handle and the sink.
struct Transfer {
  CURL* handle;
  const HttpBodySink* sink;
};

size_t on_write(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  long status = 0;
  // Read for each piece, so the sink sees the status of the response whose body is arriving.
  curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
  const size_t n = size * count;
  try {
    // Returning a count other than `n` makes libcurl abort the transfer with a write error, which
    // `get` then reports.
    if (!(*transfer->sink)(status, std::string_view(data, n))) return 0;
  } catch (...) {
    return 0;  // a failing sink stops the transfer like a refusal
  }
  return n;
}

class CurlUpdateClient final : public UpdateHttpClient {
 public:
  explicit CurlUpdateClient(UpdateHttpSettings settings) : settings_(std::move(settings)) {
    static std::once_flag once;
    // curl_global_init is not thread-safe, so it runs once per process, when the first client is
    // built.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  }

  Result<long, std::string> get(const std::string& url, const HttpBodySink& sink) override {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(),
                                                               &curl_easy_cleanup);
    if (!handle) return err(std::string("curl_easy_init failed"));
    CURL* h = handle.get();
    char error_text[CURL_ERROR_SIZE] = {};
    Transfer transfer{h, &sink};
    // Whole seconds, at least 1. For example, 30000 ms gives 30, while 500 ms would give 0, which
    // libcurl reads as no low-speed check.
    const long timeout_s = static_cast<long>(std::max<long long>(
        1, std::chrono::duration_cast<std::chrono::seconds>(settings_.timeout).count()));

    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
    // Stops libcurl from using signals for its time-outs, which could disturb other threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, settings_.user_agent.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, settings_.max_redirects);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.timeout.count()));
    // Together with LOW_SPEED_TIME, a transfer slower than 1 byte per second for `timeout_s`
    // seconds is broken off.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, timeout_s);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_write);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_blob blob{};
    if (!settings_.root_pem.empty()) {
      // CURL_BLOB_COPY makes libcurl keep its own copy of the PEM text.
      blob = curl_blob{const_cast<char*>(settings_.root_pem.data()), settings_.root_pem.size(),
                       CURL_BLOB_COPY};
      curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
      // Clearing the CA path leaves the blob as the only source of trusted roots.
      curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    }

    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> connect_to(nullptr,
                                                                           &curl_slist_free_all);
    for (const std::string& entry : settings_.connect_to) {
      curl_slist* longer = curl_slist_append(connect_to.get(), entry.c_str());
      if (longer == nullptr) return err(std::string("curl_slist_append failed"));
      (void)connect_to.release();
      // curl_slist_append returns the list head, which is the same pointer after the first entry.
      // Releasing first keeps `reset` from freeing the very list it is given.
      connect_to.reset(longer);
    }
    if (connect_to) {
      curl_easy_setopt(h, CURLOPT_CONNECT_TO, connect_to.get());
      // An empty proxy string turns proxies off, including those set in the environment.
      curl_easy_setopt(h, CURLOPT_PROXY, "");
    }

    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
      // The error buffer holds libcurl's detailed message when it was filled; otherwise the code's
      // generic text is used.
      return err(std::string(error_text[0] != '\0' ? error_text : curl_easy_strerror(code)));
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    return status;
  }

 private:
  UpdateHttpSettings settings_;
};

}  // namespace

std::unique_ptr<UpdateHttpClient> new_update_http_client(UpdateHttpSettings settings) {
  return std::make_unique<CurlUpdateClient>(std::move(settings));
}

}  // namespace th
