#include "core/league_client/local_https.h"

#include <curl/curl.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "core/util/format.h"

namespace th {

namespace {

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Exchange {
  uint64_t limit = 0;
  std::string body;
  bool over_limit = false;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* x = static_cast<Exchange*>(user);
  const size_t len = size * count;
  if (x->body.size() + len > x->limit) {
    x->over_limit = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  x->body.append(data, len);
  return len;
}

struct EasyFree {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct SlistFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

TransportFailure::Kind kind_of(CURLcode rc, long os_errno) {
  using Kind = TransportFailure::Kind;
  switch (rc) {
    case CURLE_COULDNT_CONNECT:
      return os_errno == ECONNREFUSED ? Kind::ConnectionRefused : Kind::Other;
    case CURLE_OPERATION_TIMEDOUT:
      return Kind::TimedOut;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return Kind::Io;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
      return Kind::Tls;
    default:
      return Kind::Other;
  }
}

// Sets every option of one GET on `h` (a new handle or one reset since its last use) and runs
// it; `error_text` receives libcurl's description of a failure.
Result<LocalReply, TransportFailure> perform_get(CURL* h, char* error_text,
                                                 const LocalHttpsSettings& settings,
                                                 const std::string& url,
                                                 const std::vector<std::string>& headers) {
  std::unique_ptr<curl_slist, SlistFree> header_list;
  for (const std::string& line : headers) {
    curl_slist* next = curl_slist_append(header_list.get(), line.c_str());
    if (!next) return err(TransportFailure{TransportFailure::Kind::Other, "out of memory"});
    header_list.release();
    header_list.reset(next);
  }

  Exchange x;
  x.limit = settings.body_limit;
  error_text[0] = '\0';
  curl_blob root{const_cast<char*>(settings.root_pem.data()), settings.root_pem.size(),
                 CURL_BLOB_COPY};

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.time_limit.count()));
  // Only the given root: no CA file or folder of the system.
  curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &root);
  curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // A direct connection whatever http_proxy, https_proxy or ALL_PROXY say.
  curl_easy_setopt(h, CURLOPT_PROXY, "");
  curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
  // Stops early on an announced Content-Length; the write callback catches the rest.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.body_limit));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &x);
  if (header_list) curl_easy_setopt(h, CURLOPT_HTTPHEADER, header_list.get());

  const CURLcode rc = curl_easy_perform(h);
  // Nothing of this call (header list, body, root) may be reached through the handle later.
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);
  if (rc == CURLE_OK) {
    LocalReply reply;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
    reply.body = std::move(x.body);
    return reply;
  }
  if (x.over_limit || rc == CURLE_FILESIZE_EXCEEDED) {
    return err(TransportFailure{TransportFailure::Kind::Other,
                                fill("reply body over {} bytes", settings.body_limit)});
  }
  long os_errno = 0;
  curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &os_errno);
  std::string description = error_text[0] ? std::string(error_text) : curl_easy_strerror(rc);
  return err(TransportFailure{kind_of(rc, os_errno), std::move(description)});
}

// Idle handles kept per agent: one per thread that asks the client at the same time.
constexpr size_t kIdleHandles = 4;

}  // namespace

Result<LocalReply, TransportFailure> local_https_get(const LocalHttpsSettings& settings,
                                                     const std::string& url,
                                                     const std::vector<std::string>& headers) {
  init_curl_once();
  std::unique_ptr<CURL, EasyFree> handle(curl_easy_init());
  if (!handle) return err(TransportFailure{TransportFailure::Kind::Other, "libcurl unavailable"});
  char error_text[CURL_ERROR_SIZE] = {0};
  return perform_get(handle.get(), error_text, settings, url, headers);
}

// A transfer handle with its connection cache and the buffer of its error texts.
struct LocalHttpsAgent::Handle {
  CURL* curl = nullptr;
  char error_text[CURL_ERROR_SIZE] = {0};
};

void LocalHttpsAgent::HandleFree::operator()(Handle* h) const {
  if (h->curl) curl_easy_cleanup(h->curl);  // closes its connection
  delete h;
}

LocalHttpsAgent::LocalHttpsAgent(LocalHttpsSettings settings) : settings_(std::move(settings)) {
  init_curl_once();
}

LocalHttpsAgent::~LocalHttpsAgent() = default;

Result<LocalReply, TransportFailure> LocalHttpsAgent::get(
    const std::string& peer, const std::string& url,
    const std::vector<std::string>& headers) const {
  HandlePtr handle;
  std::vector<HandlePtr> stale;  // closed once the lock is released
  {
    std::lock_guard lock(mutex_);
    if (peer_ != peer) {
      stale.swap(idle_);  // the client restarted: its old connections lead nowhere
      peer_ = peer;
    }
    if (!idle_.empty()) {
      handle = std::move(idle_.back());
      idle_.pop_back();
    }
  }
  stale.clear();
  if (!handle) {
    handle.reset(new Handle);
    handle->curl = curl_easy_init();
    if (!handle->curl) {
      return err(TransportFailure{TransportFailure::Kind::Other, "libcurl unavailable"});
    }
  }

  auto reply = perform_get(handle->curl, handle->error_text, settings_, url, headers);
  // Options go back to their defaults; the open connection stays in the handle's cache.
  curl_easy_reset(handle->curl);
  // After a failure the connection may be broken midway: the handle goes with it.
  if (reply.ok()) {
    std::lock_guard lock(mutex_);
    if (peer_ == peer && idle_.size() < kIdleHandles) idle_.push_back(std::move(handle));
  }
  return reply;
}

ClientError client_error_message(const TransportFailure& failure) {
  switch (failure.kind) {
    case TransportFailure::Kind::Io:
      return ClientError::message(
          fill("Échange avec le client interrompu : {}", failure.description));
    case TransportFailure::Kind::TimedOut:
      return ClientError::message(fill("Le client ne répond pas : {}", failure.description));
    case TransportFailure::Kind::Tls:
      return ClientError::message(
          fill("Connexion TLS au client refusée : {}", failure.description));
    case TransportFailure::Kind::ConnectionRefused:
    case TransportFailure::Kind::Other:
      break;
  }
  return ClientError::no_client();
}

}  // namespace th
