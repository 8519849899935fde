#pragma once
// The priority of the calling thread. On Linux a thread's priority is its nice value (0 normal,
// 19 lowest), set with setpriority on the thread's own id, so only the calling thread changes.
// An ordinary user can lower a thread's priority but never raise it again: work that must run
// below normal for a while and then go back gets a thread of its own.

#include <optional>

namespace th {

// The nice value of below-normal work: the window's thread, at 0, always wins the processor.
inline constexpr int kBelowNormalNice = 10;

// The calling thread's nice value; none when it cannot be read.
std::optional<int> current_thread_nice();

// Sets the calling thread's nice value. False when the system refused it (raising the priority
// needs a privilege an ordinary user lacks).
bool set_current_thread_nice(int nice);

// Lowers the calling thread to below normal; a thread that already runs lower stays as it is.
// False when the system refused it.
bool lower_current_thread_priority();

}  // namespace th
