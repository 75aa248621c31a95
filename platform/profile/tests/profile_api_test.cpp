/*
 * Drives the Win32 profile functions end to end on a TestPc, whose Windows paths map onto host
 * files reached through pc.host(). Each test checks both what the calls return and the exact text
 * they leave on the host. Groups cover string and number reads with their buffer rules, writes
 * that keep every untouched line, refused writes, WIN.INI, and section calls. Later groups cover
 * the store's cache against changes made outside the process, and write-behind with its folder
 * lock and the PC's board of held writes.
 */
#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"
#include "profile/held_writes.h"
#include "win/kernel.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::testing::readHostFile;
using platform::testing::TestPc;
using platform::testing::writeHostFile;

namespace {

using namespace std::string_literals;

// Shared by the string and number tests: a comment before the first section, a quoted Title with
// inner blanks, an 8191-character value, numbers followed by letters and a signed number, all with
// CRLF line ends.
const std::string kTestIni =
    "; settings of the test\r\n"
    "[Setup]\r\n"
    "Title = \"  Install Program  \"\r\n"
    "Long=" + std::string(8191, 'L') + "\r\n"
    "Count=102abc\r\n"
    "Minus=-5\r\n"
    "Word=abc\r\n"
    "\r\n"
    "[Group]\r\n"
    "Path=C:\\TAVEL\r\n"
    "Name=Tavel Application\r\n";

// SIZE is the length passed to the call, not the buffer's. TEXT is compared from the buffer's
// start, embedded zeros included, so lists are checked with their closing double zero.
struct StringCase {
    const char* name;
    const char* section;
    const char* key;
    const char* defaultValue;
    DWORD size;
    DWORD result;
    std::string text;  // the buffer up to the result and its zeros
};

// Shown in test listings by its name.
void PrintTo(const StringCase& c, std::ostream* out) { *out << c.name; }

class ProfileString : public testing::TestWithParam<StringCase> {
protected:
    TestPc pc;
};

TEST_P(ProfileString, ReturnsTheDocumentedTextAndCount) {
    const StringCase& c = GetParam();
    writeHostFile(pc.host("C:\\WINDOWS\\TEST.INI"), kTestIni);
    // The buffer is one byte longer than SIZE and filled with '#'. Its last byte therefore shows
    // any write past the size given.
    std::string buffer(c.size + 1, '#');
    // The bare name is looked up in the Windows directory, where the file was just put, in another
    // case.
    const DWORD result = GetPrivateProfileStringA(c.section, c.key, c.defaultValue, buffer.data(), c.size, "test.ini");
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(buffer.substr(0, c.text.size()), c.text);
    EXPECT_EQ(buffer.back(), '#') << "wrote beyond the buffer";
}

// Results count the characters copied without the final zero. A value or default is cut to SIZE-1
// and returns SIZE-1. A list holds each name with its zero and returns the count without the final
// zero: Setup and Group give 6+6 = 12. A list cut short returns SIZE-2, as in SectionNamesCut,
// where size 9 gives Setup\0G\0\0 and 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileString,
    testing::Values(
        StringCase{"ValueWithoutQuotes", "setup", "TITLE", "x", 64, 19, "  Install Program  \0"s},
        StringCase{"MissingKeyGivesDefault", "Setup", "Nothing", "dflt", 64, 4, "dflt\0"s},
        StringCase{"DefaultLosesTrailingBlanks", "Setup", "Nothing", "dflt \t ", 64, 4, "dflt\0"s},
        StringCase{"NullDefaultIsEmpty", "Setup", "Nothing", nullptr, 64, 0, "\0"s},
        StringCase{"MissingSectionGivesDefault", "Nowhere", "Title", "d", 64, 1, "d\0"s},
        StringCase{"ValueCutToSizeMinusOne", "Group", "Name", "", 6, 5, "Tavel\0"s},
        StringCase{"DefaultCutToSizeMinusOne", "Group", "None", "abcdef", 4, 3, "abc\0"s},
        StringCase{"LongValueWholeInLargeBuffer", "Setup", "Long", "", 8192, 8191, std::string(8191, 'L') + '\0'},
        StringCase{"SectionNames", nullptr, nullptr, "d", 64, 12, "Setup\0Group\0\0"s},
        StringCase{"SectionNamesCut", nullptr, nullptr, "d", 9, 7, "Setup\0G\0\0"s},
        StringCase{"KeyNames", "GROUP", nullptr, "d", 64, 10, "Path\0Name\0\0"s},
        StringCase{"KeyNamesCut", "Group", nullptr, "d", 4, 2, "Pa\0\0"s},
        StringCase{"KeyNamesOfMissingSection", "Nowhere", nullptr, "d", 64, 0, "\0\0"s}),
    [](const testing::TestParamInfo<StringCase>& info) { return info.param.name; });

TEST(ProfileInt, LeadingDigitsOrTheDefault) {
    TestPc pc;
    writeHostFile(pc.host("C:\\WINDOWS\\TEST.INI"), kTestIni);
    writeHostFile(pc.host("C:\\WINDOWS\\WIN.INI"), "[n]\r\nCount=102abc\r\nMinus=-5\r\nWord=abc\r\n");
    // The private read takes the leading digits (102 from 102abc) and a leading minus. A value
    // without digits, or a missing key, gives the default 77.
    const struct {
        const char* key;
        UINT privateResult;
        UINT winIniResult;  // WIN.INI numbers below zero read as zero
    } cases[] = {
        {"Count", 102, 102},
        {"Minus", static_cast<UINT>(-5), 0},
        {"Word", 77, 77},
        {"Missing", 77, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetPrivateProfileIntA("Setup", c.key, 77, "TEST.INI"), c.privateResult);
        EXPECT_EQ(GetProfileIntA("N", c.key, 77), c.winIniResult);
    }
    // A missing file gives the default rather than a failure value.
    EXPECT_EQ(GetPrivateProfileIntA("Setup", "Count", 1, "C:\\NOFILE.INI"), 1u);
}

TEST(ProfileRead, MissingFileGivesDefaultAndFileNotFound) {
    TestPc pc;
    char buffer[16];
    // Clearing the last error first makes sure ERROR_FILE_NOT_FOUND comes from this call. The
    // default is still copied and its length returned.
    SetLastError(0);
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "d", buffer, sizeof buffer, "C:\\NONE.INI"), 1u);
    EXPECT_STREQ(buffer, "d");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Writes and the file text they leave; every other line stays as it was.
struct WriteCase {
    const char* name;
    std::string before;  // empty: no file
    const char* section;
    const char* key;
    const char* value;
    std::string after;  // empty: no file
};

// Shown in test listings by its name.
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class ProfileWrite : public testing::TestWithParam<WriteCase> {
protected:
    TestPc pc;
};

TEST_P(ProfileWrite, KeepsEveryOtherLine) {
    const WriteCase& c = GetParam();
    // The write below names the file as c:\Data\APP.INI, so it must resolve onto this host folder
    // without regard to case.
    const fs::path host = pc.host("C:\\DATA\\APP.INI");
    fs::create_directories(host.parent_path());
    if (!c.before.empty()) {
        writeHostFile(host, c.before);
    }
    EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, "c:\\Data\\APP.INI"));
    // An empty AFTER means no file may be made, as when deleting from a missing file. The folder
    // count below also shows that the replace-by-rename left no temporary beside the file.
    if (c.after.empty()) {
        EXPECT_FALSE(fs::exists(host));
    } else {
        EXPECT_EQ(readHostFile(host), c.after);
    }
    // Nothing but the file itself is left in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(host.parent_path()), fs::directory_iterator()), c.after.empty() ? 0 : 1);
}

// Holds a top comment, blank lines, a comment inside [a], an odd line without '=' and a blank line
// before [b], so each write case shows these lines survive.
const std::string kCommented = "; top\r\n\r\n[a]\r\n; about x\r\nx = 1\r\nodd line\r\n\r\n[b]\r\ny=2\r\n";

// A replaced key takes the caller's spelling and loses the blanks around '=' (X=9). A new key goes
// after the last key line, before the odd line. A null value deletes the key. A null key and value
// delete the section with its comment, odd line and blank line. Blanks around section and key
// names are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    testing::Values(
        WriteCase{"ReplaceValue", kCommented, "A", "X", "9",
                  "; top\r\n\r\n[a]\r\n; about x\r\nX=9\r\nodd line\r\n\r\n[b]\r\ny=2\r\n"},
        WriteCase{"AddKeyAfterLastKey", kCommented, "a", "z", "3",
                  "; top\r\n\r\n[a]\r\n; about x\r\nx = 1\r\nz=3\r\nodd line\r\n\r\n[b]\r\ny=2\r\n"},
        WriteCase{"AddSectionAtEnd", kCommented, "c", "k", "v", kCommented + "[c]\r\nk=v\r\n"},
        WriteCase{"DeleteKey", kCommented, "b", "Y", nullptr, "; top\r\n\r\n[a]\r\n; about x\r\nx = 1\r\nodd line\r\n\r\n[b]\r\n"},
        WriteCase{"DeleteSection", kCommented, "A", nullptr, nullptr, "; top\r\n\r\n[b]\r\ny=2\r\n"},
        WriteCase{"LineFeedFileStaysLineFeed", "[a]\nx=1\n", "a", "y", "2", "[a]\nx=1\ny=2\n"},
        WriteCase{"CreateFile", "", "GROUP0", "COUNT", "3", "[GROUP0]\r\nCOUNT=3\r\n"},
        WriteCase{"DeleteFromMissingFileCreatesNone", "", "a", "x", nullptr, ""},
        WriteCase{"BlanksAroundNamesDropped", "[a]\r\nx=1\r\n", " a ", " x\t", "2", "[a]\r\nx=2\r\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

TEST(ProfileWrite, WhereTheFileNameLeads) {
    TestPc pc;
    ASSERT_TRUE(CreateDirectoryA("C:\\DATA", nullptr));
    ASSERT_TRUE(CreateDirectoryA("C:\\DATA\\SUB", nullptr));
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\DATA"));
    // A bare name goes to the Windows directory, a name with a folder part is taken from the
    // current directory set above, and a full path is used as given. Each is read back under the
    // same name, with section and key in other cases.
    const struct {
        const char* fileName;
        const char* windowsPath;
    } cases[] = {
        {"RCV.INI", "C:\\WINDOWS\\RCV.INI"},             // a bare name: the Windows directory
        {"SUB\\LOCAL.INI", "C:\\DATA\\SUB\\LOCAL.INI"},  // relative: the current directory
        {"C:\\_UNSETUP.INI", "C:\\_UNSETUP.INI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_TRUE(WritePrivateProfileStringA("Remocon Drive Port", "Address", "5", c.fileName));
        EXPECT_EQ(readHostFile(pc.host(c.windowsPath)), "[Remocon Drive Port]\r\nAddress=5\r\n");
        EXPECT_EQ(GetPrivateProfileIntA("remocon drive port", "ADDRESS", 0, c.fileName), 5u);
    }
}

TEST(ProfileWrite, RefusedWritesLeaveTheFileAsItWas) {
    TestPc pc;
    const fs::path host = pc.host("C:\\WINDOWS\\FIXED.INI");
    writeHostFile(host, "[a]\r\nx=1\r\n");
    // The file is marked read-only through the PC, so changing or deleting its key must fail with
    // ERROR_ACCESS_DENIED.
    ASSERT_TRUE(SetFileAttributesA("C:\\WINDOWS\\FIXED.INI", FILE_ATTRIBUTE_READONLY));
    // Counted first, to prove at the end that no refused write left a temporary in the folder.
    const auto filesBefore = std::distance(fs::directory_iterator(host.parent_path()), fs::directory_iterator());
    const struct {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
        const char* fileName;
        DWORD error;
    } cases[] = {
        {"ReadOnlyFile", "a", "x", "2", "FIXED.INI", ERROR_ACCESS_DENIED},
        {"ReadOnlyFileDeleteKey", "a", "x", nullptr, "FIXED.INI", ERROR_ACCESS_DENIED},
        {"MissingFolder", "a", "x", "2", "C:\\NOWHERE\\NEW.INI", ERROR_PATH_NOT_FOUND},
        {"KeyWithEquals", "a", "x=y", "2", "OTHER.INI", ERROR_INVALID_PARAMETER},
        {"KeyAsComment", "a", ";x", "2", "OTHER.INI", ERROR_INVALID_PARAMETER},
        {"EmptyKey", "a", " ", "2", "OTHER.INI", ERROR_INVALID_PARAMETER},
        {"ValueWithLineBreak", "a", "x", "1\r\n[evil]", "OTHER.INI", ERROR_INVALID_PARAMETER},
        {"SectionWithBracket", "a]x", "x", "1", "OTHER.INI", ERROR_INVALID_PARAMETER},
        {"NoSection", nullptr, "x", "1", "OTHER.INI", ERROR_INVALID_PARAMETER},
        {"NoFileName", "a", "x", "1", nullptr, ERROR_INVALID_PARAMETER},
    };
    // A missing folder gives ERROR_PATH_NOT_FOUND. Keys with '=', a leading ';' or only blanks, a
    // value with a line break, a section with ']', and a missing section or file name each give
    // ERROR_INVALID_PARAMETER, and none of them creates OTHER.INI.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, c.fileName));
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(readHostFile(host), "[a]\r\nx=1\r\n");
    EXPECT_FALSE(fs::exists(pc.host("C:\\WINDOWS\\OTHER.INI")));
    EXPECT_EQ(std::distance(fs::directory_iterator(host.parent_path()), fs::directory_iterator()), filesBefore);
}

TEST(ProfileWrite, RefusedWhileAnotherOpenRefusesWriting) {
    TestPc pc;
    writeHostFile(pc.host("C:\\WINDOWS\\BUSY.INI"), "[a]\r\nx=1\r\n");
    // This open shares only reading, so the profile write must fail with ERROR_SHARING_VIOLATION.
    // Once the handle is closed the same write succeeds.
    HANDLE busy = CreateFileA("C:\\WINDOWS\\BUSY.INI", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(busy, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WritePrivateProfileStringA("a", "x", "2", "BUSY.INI"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(busy);
    EXPECT_TRUE(WritePrivateProfileStringA("a", "x", "2", "BUSY.INI"));
}

TEST(ProfileWrite, ReplacesTheFileWholeAndKeepsItsAttributes) {
    TestPc pc;
    const fs::path host = pc.host("C:\\WINDOWS\\KEEP.INI");
    writeHostFile(host, "[a]\r\nx=1\r\n");
    ASSERT_TRUE(SetFileAttributesA("C:\\WINDOWS\\KEEP.INI", FILE_ATTRIBUTE_HIDDEN));
    struct stat before {};
    // The inode from before is compared after the write. A different one shows that a new file
    // replaced the old one rather than being rewritten in place.
    ASSERT_EQ(::stat(host.c_str(), &before), 0);

    ASSERT_TRUE(WritePrivateProfileStringA("a", "x", "2", "KEEP.INI"));
    struct stat after {};
    // Looking at the file through the PC puts the held write on disk.
    ASSERT_EQ(::stat(pc.host("C:\\WINDOWS\\KEEP.INI").c_str(), &after), 0);
    // A new file took the old one's place: a reader holds either the old text or the new.
    EXPECT_NE(after.st_ino, before.st_ino);
    // The mode bits must carry over to the replacing file.
    EXPECT_EQ(after.st_mode, before.st_mode);
    // The hidden attribute set before survives the replace, and archive is expected beside it
    // after the write.
    EXPECT_EQ(GetFileAttributesA("C:\\WINDOWS\\KEEP.INI"), DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE});
}

TEST(WinIni, ProfileFunctionsUseTheWindowsDirectory) {
    TestPc pc;
    char buffer[128];
    // The PC's WIN.INI already holds sLanguage, so the default "eng" is not used and the result is
    // 3, the length of "enu".
    EXPECT_EQ(GetProfileStringA("intl", "sLanguage", "eng", buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "enu");

    const std::string before = readHostFile(pc.host("C:\\WINDOWS\\WIN.INI"));
    EXPECT_TRUE(WriteProfileStringA("windows", "load", "C:\\PLAYER\\RC.EXE"));
    std::string expected = before;
    // The expected text is the old file with only the empty load= line filled in, so every other
    // line of WIN.INI must stay byte for byte.
    expected.replace(expected.find("load=\r\n"), 7, "load=C:\\PLAYER\\RC.EXE\r\n");
    EXPECT_EQ(readHostFile(pc.host("C:\\WINDOWS\\WIN.INI")), expected);

    // 16 is the length of C:\PLAYER\RC.EXE. The same value read through the full path
    // c:\windows\win.ini shows that both calls reach one file.
    EXPECT_EQ(GetProfileStringA("Windows", "LOAD", "", buffer, sizeof buffer), 16u);
    EXPECT_STREQ(buffer, "C:\\PLAYER\\RC.EXE");
    EXPECT_EQ(GetPrivateProfileStringA("windows", "load", "", buffer, sizeof buffer, "c:\\windows\\win.ini"), 16u);
}

TEST(ProfileSection, ReadAndReplaceTheKeyLines) {
    TestPc pc;
    const fs::path host = pc.host("C:\\WINDOWS\\SEC.INI");
    writeHostFile(host, "[a]\r\n; note\r\nx = \"1\"\r\ny=2\r\n[b]\r\nz=3\r\n");
    char buffer[64];
    // Only key lines come back, without the comment and without the blanks around '=', but with
    // their quotes: x="1" and y=2 give 5+1+3+1 = 10.
    EXPECT_EQ(GetPrivateProfileSectionA("A", buffer, sizeof buffer, "SEC.INI"), 10u);
    EXPECT_EQ(std::string(buffer, 11), "x=\"1\"\0y=2\0\0"s);
    // With size 6 the line is cut to four characters before the two closing zeros, and the result
    // is the size minus two.
    EXPECT_EQ(GetPrivateProfileSectionA("a", buffer, 6, "SEC.INI"), 4u);
    EXPECT_EQ(std::string(buffer, 6), "x=\"1\0\0"s);

    // The new lines take the place of the old key lines, while the comment line stays.
    EXPECT_TRUE(WritePrivateProfileSectionA("a", "p=7\0q=8\0", "SEC.INI"));
    EXPECT_EQ(readHostFile(host), "[a]\r\n; note\r\np=7\r\nq=8\r\n[b]\r\nz=3\r\n");
    // A line that would form a header is refused with ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(WritePrivateProfileSectionA("a", "p=7\0[evil]\0", "SEC.INI"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Other processes change files between this process's calls; the next call sees each change.
TEST(ProfileCache, ChangesByOthersAreSeen) {
    TestPc pc;
    const fs::path host = pc.host("C:\\WINDOWS\\SHARED.INI");
    char buffer[16];
    // InPlace rewrites the same file. InPlaceWithinOneClockTick also restores the previous stamps.
    // Replaced renames a new file over the old one, so the inode changes.
    enum class How { InPlace, InPlaceWithinOneClockTick, Replaced };
    const struct {
        const char* name;
        std::string text;
        How how;
    } changes[] = {
        {"first", "[s]\nk=1\n", How::InPlace},
        {"same size in place", "[s]\nk=2\n", How::InPlace},
        // A host clock that stamps files in coarse ticks gives the changed file the old stamp.
        {"same size in place, same stamp", "[s]\nk=3\n", How::InPlaceWithinOneClockTick},
        {"replaced by another file", "[s]\nk=4\n", How::Replaced},
        {"grown", "[s]\nk=55\n", How::InPlace},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        struct stat before {};
        ::stat(host.c_str(), &before);
        if (change.how == How::Replaced) {
            writeHostFile(host.string() + ".new", change.text);
            fs::rename(host.string() + ".new", host);
        } else {
            writeHostFile(host, change.text);
        }
        // Setting both times back to those taken before the write leaves size and stamp as they
        // were, since k=3 is as long as k=2. The change then shows only in the text.
        if (change.how == How::InPlaceWithinOneClockTick) {
            const struct timespec stamps[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, host.c_str(), stamps, 0), 0);
        }
        GetPrivateProfileStringA("s", "k", "", buffer, sizeof buffer, "SHARED.INI");
        // The first 6 characters are "[s]\nk=" and the last one is the line end, so "[s]\nk=55\n"
        // of length 9 gives 9-7 = 2 characters, "55".
        EXPECT_EQ(std::string(buffer), change.text.substr(6, change.text.size() - 7));
    }
    fs::remove(host);
    // Once the file is removed the default comes back: 4 is the length of "gone".
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "gone", buffer, sizeof buffer, "SHARED.INI"), 4u);
}

// A file read again is not looked up on the host while nothing on its way changed; each change
// that could give the name other content is still seen by the very next call.
TEST(ProfileCache, ChangesOnTheWayToTheFileAreSeen) {
    TestPc pc;
    const fs::path windows = pc.host("C:\\WINDOWS");
    const fs::path sub = windows / "SUB";
    char buffer[16];
    const struct {
        const char* name;
        std::function<void()> make;
        const char* value;
    } changes[] = {
        {"first",
         [&] {
             fs::create_directory(sub);
             writeHostFile(sub / "DEEP.INI", "[s]\nk=1\n");
         },
         "1"},
        {"the folder on the way replaced",
         [&] {
             // SUB is swapped for another folder holding its own DEEP.INI, so the old file is
             // untouched and only a folder on the way changes.
             fs::create_directory(windows / "NEW");
             writeHostFile(windows / "NEW" / "DEEP.INI", "[s]\nk=2\n");
             fs::rename(sub, windows / "OLD");
             fs::rename(windows / "NEW", sub);
         },
         "2"},
        {"written through its name in another folder",
         [&] {
             // The change is written under a second name of the same file in another folder, so
             // nothing inside SUB changes by name.
             fs::create_hard_link(sub / "DEEP.INI", pc.host("C:\\LINK.INI"));
             writeHostFile(pc.host("C:\\LINK.INI"), "[s]\nk=3\n");
         },
         "3"},
        {"the name taken by another spelling",
         [&] {
             // The Windows name, matched without regard to case, now leads to a different host
             // file.
             fs::remove(sub / "DEEP.INI");
             writeHostFile(sub / "deep.ini", "[s]\nk=4\n");
         },
         "4"},
        // A forked child shares the parent's queue of change reports unless it lets go of it.
        {"written by a child that read it after",
         [&] {
             // The child writes and then reads through the state it got from the parent, and
             // reports by exit status whether it saw 5. _exit skips the parent's exit handlers in
             // the child, and the parent's next read must still see the child's change.
             const pid_t child = ::fork();
             if (child == 0) {
                 writeHostFile(sub / "deep.ini", "[s]\nk=5\n");
                 char seen[16];
                 GetPrivateProfileStringA("s", "k", "", seen, sizeof seen, "C:\\WINDOWS\\SUB\\DEEP.INI");
                 ::_exit(std::string(seen) == "5" ? 0 : 1);
             }
             int status = 0;
             ASSERT_EQ(::waitpid(child, &status, 0), child);
             EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
         },
         "5"},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        // The first read after each change must see it. The second, with nothing changed in
        // between, must still return the same value.
        GetPrivateProfileStringA("s", "k", "", buffer, sizeof buffer, "C:\\WINDOWS\\SUB\\DEEP.INI");
        EXPECT_EQ(std::string(buffer), change.value);
        GetPrivateProfileStringA("s", "k", "", buffer, sizeof buffer, "C:\\WINDOWS\\SUB\\DEEP.INI");
        EXPECT_EQ(std::string(buffer), change.value) << "read again with no change";
    }
}

TEST(ProfileCache, WritesAfterReadsBuildOnTheLatestText) {
    TestPc pc;
    const fs::path host = pc.host("C:\\WINDOWS\\GROW.INI");
    // Fifty write-then-read pairs: each read must see the write just before it, even while writes
    // are held back.
    for (int i = 0; i < 50; ++i) {
        const std::string key = "ITEM" + std::to_string(i);
        ASSERT_TRUE(WritePrivateProfileStringA("GROUP0", key.c_str(), std::to_string(i).c_str(), "GROW.INI"));
        ASSERT_EQ(GetPrivateProfileIntA("GROUP0", key.c_str(), -1, "GROW.INI"), static_cast<UINT>(i));
    }
    char keys[1024];
    const DWORD length = GetPrivateProfileStringA("GROUP0", nullptr, "", keys, sizeof keys, "GROW.INI");
    std::vector<std::string> names;
    // Walks the zero-separated list, moving past each name and its zero in turn.
    for (DWORD at = 0; at < length; at += static_cast<DWORD>(names.back().size()) + 1) {
        names.emplace_back(keys + at);
    }
    ASSERT_EQ(names.size(), 50u);
    EXPECT_EQ(names.front(), "ITEM0");
    EXPECT_EQ(names.back(), "ITEM49");
    // The first 28 bytes show the section created with CRLF line ends and the keys in the order
    // written.
    EXPECT_EQ(readHostFile(host).substr(0, 28), "[GROUP0]\r\nITEM0=0\r\nITEM1=1\r\n");
}

// A run of writes is held and put on disk as one; nobody else ever reads the file without them.
TEST(ProfileWriteBehind, AnotherProcessWaitsForTheHeldWritesAndFindsThemOnDisk) {
    TestPc pc;
    const fs::path host = pc.host("C:\\WINDOWS\\HELD.INI");
    writeHostFile(host, "[a]\r\nx=1\r\n");
    // A hundred writes in a row to one file form a single run that this process holds.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(WritePrivateProfileStringA("b", ("k" + std::to_string(i)).c_str(), "v", "HELD.INI"));
    }
    // What another process's reader does before it looks at a file of the folder.
    const int folder = ::open(host.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // A shared flock on a new open of the folder conflicts with the write lock of the run, so it
    // waits until the run is on disk. The text read after it must already hold all hundred writes.
    ASSERT_EQ(::flock(folder, LOCK_SH), 0);
    std::ifstream in(host, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ::close(folder);
    EXPECT_EQ(text.substr(0, 25), "[a]\r\nx=1\r\n[b]\r\nk0=v\r\nk1=v");
    EXPECT_NE(text.find("k98=v\r\nk99=v\r\n"), std::string::npos);
}

// Readers of other programs skip the folder's lock only while no program holds writes: the PC's
// board counts a run from its first write until it is on disk.
TEST(ProfileWriteBehind, ThePcsBoardCountsARunUntilItIsOnDisk) {
    TestPc pc;
    // A separate view of the PC's board, opened on its run folder, so the count is read from
    // outside the store.
    const platform::profile::HeldWrites board(platform::Pc::current().runFolder());
    ASSERT_TRUE(board.usable());
    EXPECT_FALSE(board.anyHeld());
    ASSERT_TRUE(WritePrivateProfileStringA("a", "x", "1", "BOARD.INI"));
    ASSERT_TRUE(WritePrivateProfileStringA("a", "y", "2", "BOARD.INI"));
    // Two writes to one file leave the board counting a held run.
    EXPECT_TRUE(board.anyHeld());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, "BOARD.INI");  // on disk now
    EXPECT_FALSE(board.anyHeld());
    EXPECT_EQ(readHostFile(pc.host("C:\\WINDOWS\\BOARD.INI")), "[a]\r\nx=1\r\ny=2\r\n");
}

TEST(ProfileWriteBehind, TheFileFunctionsOfTheSameProgramWorkOnTheWrittenFile) {
    TestPc pc;
    writeHostFile(pc.host("C:\\WINDOWS\\HELD.INI"), "[a]\r\nx=1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringA("a", "y", "2", "HELD.INI"));

    // The file opened right after the profile write holds it; what is appended through the
    // file stays when the profile is written again.
    HANDLE file = CreateFileA("C:\\WINDOWS\\HELD.INI", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char text[64] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(file, text, sizeof text - 1, &got, nullptr));
    EXPECT_STREQ(text, "[a]\r\nx=1\r\ny=2\r\n");
    DWORD put = 0;
    // Appended through the handle at the end of the text just read. The next profile write must
    // therefore build on the file as changed here.
    ASSERT_TRUE(WriteFile(file, "z=3\r\n", 5, &put, nullptr));
    CloseHandle(file);

    ASSERT_TRUE(WritePrivateProfileStringA("a", "w", "4", "HELD.INI"));
    // z=3 from the handle stays, and the new key goes after it.
    EXPECT_EQ(readHostFile(pc.host("C:\\WINDOWS\\HELD.INI")), "[a]\r\nx=1\r\ny=2\r\nz=3\r\nw=4\r\n");
}

// The next write of a profile clears the temporaries that killed writers left beside it; those of
// live processes and of other files stay.
TEST(ProfileWrite, ClearsWhatKilledWritersLeftBesideTheFile) {
    TestPc pc;
    // A child that exits at once gives the id of a process that has ended, used to name leftover
    // temporaries.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const fs::path host = pc.host("C:\\WINDOWS\\LEFT.INI");
    writeHostFile(host, "[a]\r\nx=1\r\n");
    const fs::path folder = host.parent_path();
    const std::string dead = std::to_string(child);
    // Names of the form NAME.~PID or NAME.~PID-N, the file name in any case, belong to that ended
    // writer and must be removed.
    const fs::path gone[] = {folder / ("LEFT.INI.~" + dead + "-12"), folder / ("left.ini.~" + dead)};
    // These stay: one of the parent process, which is alive, one beside another file, and one
    // whose part after the dash is not a number.
    const fs::path kept[] = {folder / ("LEFT.INI.~" + std::to_string(::getppid()) + "-1"),
                             folder / ("OTHER.INI.~" + dead + "-1"), folder / ("LEFT.INI.~" + dead + "-x")};
    for (const fs::path& file : gone) writeHostFile(file, "half");
    for (const fs::path& file : kept) writeHostFile(file, "half");

    ASSERT_TRUE(WritePrivateProfileStringA("a", "y", "2", "LEFT.INI"));
    EXPECT_EQ(readHostFile(host), "[a]\r\nx=1\r\ny=2\r\n");
    for (const fs::path& file : gone) EXPECT_FALSE(fs::exists(file)) << file;
    for (const fs::path& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
}

}  // namespace
