// The agent's window as the user meets it: one copy, started hidden; the port setting in RCV.INI
// and the port menu's check mark; showing and hiding; the picture; the About box; the
// Internet-directory chooser; players registering; the end.
#include "agent_test.h"

#include "agent/agent_ids.h"
#include "agent/settings.h"

#include "automation/automation.h"
#include "win/commdlg.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/menu.h"
#include "win/paint.h"
#include "win/profile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace agent_testing;
namespace automation = platform::automation;

// The sixteen port-menu ids in Address order, as the cases below pin them: Address 1 to 10 give
// 200 to 290 in steps of ten, and Address 11 to 16 give 300 to 305.
constexpr UINT kAllPortItems[] = {200, 210, 220, 230, 240, 250, 260, 270, 280, 290, 300, 301, 302, 303, 304, 305};

// Kept in kAllPortItems order, so an expected vector of one id also proves that no other item
// carries a check mark.
std::vector<UINT> checkedItems(HWND window) {
    std::vector<UINT> checked;
    for (UINT item : kAllPortItems)
        if (GetMenuState(GetMenu(window), item, MF_BYCOMMAND) & MF_CHECKED) checked.push_back(item);
    return checked;
}

// An absent RCV.INI reads back as "", the same as an empty one, so the cases can compare against
// "" for "nothing written".
std::string settingsFile(const platform::testing::TestPc& pc) {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, "RCV.INI");  // what was written is on disk
    std::filesystem::path file = pc.host("C:\\WINDOWS\\RCV.INI");
    return std::filesystem::exists(file) ? platform::testing::readHostFile(file) : std::string();
}

TEST_F(AgentTest, StartsHiddenAndOnlyOnce) {
    HWND window = startAgent();
    ASSERT_TRUE(window);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(FindWindowA("GLENTA", nullptr), window);
    char caption[32] = "";
    GetWindowTextA(window, caption, sizeof caption);
    EXPECT_STREQ(caption, " \xB8\xAE\xB8\xF0\xC4\xDC ");  // " 리모콘 "
    RECT r;
    GetWindowRect(window, &r);
    // The outer window rectangle is checked, not the client area, so the frame and menu are
    // included in the 200 by 400.
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 400);

    // agent is the state shared with the running copy; a second start must return null without
    // overwriting its window or showing it.
    EXPECT_EQ(startAgentWindow(programInstance()), nullptr) << "a second copy starts nothing";
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(agent.window, window) << "the running copy keeps its state";
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(AgentTest, StoredAddressSelectsThePortAndChecksItsItem) {
    struct Case {
        const char* settings;  // RCV.INI, or null for none
        WORD port;
        std::vector<UINT> checked;
    };
    // The port is 0x200 plus 0x10 for each Address step above 1, e.g. Address=11 gives 0x200 + 10
    // * 0x10 = 0x2A0 and item 300. A missing file or key falls back to 0x240, item 240.
    const Case cases[] = {
        {nullptr, 0x240, {240}},
        {"[Remocon Drive Port]\r\n", 0x240, {240}},
        {"[Remocon Drive Port]\r\nAddress=1\r\n", 0x200, {200}},
        {"[Remocon Drive Port]\r\nAddress=10\r\n", 0x290, {290}},
        {"[Remocon Drive Port]\r\nAddress=11\r\n", 0x2A0, {300}},
        {"[Remocon Drive Port]\r\nAddress=16\r\n", 0x2F0, {305}},
        // Outside the table: no port and no check mark until the user picks one.
        {"[Remocon Drive Port]\r\nAddress=0\r\n", 0, {}},
        {"[Remocon Drive Port]\r\nAddress=17\r\n", 0, {}},
        {"[Remocon Drive Port]\r\nAddress=-3\r\n", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "no RCV.INI");
        std::filesystem::path file = pc.host("C:\\WINDOWS\\RCV.INI");
        // Each case starts from its own file, or from none, so a file left by the previous case
        // cannot decide this one.
        std::filesystem::remove(file);
        if (c.settings) platform::testing::writeHostFile(file, c.settings);
        HWND window = startAgent();
        ASSERT_TRUE(window);
        EXPECT_EQ(agent.basePort, c.port);
        EXPECT_EQ(checkedItems(window), c.checked);
        // With no port, checkedPortItem is 0; otherwise it is the single checked id.
        EXPECT_EQ(agent.checkedPortItem, c.checked.empty() ? 0u : c.checked[0]);
        stopAgent();
        // Compared byte for byte after the stop, so both startup and shutdown are shown to leave
        // the file untouched, even a file that holds an out-of-range Address.
        EXPECT_EQ(settingsFile(pc), c.settings ? c.settings : "") << "nothing is written at start or exit";
    }
}

TEST_F(AgentTest, ChosenPortIsWrittenAndReadBackAtTheNextStart) {
    HWND window = startAgent();
    ASSERT_TRUE(window);
    // Choosing an item sets the port, moves the check mark and stores the item's Address index at
    // once, with no stop needed.
    SendMessageA(window, WM_COMMAND, 300, 0);  // "2A0"
    EXPECT_EQ(agent.basePort, 0x2A0);
    EXPECT_EQ(checkedItems(window), std::vector<UINT>{300});
    // Item 300 is stored as index 11, the same number the start-up table turns back into 0x2A0.
    EXPECT_EQ(GetPrivateProfileIntA("Remocon Drive Port", "Address", 0, "RCV.INI"), 11u);

    // Switching away must clear the old mark: only 200 stays checked.
    SendMessageA(window, WM_COMMAND, 200, 0);
    EXPECT_EQ(agent.basePort, 0x200);
    EXPECT_EQ(checkedItems(window), std::vector<UINT>{200});
    SendMessageA(window, WM_COMMAND, 300, 0);
    stopAgent();

    window = startAgent();
    EXPECT_EQ(agent.basePort, 0x2A0);
    EXPECT_EQ(checkedItems(window), std::vector<UINT>{300});

    // From no port at all, the first choice checks only its own item.
    stopAgent();
    // 99 is outside the table, so the agent starts with no port and no mark; picking 305 must then
    // check that item alone.
    WritePrivateProfileStringA("Remocon Drive Port", "Address", "99", "RCV.INI");
    window = startAgent();
    SendMessageA(window, WM_COMMAND, 305, 0);
    EXPECT_EQ(agent.basePort, 0x2F0);
    EXPECT_EQ(checkedItems(window), std::vector<UINT>{305});
}

TEST_F(AgentTest, MinimiseHidesAndTheIconBringsTheWindowBack) {
    HWND window = startAgent();
    ASSERT_TRUE(window);
    // wParam is the icon id 1; lParam carries the mouse message, here WM_RBUTTONDOWN, which hides
    // the window and leaves an already hidden one hidden.
    SendMessageA(window, kNotifyCallback, 1, 0x0204);  // right button while hidden
    EXPECT_FALSE(IsWindowVisible(window));
    SendMessageA(window, kNotifyCallback, 1, 0x0201);  // a single click does nothing
    EXPECT_FALSE(IsWindowVisible(window));

    // WM_LBUTTONDBLCLK shows the window, restored rather than minimised.
    SendMessageA(window, kNotifyCallback, 1, 0x0203);  // double-click
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsIconic(window));

    ShowWindow(window, SW_MINIMIZE);
    // The queue is pumped before the check, so a hide done through a posted message also counts.
    pump();
    EXPECT_FALSE(IsWindowVisible(window)) << "minimised means hidden";
    SendMessageA(window, kNotifyCallback, 1, 0x0203);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsIconic(window)) << "shown restored";

    SendMessageA(window, kNotifyCallback, 1, 0x0204);
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(AgentTest, NotificationIconComesAndGoesWithTheAgentAndItsClicksWork) {
    HWND window = startAgent();
    ASSERT_TRUE(window);
    // Icons are matched by owner handle, so icons of other programs in the tray do not count.
    auto agentIcons = [] {
        std::vector<automation::TrayIcon> icons;
        for (const automation::TrayIcon& icon : automation::trayIcons())
            if (icon.owner == reinterpret_cast<std::uint64_t>(agent.window)) icons.push_back(icon);
        return icons;
    };
    std::vector<automation::TrayIcon> icons = agentIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].id, 1u);
    // RCV707 is the idle image, the same one the mouse-mode tests expect before any key.
    EXPECT_EQ(icons[0].image, "RCV707");
    EXPECT_EQ(icons[0].tip, "마우스 동작");

    // The clicks go through the tray to the window of class GLENTA, not straight to the callback
    // as in the test above.
    automation::clickTrayIcon("GLENTA", 1, automation::TrayClick::rightClick);
    pump();
    EXPECT_FALSE(IsWindowVisible(window));
    automation::clickTrayIcon("GLENTA", 1, automation::TrayClick::doubleClick);
    pump();
    EXPECT_TRUE(IsWindowVisible(window));
    automation::clickTrayIcon("GLENTA", 1, automation::TrayClick::rightClick);
    pump();
    EXPECT_FALSE(IsWindowVisible(window));

    stopAgent();
    EXPECT_TRUE(agentIcons().empty());
    // After the stop the handle may be gone, so the tip is checked as well: no icon with it may
    // remain.
    for (const automation::TrayIcon& icon : automation::trayIcons()) EXPECT_NE(icon.tip, "마우스 동작");
}

TEST_F(AgentTest, PictureFillsTheClientAreaScaled) {
    HWND window = startAgent();
    ASSERT_TRUE(window);
    ShowWindow(window, SW_RESTORE);
    UpdateWindow(window);
    pump();
    RECT client;
    GetClientRect(window, &client);
    ASSERT_GT(client.right, 0);
    ASSERT_GT(client.bottom, 0);
    // A client area shorter than the picture's 430 rows shows that the picture is scaled; clipping
    // would keep it at full size.
    ASSERT_LT(client.bottom, 430) << "the picture is scaled down to fit, not clipped";

    // Spots in the middle of one colour of the 180 x 430 picture, and where they land.
    struct Spot {
        int x, y;
        const char* what;
    };
    const Spot spots[] = {{2, 2, "the background"},     {90, 17, "the lamp"},          {30, 32, "the TV key"},
                          {120, 32, "the close key"}, {120, 56, "the mouse key"},    {108, 384, "the pointer pad"},
                          {177, 427, "the bottom corner"}};
    // The same resource, unscaled, in a memory DC is the reference each screen pixel is compared
    // with.
    HBITMAP picture = LoadBitmapA(programInstance(), "remocon");
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, picture);
    for (const Spot& s : spots) {
        // Each spot is scaled with integer division, e.g. with a client 190 wide, x 90 lands at 90
        // * 190 / 180 = 95. Spots sit in the middle of one colour so rounding cannot land them on
        // a border.
        int x = s.x * client.right / 180;
        int y = s.y * client.bottom / 430;
        EXPECT_EQ(GetPixel(screen, x, y), GetPixel(memory, s.x, s.y)) << s.what << " at " << x << "," << y;
    }
    // The old bitmap goes back into the DC before the DC and the bitmap are deleted, so neither is
    // deleted while still selected.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    DeleteObject(picture);
}

TEST_F(AgentTest, AboutBoxShowsTheVersionAndEndsOnOk) {
    HWND window = startAgent();
    ASSERT_TRUE(window);
    std::string caption;
    std::vector<std::string> texts;
    whenLooping([&](HWND) {
        automation::Window box = automation::findWindow("AboutBox", 0);
        caption = automation::title(box);
        for (const automation::Control& c : box.controls) texts.push_back(automation::text(c));
        automation::click(box, IDOK);
    });
    // SendMessageA returns only after the dialog has ended, so caption and texts are filled in by
    // then.
    SendMessageA(window, WM_COMMAND, IDM_ABOUT, 0);
    EXPECT_EQ(caption, "About Remote Controller");
    ASSERT_GE(texts.size(), 2u);
    EXPECT_NE(std::find(texts.begin(), texts.end(), " Remote Controller VER 2.0"), texts.end());
    EXPECT_EQ(texts.back(), "OK");
    EXPECT_FALSE(FindWindowA(nullptr, "About Remote Controller"));
}

TEST_F(AgentTest, InternetDirectoryChosenIsWrittenWholeAndCancelWritesNothing) {
    // A program deeper than the 79 characters that the key reads back.
    const std::string folder = "C:\\PROGRAMS\\INTERNET DIRECTORY OF THE WHOLE WIDE WORLD\\SECOND EDITION\\VERSION 2";
    const std::string program = folder + "\\NETDIR.EXE";
    // Longer than 79 characters, so storing the path whole and reading it back truncated would
    // differ.
    ASSERT_GT(program.size(), 79u);
    std::filesystem::path host = pc.host(program);
    std::filesystem::create_directories(host.parent_path());
    platform::testing::writeHostFile(host, "program");

    HWND window = startAgent();
    ASSERT_TRUE(window);
    // Cancel must write nothing: settingsFile gives "" only when RCV.INI is absent or empty.
    whenLooping([&](HWND) { automation::click(automation::findWindow("FILEOPENORD", 0), IDCANCEL); });
    SendMessageA(window, WM_COMMAND, IDM_INTERNET_DIRECTORY, 0);
    EXPECT_EQ(settingsFile(pc), "");

    whenLooping([&](HWND) {
        automation::Window dialog = automation::findWindow("FILEOPENORD", 0);
        // edt1 is the file-name edit control of the common open dialog.
        automation::type(dialog, edt1, program);
        automation::click(dialog, IDOK);
    });
    SendMessageA(window, WM_COMMAND, IDM_INTERNET_DIRECTORY, 0);
    char stored[256] = "";
    // The 256-byte buffer is longer than the path, so a cut stored value would show as a mismatch.
    GetPrivateProfileStringA("Internet Directory", "PATH", "", stored, sizeof stored, "RCV.INI");
    EXPECT_EQ(stored, program);

    // Too long for the key's command field: never cut to another program's name.
    EXPECT_FALSE(readInternetDirectoryCommand());
    EXPECT_STREQ(agent.internetDirectoryCommand, "");
}

TEST_F(AgentTest, RegistrationNeedsTheTagAndANullHandleClearsIt) {
    // A player titled "Remote Control" that runs before the agent is registered from the start.
    HWND early = CreateWindowExA(0, "AgentTestHelper", "Remote Control", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND window = startAgent();
    ASSERT_TRUE(window);
    // The agent takes a window of that title that already exists when it starts, with no message
    // from it.
    EXPECT_EQ(agent.registeredWindow, early);

    // Not a real window: the agent stores the handle without checking that a window exists.
    HWND player = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x1234));
    // Posted messages need the pump before the check. This tag differs from the accepted one only
    // in the lowest byte.
    PostMessageA(window, 5000, reinterpret_cast<WPARAM>(player), 0x474C454F);
    pump();
    EXPECT_EQ(agent.registeredWindow, early) << "another tag is ignored";
    PostMessageA(window, 5000, reinterpret_cast<WPARAM>(player), 0x474C454E);
    pump();
    EXPECT_EQ(agent.registeredWindow, player) << "any handle is taken, the latest wins";
    // A zero handle with the right tag clears the registration.
    PostMessageA(window, 5000, 0, 0x474C454E);
    pump();
    EXPECT_EQ(agent.registeredWindow, nullptr);
    DestroyWindow(early);
}

TEST_F(AgentTest, ClosingEndsTheAgentAtOnce) {
    HWND window = startAgent();
    ASSERT_TRUE(window);
    automation::close(automation::findWindow("GLENTA", 0));
    bool quit = false;
    MSG msg;
    // The queue is drained until empty, noting the exit code that PostQuitMessage left in
    // WM_QUIT's wParam.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) quit = msg.wParam == 0;
        DispatchMessageA(&msg);
    }
    EXPECT_TRUE(quit) << "the message loop ends with 0";
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(FindWindowA("GLENTA", nullptr));
}

}  // namespace
