#include "platform/memory/memory.h"

#include <malloc.h>

namespace th {

bool tune_allocator() {
  // Each call returns 1 on success.
  bool ok = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingFrom)) == 1;
  ok = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kOwnMappingFrom)) == 1 && ok;
  ok = mallopt(M_ARENA_MAX, 2) == 1 && ok;
  return ok;
}

}  // namespace th
