// Running a tool of the kit as a user does from a shell, for the tools' tests.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tools::testing {

struct ToolRun {
    int exitCode = -1;  // -1 when it did not end by itself within the limit, or was killed
    std::string out;
    std::string errors;
};

// Runs PROGRAM with ARGUMENTS in the folder DIR, INPUT as its standard input, and waits for it
// up to LIMIT; a program still running then is killed.
ToolRun runTool(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& dir, const std::string& input = "",
                std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace tools::testing
