// A stand-in for the external updater. It keeps the updater's side of the contract that the
// program relies on: called as "apply --waitPid {pid} --package {path} [--silent -- --logon]",
// it writes its exit code into "{path}.exit" and then ends with that code.
//
// Its behaviour is set through the environment (inherited from the test that starts the
// program, which starts the updater):
//   FAKE_UPDATER_RECORD     file that receives the arguments, one per line (argv[0] first)
//   FAKE_UPDATER_WAIT_PID   when "1", waits for the --waitPid process to end first
//   FAKE_UPDATER_GATE       a file (typically a FIFO) read to its end before finishing
//   FAKE_UPDATER_SLEEP_MS   a pause before finishing
//   FAKE_UPDATER_EXIT_CODE  the exit code (default 0)
//   FAKE_UPDATER_NO_EXIT_FILE  when "1", no exit-code file is written

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "platform/process/process.h"

namespace {

const char* env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::string package;
  long wait_pid = 0;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--package") package = argv[i + 1];
    if (arg == "--waitPid") wait_pid = std::strtol(argv[i + 1], nullptr, 10);
  }
  if (const char* record = env("FAKE_UPDATER_RECORD")) {
    std::ofstream out(record, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < argc; ++i) out << argv[i] << '\n';
  }
  if (const char* wait = env("FAKE_UPDATER_WAIT_PID"); wait && std::string_view(wait) == "1") {
    if (auto process = th::platform::WatchedProcess::open(static_cast<pid_t>(wait_pid)))
      process->wait_for_exit(std::chrono::hours(1));
  }
  if (const char* gate = env("FAKE_UPDATER_GATE")) {
    std::ifstream in(gate, std::ios::binary);
    std::string ignored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  if (const char* sleep = env("FAKE_UPDATER_SLEEP_MS"))
    std::this_thread::sleep_for(std::chrono::milliseconds(std::strtol(sleep, nullptr, 10)));
  const char* code_text = env("FAKE_UPDATER_EXIT_CODE");
  const int code = code_text != nullptr ? std::atoi(code_text) : 0;
  const char* no_file = env("FAKE_UPDATER_NO_EXIT_FILE");
  if (!package.empty() && !(no_file && std::string_view(no_file) == "1")) {
    std::ofstream(package + ".exit", std::ios::binary | std::ios::trunc) << code;
  }
  return code;
}
