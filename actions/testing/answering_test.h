// Runs a program of the kit in this process on a fresh PC with the fast clock, and answers its
// dialogs and message boxes as a user would: each time a new window becomes active the next
// answer of the test's list acts on it.
#pragma once

#include "automation/automation.h"
#include "kernel/module.h"
#include "kernel/paths.h"
#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"
#include "time/clock.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/kernel.h"
#include "win/paint.h"
#include "win/profile.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kit_testing {

// An answer to one window: WINDOW is a dialog's template name or a message box's caption. ACT
// returns true when it is done with the window; until then it is called again on later polls.
struct Answer {
    std::string window;
    std::function<bool(HWND)> act;
};

inline HINSTANCE programInstance()
{
    return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000));
}

// The name automation knows a window by: its template name, else its title.
inline std::string windowName(HWND window, bool* fromTemplate = nullptr)
{
    const auto handle = static_cast<std::uint64_t>(reinterpret_cast<ULONG_PTR>(window));
    for (const platform::automation::Window& w : platform::automation::windows())
        if (w.record.handle == handle && !w.templateName.empty()) {
            if (fromTemplate)
                *fromTemplate = true;
            return w.templateName;
        }
    char title[256] = "";
    GetWindowTextA(window, title, sizeof title);
    return title;
}

inline std::string dialogText(HWND dialog, int id)
{
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

inline std::function<bool(HWND)> press(int id)
{
    return [id](HWND window) {
        PostMessageA(window, WM_COMMAND, id, 0);
        return true;
    };
}

// Types PATH and GROUP into the edits PATH_ID and GROUP_ID of a path dialog and presses OK.
inline std::function<bool(HWND)> enterPathAndGroup(std::string path, std::string group, int pathId, int groupId)
{
    return [path, group, pathId, groupId](HWND dialog) {
        SetDlgItemTextA(dialog, pathId, path.c_str());
        SetDlgItemTextA(dialog, groupId, group.c_str());
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return true;
    };
}

// Text with LF line ends as CR LF, as the PC's files have them.
inline std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The smallest box around the pixels added to it.
struct Box {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;  // right and bottom inclusive
    void add(int x, int y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
};

// What the full-screen window of the setup and uninstall programs shows: the boxes of its title's
// layers (black, MIDDLE and FRONT) in the rows above BELOW, and the colour by its bottom right corner.
struct TitleScreen {
    std::map<COLORREF, Box> layers;
    COLORREF corner = 0;
};

inline TitleScreen readTitleScreen(HWND window, int below, COLORREF middle, COLORREF front)
{
    TitleScreen seen;
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    seen.corner = GetPixel(dc, client.right - 2, client.bottom - 2);
    for (int py = 0; py < below; ++py)
        for (int px = 0; px < client.right; ++px) {
            COLORREF c = GetPixel(dc, px, py);
            if (c == RGB(0, 0, 0) || c == middle || c == front)
                seen.layers[c].add(px, py);
        }
    ReleaseDC(window, dc);
    return seen;
}

// FRONT lies on top; MIDDLE and the black shadow show 2 and 4 pixels to the right and below it.
inline void expectLayersTwoPixelsApart(TitleScreen seen, COLORREF middle, COLORREF front)
{
    ASSERT_EQ(seen.layers.size(), 3u);
    const Box& top = seen.layers[front];
    EXPECT_EQ(seen.layers[middle].right, top.right + 2);
    EXPECT_EQ(seen.layers[middle].bottom, top.bottom + 2);
    EXPECT_EQ(seen.layers[RGB(0, 0, 0)].right, top.right + 4);
    EXPECT_EQ(seen.layers[RGB(0, 0, 0)].bottom, top.bottom + 4);
}

class AnsweringTest : public ::testing::Test {
protected:
    // IMAGE is the program's own path on the PC; windows named in RUNNING_BY_THEMSELVES need no
    // answer.
    AnsweringTest(const platform::PcOptions& options, const char* image, std::set<std::string> runningByThemselves)
        : pc(options), selfRunning(std::move(runningByThemselves))
    {
        platform::clock::setMode(platform::clock::Mode::fast);
        platform::module::setImagePath(image);
    }
    ~AnsweringTest() override { platform::clock::setMode(platform::clock::Mode::real); }

    // The program's main window, which is never answered.
    virtual HWND mainWindow() const = 0;

    // Runs PROGRAM until it returns; the answers are used in order.
    void answerWhile(std::vector<Answer> answers, const std::function<void()>& program)
    {
        current() = this;
        pending.assign(answers.begin(), answers.end());
        seen.clear();
        lastActive = nullptr;
        UINT_PTR poll = SetTimer(nullptr, 0, 20, &AnsweringTest::onPoll);
        program();
        KillTimer(nullptr, poll);
        current() = nullptr;
        EXPECT_TRUE(pending.empty()) << "unused answer for " << pending.front().window;
    }

    // Files of the PC.
    static std::filesystem::path host(const std::string& windowsPath)
    {
        return platform::paths::map(windowsPath).host;
    }
    static bool exists(const std::string& windowsPath) { return platform::paths::map(windowsPath).exists; }
    static std::string read(const std::string& windowsPath)
    {
        return platform::testing::readHostFile(host(windowsPath));
    }
    static void write(const std::string& windowsPath, const std::string& content)
    {
        platform::testing::writeHostFile(host(windowsPath), content);
    }
    static std::string profile(const std::string& file, const char* section, const char* key)
    {
        char value[1024];
        GetPrivateProfileStringA(section, key, "<none>", value, sizeof value, file.c_str());
        return value;
    }

    platform::testing::TestPc pc;
    std::deque<Answer> pending;
    std::vector<std::string> seen;  // names of the windows that became active, in order
    HWND lastActive = nullptr;
    // Called on every poll with the active window, before the answers.
    std::function<void(HWND)> watch;

private:
    static AnsweringTest*& current()
    {
        static AnsweringTest* test = nullptr;
        return test;
    }

    static void CALLBACK onPoll(HWND, UINT, UINT_PTR, DWORD)
    {
        AnsweringTest* t = current();
        HWND active = GetActiveWindow();
        if (!t || !active || active == t->mainWindow() || !IsWindowVisible(active))
            return;
        bool fromTemplate = false;
        std::string name = windowName(active, &fromTemplate);
        bool fresh = active != t->lastActive;
        if (fresh) {
            t->lastActive = active;
            t->seen.push_back(name);
        }
        if (t->watch)
            t->watch(active);
        if (t->pending.empty() || t->pending.front().window != name) {
            // A window that waits for an answer the test did not expect fails the test and is
            // dismissed, so that the run ends.
            if (fresh && !t->selfRunning.count(name)) {
                ADD_FAILURE() << "unexpected window " << name;
                PostMessageA(active, WM_COMMAND, fromTemplate ? IDCANCEL : IDOK, 0);
            }
            return;
        }
        Answer answer = t->pending.front();
        if (answer.act(active))
            t->pending.pop_front();
    }

    std::set<std::string> selfRunning;
};

}  // namespace kit_testing
