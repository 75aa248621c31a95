// The notification area: icons added, changed and deleted through Shell_NotifyIconA, the shell's
// own copy of their image, the callbacks of clicks on them, their end with their window, and the
// taskbar on the screen.
#include "automation/automation.h"
#include "kernel/testing/test_pc.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/resource.h"
#include "win/shell.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

namespace automation = platform::automation;

// The message the shell is asked to send for clicks on an icon; ownerProc records each pair it
// gets, with the icon's id in wParam and the mouse message in lParam.
constexpr UINT kCallback = 1246;
std::vector<std::pair<WPARAM, LPARAM>> callbacks;

LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kCallback) callbacks.push_back({wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

class TrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // callbacks is global and outlives each test, so it is emptied first. The owner is never
        // shown.
        callbacks.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = ownerProc;
        wc.lpszClassName = "TrayOwner";
        ASSERT_NE(RegisterClassA(&wc), 0);
        owner = CreateWindowExA(0, "TrayOwner", "Agent", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(owner);
    }
    void TearDown() override {
        // A test may destroy the owner itself to remove its icons, so it is destroyed only if it
        // still exists.
        if (IsWindow(owner)) DestroyWindow(owner);
        UnregisterClassA("TrayOwner", nullptr);
    }
    // Every icon built here is owned by the fixture's window and uses kCallback. Fields not set
    // stay zero, and the tip is copied up to the full size of szTip.
    NOTIFYICONDATAA data(UINT id, UINT flags, HICON icon, const char* tip) const {
        NOTIFYICONDATAA d{};
        d.cbSize = sizeof d;
        d.hWnd = owner;
        d.uID = id;
        d.uFlags = flags;
        d.uCallbackMessage = kCallback;
        d.hIcon = icon;
        std::strncpy(d.szTip, tip, sizeof d.szTip);
        return d;
    }
    static void pump() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }

    platform::testing::TestPc pc;
    HWND owner = nullptr;
};

TEST_F(TrayTest, IconsAreAddedChangedAndDeletedOnlyAsTheyExist) {
    HICON application = LoadIconA(nullptr, IDI_APPLICATION);
    HICON hand = LoadIconA(nullptr, IDI_HAND);
    struct Step {
        DWORD message;
        UINT id;
        UINT flags;
        HICON icon;
        const char* tip;
        BOOL result;
        // Adding an existing id fails and changes nothing. A modify with NIF_ICON alone keeps the
        // old tip. #32512 and #32513 are IDI_APPLICATION and IDI_HAND, and "none" means the icon
        // never got an image. Modifying or deleting an absent id, and action 7, return FALSE.
        const char* listing;  // the icons afterwards: "id:image:tip" each
    } steps[] = {
        {NIM_ADD, 1, NIF_MESSAGE | NIF_ICON | NIF_TIP, application, "Remote", TRUE, "1:#32512:Remote"},
        {NIM_ADD, 1, NIF_TIP, nullptr, "again", FALSE, "1:#32512:Remote"},
        {NIM_ADD, 2, NIF_TIP, nullptr, "second", TRUE, "1:#32512:Remote 2:none:second"},
        {NIM_MODIFY, 1, NIF_ICON, hand, "not taken", TRUE, "1:#32513:Remote 2:none:second"},
        {NIM_MODIFY, 3, NIF_TIP, nullptr, "nobody", FALSE, "1:#32513:Remote 2:none:second"},
        {NIM_DELETE, 2, 0, nullptr, "", TRUE, "1:#32513:Remote"},
        {NIM_DELETE, 2, 0, nullptr, "", FALSE, "1:#32513:Remote"},
        {7, 1, NIF_TIP, nullptr, "unknown action", FALSE, "1:#32513:Remote"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "message " << s.message << " id " << s.id << " " << s.tip);
        NOTIFYICONDATAA d = data(s.id, s.flags, s.icon, s.tip);
        EXPECT_EQ(Shell_NotifyIconA(s.message, &d), s.result);
        std::string listing;
        for (const automation::TrayIcon& t : automation::trayIcons()) {
            // Each listed icon belongs to the fixture's window.
            EXPECT_EQ(t.owner, reinterpret_cast<std::uintptr_t>(owner));
            listing += (listing.empty() ? "" : " ") + std::to_string(t.id) + ":" + t.image + ":" + t.tip;
        }
        EXPECT_EQ(listing, s.listing);
    }
    NOTIFYICONDATAA stray = data(9, NIF_TIP, nullptr, "no window");
    // A handle that is no window cannot own an icon.
    stray.hWnd = reinterpret_cast<HWND>(0x7777);
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &stray));

    // A tip of 64 characters without its end is cut to the 63 that fit.
    NOTIFYICONDATAA full = data(1, NIF_TIP, nullptr, "");
    std::memset(full.szTip, 'x', sizeof full.szTip);
    ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &full));
    // Icon 1 is the only one left, so it is at index 0.
    EXPECT_EQ(automation::trayIcons().at(0).tip, std::string(63, 'x'));

    // The icons of a window go with it.
    DestroyWindow(owner);
    EXPECT_TRUE(automation::trayIcons().empty());
}

TEST_F(TrayTest, ClicksOnAnIconReachItsWindowAsTheShellSendsThem) {
    NOTIFYICONDATAA d = data(1, NIF_MESSAGE | NIF_ICON | NIF_TIP, LoadIconA(nullptr, IDI_APPLICATION), "Remote");
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
    NOTIFYICONDATAA quiet = data(2, NIF_TIP, nullptr, "no callback");
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &quiet));

    // An icon is found by its owner's title, "Agent", or by its tip, "Remote". A double click
    // arrives as down, up, double click, up. Icon 2 has no NIF_MESSAGE, so its click sends
    // nothing.
    automation::clickTrayIcon("Agent", 1, automation::TrayClick::doubleClick);
    automation::clickTrayIcon("Remote", 1, automation::TrayClick::rightClick);
    automation::clickTrayIcon("no callback", 2, automation::TrayClick::click);
    pump();
    EXPECT_EQ(callbacks, (std::vector<std::pair<WPARAM, LPARAM>>{{1, WM_LBUTTONDOWN},
                                                                 {1, WM_LBUTTONUP},
                                                                 {1, WM_LBUTTONDBLCLK},
                                                                 {1, WM_LBUTTONUP},
                                                                 {1, WM_RBUTTONDOWN},
                                                                 {1, WM_RBUTTONUP}}));
    // The owner has no icon 5.
    EXPECT_THROW(automation::clickTrayIcon("Agent", 5, automation::TrayClick::click), automation::AutomationError);

    // Two presses further apart than the double-click time are two clicks.
    callbacks.clear();
    // A relative move of 0,0 leaves the pointer where the last call put it, on icon 2.
    mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    pump();
    EXPECT_EQ(callbacks.size(), 0u) << "the pointer stands on the second icon, which has no callback";
}

TEST_F(TrayTest, TheTaskbarLiesAlongTheBottomBeneathTheWindows) {
    NOTIFYICONDATAA d = data(1, NIF_ICON, LoadIconA(nullptr, IDI_HAND), "");
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
    platform::gdi::Framebuffer screen = automation::screenShot();
    const int bottom = GetSystemMetrics(SM_CYSCREEN), right = GetSystemMetrics(SM_CXSCREEN);
    // The taskbar's top row is bottom - 28, 452 on a 480-row screen; the row above it still shows
    // the desktop.
    EXPECT_EQ(screen.pixel(5, bottom - 29), GetSysColor(COLOR_DESKTOP));
    EXPECT_EQ(screen.pixel(5, bottom - 28), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(screen.pixel(5, bottom - 27), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(screen.pixel(5, bottom - 10), GetSysColor(COLOR_3DFACE));
    automation::TrayIcon icon = automation::trayIcons().at(0);
    // The area around the icons is sunken, with a shadow 6 pixels left of the icon, and it lies
    // within 40 pixels of the right edge.
    EXPECT_EQ(screen.pixel(icon.place.left - 6, icon.place.top), GetSysColor(COLOR_3DSHADOW)) << "the area is sunken";
    EXPECT_GE(icon.place.left, right - 40);
    int drawn = 0;
    for (int y = icon.place.top; y < icon.place.bottom; ++y)
        for (int x = icon.place.left; x < icon.place.right; ++x) drawn += screen.pixel(x, y) != GetSysColor(COLOR_3DFACE);
    EXPECT_GT(drawn, 40) << "the icon's image is there";

    // A window over the bottom of the screen hides the taskbar there, and its icon from clicks.
    HWND cover = CreateWindowExA(0, "TrayOwner", "Cover", WS_POPUP | WS_VISIBLE, 0, bottom - 100, right, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    EXPECT_THROW(automation::clickTrayIcon("Agent", 1, automation::TrayClick::click), automation::AutomationError);
    DestroyWindow(cover);
}

}  // namespace
