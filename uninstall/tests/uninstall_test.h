// Runs the uninstall program in this process on a fresh PC with the fast clock, answering its
// dialogs as a user would; records and installed files are written by the tests themselves.
#pragma once

#include "actions/testing/answering_test.h"
#include "kernel/pc.h"
#include "sample_kit.h"
#include "uninstall/uninstall_ids.h"
#include "uninstall/uninstall_state.h"

#include <filesystem>
#include <string>

namespace uninstall_testing {

using namespace kit_testing;

inline std::function<bool(HWND)> enterPathAndGroup(std::string path, std::string group)
{
    return kit_testing::enterPathAndGroup(std::move(path), std::move(group), IDC_PATH, IDC_GROUP);
}

// The deletion and progress windows go on by themselves. The program lies where the kit puts it,
// and so does Program Manager, which the removal script starts.
class UninstallTest : public kit_testing::AnsweringTest {
protected:
    explicit UninstallTest(platform::PcOptions options = {})
        : AnsweringTest(options, "C:\\WINDOWS\\_UNSETUP.EXE", {"FILEDEL", "InstDosWinClass", "HInstDosWinClass"})
    {
        std::filesystem::copy_file(KIT_UNSETUP_PROGRAM, host("C:\\WINDOWS\\_UNSETUP.EXE"));
        std::filesystem::copy_file(KIT_PROGMAN_PROGRAM, host("C:\\WINDOWS\\PROGMAN.EXE"));
    }

    ~UninstallTest() override { endLeftoverPrograms(); }

    HWND mainWindow() const override { return uninstall.mainWindow; }

    // Runs the program with COMMAND_LINE until it ends; the answers are used in order.
    void run(std::vector<Answer> answers, const char* commandLine = "C:\\TVPLAYER\\_UNSETUP.INI")
    {
        answerWhile(std::move(answers), [&] { runUninstall(programInstance(), commandLine, SW_SHOWNORMAL); });
    }

    // The PC's event log: programs started and ended, restart requests.
    static std::string events() { return platform::testing::readHostFile(platform::Pc::current().eventLog()); }
};

}  // namespace uninstall_testing
