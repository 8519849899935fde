#pragma once
// A test installation of the program: "{root}/install/current/tallyhorn" (never run) with the
// fake updater copied to "{root}/install/Update.exe", an updates folder, and staged releases
// signed at test time with the test's update key.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/release/staged_update.h"
#include "core/update_package/version.h"
#include "tests/fakes/releases/fake_releases.h"
#include "tests/update_package/temp_folder.h"

namespace th::testing {

inline const fakes::TestSigningKey& update_key() {
  static const fakes::TestSigningKey key;
  return key;
}

class TestInstall {
 public:
  TestInstall() {
    namespace fs = std::filesystem;
    fs::create_directories(root_.path() / "install" / "current");
    fs::create_directories(updates_folder());
    host_.program_path = root_.path() / "install" / "current" / "tallyhorn";
    fs::copy_file(TH_FAKE_UPDATER, updater());
  }

  const TempFolder& root() const { return root_; }
  release::UpdaterHost& host() { return host_; }
  std::filesystem::path updater() const { return root_.path() / "install" / "Update.exe"; }
  std::filesystem::path updates_folder() const { return root_.path() / "updates"; }

  // Stages a signed release of `version` on `channel`; gives its folder.
  std::filesystem::path stage(std::string_view channel, std::string_view version,
                              const std::function<void(fakes::ManifestFields&)>& edit = {}) {
    const auto folder = updates_folder() / staged_entry_name(channel, version);
    const auto files = fakes::signed_release(update_key(), channel, version,
                                             "PK package " + std::string(version), edit);
    fakes::write_release_files(folder.string(), files);
    return folder;
  }
  std::filesystem::path package(std::string_view channel, std::string_view version) const {
    return updates_folder() / staged_entry_name(channel, version) /
           package_file_name(version, channel);
  }

 private:
  TempFolder root_;
  release::UpdaterHost host_;
};

// Waits for a child of the test to end and collects it.
inline int wait_child(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The arguments recorded by the fake updater, one per line.
inline std::vector<std::string> recorded_arguments(const std::filesystem::path& record) {
  std::ifstream in(record);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace th::testing
