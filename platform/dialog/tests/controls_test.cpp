// The controls on their own: list box answers, the edit's limit, selection and scrolling, and
// what the controls draw.
#include "dialog/tests/fixture.h"
#include "paint/picture_file.h"
#include "kernel/pc.h"
#include "time/clock.h"
#include "user/clipboard.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::dialog::testing::DialogTest;

// Builds bare controls as children of the fixture's owner window and drives them with real
// keyboard and mouse events, notification capture and screen pictures.
class ControlsTest : public DialogTest {
protected:
    // Every control sits at (4, 4) with id 50; the picture tests read pixels from that origin, and
    // notifiedProc filters on that id.
    HWND make(const char* cls, DWORD style, int width = 120, int height = 24, const char* text = "") {
        return CreateWindowExA(0, cls, text, style | WS_CHILD | WS_VISIBLE, 4, 4, width, height, owner,
                               reinterpret_cast<HMENU>(static_cast<LONG_PTR>(50)), nullptr, nullptr);
    }
    void SetUp() override {
        DialogTest::SetUp();
        // Controls made without a dialog still need their classes.
        HWND d = CreateDialogParamA(nullptr, "REBOOTDLG", owner, nullptr, 0);
        DestroyWindow(d);
    }
    // Reads at most 511 characters, enough for every text these tests set.
    static std::string textOf(HWND w) {
        char buffer[512];
        GetWindowTextA(w, buffer, sizeof buffer);
        return buffer;
    }
    // Keys as the keyboard gives them, through the desktop, with the modifiers held around them.
    using Presses = std::vector<std::pair<std::vector<BYTE>, BYTE>>;
    // For each press, the modifiers go down, then the key goes down and up, then the modifiers are
    // released, all with scan codes; one pump after all presses delivers the queued input.
    static void keys(const Presses& presses) {
        for (const auto& [held, key] : presses) {
            for (BYTE h : held) keybd_event(h, static_cast<BYTE>(MapVirtualKeyA(h, MAPVK_VK_TO_VSC)), 0, 0);
            keybd_event(key, static_cast<BYTE>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)), 0, 0);
            keybd_event(key, static_cast<BYTE>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)), KEYEVENTF_KEYUP, 0);
            for (BYTE h : held) keybd_event(h, 0, KEYEVENTF_KEYUP, 0);
        }
        pump();
    }
    // EM_GETSEL fills the start and end through the two pointers; the end is past the last
    // selected character.
    static std::pair<DWORD, DWORD> selection(HWND edit) {
        DWORD from = 0, to = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        return {from, to};
    }
    // The notifications (WM_COMMAND codes) that the owner gets from control 50, in order.
    static std::vector<int>& notified() {
        // A function-local static, because notifiedProc is a plain window procedure and cannot
        // reach the fixture.
        static std::vector<int> codes;
        return codes;
    }
    static LRESULT CALLBACK notifiedProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        // HIWORD of wParam is the notification code; every message still goes to DefWindowProcA.
        if (m == WM_COMMAND && LOWORD(wp) == 50) notified().push_back(HIWORD(wp));
        return DefWindowProcA(w, m, wp, lp);
    }
    void watchNotifications() {
        // From here on, the owner's messages go to notifiedProc and then to DefWindowProcA, not to
        // the owner's previous procedure.
        SetWindowLongPtrA(owner, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&notifiedProc));
        notified().clear();
    }
    // Pumps so painting happens, then reads the screen picture filed under the owner's handle; a
    // failed read fails the test and returns an empty 0x0 frame.
    platform::gdi::Framebuffer picture() {
        pump();
        std::string error;
        auto frame = platform::paint::readPicture(
            platform::paint::pictureFile(platform::Pc::current().runFolder(), reinterpret_cast<std::uintptr_t>(owner)), error);
        EXPECT_TRUE(frame) << error;
        return frame ? *frame : platform::gdi::Framebuffer(0, 0);
    }
};

TEST_F(ControlsTest, ListBoxAnswers) {
    HWND list = make("ListBox", LBS_NOTIFY);
    char text[64];
    struct Step {
        const char* what;
        UINT message;
        WPARAM wParam;
        const char* lParamText;
        LRESULT expected;
    } steps[] = {
        {"empty count", LB_GETCOUNT, 0, nullptr, 0},
        {"no selection", LB_GETCURSEL, 0, nullptr, LB_ERR},
        {"add first", LB_ADDSTRING, 0, "TITLE Setup", 0},
        {"add second", LB_ADDSTRING, 0, "INITIATE Progman", 1},
        {"insert at 1", LB_INSERTSTRING, 1, "EXECUTE x", 1},
        {"insert past the end", LB_INSERTSTRING, 9, "x", LB_ERR},
        {"count", LB_GETCOUNT, 0, nullptr, 3},
        {"select 2", LB_SETCURSEL, 2, nullptr, 2},
        {"selected", LB_GETCURSEL, 0, nullptr, 2},
        {"select past the end", LB_SETCURSEL, 3, nullptr, LB_ERR},
        {"selection kept", LB_GETCURSEL, 0, nullptr, 2},
        {"length of 1", LB_GETTEXTLEN, 1, nullptr, 9},
        {"length past the end", LB_GETTEXTLEN, 3, nullptr, LB_ERR},
        {"delete 0 leaves 2", LB_DELETESTRING, 0, nullptr, 2},
        {"selection follows its item", LB_GETCURSEL, 0, nullptr, 1},
        {"delete past the end", LB_DELETESTRING, 5, nullptr, LB_ERR},
        {"clear selection answers LB_ERR", LB_SETCURSEL, static_cast<WPARAM>(-1), nullptr, LB_ERR},
        {"cleared", LB_GETCURSEL, 0, nullptr, LB_ERR},
        {"reset", LB_RESETCONTENT, 0, nullptr, 0},
        {"empty again", LB_GETCOUNT, 0, nullptr, 0},
        {"text of nothing", LB_GETTEXT, 0, nullptr, LB_ERR},
    };
    // Steps run in order against one list: after the adds and the insert it holds "TITLE Setup",
    // "EXECUTE x", "INITIATE Progman". Deleting item 0 leaves 2 items and moves the selection from
    // 2 to 1.
    for (const Step& s : steps) {
        LPARAM lParam = s.lParamText ? reinterpret_cast<LPARAM>(s.lParamText) : 0;
        if (s.message == LB_GETTEXT) lParam = reinterpret_cast<LPARAM>(text);
        EXPECT_EQ(SendMessageA(list, s.message, s.wParam, lParam), s.expected) << s.what;
        // The length step for item 1 also checks its text, which must be the 9-character "EXECUTE
        // x".
        if (s.message == LB_GETTEXTLEN && s.expected == 9) {
            EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), 9);
            EXPECT_STREQ(text, "EXECUTE x");
        }
    }
}

// "Alpha" sorts before "ALPHA2" as its prefix, and "beta" before "gamma"; a case-sensitive order
// would put both capitalised items first.
TEST_F(ControlsTest, SortedListBoxOrdersWithoutRegardToCase) {
    HWND list = make("ListBox", LBS_SORT);
    for (const char* s : {"beta", "Alpha", "gamma", "ALPHA2"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    const char* expected[] = {"Alpha", "ALPHA2", "beta", "gamma"};
    char text[32];
    for (int i = 0; i < 4; ++i) {
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, expected[i]) << i;
    }
}

// Limit 5: typing "ABCDEFG" keeps "ABCDE". Replacing the selected "BC" (1 to 3) with "x" gives 4
// characters, with the caret after the x at 2.
TEST_F(ControlsTest, EditLimitRefusesWhatDoesNotFit) {
    HWND edit = make("Edit", WS_BORDER | ES_AUTOHSCROLL);
    SendMessageA(edit, EM_LIMITTEXT, 5, 0);
    for (char c : std::string("ABCDEFG")) SendMessageA(edit, WM_CHAR, static_cast<BYTE>(c), 0);
    EXPECT_EQ(textOf(edit), "ABCDE");
    SendMessageA(edit, EM_SETSEL, 1, 3);  // "BC" replaced by one letter fits again
    SendMessageA(edit, WM_CHAR, 'x', 0);
    EXPECT_EQ(textOf(edit), "AxDE");
    DWORD from = 0, to = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 2u);
    EXPECT_EQ(to, 2u);
}

// A 40-pixel field without ES_AUTOHSCROLL refuses W's once they no longer fit, so fewer than 10
// remain; the scrolling field keeps all 40.
TEST_F(ControlsTest, EditWithoutAutoScrollStopsAtItsRightEdge) {
    HWND narrow = make("Edit", WS_BORDER, 40);
    HWND scrolling = make("Edit", WS_BORDER | ES_AUTOHSCROLL, 40);
    for (HWND e : {narrow, scrolling})
        for (int i = 0; i < 40; ++i) SendMessageA(e, WM_CHAR, 'W', 0);
    EXPECT_LT(textOf(narrow).size(), 10u);
    EXPECT_EQ(textOf(scrolling).size(), 40u);
}

// Forty narrow i's then three wide M's overflow the 60-pixel field, so the view must scroll for
// the caret after the M's.
TEST_F(ControlsTest, EditScrollsToKeepTheCaretInView) {
    HWND edit = make("Edit", ES_AUTOHSCROLL, 60, 20);
    SetFocus(edit);
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(CreateFontA(-13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial")), 0);
    std::string text = "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiMMM";
    for (char c : text) SendMessageA(edit, WM_CHAR, static_cast<BYTE>(c), 0);
    // The wide letters at the end are in view: dark pixels near the right end of the control.
    auto frame = picture();
    int dark = 0;
    // Counts black pixels in the right half of the control, x 34 to 63 on screen, over its 20
    // rows.
    for (int x = 4 + 30; x < 4 + 60; ++x)
        for (int y = 4; y < 24; ++y)
            if (frame.pixel(x, y) == RGB(0, 0, 0)) ++dark;
    EXPECT_GT(dark, 20);
}

TEST_F(ControlsTest, EditNotifiesItsParentOfChanges) {
    watchNotifications();
    HWND edit = make("Edit", ES_AUTOHSCROLL);
    // Cleared after creation so only the three edits below are counted: the typed 'a' and
    // SetWindowTextA each notify, and the Backspace deletes nothing and sends nothing.
    notified().clear();
    SendMessageA(edit, WM_CHAR, 'a', 0);
    SetWindowTextA(edit, "C:\\KIT");
    SendMessageA(edit, WM_CHAR, VK_BACK, 0);  // at the start after WM_SETTEXT: nothing to delete
    EXPECT_EQ(notified(), (std::vector<int>{EN_CHANGE, EN_CHANGE}));
    EXPECT_EQ(textOf(edit), "C:\\KIT");
}

TEST_F(ControlsTest, ShiftWithTheCaretKeysSelectsAndTypingReplacesTheSelection) {
    HWND edit = make("Edit", WS_BORDER | ES_AUTOHSCROLL, 200);
    SetForegroundWindow(owner);
    constexpr BYTE shift = VK_SHIFT;
    struct Case {
        const char* name;
        Presses presses;
        const char* typed;
        const char* text;
    } cases[] = {
        {"End, Shift+Left, a letter", {{{}, VK_END}, {{shift}, VK_LEFT}}, "Z", "C:\\ABZ"},
        {"Shift+Home from the end, a new path", {{{}, VK_END}, {{shift}, VK_HOME}}, "C:\\MINE", "C:\\MINE"},
        {"Home, two Shift+Right, Delete", {{{}, VK_HOME}, {{shift}, VK_RIGHT}, {{shift}, VK_RIGHT}, {{}, VK_DELETE}}, "", "\\ABC"},
        {"Shift+Left twice, Backspace", {{{}, VK_END}, {{shift}, VK_LEFT}, {{shift}, VK_LEFT}, {{}, VK_BACK}}, "", "C:\\A"},
        {"Left ends a selection at its start", {{{}, VK_HOME}, {{shift}, VK_END}, {{}, VK_LEFT}}, "X", "XC:\\ABC"},
        {"Right ends a selection at its end", {{{}, VK_HOME}, {{shift}, VK_RIGHT}, {{shift}, VK_RIGHT}, {{shift}, VK_RIGHT}, {{}, VK_RIGHT}},
         "X", "C:\\XABC"},
        {"Shift+Right back over a selection made leftwards", {{{}, VK_END}, {{shift}, VK_LEFT}, {{shift}, VK_LEFT}, {{shift}, VK_RIGHT}},
         "Y", "C:\\ABY"},
    };
    // Each case starts from "C:\ABC". For example, Home and two Shift+Right select "C:", so Delete
    // leaves "\ABC"; End, two Shift+Left and one Shift+Right leave only "C" selected, so typing Y
    // gives "C:\ABY".
    for (const Case& c : cases) {
        SetWindowTextA(edit, "C:\\ABC");
        SetFocus(edit);
        keys(c.presses);
        // The typed text is posted to the field after the keys, so it replaces any selection they
        // left.
        postText(edit, c.typed);
        pump();
        EXPECT_EQ(textOf(edit), c.text) << c.name;
    }
}

TEST_F(ControlsTest, CutCopyAndPasteGoThroughThePcsClipboard) {
    HWND from = make("Edit", WS_BORDER | ES_AUTOHSCROLL, 200);
    HWND to = CreateWindowExA(0, "Edit", "D:\\", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 4, 40, 200, 24, owner,
                              reinterpret_cast<HMENU>(static_cast<LONG_PTR>(51)), nullptr, nullptr);
    SetForegroundWindow(owner);
    constexpr BYTE ctrl = VK_CONTROL, shift = VK_SHIFT;
    SetWindowTextA(from, "C:\\MY KIT");
    SetFocus(from);
    // End and three Shift+Left select "KIT" before Ctrl+C copies it.
    keys({{{}, VK_END}, {{shift}, VK_LEFT}, {{shift}, VK_LEFT}, {{shift}, VK_LEFT}, {{ctrl}, 'C'}});
    EXPECT_EQ(platform::user::clipboardText(), "KIT");
    EXPECT_EQ(textOf(from), "C:\\MY KIT") << "copying leaves the text";

    SetFocus(to);
    // Ctrl+V and Shift+Insert each paste at the end, so "KIT" appears twice.
    keys({{{}, VK_END}, {{ctrl}, 'V'}, {{shift}, VK_INSERT}});
    EXPECT_EQ(textOf(to), "D:\\KITKIT");

    SetFocus(from);
    // Ctrl+X removes the first three characters, "C:\", leaves the caret at 0 with nothing
    // selected, and puts them on the clipboard.
    keys({{{}, VK_HOME}, {{shift}, VK_RIGHT}, {{shift}, VK_RIGHT}, {{shift}, VK_RIGHT}, {{ctrl}, 'X'}});
    EXPECT_EQ(textOf(from), "MY KIT");
    EXPECT_EQ(platform::user::clipboardText(), "C:\\");
    // Nothing selected: copying and cutting leave the clipboard as it was.
    keys({{{ctrl}, 'C'}, {{ctrl}, 'X'}});
    EXPECT_EQ(platform::user::clipboardText(), "C:\\");

    // The messages do the same; a one-line field takes the first line, and what fits.
    ASSERT_TRUE(platform::user::setClipboardText("E:\\PLAYER\r\nsecond line"));
    SetWindowTextA(to, "");
    SendMessageA(to, WM_PASTE, 0, 0);
    EXPECT_EQ(textOf(to), "E:\\PLAYER");
    // Selects "E:\" (0 to 3); WM_COPY copies it and WM_CUT then removes it, leaving "PLAYER".
    SendMessageA(to, EM_SETSEL, 0, 3);
    SendMessageA(to, WM_COPY, 0, 0);
    EXPECT_EQ(platform::user::clipboardText(), "E:\\");
    SendMessageA(to, WM_CUT, 0, 0);
    EXPECT_EQ(textOf(to), "PLAYER");
    // An end of -1 selects the whole text, so WM_CLEAR empties the field.
    SendMessageA(to, EM_SETSEL, 0, -1);
    SendMessageA(to, WM_CLEAR, 0, 0);
    EXPECT_EQ(textOf(to), "");
    SendMessageA(to, EM_LIMITTEXT, 5, 0);
    SetWindowTextA(to, "AB");
    SendMessageA(to, EM_SETSEL, 2, 2);
    // With limit 5 and "AB" already there, only the first three pasted characters fit, giving
    // "ABE:\".
    SendMessageA(to, WM_PASTE, 0, 0);
    EXPECT_EQ(textOf(to), "ABE:\\") << "cut at the limit";
    DestroyWindow(to);
}

// What is pasted into a field keeps to its rules as what is typed does: its case, its digits.
TEST_F(ControlsTest, PastedTextKeepsToTheFieldsCaseAndDigits) {
    struct Case {
        const char* name;
        DWORD style;
        const char* pasted;
        const char* field;
    } cases[] = {
        {"upper case", ES_UPPERCASE, "c:\\my kit", "C:\\MY KIT"},
        {"lower case", ES_LOWERCASE, "C:\\MY KIT", "c:\\my kit"},
        {"double-byte characters as they are", ES_UPPERCASE, "\xB0\xA1" "a", "\xB0\xA1" "A"},
        {"digits", ES_NUMBER, "2026", "2026"},
        {"not only digits", ES_NUMBER, "20x6", ""},
    };
    // Each case uses a new field and clipboard. ES_UPPERCASE raises 'a' but leaves the two-byte
    // character as it is; ES_NUMBER refuses a paste with any non-digit, so the field stays empty.
    for (const Case& c : cases) {
        HWND field = make("Edit", WS_BORDER | ES_AUTOHSCROLL | c.style, 200);
        ASSERT_TRUE(platform::user::setClipboardText(c.pasted));
        SendMessageA(field, WM_PASTE, 0, 0);
        EXPECT_EQ(textOf(field), c.field) << c.name;
        DestroyWindow(field);
    }
}

TEST_F(ControlsTest, TheMouseSelectsByDraggingAndAWordByADoubleClick) {
    // A manual clock keeps clicks apart: each advance of 1000 stops two clicks from counting as a
    // double click.
    platform::clock::setMode(platform::clock::Mode::manual);
    HWND edit = make("Edit", ES_AUTOHSCROLL, 300, 24, "C:\\MY KIT\\PLAYER");
    SetForegroundWindow(owner);
    pump();
    auto press = [](int x, DWORD flags) {
        SetCursorPos(x, 10);
        mouse_event(flags, 0, 0, 0, 0);
        pump();
    };
    // The edit lies at (4, 4); its text starts one pixel in.
    press(5, MOUSEEVENTF_LEFTDOWN);
    press(250, MOUSEEVENTF_MOVE);
    press(250, MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(selection(edit), std::make_pair(DWORD{0}, DWORD{16})) << "dragged over the whole text";
    press(150, MOUSEEVENTF_MOVE);
    EXPECT_EQ(selection(edit), std::make_pair(DWORD{0}, DWORD{16})) << "a move without the button changes nothing";

    platform::clock::advance(1000);
    // A plain click at the start puts the caret at 0; the Shift+click at 250 then extends from
    // there to the end, 16.
    press(5, MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(selection(edit), std::make_pair(DWORD{0}, DWORD{0}));
    keybd_event(VK_SHIFT, 0x2A, 0, 0);
    pump();
    platform::clock::advance(1000);
    press(250, MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP);
    keybd_event(VK_SHIFT, 0x2A, KEYEVENTF_KEYUP, 0);
    pump();
    EXPECT_EQ(selection(edit), std::make_pair(DWORD{0}, DWORD{16})) << "Shift+click extends from the caret";

    // A double click on the T of "KIT" selects the word, up to the blank before it.
    platform::clock::advance(1000);
    SetWindowTextA(edit, "C:\\MY KIT");
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0)));
    SIZE before{}, word{};
    GetTextExtentPoint32A(dc, "C:\\MY KI", 8, &before);
    GetTextExtentPoint32A(dc, "C:\\MY KIT", 9, &word);
    DeleteDC(dc);
    // Control x 4, plus the 1-pixel inset, plus the midpoint between the ends of "C:\MY KI" and
    // "C:\MY KIT", less 2, lands inside the T.
    int onK = 4 + 1 + (before.cx + word.cx) / 2 - 2;  // on the T of KIT
    SetCursorPos(onK, 10);
    // No clock advance between these two clicks, so they form a double click, which selects "KIT",
    // 6 to 9.
    mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    pump();
    EXPECT_EQ(selection(edit), std::make_pair(DWORD{6}, DWORD{9}));
    postText(edit, "APP");
    pump();
    EXPECT_EQ(textOf(edit), "C:\\MY APP");
    // Returns the clock to real time for the tests that follow.
    platform::clock::setMode(platform::clock::Mode::real);
}

TEST_F(ControlsTest, DropDownListComboBoxAnswersItsMessages) {
    HWND combo = make("ComboBox", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 120, 100);
    ASSERT_TRUE(combo);
    RECT field;
    GetWindowRect(combo, &field);
    // The 100-pixel height asked for is not the field's height; the field stays one line high.
    EXPECT_LT(field.bottom - field.top, 40) << "the field is one line high";
    char text[64];
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        const char* string;  // lParam
        LRESULT result;
    } cases[] = {
        {"add b", CB_ADDSTRING, 0, "b: drive", 0},
        {"add a, sorted before b", CB_ADDSTRING, 0, "A: drive", 0},
        {"add c", CB_ADDSTRING, 0, "c: drive", 2},
        {"insert at the end", CB_INSERTSTRING, static_cast<WPARAM>(-1), "z: drive", 3},
        {"insert past the end", CB_INSERTSTRING, 9, "x", CB_ERR},
        {"count", CB_GETCOUNT, 0, nullptr, 4},
        {"nothing chosen yet", CB_GETCURSEL, 0, nullptr, CB_ERR},
        {"choose 1", CB_SETCURSEL, 1, nullptr, 1},
        {"chosen", CB_GETCURSEL, 0, nullptr, 1},
        {"choose past the end", CB_SETCURSEL, 7, nullptr, CB_ERR},
        {"still chosen", CB_GETCURSEL, 0, nullptr, 1},
        {"length of 2", CB_GETLBTEXTLEN, 2, nullptr, 8},
        {"length past the end", CB_GETLBTEXTLEN, 4, nullptr, CB_ERR},
        {"delete 0: the choice moves up", CB_DELETESTRING, 0, nullptr, 3},
        {"chosen after", CB_GETCURSEL, 0, nullptr, 0},
        {"not dropped", CB_GETDROPPEDSTATE, 0, nullptr, FALSE},
    };
    // The cases run in order against one list. "A: drive" sorts before "b: drive", and insert at
    // -1 appends "z: drive" at 3. Deleting item 0 returns the 3 items left and moves choice 1, "b:
    // drive", to 0; item 2, "c: drive", is 8 long.
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(combo, c.message, c.wParam, reinterpret_cast<LPARAM>(c.string)), c.result) << c.name;
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text)), 8);
    EXPECT_STREQ(text, "b: drive");
    EXPECT_EQ(textOf(combo), "b: drive") << "the field shows the choice";
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(SendMessageA(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(textOf(combo), "");
    EXPECT_FALSE(make("ComboBox", 0x0002 /* a drop-down with an edit field */)) << "only drop-down lists are offered";
}

// What the user does to a drop-down list combo box, and what its parent is told.
TEST_F(ControlsTest, DropDownListComboBoxKeysAndMouse) {
    // Capture starts before the combo is made; each case clears it again.
    watchNotifications();
    HWND combo = make("ComboBox", CBS_DROPDOWNLIST, 120, 100);
    for (const char* item : {"a:", "c:", "d:", "e:"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // The list is "a:", "c:", "d:", "e:", with "c:" chosen. The cases follow on from each other:
    // Down chooses 2, two Ups reach 0, an Up at the top sends nothing, End chooses 3, and 'C'
    // jumps back to "c:" at 1.
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    SetForegroundWindow(owner);
    SetFocus(combo);
    pump();
    constexpr BYTE alt = VK_MENU;
    struct Case {
        const char* name;
        Presses presses;
        int chosen;
        bool dropped;
        std::vector<int> told;
    } cases[] = {
        {"Down chooses the next", {{{}, VK_DOWN}}, 2, false, {CBN_SELCHANGE}},
        {"Up the one before", {{{}, VK_UP}, {{}, VK_UP}}, 0, false, {CBN_SELCHANGE, CBN_SELCHANGE}},
        {"Up at the top stays", {{{}, VK_UP}}, 0, false, {}},
        {"End the last", {{{}, VK_END}}, 3, false, {CBN_SELCHANGE}},
        {"a letter its item", {{{}, 'C'}}, 1, false, {CBN_SELCHANGE}},
        {"Alt+Down drops the list", {{{alt}, VK_DOWN}}, 1, true, {CBN_DROPDOWN}},
        {"Down while dropped chooses", {{{}, VK_DOWN}}, 2, true, {CBN_SELCHANGE}},
        {"Enter closes it, chosen", {{{}, VK_RETURN}}, 2, false, {CBN_SELENDOK, CBN_CLOSEUP}},
        {"F4 drops it", {{{}, VK_F4}}, 2, true, {CBN_DROPDOWN}},
        {"Escape closes it", {{{}, VK_ESCAPE}}, 2, false, {CBN_SELENDCANCEL, CBN_CLOSEUP}},
        {"Alt+Up drops and closes it", {{{alt}, VK_UP}, {{alt}, VK_UP}}, 2, false, {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}},
    };
    // After each case's keys, checks the chosen index, whether the list is dropped, and the exact
    // notification codes in order.
    for (const Case& c : cases) {
        notified().clear();
        keys(c.presses);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.chosen) << c.name;
        EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0, c.dropped) << c.name;
        EXPECT_EQ(notified(), c.told) << c.name;
    }
    // The mouse: a click on the field drops the list below it, a click on an item chooses it.
    RECT field;
    GetWindowRect(combo, &field);
    auto click = [](int x, int y) {
        SetCursorPos(x, y);
        mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        pump();
        pump();
    };
    notified().clear();
    // A click 5 pixels inside the field's right edge drops the list.
    click(field.right - 5, (field.top + field.bottom) / 2);
    ASSERT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(combo, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    DeleteDC(dc);
    // The list starts 1 pixel below the field with rows one tmHeight high, so 3.5 rows down is the
    // middle of the fourth item, index 3.
    click(field.left + 10, field.bottom + 1 + metrics.tmHeight * 3 + metrics.tmHeight / 2);  // on the fourth item
    EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(notified(), (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(GetFocus(), combo) << "the focus stayed with the field";
    DestroyWindow(combo);
}

// The label covers x 4 to 83 and y 4 to 23, so its border lies at (4, 4) and (83, 23). The centred
// "0 %" must leave x 5 to 24 free of black and put black in x 34 to 53.
TEST_F(ControlsTest, BorderedCentredStaticDrawsItsTextInside) {
    HWND label = make("Static", SS_CENTER | WS_BORDER, 80, 20, "0 %");
    auto frame = picture();
    // The border in the window frame colour, the face inside, dark text near the middle only.
    EXPECT_EQ(frame.pixel(4, 4), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(frame.pixel(83, 23), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(frame.pixel(6, 10), GetSysColor(COLOR_3DFACE));
    int darkLeft = 0, darkMiddle = 0;
    for (int y = 5; y < 23; ++y) {
        for (int x = 5; x < 25; ++x) darkLeft += frame.pixel(x, y) == RGB(0, 0, 0);
        for (int x = 34; x < 54; ++x) darkMiddle += frame.pixel(x, y) == RGB(0, 0, 0);
    }
    EXPECT_EQ(darkLeft, 0);
    EXPECT_GT(darkMiddle, 5);
    (void)label;
}

TEST_F(ControlsTest, ALabelWithoutWrappingShowsEachLineCutAtItsEdge) {
    // The long first line neither wraps onto the second row nor takes the second line with it.
    make("Static", SS_LEFTNOWORDWRAP, 60, 40, "WWWWWWWWWWWWWWWW\nI");
    // Measures rows with the owner DC's font to find the second text row.
    auto frame = picture();
    TEXTMETRICA metrics{};
    HDC dc = GetDC(owner);
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(owner, dc);
    int nearLeft = 0, further = 0;
    // In the second row, the "I" must show at the left, and x 24 to 63 must have no black: the
    // long first line neither wrapped into that row nor pushed the "I" along.
    for (int y = 4 + metrics.tmHeight; y < 4 + 2 * metrics.tmHeight; ++y) {
        for (int x = 4; x < 16; ++x) nearLeft += frame.pixel(x, y) == RGB(0, 0, 0);
        for (int x = 24; x < 64; ++x) further += frame.pixel(x, y) == RGB(0, 0, 0);
    }
    EXPECT_GT(nearLeft, 3) << "the second line";
    EXPECT_EQ(further, 0) << "nothing wrapped";
}

TEST_F(ControlsTest, ALabelLetsThePointerThroughUnlessItNotifies) {
    HWND label = make("Static", SS_LEFT, 80, 20, "label");
    HWND notifying = make("Static", SS_LEFT | SS_NOTIFY, 80, 20, "notifying");
    HWND field = make("Edit", 0);
    const LPARAM inside = MAKELPARAM(10, 10);
    // A plain label returns HTTRANSPARENT, an SS_NOTIFY label HTCLIENT, and the edit, shown for
    // comparison, HTCLIENT.
    EXPECT_EQ(SendMessageA(label, WM_NCHITTEST, 0, inside), HTTRANSPARENT);
    EXPECT_EQ(SendMessageA(notifying, WM_NCHITTEST, 0, inside), HTCLIENT);
    EXPECT_EQ(SendMessageA(field, WM_NCHITTEST, 0, inside), HTCLIENT);
}

TEST_F(ControlsTest, UnsupportedButtonKindsAreRefused) {
    // Creating a group box fails and returns null, while a default push button is created.
    EXPECT_EQ(make("Button", BS_GROUPBOX), nullptr);
    EXPECT_NE(make("Button", BS_DEFPUSHBUTTON), nullptr);
}

}  // namespace
