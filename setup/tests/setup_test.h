// Runs the setup program in this process on a fresh PC with the fast clock, answering its
// dialogs as a user would.
#pragma once

#include "actions/testing/answering_test.h"
#include "setup/setup_ids.h"
#include "setup/setup_state.h"

#include <optional>

namespace setup_testing {

using namespace kit_testing;

inline std::function<bool(HWND)> enterDestination(std::string path, std::string group)
{
    return kit_testing::enterPathAndGroup(std::move(path), std::move(group), IDC_PATH, IDC_GROUP);
}

// The copy and progress windows go on by themselves.
class SetupTest : public kit_testing::AnsweringTest {
protected:
    explicit SetupTest(platform::PcOptions options = {})
        : AnsweringTest(options, "C:\\_SETUP.EXE", {"FILECOPY", "InstDosWinClass"})
    {
    }

    HWND mainWindow() const override { return setup.mainWindow; }

    // Runs the program with COMMAND_TAIL until it ends; the answers are used in order.
    void run(std::vector<Answer> answers, const char* commandTail = "A:")
    {
        answerWhile(std::move(answers), [&] { runSetup(programInstance(), commandTail); });
    }
};

}  // namespace setup_testing
