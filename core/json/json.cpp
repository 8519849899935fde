#include "core/json/json.h"
#include "core/json/tolerant.h"
