/*
 * Tests the update-check job, which runs a check for the beta or stable channel and sends the
 * result, tagged with that channel, over a channel sender. run_update_check is given the outcome
 * to send if the check fails. spawn_update_check runs the job through a thread starter, and its
 * own fallback outcome is expected to equal kInterrupted. Each test makes a fresh channel pair,
 * and the receiver side shows what the job sent.
 */
#include "app/release/update_check_job.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <stdexcept>

namespace th::release {
namespace {

// The fallback outcome's error. The tests expect both the explicit argument and
// spawn_update_check's own fallback to compare equal to it.
const UpdateCheckError kInterrupted{"la vérification s’est interrompue"};

TEST(UpdateCheckJob, SendsTheOutcomeForItsChannel) {
  for (const bool beta : {true, false}) {
    auto [sender, receiver] = make_channel<UpdateCheckOutcome>();
    // The check echoes the flag it is given, so passing the wrong channel to the check would show
    // up as the other version string.
    run_update_check(beta, sender, {kInterrupted, beta}, [](bool b) -> UpdateCheckResult {
      return UpdateReady{b ? "1.2.0-beta.1" : "1.2.0"};
    });
    EXPECT_EQ(receiver.recv(),
              (UpdateCheckOutcome{UpdateReady{beta ? "1.2.0-beta.1" : "1.2.0"}, beta}));
  }
}

TEST(UpdateCheckJob, UnexpectedFailureSendsThePreparedOutcomeOnce) {
  for (const bool beta : {true, false}) {
    auto [sender, receiver] = make_channel<UpdateCheckOutcome>();
    ASSERT_TRUE(spawn_update_check(
        beta, sender, system_thread_starter(),
        [](bool) -> UpdateCheckResult { throw std::runtime_error("the check broke"); }));
    // Replacing our sender leaves the job's copy as the only one. Once the job finishes and drops
    // it, the second recv returns empty instead of blocking.
    sender = UpdateSender(make_channel<UpdateCheckOutcome>().first);  // drop ours
    EXPECT_EQ(receiver.recv(), (UpdateCheckOutcome{kInterrupted, beta}));
    EXPECT_FALSE(receiver.recv()) << "the job's sender is gone: the channel ends";
  }
}

TEST(UpdateCheckJob, ThreadThatCannotStartSendsThePreparedOutcome) {
  auto [sender, receiver] = make_channel<UpdateCheckOutcome>();
  const ThreadStarter refuse = [](std::function<void()>) { return false; };
  // The refusing starter never runs the job, so spawn_update_check reports false and the fallback
  // has already been sent; try_recv finds it without waiting.
  EXPECT_FALSE(spawn_update_check(false, sender, refuse));
  EXPECT_EQ(receiver.try_recv().message, (UpdateCheckOutcome{kInterrupted, false}));
}

TEST(UpdateCheckJob, ClosedChannelDropsTheOutcome) {
  auto [sender, receiver] = make_channel<UpdateCheckOutcome>();
  { UpdateReceiver gone = std::move(receiver); }
  run_update_check(true, sender, {kInterrupted, true},
                   [](bool) -> UpdateCheckResult { return UpToDate{}; });
  EXPECT_TRUE(sender.is_closed());
}

TEST(UpdateCheckJob, RealCheckOnItsOwnThread) {
  ::unsetenv("LOCALAPPDATA");
  auto [sender, receiver] = make_channel<UpdateCheckOutcome>();
  ASSERT_TRUE(spawn_update_check(true, sender));
  EXPECT_EQ(receiver.recv(),
            (UpdateCheckOutcome{UpdateCheckError{"Cette version ne se met pas à jour."}, true}));
}

}  // namespace
}  // namespace th::release
