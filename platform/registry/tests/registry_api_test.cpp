/*
 * Tests the Reg* functions end to end on a TestPc, whose registry file lives on the host and is
 * read or rewritten directly with readHostFile and writeHostFile. setText stores a string with its
 * terminating zero, queryText turns a value or an error into comparable text, and create and
 * exists make or probe keys. The tests check the file after calls, case handling, deletion and
 * stale handles, and changes made by other writers and forked processes. They also cover the exact
 * error codes, malformed files, links and pipes, and the key depth limit.
 */
#include "win/registry.h"

#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

using platform::testing::readHostFile;
using platform::testing::TestPc;
using platform::testing::writeHostFile;

namespace {

// The current PC's registry file, so a test can read what the calls wrote.
std::filesystem::path registryFile() { return platform::Pc::current().registryFile(); }

// The size counts the terminating zero, so "12345" stores six bytes.
LONG setText(HKEY key, const char* name, const std::string& text) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

// The text of a string value, or the error code as text.
std::string queryText(HKEY key, const char* name) {
    char buffer[256];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    LONG r = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    if (r != ERROR_SUCCESS) return "error " + std::to_string(r);
    // A value over 256 bytes comes back as an error code. A value that is not REG_SZ or lacks a
    // final zero is reported as not a string.
    if (type != REG_SZ || size == 0 || buffer[size - 1] != '\0') return "not a string";
    return std::string(buffer, size - 1);
}

// KEY_READ | KEY_WRITE lets the handle both set and query values. A failure is recorded but the
// test goes on with a null handle.
HKEY create(HKEY root, const char* path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key,
                              disposition),
              ERROR_SUCCESS)
        << path;
    return key;
}

// Probes with a read handle and closes it, so no handle is left open.
bool exists(HKEY root, const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

TEST(Registry, CreateSetQueryAndFindItInTheFile) {
    TestPc pc;
    DWORD disposition = 0;
    HKEY key = create(HKEY_LOCAL_MACHINE, "Software\\Vendor\\Player", &disposition);
    // The first call makes all three levels; the same call below reports an existing key.
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    ASSERT_EQ(setText(key, "Path", "C:\\PLAYER"), ERROR_SUCCESS);
    ASSERT_EQ(setText(key, nullptr, "default"), ERROR_SUCCESS);
    EXPECT_EQ(queryText(key, "Path"), "C:\\PLAYER");
    EXPECT_EQ(queryText(key, ""), "default");
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    HKEY again = create(HKEY_LOCAL_MACHINE, "Software\\Vendor\\Player", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(again);

    std::string file = readHostFile(registryFile());
    EXPECT_EQ(file.rfind("REGEDIT4\r\n\r\n", 0), 0u);
    // The default value prints as @ ahead of Path although Path was set first.
    EXPECT_NE(file.find("[HKEY_LOCAL_MACHINE\\Software\\Vendor\\Player]\r\n@=\"default\"\r\n\"Path\"=\"C:\\\\PLAYER\"\r\n"),
              std::string::npos)
        << file;
}

// The same six-byte value is queried with buffers of different sizes; '#' marks bytes the call
// must not touch.
TEST(Registry, QueryReportsSizesAsDocumented) {
    TestPc pc;
    HKEY key = create(HKEY_CURRENT_USER, "Sizes");
    ASSERT_EQ(setText(key, "v", "12345"), ERROR_SUCCESS);  // six bytes with the zero

    struct Case {
        const char* what;
        bool withBuffer;
        DWORD bufferSize;
        LONG result;
        DWORD reportedSize;
        std::string buffer;  // what the buffer holds afterwards
    };
    // Too small by one byte, the buffer stays untouched while the needed size is still reported; a
    // larger buffer is filled only up to the value's six bytes.
    const Case cases[] = {
        {"size only", false, 0, ERROR_SUCCESS, 6, "########"},
        {"buffer too small", true, 5, ERROR_MORE_DATA, 6, "########"},
        {"exact buffer", true, 6, ERROR_SUCCESS, 6, std::string("12345\0##", 8)},
        {"larger buffer", true, 8, ERROR_SUCCESS, 6, std::string("12345\0##", 8)},
    };
    for (const Case& c : cases) {
        char buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        DWORD size = c.bufferSize;
        DWORD type = 0;
        // Queried as "V" after being set as "v": value names match regardless of case.
        EXPECT_EQ(RegQueryValueExA(key, "V", nullptr, &type, c.withBuffer ? reinterpret_cast<BYTE*>(buffer) : nullptr,
                                   &size),
                  c.result)
            << c.what;
        EXPECT_EQ(size, c.reportedSize) << c.what;
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << c.what;
        EXPECT_EQ(std::string(buffer, 8), c.buffer) << c.what;
    }
    // With every out pointer null, the call only tests that the value exists.
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS) << "existence only";
    RegCloseKey(key);
}

TEST(Registry, NamesMatchWithoutRegardToCaseAndKeepTheirCase) {
    TestPc pc;
    HKEY key = create(HKEY_LOCAL_MACHINE, "Software\\MyVendor");
    ASSERT_EQ(setText(key, "InstallPath", "C:\\X"), ERROR_SUCCESS);
    // Differs only in case, so it replaces the value; the file below shows the first spelling kept
    // with the new data.
    ASSERT_EQ(setText(key, "INSTALLPATH", "C:\\Y"), ERROR_SUCCESS) << "the same value again";
    RegCloseKey(key);

    HKEY other = nullptr;
    // Both the key path and the value name are matched without regard to case.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\myvendor", 0, KEY_READ, &other), ERROR_SUCCESS);
    EXPECT_EQ(queryText(other, "installpath"), "C:\\Y");
    RegCloseKey(other);

    std::string file = readHostFile(registryFile());
    EXPECT_NE(file.find("[HKEY_LOCAL_MACHINE\\Software\\MyVendor]\r\n\"InstallPath\"=\"C:\\\\Y\"\r\n"), std::string::npos)
        << file;

    // Korean names: the trail byte 'c' of 0x8C 0x63 is no letter, so the key differs from 0x8C 0x43.
    RegCloseKey(create(HKEY_CURRENT_USER, "\x8C\x63"));
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, "\x8C\x43"));
    EXPECT_TRUE(exists(HKEY_CURRENT_USER, "\x8C\x63"));
}

TEST(Registry, DeletingAKeyTakesEverythingBelowIt) {
    TestPc pc;
    RegCloseKey(create(HKEY_LOCAL_MACHINE, "Software\\Vendor\\A\\B\\C"));
    RegCloseKey(create(HKEY_LOCAL_MACHINE, "Software\\Vendor\\Sibling"));
    HKEY inside = create(HKEY_LOCAL_MACHINE, "Software\\Vendor\\A\\B");
    ASSERT_EQ(setText(inside, "x", "1"), ERROR_SUCCESS);

    // Given in lowercase; the whole subtree under A goes, while the sibling under the same parent
    // stays.
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "software\\vendor\\a"), ERROR_SUCCESS);
    EXPECT_FALSE(exists(HKEY_LOCAL_MACHINE, "Software\\Vendor\\A"));
    EXPECT_FALSE(exists(HKEY_LOCAL_MACHINE, "Software\\Vendor\\A\\B\\C"));
    EXPECT_TRUE(exists(HKEY_LOCAL_MACHINE, "Software\\Vendor\\Sibling"));

    // A handle to a deleted key reaches nothing, even when a key of that name comes back.
    EXPECT_EQ(queryText(inside, "x"), "error " + std::to_string(ERROR_KEY_DELETED));
    RegCloseKey(create(HKEY_LOCAL_MACHINE, "Software\\Vendor\\A\\B"));
    // Still refused after A\B exists again, because the handle's deleted flag stays set.
    EXPECT_EQ(setText(inside, "x", "2"), ERROR_KEY_DELETED);
    // Closing a handle to a deleted key still succeeds and frees it.
    EXPECT_EQ(RegCloseKey(inside), ERROR_SUCCESS);

    std::string file = readHostFile(registryFile());
    // No section ending in \C is left in the file.
    EXPECT_EQ(file.find("\\C]"), std::string::npos) << file;
}

TEST(Registry, OneKeyOpenInTwoHandles) {
    TestPc pc;
    HKEY first = create(HKEY_CURRENT_USER, "Shared");
    HKEY second = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "shared", 0, KEY_ALL_ACCESS, &second), ERROR_SUCCESS);
    // Each open gives its own handle, even for the same key.
    ASSERT_NE(first, second);
    ASSERT_EQ(setText(first, "a", "from first"), ERROR_SUCCESS);
    ASSERT_EQ(setText(second, "b", "from second"), ERROR_SUCCESS);
    // Both handles write through the same file, so each sees what the other stored.
    EXPECT_EQ(queryText(second, "a"), "from first");
    EXPECT_EQ(RegCloseKey(first), ERROR_SUCCESS);
    EXPECT_EQ(queryText(second, "b"), "from second");
    // The first close freed the handle, so the second finds nothing.
    EXPECT_EQ(RegCloseKey(first), ERROR_INVALID_HANDLE) << "closed twice";
    EXPECT_EQ(RegCloseKey(second), ERROR_SUCCESS);

    // A handle opens the keys below it.
    HKEY parent = create(HKEY_CURRENT_USER, "Shared");
    HKEY child = nullptr;
    // Relative to the parent handle, so the key made is Shared\Child.
    ASSERT_EQ(RegCreateKeyA(parent, "Child", &child), ERROR_SUCCESS);
    RegCloseKey(child);
    EXPECT_TRUE(exists(HKEY_CURRENT_USER, "Shared\\Child"));
    EXPECT_EQ(RegDeleteKeyA(parent, "child"), ERROR_SUCCESS);
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, "Shared\\Child"));
    RegCloseKey(parent);
}

// Other writers of the file are simulated by rewriting it on the host between calls.
TEST(Registry, ChangesOfTheFileAreSeenAndKept) {
    TestPc pc;
    HKEY key = create(HKEY_LOCAL_MACHINE, "Software\\Vendor");
    ASSERT_EQ(setText(key, "v", "mine"), ERROR_SUCCESS);

    // Another program of the PC rewrote the registry: its version counts from now on.
    writeHostFile(registryFile(),
                  "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Vendor]\r\n\"v\"=\"theirs\"\r\n\"w\"=\"new\"\r\n");
    // The rewrite changed the file's version, so the store parses it again before answering.
    EXPECT_EQ(queryText(key, "v"), "theirs");
    ASSERT_EQ(setText(key, "x", "added"), ERROR_SUCCESS);
    std::string file = readHostFile(registryFile());
    // The set reloads under the lock and writes on top of the rewritten file, so the other
    // writer's value survives.
    EXPECT_NE(file.find("\"w\"=\"new\""), std::string::npos) << "their value kept when ours is added: " << file;

    // ... and when it deleted the key, the handle reaches nothing.
    writeHostFile(registryFile(), "REGEDIT4\r\n\r\n");
    // The rewritten file has no key, so the handle is found deleted.
    EXPECT_EQ(setText(key, "x", "again"), ERROR_KEY_DELETED);
    RegCloseKey(key);
}

// Three forked processes each add 40 values through their own handle, 120 in all. Each child
// starts from a copy of this process's state, so only the file and its lock are shared. All 120
// arriving shows that every write reread the file under the lock.
TEST(Registry, ProcessesOfOnePcDoNotLoseEachOthersChanges) {
    TestPc pc;
    RegCloseKey(create(HKEY_LOCAL_MACHINE, "Software\\Race"));
    constexpr int kProcesses = 3, kValues = 40;
    pid_t children[kProcesses];
    for (int p = 0; p < kProcesses; ++p) {
        children[p] = fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) {
            HKEY key = nullptr;
            // Exit code 1 marks a failed open and 2 a failed set, so the parent's check fails
            // either way.
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Race", 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) _exit(1);
            for (int i = 0; i < kValues; ++i) {
                std::string name = "p" + std::to_string(p) + "v" + std::to_string(i);
                if (setText(key, name.c_str(), name) != ERROR_SUCCESS) _exit(2);
            }
            // _exit ends the child without running the test framework's teardown in it.
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Race", 0, KEY_READ, &key), ERROR_SUCCESS);
    // Every value of every child must be present with its own name as text.
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kValues; ++i) {
            std::string name = "p" + std::to_string(p) + "v" + std::to_string(i);
            EXPECT_EQ(queryText(key, name.c_str()), name);
        }
    RegCloseKey(key);
}

// Each case pairs a call with the exact code expected for it.
TEST(Registry, FailuresGiveThePlatformsCodes) {
    TestPc pc;
    HKEY readOnly = nullptr, writeOnly = nullptr;
    RegCloseKey(create(HKEY_CURRENT_USER, "Exists"));
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Exists", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Exists", 0, KEY_WRITE, &writeOnly), ERROR_SUCCESS);
    HKEY closed = create(HKEY_CURRENT_USER, "Exists");
    RegCloseKey(closed);
    // Built by sign-extending a 32-bit value like the predefined handles, but resolve does not
    // accept it as a root, so it is refused as an invalid handle.
    HKEY performanceData = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(0x80000004)));
    const BYTE one[] = "1";
    // Starts non-null so the check after the table proves the failed opens reset it.
    HKEY result = reinterpret_cast<HKEY>(1);
    DWORD size = 0;
    char buffer[4];

    struct Case {
        const char* what;
        LONG got;
        LONG expected;
    };
    // Every call runs as the array is built, in the order listed, before any expectation is
    // checked. The access checks come before any value lookup, so "v" never needs to exist.
    const Case cases[] = {
        {"open a missing key", RegOpenKeyExA(HKEY_CURRENT_USER, "Missing", 0, KEY_READ, &result), ERROR_FILE_NOT_FOUND},
        {"open below a missing key", RegOpenKeyExA(HKEY_CURRENT_USER, "Missing\\X", 0, KEY_READ, &result),
         ERROR_FILE_NOT_FOUND},
        {"query a missing value", RegQueryValueExA(readOnly, "none", nullptr, nullptr, nullptr, &size),
         ERROR_FILE_NOT_FOUND},
        {"query the unset default value", RegQueryValueExA(readOnly, nullptr, nullptr, nullptr, nullptr, &size),
         ERROR_FILE_NOT_FOUND},
        {"delete a missing key", RegDeleteKeyA(HKEY_CURRENT_USER, "Missing"), ERROR_FILE_NOT_FOUND},
        {"delete through an empty name", RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_INVALID_PARAMETER},
        {"a made-up handle", RegOpenKeyExA(reinterpret_cast<HKEY>(0x1235), "x", 0, KEY_READ, &result),
         ERROR_INVALID_HANDLE},
        {"a closed handle", RegSetValueExA(closed, "v", 0, REG_SZ, one, 2), ERROR_INVALID_HANDLE},
        {"a root Windows 95 does not have", RegOpenKeyExA(performanceData, "x", 0, KEY_READ, &result),
         ERROR_INVALID_HANDLE},
        {"close a made-up handle", RegCloseKey(reinterpret_cast<HKEY>(0x1235)), ERROR_INVALID_HANDLE},
        {"a leading backslash", RegOpenKeyExA(HKEY_CURRENT_USER, "\\Exists", 0, KEY_READ, &result),
         ERROR_BAD_PATHNAME},
        {"an empty name inside", RegCreateKeyA(HKEY_CURRENT_USER, "A\\\\B", &result), ERROR_BAD_PATHNAME},
        {"a name too long", RegCreateKeyA(HKEY_CURRENT_USER, std::string(256, 'n').c_str(), &result),
         ERROR_INVALID_PARAMETER},
        {"a line break in a key name", RegCreateKeyA(HKEY_CURRENT_USER, "A\r\nB", &result), ERROR_INVALID_PARAMETER},
        {"a line break in a value name", RegSetValueExA(writeOnly, "a\nb", 0, REG_SZ, one, 2),
         ERROR_INVALID_PARAMETER},
        {"set through a read handle", RegSetValueExA(readOnly, "v", 0, REG_SZ, one, 2), ERROR_ACCESS_DENIED},
        {"query through a write handle", RegQueryValueExA(writeOnly, "v", nullptr, nullptr, nullptr, &size),
         ERROR_ACCESS_DENIED},
        {"create below a read handle",
         RegCreateKeyExA(readOnly, "New", 0, nullptr, 0, KEY_READ, nullptr, &result, nullptr), ERROR_ACCESS_DENIED},
        {"a volatile key",
         RegCreateKeyExA(HKEY_CURRENT_USER, "V", 0, nullptr, REG_OPTION_VOLATILE, KEY_READ, nullptr, &result, nullptr),
         ERROR_INVALID_PARAMETER},
        {"data without its size", RegQueryValueExA(readOnly, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), nullptr),
         ERROR_INVALID_PARAMETER},
        {"a size without data", RegSetValueExA(writeOnly, "v", 0, REG_SZ, nullptr, 2), ERROR_INVALID_PARAMETER},
    };
    // Reports each mismatch with its case's description.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // Every open in the table fails, and each clears result before its checks.
    EXPECT_EQ(result, nullptr) << "a failed open leaves no handle";
    // The refused creates made nothing: neither key exists afterwards.
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, "New"));
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, "V"));
    RegCloseKey(readOnly);
    RegCloseKey(writeOnly);
}

TEST(Registry, AMalformedFileIsReportedAndNeverOverwritten) {
    TestPc pc;
    const std::string broken = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n\"a\"=\"unfinished\r\n";
    writeHostFile(registryFile(), broken);

    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), ERROR_BADDB);
    EXPECT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\New", &key), ERROR_BADDB);
    EXPECT_EQ(RegSetValueExA(HKEY_LOCAL_MACHINE, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2), ERROR_BADDB);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(registryFile().string() + ":4: "), std::string::npos) << errors;

    // No call rewrote the broken file.
    EXPECT_EQ(readHostFile(registryFile()), broken);
}

// A registry file that is a link (to a registry outside the PC) or no plain file is refused, named,
// and left as it is: nothing is read through it and nothing written.
TEST(Registry, ALinkOrAPipeInThePlaceOfTheFileIsRefused) {
    TestPc pc;
    // Lies outside the PC's folder, so anything read from it or written to it would come from
    // outside the PC.
    const std::filesystem::path outside = pc.root().parent_path() / "outside.reg";
    const std::string foreign = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Foreign]\r\n\r\n";
    struct Case {
        const char* layout;
        std::function<void()> make;
    } cases[] = {
        {"registry.reg is a link", [&] { std::filesystem::create_symlink(outside, registryFile()); }},
        {"registry.reg is a pipe", [&] { ASSERT_EQ(::mkfifo(registryFile().c_str(), 0600), 0); }},
        {"the lock is a link", [&] { std::filesystem::create_symlink(outside, registryFile().string() + ".lock"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        writeHostFile(outside, foreign);
        // Each case starts with neither the registry file nor the lock present.
        std::filesystem::remove(registryFile());
        std::filesystem::remove(registryFile().string() + ".lock");
        c.make();
        testing::internal::CaptureStderr();
        HKEY key = nullptr;
        // Reads take no lock, and in the lock case the registry file is absent, so an open would
        // only find nothing. The refusal shows up when a create reaches the lock.
        const bool lockCase = std::string(c.layout).find("lock") != std::string::npos;
        if (!lockCase) {
            // A link fails the no-follow open, and a pipe opens without waiting but is no plain
            // file; both are read errors.
            EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Foreign", 0, KEY_READ, &key), ERROR_CANTREAD);
        }
        // A create reads first, and in the lock case writes next, so every layout refuses it.
        EXPECT_NE(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\New", &key), ERROR_SUCCESS);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("is a link or not a plain file"), std::string::npos) << errors;
        // The file behind the link is untouched in every case.
        EXPECT_EQ(readHostFile(outside), foreign);
        std::filesystem::remove(registryFile());
        std::filesystem::remove(registryFile().string() + ".lock");
    }
}

// A key may be made 512 levels below its root, counting the levels of the key it is made from.
TEST(Registry, KeysAreMadeAtMost512LevelsDeep) {
    TestPc pc;
    // levels(n) is a path of n keys, e.g. levels(3) is K\K\K.
    auto levels = [](std::size_t count) {
        std::string path = "K";
        for (std::size_t i = 1; i < count; ++i) path += "\\K";
        return path;
    };
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, levels(500).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    HKEY below = nullptr;
    // 500 levels of the handle plus 13 make 513, one past the limit.
    EXPECT_EQ(RegCreateKeyExA(key, levels(13).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &below, nullptr),
              ERROR_INVALID_PARAMETER);
    // 500 plus 12 make exactly 512, which is allowed.
    ASSERT_EQ(RegCreateKeyExA(key, levels(12).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &below, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(below);
    RegCloseKey(key);
}

}  // namespace
