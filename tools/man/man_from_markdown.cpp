// man_from_markdown NAME SECTION SUMMARY MANUAL < REFERENCE.md > PAGE: a reference text of the kit
// as a manual page, for the build.
#include "markdown_man.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: man_from_markdown NAME SECTION SUMMARY MANUAL < REFERENCE.md > PAGE\n");
        return 2;
    }
    std::string markdown{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    std::cout << tools::markdownManPage({argv[1], std::atoi(argv[2]), argv[3], argv[4]}, markdown);
    return std::cout.flush() ? 0 : 1;
}
