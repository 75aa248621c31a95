// The sample kit installed into a test's PC with real processes, as a user installs it, and the
// PC compared before and after.
#pragma once

#include "automation/automation.h"
#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"
#include "process/programs.h"
#include "time/clock.h"
#include "win/process.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace uninstall_testing {

// Every directory and file of drive C with its content ("C:\WINDOWS\" for a directory), and
// every line of the registry ("registry: [HKEY_...]").
using Snapshot = std::map<std::string, std::string>;

inline Snapshot snapshot(const std::filesystem::path& pcRoot)
{
    Snapshot pc;
    const std::filesystem::path drive = pcRoot / "c";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drive)) {
        std::string name = "C:\\" + entry.path().lexically_relative(drive).string();
        std::replace(name.begin(), name.end(), '/', '\\');
        if (entry.is_directory())
            pc[name + "\\"] = "";
        else
            pc[name] = platform::testing::readHostFile(entry.path());
    }
    std::istringstream registry(platform::testing::readHostFile(pcRoot / platform::Pc::kRegistryFile));
    for (std::string line; std::getline(registry, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            pc["registry: " + line] = "";
    }
    return pc;
}

// "+ NAME" for what came, "- NAME" for what went, "~ NAME" for a file whose content changed.
inline std::vector<std::string> differences(const Snapshot& before, const Snapshot& after)
{
    std::vector<std::string> found;
    for (const auto& [name, content] : after) {
        auto old = before.find(name);
        if (old == before.end())
            found.push_back("+ " + name);
        else if (old->second != content)
            found.push_back("~ " + name);
    }
    for (const auto& [name, content] : before)
        if (!after.count(name))
            found.push_back("- " + name);
    return found;
}

// Stages the sample kit as the bootstrap leaves it for the setup program.
inline void stageSampleKit(const std::filesystem::path& pcRoot)
{
    std::string command = "bash '" KIT_SOURCE_DIR "/samples/kit/stage.sh' '" KIT_BINARY_DIR "' '" + pcRoot.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Runs the staged setup program in a process of its own, answers its destination dialog with the
// script's defaults and its restart offer with No, and waits for it and Program Manager to end.
// The setup program gets the fast clock; the answers wait on the real one, with time limits.
inline void installStagedKit()
{
    using namespace platform;
    clock::setMode(clock::Mode::fast);
    process::StartResult started = process::startProgram("C:\\_SETUP.EXE A:", SW_SHOWNORMAL);
    clock::setMode(clock::Mode::real);
    ASSERT_GT(started.code, 31u);
    automation::click(automation::findWindow("EXECPATH", 20000, automation::Shown::required), 1);
    automation::click(automation::findWindow("REBOOTDLG", 60000, automation::Shown::required), 2);
    ASSERT_TRUE(process::waitForNoPrograms(std::chrono::seconds(60)));
    clock::setMode(clock::Mode::fast);
}

// Ends what a failed test left running, such as a program waiting for an answer that never came,
// so that no program outlives its test; after a test that ran through nothing is left.
inline void endLeftoverPrograms()
{
    if (platform::process::waitForNoPrograms(std::chrono::seconds(20)))
        return;
    ExitWindowsEx(EWX_LOGOFF | EWX_FORCE, 0);
    platform::process::waitForNoPrograms(std::chrono::seconds(20));
}

// What an installation of the sample kit and its removal leave on a fresh PC: the setup program,
// which the bootstrap's cleaner deletes when the kit comes from its disk; the uninstall program,
// which stays; the editors' backups ("--") and working copies ("TMP"); Program Manager's list of
// groups, now empty; the registry keys above the ones the script named; and three system files,
// each the fresh one with a few bytes at its end (below).
inline const std::vector<std::string> kSampleKitLeftovers = {
    "+ C:\\AUTOEXEC.B--",
    "~ C:\\AUTOEXEC.BAT",
    "+ C:\\AUTOEXEC.TMP",
    "+ C:\\CONFIG.S--",
    "~ C:\\CONFIG.SYS",
    "+ C:\\CONFIG.TMP",
    "+ C:\\WINDOWS\\PROGMAN.INI",
    "~ C:\\WINDOWS\\WIN.INI",
    "+ C:\\WINDOWS\\_UNSETUP.EXE",
    "+ C:\\WINDOWS\\system.TMP",
    "+ C:\\_SETUP.EXE",
    "+ registry: [HKEY_CURRENT_USER\\Software\\Tavel\\TV Player]",
    "+ registry: [HKEY_CURRENT_USER\\Software\\Tavel]",
    "+ registry: [HKEY_CURRENT_USER\\Software]",
    "+ registry: [HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavel]",
    "+ registry: [HKEY_LOCAL_MACHINE\\SOFTWARE]",
};

// The PC after the removal of the sample kit is the fresh one but for the leftovers above. The
// system files keep what the removal rules do not take back: the empty section of the value that
// WIN.INI lost, the [COMMON] header that the CONFIG.SYS line was added under, and the line end
// that stood before each cut-out boot-file line.
inline void expectOnlyTheLeftovers(const Snapshot& fresh, const Snapshot& after)
{
    EXPECT_EQ(differences(fresh, after), kSampleKitLeftovers);
    struct Tail {
        const char* file;
        const char* added;
    };
    const Tail tails[] = {{"C:\\WINDOWS\\WIN.INI", "[TV Player]\r\n"},
                          {"C:\\CONFIG.SYS", "\r\n[COMMON]\r\n"},
                          {"C:\\AUTOEXEC.BAT", "\r\n"}};
    for (const Tail& tail : tails) {
        auto was = fresh.find(tail.file);
        auto is = after.find(tail.file);
        ASSERT_TRUE(was != fresh.end() && is != after.end()) << tail.file;
        EXPECT_EQ(is->second, was->second + tail.added) << tail.file;
    }
}

}  // namespace uninstall_testing
