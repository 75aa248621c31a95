// A tool running beside a test, such as a recording: started, waited for until it first says
// something on its error output (which it does once it is under way), and interrupted as Ctrl+C
// does when the test is done with it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tools::testing {

class BackgroundTool {
public:
    BackgroundTool(const std::filesystem::path& program, const std::vector<std::string>& arguments);
    ~BackgroundTool();
    BackgroundTool(const BackgroundTool&) = delete;
    BackgroundTool& operator=(const BackgroundTool&) = delete;

    // The first line it said; empty when it ended without a word.
    const std::string& firstLine() const { return firstLine_; }
    // Interrupts it (SIGINT) and waits for its end; its exit code, -1 when it was killed.
    int interrupt();

private:
    pid_t pid_ = -1;
    std::string firstLine_;
};

}  // namespace tools::testing
