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
    int line;      // of the entry, or of its section when the entry is missing; 0 when neither is there
    bool warning;  // nothing a user of the disk sees changes; otherwise setup fails, cuts, skips or
                   // leaves something it cannot remove
};

// The findings in script order: sections as setup walks them, entries by number.
std::vector<Finding> checkScript(const SetupScript& script);

// "FILE:LINE: [SECTION] KEY: reason", as compilers print, "warning: " before the section of a warning.
std::string printed(const SetupScript& script, const Finding& finding);

}  // namespace kit
