#pragma once
// The hook that a caller of the Riot web API passes to see every try of a request.

#include <functional>

namespace th {

// Called before every pacing check of a request (so again after each pacing wait).
using AttemptHook = std::function<void()>;

}  // namespace th
