// The deletions that follow a complete copy: the files of the script's [DELETE] section.
#include "actions/fields.h"
#include "actions/profile_text.h"
#include "actions/utilities.h"
#include "setup/setup_state.h"
#include "win/kernel.h"
#include "win/profile.h"

#include <cstdio>

void deleteListedFiles()
{
    // COUNT goes through boundedCount before use. The keys read are DELETE0 up to DELETE(count-1).
    int count = boundedCount(static_cast<int>(GetPrivateProfileIntA("DELETE", "COUNT", 0, setup.scriptPath)),
                             setup.scriptPath, "DELETE", "DELETE");
    for (int i = 0; i < count; ++i) {
        char key[32];
        char entry[256];
        std::snprintf(key, sizeof key, "DELETE%d", i);
        GetPrivateProfileStringA("DELETE", key, "", entry, sizeof entry, setup.scriptPath);

        LPCSTR cursor = entry;
        char location[256];
        char path[256];
        // Entries whose first field is not an '@' location are skipped, as are locations that
        // locationDirectory cannot resolve.
        if (!nextField(&cursor, location, sizeof location) || location[0] != '@')
            continue;
        nextField(&cursor, path, sizeof path);
        char base[MAX_PATH];
        LPCSTR directory = locationDirectory(location[1], FALSE, base, sizeof base);
        if (!directory)
            continue;
        char file[512];
        int length = std::snprintf(file, sizeof file, "%s\\%s", directory, path);
        // A path that does not fit in 512 characters is skipped, so a truncated name is never
        // deleted.
        if (length > 0 && length < static_cast<int>(sizeof file))
            deleteFileQuietly(file);
    }
}
