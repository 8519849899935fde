#pragma once
// The fonts the program carries, for tests and benchmarks that paint text.

namespace th::test {

// Registers every font file of the program's own font folder with the application, once per
// process (later calls do nothing).
void register_program_fonts();

}  // namespace th::test
