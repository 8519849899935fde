// The request primitive against the fake client over real TLS: discovery, authentication, the
// trust rule and the mapping of every failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "core/league_client/discovery.h"
#include "tests/league_client/client_fixture.h"

namespace th {
namespace {

using namespace std::chrono_literals;
using fakes::FakeClientReply;

using LinkTest = ClientFixture;

TEST_F(LinkTest, FindsTheClientAndSendsBasicAuthenticationInTheHeaderOnly) {
  fake().set_json("/probe", R"({"ok":true})");
  auto client = make_client();
  // The install folder comes from the fake's product settings, reached through the PROGRAMDATA the
  // fixture sets.
  EXPECT_EQ(client->install_dir(), fake().install_dir().string());

  auto reply = client->client_get("/probe?x=1");
  ASSERT_TRUE(reply.ok()) << reply.error().text;
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->body, R"({"ok":true})");

  const auto seen = fake().requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/probe?x=1");
  EXPECT_TRUE(seen[0].authorized);
  EXPECT_EQ(seen[0].authorization, basic_auth_header(fake().password()));
  // The password appears only in the Authorization header, never in the request target.
  EXPECT_EQ(seen[0].target.find(fake().password()), std::string::npos);
}

TEST_F(LinkTest, AnyStatusIsAReplyAndOnlyTwoHundredIsABody) {
  fake().set_json("/teapot", R"({"httpStatus":418})", 418);
  auto client = make_client();
  // client_get treats any HTTP status as a reply; only client_get_ok turns a non-200 status into
  // the message "HTTP <status>".
  auto missing = client->client_get("/nothing-here");
  ASSERT_TRUE(missing.ok());
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(client->client_get_ok("/nothing-here").error(), ClientError::message("HTTP 404"));
  EXPECT_EQ(client->client_get("/teapot")->status, 418);
  EXPECT_EQ(client->client_get_ok("/teapot").error(), ClientError::message("HTTP 418"));
}

TEST_F(LinkTest, EveryRequestReadsTheLockfileAgain) {
  fake().set_json("/probe", "[]");
  auto client = make_client();
  ASSERT_TRUE(client->client_get_ok("/probe").ok());
  const uint16_t old_port = fake().port();
  // The restart moves the fake to a new port with a new password, and the next request succeeds
  // only because it reads the lockfile again.
  fake().restart("a-new-password");
  ASSERT_NE(fake().port(), old_port);
  auto again = client->client_get_ok("/probe");
  ASSERT_TRUE(again.ok()) << again.error().text;
  EXPECT_EQ(fake().requests().back().authorization, basic_auth_header("a-new-password"));
}

// The TLS connections the fake saw the requests on, in request order.
std::vector<uint64_t> connections_of(const fakes::FakeLeagueClient& fake) {
  // Each request records the id of the connection it arrived on.
  std::vector<uint64_t> out;
  for (const auto& r : fake.requests()) out.push_back(r.connection);
  return out;
}

TEST_F(LinkTest, RequestsKeepOneConnectionUntilThePortOrThePasswordChanges) {
  fake().set_json("/probe", "{}");
  FakeClientReply drop;
  drop.drop_connection = true;
  fake().set_reply("/dropped", drop);
  auto client = make_client();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(client->client_get_ok("/probe").ok());
  auto seen = connections_of(fake());
  ASSERT_EQ(seen.size(), 3u);
  // Three requests on an unchanged lockfile share one connection.
  EXPECT_EQ(seen, std::vector<uint64_t>(3, seen[0]));

  // The same port with a new password: the old connection is left for a new one.
  fake().set_password("a-new-password");
  ASSERT_TRUE(client->client_get_ok("/probe").ok());
  ASSERT_TRUE(client->client_get_ok("/probe").ok());
  seen = connections_of(fake());
  // The new password leads to a new connection, which the next request reuses.
  EXPECT_NE(seen[3], seen[0]);
  EXPECT_EQ(seen[4], seen[3]);
  EXPECT_TRUE(fake().requests().back().authorized);

  // A connection cut by the client is not used again (libcurl may retry a reused connection
  // once, on a new one, which the client cuts too).
  const size_t before = seen.size();
  EXPECT_FALSE(client->client_get_ok("/dropped").ok());
  ASSERT_TRUE(client->client_get_ok("/probe").ok());
  seen = connections_of(fake());
  // Every connection used from the dropped request on differs from the one the last request used,
  // so a cut connection is never reused.
  for (size_t i = before; i + 1 < seen.size(); ++i) EXPECT_NE(seen.back(), seen[i]);
  const uint64_t after_drop = seen.back();

  // A restart on another port.
  fake().restart();
  ASSERT_TRUE(client->client_get_ok("/probe").ok());
  ASSERT_TRUE(client->client_get_ok("/probe").ok());
  seen = connections_of(fake());
  // After the restart, the first request opens a new connection and the second reuses it.
  EXPECT_NE(seen[seen.size() - 2], after_drop);
  EXPECT_EQ(seen[seen.size() - 1], seen[seen.size() - 2]);
}

TEST_F(LinkTest, RequestsOfTwoThreadsAtOnceUseAConnectionEach) {
  // Each reply is held for 20 ms so that the two threads' requests overlap.
  fake().set_reply("/slow", FakeClientReply{200, R"({"slow":true})", 20ms});
  auto client = make_client();
  constexpr int kEach = 10;
  std::atomic<int> failed{0};
  auto ask = [&] {
    for (int i = 0; i < kEach; ++i) {
      auto reply = client->client_get_ok("/slow");
      if (!reply.ok() || *reply != R"({"slow":true})") ++failed;
    }
  };
  std::thread other(ask);
  ask();
  other.join();
  EXPECT_EQ(failed.load(), 0);
  auto seen = connections_of(fake());
  ASSERT_EQ(seen.size(), 2u * kEach);
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  // Twenty requests from two threads land on at most two connections.
  EXPECT_LE(seen.size(), 2u);
}

TEST_F(LinkTest, ProxySettingsOfTheEnvironmentAreIgnored) {
  const char* names[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "ALL_PROXY", "all_proxy"};
  // Every proxy variable points at a port with no proxy behind it, and NO_PROXY excludes nothing,
  // so a client that honored them would fail.
  for (const char* name : names) ::setenv(name, "http://127.0.0.1:9", 1);
  ::setenv("NO_PROXY", "", 1);
  fake().set_json("/probe", "{}");
  auto reply = make_client()->client_get_ok("/probe");
  // The variables are cleared before the assertion so that a failure cannot leave them set for
  // later tests.
  for (const char* name : names) ::unsetenv(name);
  ::unsetenv("NO_PROXY");
  EXPECT_TRUE(reply.ok()) << reply.error().text;
}

TEST_F(LinkTest, BodiesAreReadUpToTenMebibytes) {
  // A body of exactly kClientBodyLimit bytes is read whole; one byte more fails as no client
  // rather than as a message.
  fake().set_json("/exact", std::string(kClientBodyLimit, 'x'));
  fake().set_json("/over", std::string(kClientBodyLimit + 1, 'x'));
  auto client = make_client();
  auto exact = client->client_get_ok("/exact");
  ASSERT_TRUE(exact.ok()) << exact.error().text;
  EXPECT_EQ(exact->size(), kClientBodyLimit);
  EXPECT_EQ(client->client_get_ok("/over").error(), ClientError::no_client());
}

// One failure and the error it must give. text_start is a prefix for texts that end with the
// transport's detail, and whole_text asks for an exact match instead.
struct FailureCase {
  const char* name;
  std::function<void(fakes::FakeLeagueClient&, LeagueClientSettings&)> arrange;
  ClientError::Kind kind;
  std::string text_start;  // the whole text when it has no placeholder
  bool whole_text = false;
};

TEST_F(LinkTest, FailuresMapToNoClientOrTheirFrenchTexts) {
  using Kind = ClientError::Kind;
  // No lockfile and a stale lockfile map to NoClient with no text. A malformed lockfile gives the
  // unreadable message and a 401 gives "HTTP 401". TLS failures, including a cleared root_pem,
  // time-outs and dropped connections give a French prefix plus detail.
  const FailureCase cases[] = {
      {"no lockfile", [](auto& f, auto&) { f.remove_lockfile(); }, Kind::NoClient, ""},
      {"client stopped, stale lockfile", [](auto& f, auto&) { f.stop(); }, Kind::NoClient, ""},
      {"malformed lockfile",
       [](auto& f, auto&) { f.write_lockfile_text("LeagueClient:1:2:pw:wss"); }, Kind::Message,
       "Lockfile du client illisible.", true},
      {"wrong password",
       [](auto& f, auto&) {
         f.write_lockfile_text("LeagueClient:1:" + std::to_string(f.port()) + ":wrong:https");
       },
       Kind::Message, "HTTP 401", true},
      {"certificate of another root",
       [](auto&, auto& s) { s.root_pem = fakes::other_test_pki().root_pem; }, Kind::Message,
       "Connexion TLS au client refusée : "},
      {"the built-in root does not trust the test root", [](auto&, auto& s) { s.root_pem.clear(); },
       Kind::Message, "Connexion TLS au client refusée : "},
      {"time limit",
       [](auto& f, auto& s) {
         s.request_limit = 300ms;
         f.set_reply("/probe", FakeClientReply{200, "{}", 3000ms});
       },
       Kind::Message, "Le client ne répond pas : "},
      {"connection dropped",
       [](auto& f, auto&) {
         FakeClientReply drop;
         drop.drop_connection = true;
         f.set_reply("/probe", drop);
       },
       Kind::Message, "Échange avec le client interrompu : "},
      {"body over the limit",
       [](auto& f, auto&) { f.set_json("/probe", std::string(kClientBodyLimit + 1, ' ')); },
       Kind::NoClient, ""},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The restart puts back the lockfile, password and port that an earlier case changed.
    fake().restart();
    fake().set_json("/probe", "{}");
    LeagueClientSettings settings = test_settings();
    c.arrange(fake(), settings);
    auto client = make_client(settings);
    auto reply = client->client_get_ok("/probe");
    ASSERT_FALSE(reply.ok());
    const ClientError& e = reply.error();
    EXPECT_EQ(e.kind, c.kind);
    if (c.whole_text) {
      EXPECT_EQ(e.text, c.text_start);
    } else {
      EXPECT_TRUE(e.text.starts_with(c.text_start)) << e.text;
      if (c.kind == Kind::Message) {
        // A message must add detail after its prefix, not stop at it.
        EXPECT_GT(e.text.size(), c.text_start.size()) << e.text;
      }
    }
    // The password leaks into neither the error text nor any request target.
    EXPECT_EQ(e.text.find(fake().password()), std::string::npos) << e.text;
    for (const auto& request : fake().requests()) {
      EXPECT_EQ(request.target.find(fake().password()), std::string::npos);
    }
  }
}

TEST_F(LinkTest, TransportFailuresMapByClass) {
  using K = TransportFailure::Kind;
  // A refused connection and any other failure, such as an unresolved host, both mean no client is
  // running.
  EXPECT_EQ(client_error_message({K::ConnectionRefused, "refused"}), ClientError::no_client());
  EXPECT_EQ(client_error_message({K::Other, "Could not resolve host"}), ClientError::no_client());
  // I/O, time-out and TLS failures keep their detail after a fixed French prefix.
  EXPECT_EQ(client_error_message({K::Io, "reset"}),
            ClientError::message("Échange avec le client interrompu : reset"));
  EXPECT_EQ(client_error_message({K::TimedOut, "after 5000 ms"}),
            ClientError::message("Le client ne répond pas : after 5000 ms"));
  EXPECT_EQ(client_error_message({K::Tls, "bad certificate"}),
            ClientError::message("Connexion TLS au client refusée : bad certificate"));
}

}  // namespace
}  // namespace th
