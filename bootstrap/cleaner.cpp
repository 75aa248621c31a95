// The cleaner: started by the setup program at its very end with its own path, it deletes that
// file as soon as the setup program no longer runs from it.
#include "bootstrap/install_state.h"
#include "win/kernel.h"
#include "win/lz.h"
#include "win/time.h"
#include "win/user.h"

void cleanerTick(HWND window)
{
    // Nothing to wait for when the file is not there (or is a directory, which is never
    // deleted); a file that stays undeletable is given up after the limit.
    DWORD attributes = GetFileAttributesA(install.fileToDelete);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        GetTickCount() - install.cleanerStart >= CLEANER_LIMIT_MS) {
        DestroyWindow(window);
        return;
    }
    OFSTRUCT info = {};
    INT file = LZOpenFileA(install.fileToDelete, &info, OF_DELETE);
    if (file < 0)
        return;
    LZClose(file);
    DestroyWindow(window);
}
