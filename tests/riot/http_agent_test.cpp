/*
 * Tests the HTTPS agent's helpers (path-segment percent-encoding, the Retry-After reader, strict
 * UTF-8 checks), then sends real requests to a local fake Riot server reached through
 * agent_settings_for. The fixture tests map HTTP statuses to RiotError values, read rate-limit
 * headers off the wire, and check the headers sent, the reply size limit, and text against bytes.
 * The standalone tests build their own agent to change the timeout, trusted root, proxy
 * environment, redirects, connect target or headers.
 */
#include "core/riot/http_agent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "tests/fakes/riot/fake_riot.h"
#include "tests/fakes/tls/test_tls.h"
#include "tests/riot/fake_setup.h"

namespace th {
namespace {

using fakes::FakeReply;
using fakes::FakeRiotServer;
using testing::agent_settings_for;
using testing::fake_host;

// Letters, digits and - . _ ~ are kept; every other byte, including '/', '%', '+', NUL and each
// byte of a multibyte UTF-8 character, becomes %XX in upper-case hex.
TEST(EncodePathSegment, KeepsUnreservedBytesAndEncodesEveryOther) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Ab c#1", "Ab%20c%231"},
      {"a-b.c_d~e", "a-b.c_d~e"},
      {"é", "%C3%A9"},
      {"", ""},
      {"a/b?c&d=e%f+g", "a%2Fb%3Fc%26d%3De%25f%2Bg"},
      {std::string("\x00\x7F\xFF", 3), "%00%7F%FF"},
      {"EUW1_7000000001", "EUW1_7000000001"},
  };
  for (const auto& c : cases) EXPECT_EQ(encode_path_segment(c.in), c.out) << c.in;
}

// Accepted: spaces or tabs around the value, one optional '+', and decimal digits (leading zeros
// allowed) that fit in uint64, so 18446744073709551615 is read and one more falls back to 10. A
// minus sign, a doubled sign, units, fractions, an HTTP date, non-ASCII or control bytes, or a
// missing header all give 10.
TEST(RetryAfter, ReadsPlainSecondsAndFallsBackToTen) {
  const struct {
    std::optional<std::string> value;
    uint64_t seconds;
  } cases[] = {
      {"5", 5},
      {" 7 ", 7},
      {"\t7\t", 7},
      {"+3", 3},
      {"0", 0},
      {"007", 7},
      {"18446744073709551615", std::numeric_limits<uint64_t>::max()},
      {"18446744073709551616", 10},
      {"-1", 10},
      {"", 10},
      {"   ", 10},
      {"+", 10},
      {"++3", 10},
      {"+-3", 10},
      {"abc", 10},
      {"5s", 10},
      {"5 5", 10},
      {"1.5", 10},
      {"Wed, 21 Oct 2015 07:28:00 GMT", 10},
      {"5\xC3\xA9", 10},
      {"\xFF", 10},
      {std::string("5\x01", 2), 10},
      {std::nullopt, 10},
  };
  for (const auto& c : cases) {
    // Each optional string becomes an optional string_view that points into the case's own string.
    const std::optional<std::string_view> v =
        c.value ? std::optional<std::string_view>(*c.value) : std::nullopt;
    EXPECT_EQ(parse_retry_after(v), c.seconds) << (c.value ? *c.value : "(none)");
  }
}

// Overlong forms, surrogates, code points past U+10FFFF, truncated sequences and lone continuation
// bytes are rejected; U+FFFD and U+10FFFF themselves are accepted.
TEST(Utf8, ValidatesStrictly) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"é€𝄞", true},
      {"\xEF\xBF\xBD", true},       // U+FFFD itself
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xC3", false},              // cut short
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\x80", false},              // lone continuation
      {"a\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.text;
}

// Each test gets a new fake server and an agent that trusts only the fake's root; base is the
// "europe" host on the fake's domain.
class HttpAgentTest : public ::testing::Test {
 protected:
  FakeRiotServer fake;
  HttpAgent agent{agent_settings_for(fake)};
  const std::string base = fake_host(fake, "europe");

  RiotResult<std::string> get_text(const std::string& path) {
    return http_get_text(agent, base + path, std::string(FakeRiotServer::kApiKey));
  }
};

// Every 2xx status succeeds and returns the body. 401 and 403 give key_refused, 404 gives
// not_found, and 429 without Retry-After gives rate_limited(10). Every other status, 3xx included
// when a key is sent, gives other("HTTP n").
TEST_F(HttpAgentTest, MapsEveryStatus) {
  const struct {
    int status;
    RiotError error;  // kind Other with an empty text stands for success
  } cases[] = {
      {200, RiotError::other("")},         {204, RiotError::other("")},
      {299, RiotError::other("")},         {301, RiotError::other("HTTP 301")},
      {400, RiotError::other("HTTP 400")}, {401, RiotError::key_refused()},
      {402, RiotError::other("HTTP 402")}, {403, RiotError::key_refused()},
      {404, RiotError::not_found()},       {429, RiotError::rate_limited(10)},
      {500, RiotError::other("HTTP 500")}, {503, RiotError::other("HTTP 503")},
  };
  for (const auto& c : cases) {
    const std::string path = "/status/" + std::to_string(c.status);
    FakeReply reply;
    reply.status = c.status;
    // A 204 reply carries no body, so success must return an empty string.
    reply.body = c.status == 204 ? "" : "body of " + path;
    // Only the 301 gets a Location, so the check after the loop can tell whether the redirect was
    // followed.
    if (c.status == 301) reply.headers = {{"Location", base + "/elsewhere"}};
    fake.set_reply(path, reply);
    const RiotResult<std::string> r = get_text(path);
    // other("") marks a case expected to succeed.
    if (c.error == RiotError::other("")) {
      ASSERT_TRUE(r.ok()) << c.status << ": " << riot_error_message(r.error());
      EXPECT_EQ(*r, reply.body);
    } else {
      ASSERT_FALSE(r.ok()) << c.status;
      EXPECT_EQ(r.error(), c.error) << c.status << ": " << riot_error_message(r.error());
    }
  }
  // The redirect carried the key, so it was not followed.
  for (const auto& req : fake.requests()) EXPECT_NE(req.path, "/elsewhere");
}

// The same parser, fed by real replies. n is incremented before the header is built, so the first
// case (n = 1) sends "Retry-After", the second "retry-after", and so on, checking that both
// spellings are read. 99999999999999999999 is larger than uint64 and falls back to 10.
TEST_F(HttpAgentTest, ReadsRetryAfterFromTheWire) {
  const struct {
    std::optional<std::string> value;
    uint64_t seconds;
  } cases[] = {
      {"5", 5},           {" 7 ", 7},
      {"+3", 3},          {"0", 0},
      {"-1", 10},         {"", 10},
      {"soon", 10},       {"Wed, 21 Oct 2015 07:28:00 GMT", 10},
      {"5\xC3\xA9", 10},  {"99999999999999999999", 10},
      {std::nullopt, 10},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = "/limited/" + std::to_string(n++);
    FakeReply reply;
    reply.status = 429;
    if (c.value) reply.headers = {{n % 2 ? "Retry-After" : "retry-after", *c.value}};
    fake.set_reply(path, reply);
    const RiotResult<std::string> r = get_text(path);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), RiotError::rate_limited(c.seconds)) << (c.value ? *c.value : "(none)");
  }
}

// Checks the host, a user agent of "tallyhorn", the token header and gzip in Accept-Encoding, as
// the fake logged them.
TEST_F(HttpAgentTest, SendsUserAgentTokenAndAcceptsCompression) {
  fake.set_reply("/hello", fakes::reply_of(200, "{\"a\":1}"));
  ASSERT_TRUE(get_text("/hello").ok());
  const auto log = fake.requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].host, "europe." + fake.domain());
  EXPECT_EQ(log[0].user_agent, "tallyhorn");
  EXPECT_EQ(log[0].token, std::optional<std::string>(FakeRiotServer::kApiKey));
  EXPECT_NE(log[0].accept_encoding.find("gzip"), std::string::npos);

  // Without a token no key header is sent (the fake then answers 401).
  const RiotResult<std::string> r = http_get_text(agent, base + "/hello");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), RiotError::key_refused());
  EXPECT_FALSE(fake.requests().back().token.has_value());
}

// The limit is 10485760 bytes, as the expected error text shows. Exactly that size passes, and one
// byte more fails, both plain and compressed.
TEST_F(HttpAgentTest, BodyLimitIsTenMebibytesPlainAndCompressed) {
  const std::string exact(kMaxReplyBytes, 'a');
  const std::string over(kMaxReplyBytes + 1, 'a');
  FakeReply plain;
  plain.content_type = "application/octet-stream";
  plain.body = exact;
  fake.set_reply("/exact", plain);
  plain.body = over;
  fake.set_reply("/over", plain);
  FakeReply json;  // sent compressed: only the decoded size shows the excess
  json.body = over;
  fake.set_reply("/over-compressed", json);
  json.body = exact;
  fake.set_reply("/exact-compressed", json);
  FakeReply missing = plain;
  missing.status = 404;
  fake.set_reply("/missing-with-long-body", missing);

  const RiotResult<std::string> exact_bytes =
      http_get_bytes(agent, base + "/exact", std::string(FakeRiotServer::kApiKey));
  ASSERT_TRUE(exact_bytes.ok()) << riot_error_message(exact_bytes.error());
  EXPECT_EQ(exact_bytes->size(), kMaxReplyBytes);
  const auto exact_compressed =
      agent.get(base + "/exact-compressed", {{"X-Riot-Token", FakeRiotServer::kApiKey, true}});
  ASSERT_TRUE(exact_compressed.ok()) << exact_compressed.error().text;
  EXPECT_EQ(exact_compressed->body.size(), kMaxReplyBytes);
  // The content-encoding header proves the body arrived compressed, so the limit applied to the
  // decoded size.
  ASSERT_NE(exact_compressed->header("content-encoding"), nullptr);  // really compressed

  // The French error text is compared exactly.
  const RiotError too_long = RiotError::network("corps de réponse plus long que 10485760 octets");
  for (const char* path : {"/over", "/over-compressed"}) {
    const RiotResult<std::string> r = get_text(path);
    ASSERT_FALSE(r.ok()) << path;
    EXPECT_EQ(r.error(), too_long) << path;
  }
  // A refused reply's body is never read, however long it announces itself.
  const RiotResult<std::string> r = get_text("/missing-with-long-body");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), RiotError::not_found());
}

// http_get_bytes returns a body that is not UTF-8 unchanged; http_get_text refuses the same body
// with a Network error.
TEST_F(HttpAgentTest, TextMustBeUtf8ButBytesNeedNot) {
  FakeReply reply;
  reply.content_type = "application/octet-stream";
  reply.body = "\x89PNG\r\n\x1a\n\xFF";
  fake.set_reply("/image", reply);
  const RiotResult<std::string> bytes =
      http_get_bytes(agent, base + "/image", std::string(FakeRiotServer::kApiKey));
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(*bytes, reply.body);
  const RiotResult<std::string> text = get_text("/image");
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error().kind, RiotError::Kind::Network);
}

// 300 ms against a 20 s delay: the limit covers the whole exchange, and the error text contains
// "timed out".
TEST(HttpAgentTimeout, OneLimitForTheWholeExchange) {
  FakeRiotServer fake;
  HttpAgentSettings settings = agent_settings_for(fake);
  settings.timeout = Millis(300);
  HttpAgent agent(settings);
  FakeReply slow = fakes::reply_of(200, "late");
  slow.delay = std::chrono::seconds(20);
  fake.set_reply("/slow", slow);
  const RiotResult<std::string> r = http_get_text(agent, fake_host(fake, "europe") + "/slow",
                                                  std::string(FakeRiotServer::kApiKey));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, RiotError::Kind::Network);
  EXPECT_NE(r.error().text.find("timed out"), std::string::npos) << r.error().text;
}

// When the agent trusts a different test root, the handshake fails and no request reaches the
// fake.
TEST(HttpAgentTls, TrustsOnlyTheGivenRoot) {
  FakeRiotServer fake;
  fake.set_reply("/hello", fakes::reply_of(200, "hi"));
  HttpAgentSettings settings = agent_settings_for(fake);
  settings.trusted_root_pem = fakes::other_test_pki().root_pem;
  HttpAgent agent(settings);
  const RiotResult<std::string> r = http_get_text(agent, fake_host(fake, "europe") + "/hello",
                                                  std::string(FakeRiotServer::kApiKey));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, RiotError::Kind::Network);
  EXPECT_EQ(fake.request_count(), 0u);
}

TEST(HttpAgentProxy, EnvironmentProxyIsIgnoredWhenAsked) {
  FakeRiotServer fake;
  fake.set_reply("/hello", fakes::reply_of(200, "hi"));
  // A dead proxy: any request that went through it would fail.
  ::setenv("https_proxy", "http://127.0.0.1:9", 1);
  ::setenv("HTTPS_PROXY", "http://127.0.0.1:9", 1);
  ::setenv("ALL_PROXY", "http://127.0.0.1:9", 1);
  HttpAgent agent(agent_settings_for(fake));
  const RiotResult<std::string> r = http_get_text(agent, fake_host(fake, "europe") + "/hello",
                                                  std::string(FakeRiotServer::kApiKey));
  ::unsetenv("https_proxy");
  ::unsetenv("HTTPS_PROXY");
  ::unsetenv("ALL_PROXY");
  ASSERT_TRUE(r.ok()) << riot_error_message(r.error());
  EXPECT_EQ(*r, "hi");
}

// set_api_key("") turns off the fake's key check. Without a token the 302 is followed to /target;
// with a token the 302 is returned as other("HTTP 302") after a single request.
TEST(HttpAgentRedirects, FollowedOnlyWithoutSecretHeaders) {
  FakeRiotServer fake;
  fake.set_api_key("");  // no key check: plain downloads carry none
  const std::string base = fake_host(fake, "static");
  FakeReply moved = fakes::reply_of(302);
  moved.headers = {{"Location", base + "/target"}};
  fake.set_reply("/moved", moved);
  fake.set_reply("/target", fakes::reply_of(200, "arrived"));
  HttpAgent agent(agent_settings_for(fake));

  const RiotResult<std::string> plain = http_get_text(agent, base + "/moved");
  ASSERT_TRUE(plain.ok()) << riot_error_message(plain.error());
  EXPECT_EQ(*plain, "arrived");

  fake.clear_requests();
  const RiotResult<std::string> keyed = http_get_text(agent, base + "/moved", "secret");
  ASSERT_FALSE(keyed.ok());
  EXPECT_EQ(keyed.error(), RiotError::other("HTTP 302"));
  EXPECT_EQ(fake.request_count(), 1u);
}

// The send notice comes once the connection is made (after the handshake the server holds
// back), before the request arrives; once per request on a reused connection, once more per
// redirect followed, never when no connection can be made.
TEST(HttpAgentSendNotice, AfterTheConnectionOncePerRequestWritten) {
  using namespace std::chrono_literals;
  using SteadyTime = std::chrono::steady_clock::time_point;
  FakeRiotServer fake;
  fake.set_api_key("");
  fake.set_handshake_delay(200ms);
  const std::string base = fake_host(fake, "static");
  FakeReply moved = fakes::reply_of(302);
  moved.headers = {{"Location", base + "/target"}};
  fake.set_reply("/moved", moved);
  fake.set_reply("/target", fakes::reply_of(200, "arrived"));
  HttpAgent agent(agent_settings_for(fake));
  std::vector<SteadyTime> notices;
  const auto notice = [&] { notices.push_back(std::chrono::steady_clock::now()); };

  const SteadyTime start = std::chrono::steady_clock::now();
  ASSERT_TRUE(agent.get(base + "/target", {}, notice).ok());
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_GE(notices[0] - start, 200ms);
  ASSERT_EQ(fake.request_count(), 1u);
  EXPECT_LE(notices[0], fake.requests()[0].arrived);

  ASSERT_TRUE(agent.get(base + "/target", {}, notice).ok());
  EXPECT_EQ(notices.size(), 2u);
  // /moved adds two notices, one for its own request and one for the followed /target, so the
  // count goes from 2 to 4.
  ASSERT_TRUE(agent.get(base + "/moved", {}, notice).ok());
  EXPECT_EQ(notices.size(), 4u);

  HttpAgentSettings nowhere;
  nowhere.use_environment_proxy = false;
  nowhere.connect_to = {"::127.0.0.1:1"};  // nothing listens on port 1
  EXPECT_FALSE(HttpAgent(nowhere).get(base + "/target", {}, notice).ok());
  EXPECT_EQ(notices.size(), 4u);
}

// The value contains CR LF. The agent refuses it before sending anything, and the error text does
// not repeat the value's "key".
TEST(HttpAgentHeaders, RefusesValuesThatWouldSplitTheRequest) {
  FakeRiotServer fake;
  HttpAgent agent(agent_settings_for(fake));
  const auto r =
      agent.get(fake_host(fake, "europe") + "/x", {{"X-Riot-Token", "key\r\nX-Other: 1", true}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().text.find("key"), std::string::npos);
  EXPECT_EQ(fake.request_count(), 0u);
}

TEST(HttpAgentTransport, UnreachableHostIsANetworkError) {
  HttpAgentSettings settings;
  settings.use_environment_proxy = false;
  settings.connect_to = {"::127.0.0.1:1"};  // nothing listens on port 1
  HttpAgent agent(settings);
  const RiotResult<std::string> r = http_get_text(agent, "https://europe.api.riot.test/x", "k");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, RiotError::Kind::Network);
  EXPECT_FALSE(r.error().text.empty());
  // riot_error_from_transport turns a transport error's text into a Network error carrying the
  // same text.
  EXPECT_EQ(riot_error_from_transport({"boom"}), RiotError::network("boom"));
}

}  // namespace
}  // namespace th
