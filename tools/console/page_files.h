// The console's page (HTML, style, script), built into the program from the files of page/.
#pragma once

#include <string_view>

namespace console {

struct PageFile {
    std::string_view path;  // "/index.html"
    std::string_view contentType;
    std::string_view bytes;
};

// The file served at PATH, or null.
const PageFile* pageFile(std::string_view path);

}  // namespace console
