// The open-file dialog driven by automation as a user drives it: a name typed and OK, a file or
// a path that is missing refused with a message box, Cancel, folders and patterns typed.
#include "automation/automation.h"
#include "commdlg/file_names.h"
#include "dialog/tests/fixture.h"
#include "win/commdlg.h"

#include <string>

namespace {

namespace automation = platform::automation;
using platform::dialog::testing::DialogTest;

class OpenFileTest : public DialogTest {
protected:
    // As the remote-control agent asks for a program: one filter, the flags that want an
    // existing path and file.
    OPENFILENAMEA agentRequest() {
        // The structure is zeroed first, so title, default extension and file title are all null.
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = "All files (*.*)\0*.*\0";
        ofn.nFilterIndex = 1;
        // `file` is the fixture's 256-byte buffer, so every test reads the result from it.
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrInitialDir = "C:\\WINDOWS";
        ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        return ofn;
    }
    // Types NAME into the file name and presses OK.
    static void typeAndOk(const std::string& name) {
        // The dialog is found by its template name, "FILEOPENORD".
        automation::Window w = automation::findWindow("FILEOPENORD", 0);
        automation::type(w, edt1, name);
        automation::click(w, IDOK);
    }

    char file[256] = "";
};

TEST_F(OpenFileTest, ANameThatExistsComesBackAsAFullPath) {
    struct Case {
        const char* typed;
        const char* path;
        // The expected offset of the name part and of the extension, as `handBack` computes them.
        WORD offset, extension;
    } cases[] = {
        {"C:\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\WIN.INI", 11, 15},
        {"system.ini", "C:\\WINDOWS\\system.ini", 11, 18},
        {"..\\AUTOEXEC.BAT", "C:\\AUTOEXEC.BAT", 3, 12},
    };
    for (const Case& c : cases) {
        OPENFILENAMEA ofn = agentRequest();
        // Cleared each time so the initial edit shows the pattern, not the last result.
        file[0] = 0;
        // The action typed here runs while `GetOpenFileNameA` is running the dialog.
        whenLooping([&](HWND) { typeAndOk(c.typed); });
        ASSERT_TRUE(GetOpenFileNameA(&ofn)) << c.typed;
        EXPECT_STREQ(file, c.path);
        EXPECT_EQ(ofn.nFileOffset, c.offset) << c.typed;
        EXPECT_EQ(ofn.nFileExtension, c.extension) << c.typed;
    }
}

TEST_F(OpenFileTest, ADoubleClickOnAFileChoosesIt) {
    OPENFILENAMEA ofn = agentRequest();
    std::string first;
    whenLooping([&](HWND dialog) {
        HWND files = GetDlgItem(dialog, lst1);
        char text[256] = "";
        SendMessageA(files, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
        first = text;
        RECT r{};
        GetWindowRect(files, &r);
        // Two clicks in a row at the same point make a double-click, which selects the first file
        // and accepts it.
        SetCursorPos(r.left + 10, r.top + 5);  // on the first file
        mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    });
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    ASSERT_FALSE(first.empty());
    // The list holds lowercased, sorted names, and the result is that name joined to the initial
    // folder.
    EXPECT_EQ(std::string(file), "C:\\WINDOWS\\" + first);
}

TEST_F(OpenFileTest, AMissingFileOrPathIsRefusedWithAMessageBoxAndTheDialogStays) {
    struct Case {
        const char* typed;
        const char* says;
    } cases[] = {
        {"NOSUCH.EXE", "NOSUCH.EXE\nFile not found."},
        {"C:\\NODIR\\PLAYER.EXE", "C:\\NODIR\\PLAYER.EXE\nPath does not exist."},
    };
    for (const Case& c : cases) {
        OPENFILENAMEA ofn = agentRequest();
        std::string said;
        // Nested actions: type and OK, then read and dismiss the message box, then cancel the
        // dialog that stayed open.
        whenLooping([&](HWND) {
            typeAndOk(c.typed);
            whenLooping([&](HWND) {
                // The box carries the default title "Open", because the request sets no title.
                automation::Window box = automation::findWindow("Open", 0);
                said = automation::text(box, 0xFFFF);
                automation::click(box, IDOK);
                whenLooping([&](HWND) { automation::click(automation::findWindow("FILEOPENORD", 0), IDCANCEL); });
            });
        });
        EXPECT_FALSE(GetOpenFileNameA(&ofn)) << c.typed;
        // Cancel leaves CommDlgExtendedError at 0.
        EXPECT_EQ(CommDlgExtendedError(), 0u) << "Cancel is no error";
        // `rfind` from position 0 checks that the message starts with the expected text.
        EXPECT_EQ(said.rfind(c.says, 0), 0u) << said;
        EXPECT_STREQ(file, "") << "nothing is handed back";
    }
}

TEST_F(OpenFileTest, ListsShowTheFolderAndFollowWhatIsTyped) {
    OPENFILENAMEA ofn = agentRequest();
    // The first filter, *.ini, is the one selected, so lst1 lists only .ini files.
    ofn.lpstrFilter = "Settings (*.ini)\0*.ini\0All files (*.*)\0*.*\0";
    std::vector<std::string> iniFiles, systemFolder;
    std::string folderShown;
    auto listed = [](HWND dialog, int id) {
        std::vector<std::string> items;
        int count = static_cast<int>(SendDlgItemMessageA(dialog, id, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[260];
            SendDlgItemMessageA(dialog, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    };
    whenLooping([&](HWND dialog) {
        iniFiles = listed(dialog, lst1);
        // SYSTEM is an existing folder, so OK moves into it and resets the edit to the pattern.
        typeAndOk("SYSTEM");
        whenLooping([&](HWND dialog) {
            folderShown = automation::text(automation::findWindow("FILEOPENORD", 0), stc1);
            systemFolder = listed(dialog, lst2);
            EXPECT_EQ(automation::text(automation::findWindow("FILEOPENORD", 0), edt1), "*.ini") << "the pattern again";
            automation::click(automation::findWindow("FILEOPENORD", 0), IDCANCEL);
        });
    });
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(iniFiles, (std::vector<std::string>{"system.ini", "win.ini"}));
    EXPECT_EQ(folderShown, "c:\\windows\\system");
    ASSERT_GE(systemFolder.size(), 3u);
    EXPECT_EQ(systemFolder[0], "c:\\");
    // The second level of the path is indented by two spaces.
    EXPECT_EQ(systemFolder[2], "  system");
}

TEST(FileNames, PatternsMatchAsTheFileSystemDoes) {
    struct Case {
        const char* name;
        const char* patterns;
        bool matches;
    } cases[] = {
        {"WIN.INI", "*.ini", true},      {"win.ini", "*.INI", true},   {"README", "*.*", true},
        {"SETUP.EXE", "*.ini;*.exe", true}, {"SETUP.EXE", "*.ini", false}, {"A.TXT", "?.TXT", true},
        {"AB.TXT", "?.TXT", false},       {"notes.txt", "n*s.t?t", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::commdlg::matchesPattern(c.name, c.patterns), c.matches) << c.name << " " << c.patterns;
}

TEST(FileNames, FilterStringSplitsIntoPairs) {
    // The literal's implicit final zero supplies the empty description that ends the list.
    auto pairs = platform::commdlg::filterPairs("Text\0*.txt\0All\0*.*\0");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1].first, "All");
    EXPECT_EQ(pairs[1].second, "*.*");
    EXPECT_TRUE(platform::commdlg::filterPairs(nullptr).empty());
}

}  // namespace
