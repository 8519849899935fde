/*
 * Checks the job frame around a worker job body: the frame hands the body a sender, keeps every
 * message the body posts, and posts its fallback message last only when the body throws. When the
 * frame is done it drops its sender, so the receiver's recv ends. spawn_job_frame runs the body on
 * a thread from its starter at below-normal priority and, if the starter refuses, posts the
 * fallback without running the body; run_job_frame runs it on the calling thread.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/worker/frame.h"
#include "platform/thread_priority/thread_priority.h"

namespace th {
namespace {

// Everything the channel carried until it ended.
std::vector<WorkerMessage> until_end(WorkerReceiver& receiver) {
  // Blocks on recv until the channel ends, which needs every sender gone, the frame's included.
  std::vector<WorkerMessage> out;
  while (std::optional<WorkerMessage> m = receiver.recv()) out.push_back(std::move(*m));
  return out;
}

// The done count of a message that must be a Progress; std::get throws on any other alternative.
uint64_t progress_done(const WorkerMessage& m) {
  return std::get<msg::Progress>(m).done;
}

struct FrameCase {
  const char* what;
  JobBody body;
  size_t progress_posts;  // the body's own posts, kept in order before anything else
  // Whether exactly one BackgroundFailed is expected, as the last message.
  bool fallback;
};

TEST(JobFrameTest, FallbackOnlyForAnUnexpectedFailureAndAfterWhatWasPosted) {
  const std::vector<FrameCase> cases = {
      {"normal end",
       [](const WorkerSender& s) {
         (void)s.send(msg::Progress{0, 2});
       },
       1, false},
      {"throws after two posts",
       [](const WorkerSender& s) {
         (void)s.send(msg::Progress{0, 2});
         (void)s.send(msg::Progress{1, 2});
         throw std::runtime_error("index out of range");
       },
       2, true},
      {"throws something that is no exception class", [](const WorkerSender&) { throw 7; }, 0,
       true},
      {"posts its own error text",
       [](const WorkerSender& s) {
         (void)s.send(msg::MatchRows{err(std::string("Parties indisponibles : x")), 4});
       },
       0, false},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto [sender, receiver] = make_worker_channel();
    // The fallback carries BackgroundJob::Recap, which the test looks for in what comes back.
    ASSERT_TRUE(
        spawn_job_frame(std::move(sender), msg::BackgroundFailed{BackgroundJob::Recap}, c.body));
    const std::vector<WorkerMessage> got =
        until_end(receiver);  // ends: the frame dropped its sender

    size_t i = 0;
    // Counts the leading Progress messages, each done equal to its position, proving the body's
    // posts arrive first and in order.
    for (; i < got.size() && std::holds_alternative<msg::Progress>(got[i]); ++i) {
      EXPECT_EQ(progress_done(got[i]), i);
    }
    EXPECT_EQ(i, c.progress_posts);
    size_t fallbacks = 0;
    for (const WorkerMessage& m : got) {
      // Every BackgroundFailed is counted wherever it falls, so an extra or early one is caught.
      if (const auto* f = std::get_if<msg::BackgroundFailed>(&m)) {
        ++fallbacks;
        EXPECT_EQ(f->job, BackgroundJob::Recap);
      }
    }
    EXPECT_EQ(fallbacks, c.fallback ? 1u : 0u);
    if (c.fallback) {
      EXPECT_TRUE(std::holds_alternative<msg::BackgroundFailed>(got.back()));
    }
  }
}

// The nice value is read inside the body, on the frame's thread; the offset of 100 lets a negative
// value travel in the unsigned done field, and the check subtracts it again, expecting a nice
// value of at least kBelowNormalNice.
TEST(JobFrameTest, BodyRunsBelowNormalPriority) {
  auto [sender, receiver] = make_worker_channel();
  ASSERT_TRUE(
      spawn_job_frame(std::move(sender), msg::BackgroundFailed{}, [](const WorkerSender& s) {
        const auto nice = current_thread_nice();
        (void)s.send(msg::Progress{uint64_t(nice.value_or(-100) + 100), 0});
      }));
  const std::vector<WorkerMessage> got = until_end(receiver);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_GE(int64_t(progress_done(got[0])) - 100, kBelowNormalNice);
}

// The receiver is gone before the frame runs; run_job_frame runs the body on this thread, whose
// send reports Closed, and the throw leads to a fallback that cannot be sent and must not escape.
TEST(JobFrameTest, AFallbackThatCannotBeDeliveredIsDropped) {
  auto [sender, receiver] = make_worker_channel();
  { [[maybe_unused]] auto gone = std::move(receiver); }
  bool ran = false;
  run_job_frame(std::move(sender), msg::RefreshFailed{}, [&](const WorkerSender& s) {
    ran = true;
    EXPECT_EQ(s.send(msg::Progress{1, 1}), SendStatus::Closed);
    throw std::runtime_error("late failure");
  });
  EXPECT_TRUE(ran);  // and nothing escaped the frame
}

// The refusing starter returns false without calling the function it is given, so the body never
// runs and the frame posts the fallback itself.
TEST(JobFrameTest, AThreadTheSystemRefusesPostsTheFallbackInsteadOfTheBody) {
  auto [sender, receiver] = make_worker_channel();
  bool ran = false;
  const ThreadStarter refuse = [](std::function<void()>) { return false; };
  EXPECT_FALSE(spawn_job_frame(
      std::move(sender), msg::FriendImportFailed{}, [&](const WorkerSender&) { ran = true; },
      refuse));
  // Ends because the frame released the sender moved into it.
  const std::vector<WorkerMessage> got = until_end(receiver);
  EXPECT_FALSE(ran);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<msg::FriendImportFailed>(got[0]));
}

}  // namespace
}  // namespace th
