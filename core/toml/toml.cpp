// The implementation of toml++ (its parser and writers), compiled once for the whole program with
// the settings of core/toml/toml.h.
#define TOML_IMPLEMENTATION 1
#include "core/toml/toml.h"
