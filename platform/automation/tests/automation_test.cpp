// Automation of a dialog and a message box running in this process's modal loops, reached
// through the desktop as another program would reach them; the composed screen.
#include "automation/automation.h"
#include "dialog/tests/fixture.h"
#include "gdi/png.h"
#include "kernel/pc.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace automation = platform::automation;
using platform::dialog::testing::DialogTest;

// Holds what edits 111 and 112 contained when the dialog was closed with OK or Cancel.
struct Seen {
    std::string path;
    std::string group;
};

// The Seen pointer arrives as lParam and is kept in GWL_USERDATA until a button reads it back.
// Both edits are copied through a 256-byte buffer before EndDialog returns the button's id as the
// dialog's result.
INT_PTR CALLBACK pathDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, GWL_USERDATA, lParam);
        SetDlgItemTextA(dialog, 111, "C:\\OLD");
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            auto seen = reinterpret_cast<Seen*>(GetWindowLongPtrA(dialog, GWL_USERDATA));
            char text[256];
            GetDlgItemTextA(dialog, 111, text, sizeof text);
            seen->path = text;
            GetDlgItemTextA(dialog, 112, text, sizeof text);
            seen->group = text;
            EndDialog(dialog, LOWORD(wParam));
        }
        return TRUE;
    }
    return FALSE;
}

// owner, pump and whenLooping, used below, come from DialogTest.
class AutomationTest : public DialogTest {};

TEST_F(AutomationTest, WindowsThatDoNotFitInOneFrameAreListedWholeTopmostFirst) {
    // 800 titles of 2,000 characters: more than a frame of the desktop holds.
    constexpr int kWindows = 800;
    // The windows are made in order 0 to 799, so the last one made lies on top.
    std::vector<HWND> made;
    for (int i = 0; i < kWindows; ++i) {
        const std::string title = std::to_string(i) + ":" + std::string(2000, 'w');
        HWND window = CreateWindowExA(0, "TestOwner", title.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(window);
        made.push_back(window);
    }
    std::vector<std::string> listed;
    for (const automation::Window& w : automation::windows())
        if (w.record.title.size() > 2000) listed.push_back(w.record.title.substr(0, w.record.title.find(':')));
    // The windows are destroyed before the assertions, so a failure still leaves none behind.
    for (HWND window : made) DestroyWindow(window);
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(kWindows));
    // Topmost first means the list is reversed: entry 0 is "799" and entry 799 is "0".
    for (int i = 0; i < kWindows; ++i) EXPECT_EQ(listed[static_cast<std::size_t>(i)], std::to_string(kWindows - 1 - i));
}

TEST_F(AutomationTest, FindsADialogByTemplateTypesReadsAndClicks) {
    Seen seen;
    std::string heading, typedBack;
    // The callback runs inside the modal loop of DialogBoxParamA below. The nested call defers the
    // read-back and the click to a later callback, after the typing has reached the dialog.
    whenLooping([&](HWND) {
        // "execpath" finds the EXECPATH template, so the name is matched regardless of case. The 0
        // is the wait in seconds.
        automation::Window w = automation::findWindow("execpath", 0);
        EXPECT_EQ(w.templateName, "EXECPATH");
        heading = automation::text(w, 109);
        automation::type(w, 111, "D:\\KIT");
        automation::type(w, 112, "Remote Controller");
        whenLooping([&, w](HWND) {
            typedBack = automation::text(w, 111);
            automation::click(w, IDOK);
        });
    });
    // DialogBoxParamA returns only after the click on OK has run pathDialog's copy into seen.
    EXPECT_EQ(DialogBoxParamA(nullptr, "EXECPATH", owner, pathDialog, reinterpret_cast<LPARAM>(&seen)), IDOK);
    EXPECT_EQ(heading, "Installation");
    EXPECT_EQ(typedBack, "D:\\KIT");
    EXPECT_EQ(seen.path, "D:\\KIT");
    EXPECT_EQ(seen.group, "Remote Controller");
}

// A dialog made but not yet shown is found, yet cannot be clicked: a click waits for it to be
// shown. Once shown and then moved, the click lands on the button where it is now.
TEST_F(AutomationTest, AHiddenDialogIsNotClickedAndAMovedOneIsClickedWhereItIs) {
    Seen seen;
    HWND dialog = CreateDialogParamA(nullptr, "EXECPATH", owner, pathDialog, reinterpret_cast<LPARAM>(&seen));
    ASSERT_NE(dialog, nullptr);
    // The dialog is hidden explicitly, whatever the template's own visibility.
    ShowWindow(dialog, SW_HIDE);
    automation::Window hidden = automation::findWindow("execpath", 0);
    EXPECT_FALSE(hidden.record.visible);
    try {
        // With Shown::required and a wait of 0 s, a hidden window fails at once instead of being
        // returned.
        automation::findWindow("execpath", 0, automation::Shown::required);
        ADD_FAILURE() << "a hidden dialog was found as shown";
    } catch (const automation::WindowNotFound& e) {
        EXPECT_NE(std::string(e.what()).find("window \"execpath\" is hidden and was not shown within 0 s"),
                  std::string::npos) << e.what();
    }
    try {
        automation::click(hidden, IDOK);
        ADD_FAILURE() << "a hidden dialog was clicked";
    } catch (const automation::AutomationError& e) {
        EXPECT_NE(std::string(e.what()).find("\"execpath\" is hidden"), std::string::npos) << e.what();
    }

    ShowWindow(dialog, SW_SHOW);
    automation::Window shown = automation::findWindow("execpath", 0, automation::Shown::required);
    RECT at;
    GetWindowRect(dialog, &at);
    // The dialog is moved 40 right and 30 down after it was found, so a click aimed at the old
    // place would miss.
    SetWindowPos(dialog, nullptr, at.left + 40, at.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    automation::click(shown, IDOK);
    pump();  // the desktop has handed the button its clicks by the time the mouse call returns
    // pathDialog sets seen.path only on OK or Cancel, so the untouched "C:\OLD" shows that the
    // click reached the button.
    EXPECT_EQ(seen.path, "C:\\OLD");
    // The dialog may still exist after the click, so it is destroyed only if it does.
    if (IsWindow(dialog)) DestroyWindow(dialog);
}

TEST_F(AutomationTest, KeysGoToTheFocusedControlOfTheForegroundWindow) {
    Seen seen;
    whenLooping([&](HWND) {
        // Tab leaves edit 111 for 112, the letters type "Programs", and shift+tab returns to 111.
        // There, Home, Delete and E turn "C:\OLD" into ":\OLD" and then "E:\OLD", and Enter
        // presses OK.
        std::vector<std::string> keys = {"Tab"};
        for (char c : std::string("Programs")) keys.push_back(std::string(1, c));
        keys.insert(keys.end(), {"shift+tab", "Home", "Delete", "E", "Enter"});
        // A word that is no key is refused before any key of the list is sent.
        std::vector<std::string> withTypo = keys;
        // "Programs" as one entry is a word, not a key. Because it is refused before anything is
        // sent, the later call types the group name only once.
        withTypo.insert(withTypo.begin() + 1, "Programs");
        EXPECT_THROW(automation::keys(withTypo), automation::AutomationError);
        automation::keys(keys);
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, "EXECPATH", owner, pathDialog, reinterpret_cast<LPARAM>(&seen)), IDOK);
    EXPECT_EQ(seen.group, "Programs");
    EXPECT_EQ(seen.path, "E:\\OLD");  // back in the path: Home ends the selection, Delete takes the C
}

TEST_F(AutomationTest, AltF4ClosesTheForegroundWindow) {
    Seen seen;
    // Alt+F4 reaches the dialog as Cancel, so DialogBoxParamA returns IDCANCEL.
    whenLooping([&](HWND) { automation::keys({"Alt+F4"}); });
    EXPECT_EQ(DialogBoxParamA(nullptr, "EXECPATH", owner, pathDialog, reinterpret_cast<LPARAM>(&seen)), IDCANCEL);
    // With the dialog gone, the owner takes the keyboard, and the same chord destroys it; pump
    // dispatches what it causes.
    automation::keys({"Alt+F4"});
    pump();
    EXPECT_FALSE(IsWindow(owner)) << "with the dialog gone, the owner had the keyboard";
}

TEST_F(AutomationTest, LettersAndDigitsArePressedAsChordsWithTheirModifiers) {
    // The codes are virtual keys: 0x11 is Ctrl, 0x12 is Alt, 0x10 is Shift and 0x1B is Escape.
    // Modifiers go down in the order written and come up in reverse, around the key. A lowercase c
    // is pressed as 0x43 without Shift.
    struct Case {
        const char* name;
        const char* keysSeen;  // the key codes that go down and up, in order
    };
    const Case cases[] = {
        {"Ctrl+c", "down 0x11 down 0x43 up 0x43 up 0x11"},
        {"alt+F", "down 0x12 down 0x46 up 0x46 up 0x12"},
        {"Ctrl+Shift+1", "down 0x11 down 0x10 down 0x31 up 0x31 up 0x10 up 0x11"},
        {"Ctrl+Escape", "down 0x11 down 0x1B up 0x1B up 0x11"},
    };
    for (const Case& c : cases) {
        // The desktop keeps its log open: each case reads what it added.
        std::error_code noLogYet;
        // If the log does not exist yet, file_size fails into noLogYet, and reading starts at 0.
        std::uintmax_t before = std::filesystem::file_size(platform::Pc::current().inputLog(), noLogYet);
        if (noLogYet) before = 0;
        automation::keys({c.name});
        std::ifstream log(platform::Pc::current().inputLog());
        // Skipping to the old size leaves only the lines this case added.
        log.seekg(static_cast<std::streamoff>(before));
        std::string line, seen;
        while (std::getline(log, line)) {
            // "key" and four spaces are 7 characters. Of the three words after them, the first and
            // third are kept.
            std::size_t key = line.find("key    ");
            if (key == std::string::npos) continue;
            std::istringstream words(line.substr(key + 7));
            std::string way, vk, code;
            words >> way >> vk >> code;
            seen += (seen.empty() ? "" : " ") + way + " " + code;
        }
        EXPECT_EQ(seen, c.keysSeen) << c.name;
    }
    // Only one letter or digit makes a chord; alone, a letter is a character typed.
    for (const char* wrong : {"Ctrl+cc", "Ctrl+-", "Ctrl+\xea\xb0\x80", "Ctrl+"})
        EXPECT_THROW(automation::keys({wrong}), automation::AutomationError) << wrong;
}

TEST_F(AutomationTest, CloseActsAsTheSystemMenuAndMissingThingsAreNamed) {
    Seen seen;
    std::string noControl, notEdit, missing;
    // Each failure is caught and kept as text inside the callback, so close(w) is still reached
    // and the dialog still ends.
    whenLooping([&](HWND) {
        try {
            automation::findWindow("NOSUCH", 0);
        } catch (const automation::WindowNotFound& e) {
            missing = e.what();
        }
        automation::Window w = automation::findWindow("execpath", 0);
        try {
            // 999 is no control of the dialog, and IDOK is a button, which type refuses.
            automation::click(w, 999);
        } catch (const automation::AutomationError& e) {
            noControl = e.what();
        }
        try {
            automation::type(w, IDOK, "x");
        } catch (const automation::AutomationError& e) {
            notEdit = e.what();
        }
        // close ends the dialog as its system menu's Close would, which gives IDCANCEL.
        automation::close(w);
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, "EXECPATH", owner, pathDialog, reinterpret_cast<LPARAM>(&seen)), IDCANCEL);
    // The window is named as the user named it, though its title is empty.
    EXPECT_NE(noControl.find("\"execpath\" has no control 999"), std::string::npos) << noControl;
    EXPECT_NE(notEdit.find("of \"execpath\" is a Button, not an edit"), std::string::npos) << notEdit;
    // A window that did not appear is told with every name each window there can be called by.
    EXPECT_NE(missing.find("no window \"NOSUCH\" appeared within 0 s; the windows are:\n  0x"), std::string::npos) << missing;
    EXPECT_NE(missing.find(", class \"#32770\", template \"EXECPATH\""), std::string::npos) << missing;
    // The same failure is also caught as AutomationError, the type every refusal here is checked
    // against.
    EXPECT_THROW(automation::findWindow("NOSUCH", 0), automation::AutomationError);
}

TEST_F(AutomationTest, MessageBoxIsFoundByItsCaptionAndAnswered) {
    whenLooping([&](HWND) {
        automation::Window box = automation::findWindow("Setup Error", 0);
        // 0xFFFF names the box's message text.
        EXPECT_EQ(automation::text(box, 0xFFFF), "Disk full.");
        automation::click(box, IDOK);
    });
    EXPECT_EQ(MessageBoxA(owner, "Disk full.", "Setup Error", MB_OK | MB_ICONHAND), IDOK);
}

TEST_F(AutomationTest, ScreenShowsADialogAndAMessageBoxOverAFullScreenWindow) {
    // The owner fills the screen (640x480) with the window colour.
    SetWindowPos(owner, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), SWP_NOZORDER);
    // FILECOPY has no procedure. Placed at 40,40, it covers the pixel checked at 41,41.
    HWND dialog = CreateDialogParamA(nullptr, "FILECOPY", owner, nullptr, 0);
    SetWindowPos(dialog, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(dialog, SW_SHOW);
    platform::gdi::Framebuffer shot(1, 1);
    RECT box{};
    // The callback gets the active window, the message box. It keeps the box's rectangle, pumps so
    // everything is painted, takes the shot, and writes it to the file named in KIT_SHOT_PNG if
    // that is set. WM_CLOSE then lets MessageBoxA return.
    whenLooping([&](HWND active) {
        GetWindowRect(active, &box);
        pump();
        shot = automation::screenShot();
        if (const char* keep = std::getenv("KIT_SHOT_PNG")) platform::gdi::writePng(shot, keep);
        PostMessageA(active, WM_CLOSE, 0, 0);
    });
    MessageBoxA(owner, "Cannot copy the file.\r\nThe disk is full.", "Setup Error", MB_OK | MB_ICONEXCLAMATION);
    ASSERT_EQ(shot.width(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(shot.pixel(5, 470), GetSysColor(COLOR_3DFACE));             // the owner has no brush: face
    EXPECT_EQ(shot.pixel(41, 41), GetSysColor(COLOR_3DFACE));             // the dialog's face
    // 60 across and 8 down from the box's corner falls inside its caption bar.
    EXPECT_EQ(shot.pixel(box.left + 60, box.top + 8), GetSysColor(COLOR_ACTIVECAPTION));  // the box's caption
    // The box's raised frame: light on the left, darkest along the bottom.
    EXPECT_EQ(shot.pixel(box.left, (box.top + box.bottom) / 2), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(shot.pixel((box.left + box.right) / 2, box.bottom - 1), GetSysColor(COLOR_3DDKSHADOW));
    DestroyWindow(dialog);
}

// Records the wParam of each WM_COMMAND the agent window gets; it is cleared before each case.
std::vector<WPARAM> gCommands;

LRESULT CALLBACK agentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) gCommands.push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(AutomationTest, MenuIsListedAndItsItemsChosenByIdentifierOrPath) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = agentProc;
    wc.lpszClassName = "GLENTA";
    // The menu comes from the class's lpszMenuName, so CreateWindowExA is given no menu handle.
    wc.lpszMenuName = "ESCMENU";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND agent = CreateWindowExA(0, "GLENTA", "agent", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10, 200,
                                 400, nullptr, nullptr, nullptr, nullptr);
    automation::Window w = automation::findWindow("agent", 0);
    EXPECT_TRUE(w.record.menuBar) << "other programs know where the client area begins";
    std::vector<automation::MenuEntry> entries = automation::menu(w);
    // The menu is listed flat: popups and their items together, each with its depth. Entry 3, item
    // 200, lies one level down and starts checked.
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries[0].text, "(&F)마 우 스");
    EXPECT_EQ(entries[0].flags & MF_POPUP, static_cast<UINT>(MF_POPUP));
    EXPECT_EQ(entries[3].id, 200u);
    EXPECT_EQ(entries[3].flags, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(entries[3].depth, 1);
    struct Case {
        const char* item;
        WPARAM command;
    } cases[] = {{"Port 셋업/2A0", 300}, {"103", 103}, {"(F)마 우 스/About", 102}, {"Port 셋업/200", 200}};
    for (const Case& c : cases) {
        gCommands.clear();
        automation::chooseMenuItem(w, c.item);
        // pump dispatches the WM_COMMAND the choice produced, so gCommands holds exactly one
        // identifier.
        pump();
        EXPECT_EQ(gCommands, std::vector<WPARAM>{c.command}) << c.item;
    }
    const char* refused[] = {"Port 셋업/2F0", "Port 셋업/2B0", "999", "About"};
    // 2F0 and 2B0 are refused under the same popup, 999 matches no identifier, and a bare item
    // text without its popup is refused.
    for (const char* item : refused) EXPECT_THROW(automation::chooseMenuItem(w, item), automation::AutomationError) << item;
    DestroyWindow(agent);
    UnregisterClassA("GLENTA", nullptr);
}

// Alt held after a Tab shows the switcher in the middle of the screen, the second task chosen;
// letting Alt go takes it away and activates that window. The pointer is drawn when asked for.
TEST_F(AutomationTest, ScreenShowsTheTaskSwitcherWhileAltIsHeldAndThePointer) {
    // Without the owner, the three task windows are the only ones the switcher shows.
    DestroyWindow(owner);
    owner = nullptr;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Task";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND tasks[3];
    const char* titles[] = {"Third", "Second", "First"};
    for (int i = 0; i < 3; ++i)
        tasks[i] = CreateWindowExA(0, "Task", titles[i], WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10 * i, 10 * i, 200, 150,
                                   nullptr, nullptr, nullptr, nullptr);
    // First is made foreground, so one Tab with Alt held moves the choice to the next task,
    // tasks[1].
    SetForegroundWindow(tasks[2]);
    pump();
    // Alt stays down while the shot is taken, so the switcher is on the screen. Passing true to
    // screenShot draws the pointer at 100,400.
    keybd_event(VK_MENU, 0x38, 0, 0);
    keybd_event(VK_TAB, 0x0F, 0, 0);
    keybd_event(VK_TAB, 0x0F, KEYEVENTF_KEYUP, 0);
    SetCursorPos(100, 400);
    platform::gdi::Framebuffer held = automation::screenShot(true);
    keybd_event(VK_MENU, 0x38, KEYEVENTF_KEYUP, 0);
    pump();
    platform::gdi::Framebuffer after = automation::screenShot();
    if (const char* keep = std::getenv("KIT_SHOT_PNG")) platform::gdi::writePng(held, keep);

    // A 260 x 101 panel in the middle of 640 x 480; three cells of 43 pixels, the second framed.
    const int left = 190, top = 189, firstCell = 255, chosenCell = 298;
    EXPECT_EQ(held.pixel(left, top + 50), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(held.pixel(left + 5, top + 5), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(held.pixel(chosenCell, top + 14 + 20), GetSysColor(COLOR_WINDOWTEXT)) << "the chosen task is framed";
    EXPECT_EQ(held.pixel(firstCell, top + 14 + 20), GetSysColor(COLOR_3DFACE)) << "the others are not";
    EXPECT_EQ(held.pixel(firstCell + 8, top + 14 + 9), GetSysColor(COLOR_ACTIVECAPTION)) << "a window's picture";
    // At the pointer's position, the tip is black with white beside it.
    EXPECT_EQ(held.pixel(100, 400), RGB(0, 0, 0)) << "the pointer's tip";
    EXPECT_EQ(held.pixel(101, 402), RGB(255, 255, 255));
    // After Alt is released and the queue pumped, the panel is gone and the pointer is not drawn.
    EXPECT_NE(after.pixel(left + 5, top + 5), held.pixel(left + 5, top + 5)) << "the switcher has gone";
    EXPECT_NE(after.pixel(100, 400), RGB(0, 0, 0)) << "no pointer unless asked for";
    EXPECT_EQ(GetActiveWindow(), tasks[1]);
    for (HWND t : tasks) DestroyWindow(t);
    UnregisterClassA("Task", nullptr);
}

}  // namespace
