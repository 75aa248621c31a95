// What a setup script's author needs to know before the disk goes out: each entry that the setup
// program would skip, cut or read otherwise than it was written.
#pragma once

#include "setup_script.h"

#include <string>
#include <vector>

namespace kit {

struct Finding {
    std::string section;
    std::string key;
    std::string reason;
};

// The findings in script order: sections as setup walks them, entries by number.
std::vector<Finding> checkScript(const SetupScript& script);

}  // namespace kit
