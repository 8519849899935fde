/*
 * Each TempFolder creates a distinct folder and deletes it with its content when destroyed;
 * write_text and read_text move raw bytes to and from its files without translating newlines.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with its content at the end.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace th::testing {

class TempFolder {
 public:
  TempFolder() {
    // The process id and a counter shared by every instance keep names distinct within a run and
    // across parallel test processes.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("th-update-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Removes anything left from an earlier process with the same id before creating the folder.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing in the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  // Copying is deleted so two objects never remove the same folder.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void write_text(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace th::testing
