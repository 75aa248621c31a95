// The launcher's work: expand the setup script, the setup program and the uninstall program from
// the disk, in that order, and on a failure take back what the failed and earlier rows made.
#include "actions/utilities.h"
#include "bootstrap/install_state.h"
#include "win/dialog.h"
#include "win/kernel.h"
#include "win/lz.h"
#include "win/user.h"

#include <cstdio>
#include <cstring>

namespace {

struct Row {
    const char* source;       // on the disk, beside this program
    BOOL staged;              // destination in the staging location, else the Windows directory
    const char* destination;
};

const Row kRows[] = {
    {"_SETUP.IN_", TRUE, "_SETUP.INI"},
    {"_SETUP.EX_", TRUE, "_SETUP.EXE"},
    {"_UNSETUP.EX_", FALSE, "_UNSETUP.EXE"},
};
const int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

void destinationOf(const Row& row, char* path, size_t capacity)
{
    char windows[MAX_PATH] = "";
    if (!row.staged)
        GetWindowsDirectoryA(windows, sizeof windows);
    std::snprintf(path, capacity, "%s\\%s", row.staged ? STAGING_LOCATION : windows, row.destination);
}

// Opens the source and creates the destination, then expands the one into the other.
BOOL expandRow(const Row& row)
{
    if (row.staged)
        CreateDirectoryA(STAGING_LOCATION, nullptr);
    char source[MAX_PATH];
    char destination[MAX_PATH];
    if (std::snprintf(source, sizeof source, "%s\\%s", install.ownDirectory, row.source) >= (int)sizeof source)
        return FALSE;
    destinationOf(row, destination, sizeof destination);

    OFSTRUCT sourceInfo = {};
    OFSTRUCT destinationInfo = {};
    INT in = LZOpenFileA(source, &sourceInfo, OF_READ);
    if (in < 0)
        return FALSE;
    INT out = LZOpenFileA(destination, &destinationInfo, OF_CREATE);
    if (out < 0) {
        LZClose(in);
        return FALSE;
    }
    LONG copied = LZCopy(in, out);
    LZClose(in);
    LZClose(out);
    return copied >= 0;
}

// The failed row and every row before it are taken back, the uninstall program first.
void removeStaged(int failedRow)
{
    for (int row = failedRow; row >= 0; --row) {
        if (kRows[row].staged)
            continue;
        char path[MAX_PATH];
        destinationOf(kRows[row], path, sizeof path);
        deleteFileQuietly(path);
    }
    for (int row = 0; row <= failedRow; ++row) {
        if (!kRows[row].staged)
            continue;
        char path[MAX_PATH];
        destinationOf(kRows[row], path, sizeof path);
        deleteFileQuietly(path);
    }
    removeDirectoryChain(STAGING_LOCATION);
}

void reportFailure(HWND window)
{
    MessageBoxA(window, "Initialize Error !", "Install", MB_ICONSTOP);
}

}  // namespace

void expandSetupFiles(HWND window)
{
    // A command line that would not fit is never started cut: nothing is expanded either. Setup
    // hands this directory back when it ends, in the command line that starts the cleaner; a
    // directory too long for that line would leave the setup program behind on drive C.
    char command[256];
    char handBack[256];
    int length = std::snprintf(command, sizeof command, "%s\\_SETUP.EXE %s", STAGING_LOCATION, install.ownDirectory);
    int handBackLength = std::snprintf(handBack, sizeof handBack, "%s\\install.exe %s\\_SETUP.EXE",
                                       install.ownDirectory, STAGING_LOCATION);
    if (!install.ownDirectory[0] || length < 0 || length >= static_cast<int>(sizeof command) || handBackLength < 0 ||
        handBackLength >= static_cast<int>(sizeof handBack)) {
        reportFailure(window);
        DestroyWindow(window);
        return;
    }

    for (int row = 0; row < kRowCount; ++row) {
        if (!expandRow(kRows[row])) {
            reportFailure(window);
            removeStaged(row);
            DestroyWindow(window);
            return;
        }
    }
    std::strcpy(install.commandToStart, command);
    DestroyWindow(window);
}
