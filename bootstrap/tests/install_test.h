// Runs the bootstrap in this process on a fresh PC with the fast clock, as A:\INSTALL.EXE with the
// distribution files that a test lays onto drive A:, and answers its message boxes.
#pragma once

#include "automation/automation.h"
#include "bootstrap/install_state.h"
#include "kernel/module.h"
#include "kernel/paths.h"
#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"
#include "lz/compress.h"
#include "time/clock.h"
#include "win/dialog.h"
#include "win/kernel.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace install_testing {

inline HINSTANCE programInstance()
{
    return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000));
}

// A message box as the user saw it.
struct Box {
    std::string caption;
    std::string text;
};

class InstallTest : public ::testing::Test {
protected:
    InstallTest()
    {
        platform::clock::setMode(platform::clock::Mode::fast);
        platform::module::setImagePath("A:\\INSTALL.EXE");
    }
    ~InstallTest() override { platform::clock::setMode(platform::clock::Mode::real); }

    // Runs the program with COMMAND_TAIL until it ends. Every message box is recorded and
    // answered with OK; onBox runs first, while the box is up.
    void run(const char* commandTail)
    {
        current() = this;
        boxes.clear();
        lastBox = nullptr;
        UINT_PTR poll = SetTimer(nullptr, 0, 20, &InstallTest::onPoll);
        runInstall(programInstance(), commandTail, SW_SHOWNORMAL);
        KillTimer(nullptr, poll);
        current() = nullptr;
    }

    static std::filesystem::path host(const std::string& windowsPath)
    {
        return platform::paths::map(windowsPath).host;
    }
    static bool exists(const std::string& windowsPath) { return platform::paths::map(windowsPath).exists; }
    static std::string read(const std::string& windowsPath)
    {
        return platform::testing::readHostFile(host(windowsPath));
    }
    // Writes a file of the PC, making the folders on its way.
    void write(const std::string& windowsPath, const std::string& content) const
    {
        std::string rest = windowsPath.substr(3);
        std::replace(rest.begin(), rest.end(), '\\', '/');
        std::filesystem::path file =
            pc.root() / std::string(1, static_cast<char>(std::tolower(windowsPath[0]))) / rest;
        std::filesystem::create_directories(file.parent_path());
        platform::testing::writeHostFile(file, content);
    }
    static std::string compressed(const std::string& content, char missing)
    {
        std::vector<std::uint8_t> bytes(content.begin(), content.end());
        std::vector<std::uint8_t> packed = platform::lz::compress(bytes, missing);
        return std::string(packed.begin(), packed.end());
    }
    static std::string hostFile(const std::filesystem::path& file)
    {
        return platform::testing::readHostFile(file);
    }
    // The command lines of the programs that the PC started, from its event log.
    static std::vector<std::string> startedCommands()
    {
        std::vector<std::string> commands;
        std::ifstream log(platform::Pc::current().eventLog());
        std::string line;
        while (std::getline(log, line)) {
            std::size_t at = line.find("start ");
            if (at == std::string::npos)
                continue;
            std::size_t blank = line.find(' ', at + 6);
            if (blank != std::string::npos)
                commands.push_back(line.substr(blank + 1));
        }
        return commands;
    }

    platform::testing::TestPc pc;
    std::vector<Box> boxes;
    std::function<void(HWND box)> onBox;   // called once per box, before it is answered
    std::function<void()> onEveryPoll;     // called on every poll while the program runs
    HWND lastBox = nullptr;

private:
    static InstallTest*& current()
    {
        static InstallTest* test = nullptr;
        return test;
    }

    static void CALLBACK onPoll(HWND, UINT, UINT_PTR, DWORD)
    {
        InstallTest* t = current();
        if (!t)
            return;
        if (t->onEveryPoll)
            t->onEveryPoll();
        HWND active = GetActiveWindow();
        if (!active || active == install.window || active == t->lastBox || !IsWindowVisible(active))
            return;
        t->lastBox = active;
        char caption[256] = "";
        char text[256] = "";
        GetWindowTextA(active, caption, sizeof caption);
        GetDlgItemTextA(active, 0xFFFF, text, sizeof text);
        t->boxes.push_back({caption, text});
        if (t->onBox)
            t->onBox(active);
        PostMessageA(active, WM_COMMAND, IDOK, 0);
    }
};

}  // namespace install_testing
