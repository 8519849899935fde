#pragma once
// The accounts section's way back to the UI thread, for tests: functions posted from the job
// threads wait in a queue until the test, standing in for the UI thread, runs them.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "app/settings/accounts/accounts_section.h"

namespace th::test {

class PostQueue {
 public:
  void post(std::function<void()> f) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(f));
    ready_.notify_all();
  }
  // Runs the next posted function; false when none came within the limit.
  bool run_next(std::chrono::seconds limit = std::chrono::seconds(60)) {
    std::function<void()> next;
    {
      std::unique_lock lock(mutex_);
      if (!ready_.wait_for(lock, limit, [&] { return !queue_.empty(); })) return false;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    next();
    return true;
  }
  AccountJobs jobs() {
    AccountJobs jobs;
    jobs.post = [this](std::function<void()> f) { post(std::move(f)); };
    return jobs;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
};

// Accounts and matches for the fixtures: `count` matches of `puuid`, numbered from `first`.
inline std::string matches_sql(const std::string& puuid, int count, int first = 0,
                               int provisional = 0) {
  std::string sql = "INSERT INTO matches VALUES ";
  for (int i = 0; i < count; ++i) {
    if (i > 0) sql += ",";
    sql += "('" + puuid + "','EUW1_" + std::to_string(first + i) + "',1750,266,'Aatrox',1,1," +
           std::to_string(1000 + i) + ",'{}'," + std::to_string(provisional) + ")";
  }
  return sql + ";";
}

}  // namespace th::test
