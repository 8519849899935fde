// Runs the command-line hooks as the program's entry does: their exit code, or 100 when
// start-up would go on.
#include "app/release/hooks.h"

int main(int argc, char** argv) {
  if (const auto code = th::release::handle_installer_hooks(argc, argv)) return *code;
  return 100;
}
