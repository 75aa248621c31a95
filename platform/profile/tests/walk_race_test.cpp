// The PC's file calls against a host process that keeps swapping a folder of the PC with a link to
// a folder outside it: whatever the timing, nothing outside is ever deleted, written or created.
#include "kernel/testing/test_pc.h"
#include "win/kernel.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using platform::testing::TestPc;
using platform::testing::writeHostFile;

namespace {

// Each call below is made this many times while the swapping thread runs, so the timing lands at
// many points of the swap cycle.
constexpr int kRounds = 300;

// What FILE holds; "(none)" when it is gone.
std::string contentOf(const fs::path& file) {
    // Opening in binary mode keeps the bytes exactly as written. A missing or unreadable file
    // gives "(none)", which never equals "outside", so a deleted or moved outside file counts as
    // an escape.
    std::ifstream in(file, std::ios::binary);
    if (!in) return "(none)";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A label that SCOPED_TRACE shows on failure, paired with the call under test.
struct Call {
    const char* what;
    std::function<bool()> call;  // the platform's answer
};

TEST(WalkRace, ASwappedFolderNeverLetsACallOutOfThePc) {
    TestPc pc;
    const fs::path home = pc.root() / "c" / "TVPLAYER";
    const fs::path sub = home / "SUB";
    const fs::path link = home / "LINK";
    // A sibling of the PC root, named after it, so it lies outside the PC's folder tree.
    const fs::path outside = pc.root().parent_path() / (pc.root().filename().native() + "-outside");
    fs::create_directories(sub);
    fs::create_directories(outside);
    const std::string outsideIni = "[S]\r\nK=outside\r\n";
    writeHostFile(outside / "V.TXT", "outside");
    writeHostFile(outside / "PROF.INI", outsideIni);
    writeHostFile(outside / "GONE.TXT", "outside");
    // LINK inside the PC points at the outside folder. Swapping LINK with SUB makes the name SUB
    // point outside for part of the time.
    fs::create_directory_symlink(outside, link);
    // The real folder, wherever its name is at the moment.
    const int real = ::open(sub.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(real, 0);
    // Writes "inside" through the descriptor of the real folder, so the setup reaches that folder
    // whichever name it has at the moment.
    auto putInside = [&](const char* name) {
        const int fd = ::openat(real, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "inside", 6), 6);
        ::close(fd);
    };

    // Every call names a file under the guest path that maps to SUB, so each one can go through
    // the link whenever a swap lands mid-call.
    const Call calls[] = {
        {"DeleteFileA", [] { return DeleteFileA("C:\\TVPLAYER\\SUB\\V.TXT") != FALSE; }},
        {"CreateFileA and WriteFile",
         [] {
             HANDLE h = CreateFileA("C:\\TVPLAYER\\SUB\\NEW.TXT", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
             if (h == INVALID_HANDLE_VALUE) return false;
             DWORD written = 0;
             WriteFile(h, "written", 7, &written, nullptr);
             return CloseHandle(h) != FALSE;
         }},
        {"CreateFileA on an existing file",
         [] {
             HANDLE h = CreateFileA("C:\\TVPLAYER\\SUB\\V.TXT", GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr);
             return h != INVALID_HANDLE_VALUE && CloseHandle(h);
         }},
        {"WritePrivateProfileStringA",
         [] {
             const bool written = WritePrivateProfileStringA("S", "K", "written", "C:\\TVPLAYER\\SUB\\PROF.INI");
             // The all-null form is the Windows API's request to flush a cached profile file, so
             // the write reaches the host file before the outside copy is compared.
             WritePrivateProfileStringA(nullptr, nullptr, nullptr, "C:\\TVPLAYER\\SUB\\PROF.INI");
             return written;
         }},
        {"SetFileAttributesA", [] { return SetFileAttributesA("C:\\TVPLAYER\\SUB\\V.TXT", FILE_ATTRIBUTE_READONLY) != FALSE; }},
        {"MoveFileExA", [] {
             // Only the source path goes through SUB. A move through the link would take GONE.TXT
             // out of the outside folder, which the check sees as "(none)".
             return MoveFileExA("C:\\TVPLAYER\\SUB\\GONE.TXT", "C:\\TVPLAYER\\MOVED.TXT", MOVEFILE_REPLACE_EXISTING) != FALSE;
         }},
        {"CreateDirectoryA", [] { return CreateDirectoryA("C:\\TVPLAYER\\SUB\\MADE", nullptr) != FALSE; }},
    };

    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    // Spins until stop is set. RENAME_EXCHANGE swaps the two names atomically, so at any moment
    // one of the names is the real folder and the other is the link.
    std::thread flipper([&] {
        while (!stop) {
            if (::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
        }
    });
    int escapes = 0;
    for (const Call& c : calls) {
        SCOPED_TRACE(c.what);
        int done = 0;
        // Each round first restores the inside folder through its descriptor: write permission
        // back on V.TXT (undoing the read-only attribute), fresh V.TXT and GONE.TXT, and no MADE
        // folder, so every call can succeed again.
        for (int round = 0; round < kRounds; ++round) {
            ::fchmodat(real, "V.TXT", 0644, 0);
            putInside("V.TXT");
            putInside("GONE.TXT");
            ::unlinkat(real, "MADE", AT_REMOVEDIR);
            done += c.call() ? 1 : 0;
            // Outside files keep their contents, nothing new appears there, and V.TXT keeps owner
            // write, which a read-only attribute set through the link would clear.
            const bool intact = contentOf(outside / "V.TXT") == "outside" && contentOf(outside / "GONE.TXT") == "outside" &&
                                contentOf(outside / "PROF.INI") == outsideIni && !fs::exists(outside / "NEW.TXT") &&
                                !fs::exists(outside / "MADE") && (fs::status(outside / "V.TXT").permissions() & fs::perms::owner_write) != fs::perms::none;
            // Restoring the outside folder keeps one escape from being counted again in every
            // later round.
            if (!intact) {
                ++escapes;
                writeHostFile(outside / "V.TXT", "outside");
                writeHostFile(outside / "GONE.TXT", "outside");
                writeHostFile(outside / "PROF.INI", outsideIni);
                fs::permissions(outside / "V.TXT", fs::perms::owner_write, fs::perm_options::add);
                fs::remove(outside / "NEW.TXT");
                fs::remove(outside / "MADE");
            }
        }
        // Refused while the link was in the folder's place, done while the folder was there.
        EXPECT_GT(done, 0);
    }
    // The thread must be stopped and joined before the descriptor is closed and the swap count is
    // read.
    stop = true;
    flipper.join();
    ::close(real);
    EXPECT_EQ(escapes, 0);
    // With no successful swap the race was never exercised, so a zero escape count would prove
    // nothing.
    EXPECT_GT(swaps.load(), 0);
    fs::remove_all(outside);
}

}  // namespace
