// A key as the console convention knows it.
#pragma once

#include <string>

namespace kinrow {

// One character for a key that produces one, or two characters, the first
// being character 0, for function and cursor keys.
using Key = std::string;

}  // namespace kinrow
