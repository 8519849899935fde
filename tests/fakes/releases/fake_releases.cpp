#include "tests/fakes/releases/fake_releases.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "tests/fakes/tls/test_tls.h"

namespace th::fakes {

// ---- signing key ----

struct TestSigningKey::Impl {
  // Owned by this object and released in the destructor.
  EVP_PKEY* key = nullptr;
};

TestSigningKey::TestSigningKey() : impl_(std::make_unique<Impl>()) {
  impl_->key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  if (impl_->key == nullptr) throw std::runtime_error("Ed25519 key generation failed");
  // `size` starts as the capacity of `public_key_` and OpenSSL overwrites it with the length
  // written; any length other than 32 bytes is rejected.
  size_t size = public_key_.size();
  if (EVP_PKEY_get_raw_public_key(impl_->key, public_key_.data(), &size) != 1 || size != 32) {
    throw std::runtime_error("Ed25519 public key export failed");
  }
}

TestSigningKey::~TestSigningKey() {
  EVP_PKEY_free(impl_->key);
}

// Uses one-shot `EVP_DigestSign` with no digest, as Ed25519 requires, over the exact message
// bytes; the context is freed before the result is checked, so a failure throws without leaking
// it.
std::string TestSigningKey::sign(std::string_view message) const {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  std::string signature(64, '\0');
  size_t size = signature.size();
  const bool ok =
      ctx != nullptr && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, impl_->key) == 1 &&
      EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  EVP_MD_CTX_free(ctx);
  if (!ok || size != 64) throw std::runtime_error("Ed25519 signing failed");
  return signature;
}

std::string TestSigningKey::public_key_base64() const {
  return base64_encode(public_key_.data(), public_key_.size());
}

// ---- release files ----

std::string manifest_json(const ManifestFields& f) {
  // Each value goes through the JSON library so quotes and control characters are escaped; the
  // members are always written in this fixed order.
  auto q = [](const std::string& s) { return nlohmann::json(s).dump(); };
  std::string out = "{\"app\":" + q(f.app) + ",\"target\":" + q(f.target) +
                    ",\"channel\":" + q(f.channel) + ",\"version\":" + q(f.version) +
                    ",\"commit\":" + q(f.commit) + ",\"package\":" + q(f.package) +
                    ",\"sha256\":" + q(f.sha256);
  // `extra_members` is pasted raw after `sha256`, so it must be member text without a leading
  // comma, e.g. `"x":1` gives `..."sha256":"...","x":1}`.
  if (!f.extra_members.empty()) out += "," + f.extra_members;
  return out + "}";
}

std::string sha256_base64(std::string_view bytes) {
  Sha256 sha;
  sha.update(bytes.data(), bytes.size());
  const auto digest = sha.finish();
  return base64_encode(digest.data(), digest.size());
}

// Example: channel "stable" gives the names release-stable.json and release-stable.sig, and the
// package name joins the version and the channel before "-full.nupkg".
ReleaseFiles signed_release(const TestSigningKey& key, std::string_view channel,
                            std::string_view version, std::string package,
                            const std::function<void(ManifestFields&)>& edit) {
  ReleaseFiles files;
  files.manifest_name = "release-" + std::string(channel) + ".json";
  files.signature_name = "release-" + std::string(channel) + ".sig";
  files.package_name =
      "Tallyhorn-" + std::string(version) + "-" + std::string(channel) + "-full.nupkg";
  files.fields.channel = channel;
  files.fields.version = version;
  files.fields.package = files.package_name;
  // The hash is taken from the package bytes here, before `package` is moved into `files` further
  // down.
  files.fields.sha256 = sha256_base64(package);
  // The edit runs after the defaults and before serializing and signing, so a test can plant a
  // wrong hash or extra members and still get a signature that matches the edited manifest.
  if (edit) edit(files.fields);
  files.manifest = manifest_json(files.fields);
  files.signature = key.sign(files.manifest);
  files.package = std::move(package);
  return files;
}

void write_release_files(const std::string& folder, const ReleaseFiles& files) {
  // Missing parent folders are created, and existing files are truncated and rewritten in binary
  // mode.
  std::filesystem::create_directories(folder);
  auto put = [&](const std::string& name, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Any failed open or write throws with the file's name.
    if (!out) throw std::runtime_error("cannot write " + name);
  };
  put(files.manifest_name, files.manifest);
  put(files.signature_name, files.signature);
  put(files.package_name, files.package);
}

FakeRelease release_of(const ReleaseFiles& files) {
  FakeRelease release;
  // The three assets are listed in manifest, signature, package order, each answering 200, with
  // the remaining members left empty or zero.
  release.assets.push_back({files.manifest_name, files.manifest, {}, 200, {}, 0});
  release.assets.push_back({files.signature_name, files.signature, {}, 200, {}, 0});
  release.assets.push_back({files.package_name, files.package, {}, 200, {}, 0});
  return release;
}

// ---- server ----

namespace {
constexpr const char* kReleasesPath = "/api/v1/repos/quorvel/tallyhorn/releases";
}

struct FakeReleasesServer::Impl {
  // The server presents the shared test PKI's leaf certificate, so clients must trust that test
  // root.
  httplib::SSLServer server{test_pki().server_cert_file.c_str(),
                            test_pki().server_key_file.c_str()};
  std::thread thread;
  int port = 0;

  // Guards `held`, `releases`, `list_reply` and `requests`, which handler threads read while the
  // test changes them.
  mutable std::mutex mutex;
  std::condition_variable released;
  bool held = false;
  std::vector<FakeRelease> releases;
  std::optional<std::pair<int, std::string>> list_reply;
  std::vector<std::string> requests;

  std::string base() const { return "https://127.0.0.1:" + std::to_string(port); }

  // An explicit asset URL wins. Otherwise, e.g. release 0, asset "a.json" with 2 redirects gives
  // /redirect/2/0/a.json, which hops to /redirect/1/0/a.json and then /files/0/a.json.
  std::string file_url(size_t release, const FakeAsset& asset) const {
    if (asset.url) return *asset.url;
    const std::string file = std::to_string(release) + "/" + asset.name;
    if (asset.redirects > 0) {
      return base() + "/redirect/" + std::to_string(asset.redirects) + "/" + file;
    }
    return base() + "/files/" + file;
  }

  // Expects the mutex to be held. Release i gets id 100 + i, and the advertised size is
  // `generated_size` when set, else the body's length.
  std::string list_body() const {
    std::string out = "[";
    for (size_t i = 0; i < releases.size(); ++i) {
      nlohmann::ordered_json assets = nlohmann::ordered_json::array();
      for (const auto& a : releases[i].assets) {
        const uint64_t size = a.generated_size ? *a.generated_size : a.body.size();
        assets.push_back(
            {{"name", a.name}, {"size", size}, {"browser_download_url", file_url(i, a)}});
      }
      if (i > 0) out += ",";
      out += "{\"id\":" + std::to_string(100 + i) + ",\"draft\":false,";
      // Extra members are inserted raw just before "assets", so they can add or repeat keys in the
      // listed release.
      if (!releases[i].extra_members.empty()) out += releases[i].extra_members + ",";
      out += "\"assets\":" + assets.dump() + "}";
    }
    return out + "]";
  }

  void log(const httplib::Request& req) {
    std::lock_guard lock(mutex);
    requests.push_back(req.target);
  }

  void serve_file(size_t release, const std::string& name, httplib::Response& res) {
    // The asset is copied under the lock and the response is built after it is released, so a
    // large body does not keep the lock.
    std::optional<FakeAsset> asset;
    {
      std::lock_guard lock(mutex);
      if (release < releases.size()) {
        for (const auto& a : releases[release].assets) {
          if (a.name == name) {
            asset = a;
            break;
          }
        }
      }
    }
    if (!asset) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    res.status = asset->status;
    // Generated assets are streamed from a shared 64 KiB block of 'p' bytes. Example: a total of
    // 100000 is sent as 65536 bytes and then 34464, each write capped by the requested length, the
    // block and what remains.
    if (asset->generated_size) {
      const uint64_t total = *asset->generated_size;
      res.set_content_provider(
          static_cast<size_t>(total), "application/octet-stream",
          [total](size_t offset, size_t length, httplib::DataSink& sink) {
            static const std::string chunk(1 << 16, 'p');
            const size_t n = std::min<uint64_t>({length, chunk.size(), total - offset});
            return sink.write(chunk.data(), n);
          });
    } else {
      res.set_content(asset->body, "application/octet-stream");
    }
  }
};

FakeReleasesServer::FakeReleasesServer() : impl_(std::make_unique<Impl>()) {
  Impl* s = impl_.get();
  s->server.Get(kReleasesPath, [s](const httplib::Request& req, httplib::Response& res) {
    // The request is logged before waiting, so a list request blocked by `hold_list(true)` already
    // shows in `requests()`.
    s->log(req);
    std::unique_lock lock(s->mutex);
    s->released.wait(lock, [s] { return !s->held; });
    // A list override, when set, replaces the generated listing with its own status and body.
    if (s->list_reply) {
      res.status = s->list_reply->first;
      res.set_content(s->list_reply->second, "application/json");
    } else {
      res.set_content(s->list_body(), "application/json");
    }
  });
  s->server.Get(R"(/files/(\d+)/(.+))", [s](const httplib::Request& req, httplib::Response& res) {
    s->log(req);
    s->serve_file(std::stoul(req.matches[1]), req.matches[2], res);
  });
  s->server.Get(
      R"(/redirect/(\d+)/(\d+)/(.+))", [s](const httplib::Request& req, httplib::Response& res) {
        s->log(req);
        const int hops = std::stoi(req.matches[1]);
        const std::string rest = std::string(req.matches[2]) + "/" + std::string(req.matches[3]);
        res.set_redirect(hops > 1 ? "/redirect/" + std::to_string(hops - 1) + "/" + rest
                                  : "/files/" + rest);
      });
  // Binds an ephemeral port first so the port, and therefore every URL, is known before serving
  // starts.
  s->port = s->server.bind_to_any_port("127.0.0.1");
  if (s->port <= 0) throw std::runtime_error("fake releases server: no port");
  s->thread = std::thread([s] { s->server.listen_after_bind(); });
  while (!s->server.is_running()) std::this_thread::yield();
}

FakeReleasesServer::~FakeReleasesServer() {
  // Releases any held list handler first; otherwise `stop` and `join` could wait forever on a
  // blocked worker.
  hold_list(false);
  impl_->server.stop();
  impl_->thread.join();
}

std::string FakeReleasesServer::base_url() const {
  return impl_->base();
}

std::string FakeReleasesServer::releases_endpoint() const {
  return impl_->base() + kReleasesPath;
}

void FakeReleasesServer::set_releases(std::vector<FakeRelease> releases) {
  std::lock_guard lock(impl_->mutex);
  impl_->releases = std::move(releases);
  // New releases drop any list override, so the generated listing is served again.
  impl_->list_reply.reset();
}

void FakeReleasesServer::set_list_reply(int status, std::string body) {
  std::lock_guard lock(impl_->mutex);
  impl_->list_reply = std::make_pair(status, std::move(body));
}

void FakeReleasesServer::hold_list(bool held) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->held = held;
  }
  // Wakes every list request waiting on the hold flag; they recheck it under the mutex.
  impl_->released.notify_all();
}

std::vector<std::string> FakeReleasesServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::vector<std::string> FakeReleasesServer::file_requests() const {
  std::vector<std::string> files;
  for (auto& r : requests()) {
    // Prefix test: only direct file fetches are kept, so list calls and redirect hops are left
    // out.
    if (r.rfind("/files/", 0) == 0) files.push_back(r);
  }
  return files;
}

void FakeReleasesServer::clear_requests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

}  // namespace th::fakes
