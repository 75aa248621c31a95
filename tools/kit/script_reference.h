// The reference of the setup script that `kit help script` prints: tools/kit/script_reference.md,
// built into the program.
#pragma once

#include <string_view>

extern const std::string_view kScriptReference;
