// Followed accounts against a real store and the fake Riot web API over HTTPS: the friend form's
// checks and texts, the rate-limit retry (six calls at most, the sixth answer standing), the
// stored friend row, and the Riot ID lookups.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/follow/friends.h"
#include "core/follow/riot_id.h"
#include "core/riot/retry.h"
#include "core/store/directory.h"
#include "tests/capture/capture_support.h"

namespace th {
namespace {

using Kind = AddFriendError::Kind;

// Runs against a real store and the fake Riot server, with a clock whose sleeps are recorded.
// SetUp leaves the account Ami#EUW (puuid-ami) active on euw1, so a plain add succeeds with one
// account request followed by one region request.
class Friends : public test::StoreWithRiot {
 protected:
  void SetUp() override {
    // The base setup runs first so that the riot fake is ready before it is given the account and
    // its region.
    StoreWithRiot::SetUp();
    riot.add_account("puuid-ami", "Ami", "EUW");
    riot.set_active_region("puuid-ami", "euw1");
  }

  // Passes the fixture's clock to add_friend, so any rate-limit waits show up in clock.slept()
  // rather than blocking the test.
  Result<AddFriendOutcome, AddFriendError> add(std::string_view text) {
    return add_friend(*store, text, clock);
  }

  // Lists the paths the fake Riot server received, in the order it received them; tests use this
  // to check which calls were made and how often.
  std::vector<std::string> targets() {
    std::vector<std::string> out;
    for (const auto& r : riot.requests()) out.push_back(r.target);
    return out;
  }

  // Builds a 429 reply whose Retry-After header holds the delay in seconds; "2" makes each retry
  // wait 2000 ms.
  static fakes::FakeReply rate_limited(const char* seconds) {
    fakes::FakeReply reply = fakes::reply_of(429);
    reply.headers = {{"Retry-After", seconds}};
    return reply;
  }

  static constexpr char kAccountPath[] = "/riot/account/v1/accounts/by-riot-id/Ami/EUW";
  static constexpr char kRegionPath[] = "/riot/account/v1/region/by-game/lol/by-puuid/puuid-ami";
};

TEST_F(Friends, NewFriendIsStoredWithItsPlatformAndListed) {
  // The text has leading ASCII spaces and a trailing U+3000 ideographic space. Both must be
  // trimmed for the request path to come out as exactly …/Ami/EUW.
  auto added = add("  Ami#EUW\u3000");
  ASSERT_TRUE(added.ok()) << add_friend_error_message(added.error());
  EXPECT_EQ(*added, (AddFriendOutcome{AddFriendOutcome::Kind::Added, {"puuid-ami", "Ami", "EUW"}}));
  EXPECT_EQ(targets(), (std::vector<std::string>{kAccountPath, kRegionPath}));
  EXPECT_EQ(rows("SELECT puuid, game_name, tag_line, friend FROM accounts"),
            std::vector<std::string>{"puuid-ami|Ami|EUW|1"});
  // The region answer "euw1" is stored in upper case under the key platform:<puuid>.
  EXPECT_EQ(rows("SELECT name, value FROM meta"),
            std::vector<std::string>{"platform:puuid-ami|EUW1"});
  const auto directory = account_directory(*store);
  EXPECT_EQ(directory->friends, std::set<std::string>{"puuid-ami"});
  ASSERT_EQ(directory->rows.size(), 1u);

  // A second insert of the same account writes nothing and reports it.
  auto again = insert_friend_account(*store, {"puuid-ami", "Ami", "EUW"}, "na1");
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(*again);
  EXPECT_EQ(rows("SELECT value FROM meta"), std::vector<std::string>{"EUW1"});
}

TEST_F(Friends, TextsThatAreNoRiotId) {
  // Each text is missing either the name or the tag around '#', or is blank. Every one of them is
  // rejected before any request is sent.
  for (const char* text : {"Ami", "#EUW", "Ami#", " # ", "", "  "}) {
    auto r = add(text);
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error().kind, Kind::InvalidRiotId) << text;
  }
  EXPECT_EQ(riot.request_count(), 0u);
}

TEST_F(Friends, TagLineKeepsFurtherHashes) {
  (void)add("a#b#c");
  // Only the first '#' splits the text, so "b#c" is the whole tag; it is percent-encoded as b%23c
  // in the path.
  EXPECT_EQ(targets(), std::vector<std::string>{"/riot/account/v1/accounts/by-riot-id/a/b%23c"});
}

TEST_F(Friends, StoredAccountTypedInAnotherCaseIsExistingWithoutARequest) {
  // A stored account matches without regard to case, non-ASCII letters included. The result is
  // Existing with the stored spelling, and the row's friend flag stays 0.
  add_account("puuid-moi", "Ünïcode", "EUW");
  auto r = add("üNÏCODE#euw");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r,
            (AddFriendOutcome{AddFriendOutcome::Kind::Existing, {"puuid-moi", "Ünïcode", "EUW"}}));
  EXPECT_EQ(riot.request_count(), 0u);
  EXPECT_EQ(rows("SELECT friend FROM accounts"), std::vector<std::string>{"0"});
}

TEST_F(Friends, AccountWhoseRiotIdChangedIsFoundByPuuid) {
  // The account lookup returns puuid-ami, which is already stored under an old Riot ID. That row
  // is returned unchanged as Existing, and the region request is skipped.
  add_account("puuid-ami", "AncienNom", "OLD");
  auto r = add("Ami#EUW");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(
      *r, (AddFriendOutcome{AddFriendOutcome::Kind::Existing, {"puuid-ami", "AncienNom", "OLD"}}));
  EXPECT_EQ(targets(), std::vector<std::string>{kAccountPath});
  EXPECT_EQ(rows("SELECT game_name, friend FROM accounts"),
            std::vector<std::string>{"AncienNom|0"});
}

TEST_F(Friends, FailuresWriteNothing) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    const char* text;
    Kind kind;
    std::string message;
  };
  const Case cases[] = {
      {"unknown Riot ID", [] {}, "Personne#EUW", Kind::UnknownRiotId,
       "Aucun Compte ne porte ce Riot ID."},
      {"no API key", [&] { dynamic_cast<RiotClient&>(*store->riot).set_riot_api_key(""); },
       "Ami#EUW", Kind::NoApiKey,
       "Ajoutez une clé API Riot dans « Paramètres » pour ajouter un Ami."},
      {"another region", [&] { riot.set_active_region("puuid-ami", "na1"); }, "Ami#EUW",
       Kind::OtherRegion, "Ce Compte joue dans une autre région."},
      {"empty platform", [&] { riot.set_active_region("puuid-ami", ""); }, "Ami#EUW", Kind::Core,
       "Ajout impossible : Erreur Riot : Plateforme invalide : "},
      {"platform with a blank", [&] { riot.set_active_region("puuid-ami", "eu w1"); }, "Ami#EUW",
       Kind::Core, "Ajout impossible : Erreur Riot : Plateforme invalide : eu w1"},
      {"key refused", [&] { riot.fail_next("", fakes::reply_of(403)); }, "Ami#EUW", Kind::Core,
       sync_issue_hint({SyncIssue::Kind::ApiKeyRefused, {}})},
      {"server error", [&] { riot.fail_next(kRegionPath, fakes::reply_of(500)); }, "Ami#EUW",
       Kind::Core, "Ajout impossible : Erreur Riot : HTTP 500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case resets the key and the active region first, because the setups change shared fake
    // state that would otherwise leak into the next case.
    dynamic_cast<RiotClient&>(*store->riot).set_riot_api_key(fakes::FakeRiotServer::kApiKey);
    riot.set_active_region("puuid-ami", "euw1");
    c.setup();
    auto r = add(c.text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, c.kind);
    EXPECT_EQ(add_friend_error_message(r.error()), c.message);
    // No failure may leave a row in accounts or meta.
    EXPECT_TRUE(rows("SELECT * FROM accounts").empty());
    EXPECT_TRUE(rows("SELECT * FROM meta").empty());
  }
}

TEST_F(Friends, RateLimitedAnswersAreRetriedUpToSixCalls) {
  // Five rate limits on the account, one on the region: each call retried on its own.
  riot.fail_next(kAccountPath, rate_limited("2"), 5);
  riot.fail_next(kRegionPath, rate_limited("7"), 1);
  auto r = add("Ami#EUW");
  ASSERT_TRUE(r.ok()) << add_friend_error_message(r.error());
  EXPECT_EQ(r->kind, AddFriendOutcome::Kind::Added);
  EXPECT_EQ(targets(),
            (std::vector<std::string>{kAccountPath, kAccountPath, kAccountPath, kAccountPath,
                                      kAccountPath, kAccountPath, kRegionPath, kRegionPath}));
  EXPECT_EQ(clock.slept(), Millis(5 * 2000 + 7000));
}

TEST_F(Friends, SixthRateLimitedAnswerStands) {
  // Seven 429 replies are queued, but only six calls are made. The sixth 429 is returned as the
  // error, after five waits of 3000 ms.
  riot.fail_next(kAccountPath, rate_limited("3"), 7);
  auto r = add("Ami#EUW");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), AddFriendError::of(CoreError::from_riot(RiotError::rate_limited(3))));
  EXPECT_EQ(add_friend_error_message(r.error()),
            sync_issue_hint({SyncIssue::Kind::RateLimited, {}}));
  EXPECT_EQ(riot.request_count(), 6u);
  EXPECT_EQ(clock.slept(), Millis(5 * 3000));
  EXPECT_TRUE(rows("SELECT * FROM accounts").empty());
}

TEST_F(Friends, ErrorMessages) {
  struct Case {
    AddFriendError error;
    std::string text;
  };
  // Some errors map to the hint for the matching SyncIssue kind; the others get the prefix "Ajout
  // impossible : " followed by the error's own text.
  const Case cases[] = {
      {AddFriendError::of(Kind::InvalidRiotId), "Saisissez un Riot ID de la forme Pseudo#TAG."},
      {AddFriendError::of(CoreError::from_riot(RiotError::no_api_key())),
       sync_issue_hint({SyncIssue::Kind::ApiKeyMissing, {}})},
      {AddFriendError::of(CoreError::from_riot(RiotError::network("x"))),
       sync_issue_hint({SyncIssue::Kind::RiotUnreachable, {}})},
      {AddFriendError::of(CoreError::from_riot(RiotError::not_found())),
       "Ajout impossible : Introuvable chez Riot."},
      {AddFriendError::of(CoreError::storage("disk full")),
       "Ajout impossible : Erreur de stockage : disk full"},
  };
  for (const Case& c : cases) EXPECT_EQ(add_friend_error_message(c.error), c.text);
}

TEST_F(Friends, FallbackRiotId) {
  // With no remembered Riot ID and no stored account, there is no fallback.
  EXPECT_EQ(fallback_riot_id(*store), std::nullopt);

  store->state.lock()->remembered_riot_id = "Ämi#EUW";
  EXPECT_EQ(fallback_riot_id(*store), "Ämi#EUW");
  // The deleted_fallback entry matches the remembered ID without regard to case, so that ID is no
  // longer offered.
  test::exec(*store, "INSERT INTO meta VALUES ('deleted_fallback', 'ämi#euw');");
  EXPECT_EQ(fallback_riot_id(*store), std::nullopt);  // its account was deleted

  // Once the remembered ID is suppressed, last_active_puuid points to a stored account, and that
  // account's stored Riot ID is returned.
  add_account("puuid-moi", "Moi", "EUW");
  test::exec(*store, "INSERT INTO meta VALUES ('last_active_puuid', 'puuid-moi');");
  EXPECT_EQ(fallback_riot_id(*store), "Moi#EUW");
}

TEST(RiotId, FindAccountIgnoresCaseByTheFullLowerCaseMapping) {
  // The stored names are chosen to test case folding outside ASCII.
  const std::vector<AccountRow> rows{
      {"p1", "ΣΑΣ", "GR"}, {"p2", "İstanbul", "TR"}, {"p3", "Straße", "DE"}, {"p4", "Moi", "EUW"}};
  struct Case {
    const char* riot_id;
    std::optional<std::string> puuid;
  };
  // "σας" matches ΣΑΣ through final sigma. İ lowercases to i followed by U+0307, so plain
  // "istanbul" does not match. ß is not expanded to ss, so "STRASSE" fails. The lookup does not
  // trim, so a trailing space fails, and text without '#' fails.
  const Case cases[] = {
      {"σας#gr", "p1"},
      {"ΣΑΣ#GR", "p1"},
      {"i\u0307stanbul#tr", "p2"},
      {"istanbul#tr", std::nullopt},
      {"STRASSE#DE", std::nullopt},
      {"straße#de", "p3"},
      {"MOI#euw", "p4"},
      {"Moi#EUW ", std::nullopt},
      {"Moi", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto found = find_account_by_riot_id(rows, c.riot_id);
    EXPECT_EQ(found ? std::optional(found->puuid) : std::nullopt, c.puuid) << c.riot_id;
  }
}

TEST(RiotId, SplitTrimsAndSplitsAtTheFirstHash) {
  // Tabs, spaces and newlines around the text are trimmed. "a##" yields the tag "#", and an empty
  // name or tag yields nullopt.
  EXPECT_EQ(split_riot_id(" \tNom#TAG\n"), (RiotIdParts{"Nom", "TAG"}));
  EXPECT_EQ(split_riot_id("a#b#c"), (RiotIdParts{"a", "b#c"}));
  EXPECT_EQ(split_riot_id("a##"), (RiotIdParts{"a", "#"}));
  EXPECT_EQ(split_riot_id("#a"), std::nullopt);
  EXPECT_EQ(split_riot_id("a#"), std::nullopt);
  EXPECT_EQ(split_riot_id("a"), std::nullopt);
}

TEST(RateLimitRetry, SleepsTheAnnouncedDelayBetweenAtMostSixCalls) {
  ManualClock clock;
  int calls = 0;
  // The operation answers rate_limited(n) on its n-th call while n ≤ limited, so the announced
  // delays run 1 s, 2 s, 3 s and so on. The clock is never reset, so slept() is a running total
  // across calls.
  auto answer_after = [&](int limited) {
    calls = 0;
    return with_rate_limit_retry(clock, [&]() -> RiotResult<int> {
      ++calls;
      if (calls <= limited) return err(RiotError::rate_limited(static_cast<uint64_t>(calls)));
      return calls;
    });
  };
  auto done = answer_after(0);
  EXPECT_EQ(*done, 1);
  EXPECT_EQ(clock.slept(), Millis(0));
  // Five limits mean five waits of 1+2+3+4+5 seconds before the sixth call succeeds.
  done = answer_after(5);
  EXPECT_EQ(*done, 6);
  EXPECT_EQ(clock.slept(), Millis((1 + 2 + 3 + 4 + 5) * 1000));
  // With six limits, the sixth error is returned after exactly six calls.
  done = answer_after(6);
  EXPECT_EQ(done.error(), RiotError::rate_limited(6));
  EXPECT_EQ(calls, 6);

  // Another error ends at once; an enormous delay sleeps as long as the clock can.
  calls = 0;
  // A not-found error is returned after a single call, with no retry.
  auto other = with_rate_limit_retry(clock, [&]() -> RiotResult<int> {
    ++calls;
    return err(RiotError::not_found());
  });
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(other.ok());
  EXPECT_GT(rate_limit_sleep(UINT64_MAX).count(), 0);
  // The announced seconds are converted to milliseconds, so 3 becomes 3000.
  EXPECT_EQ(rate_limit_sleep(3), Millis(3000));
}

}  // namespace
}  // namespace th
