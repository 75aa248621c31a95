#include "uninstall/deletion_plan.h"

#include "actions/fields.h"
#include "actions/profile_text.h"
#include "actions/text_search.h"
#include "win/kernel.h"

#include <cstdio>
#include <cstring>

// TRUE when FULL lies below DIRECTORY, both as the path rules make them whole.
static BOOL liesBelow(LPCSTR full, LPCSTR directory)
{
    char base[MAX_PATH];
    DWORD length = GetFullPathNameA(directory, sizeof base, base, nullptr);
    if (length == 0 || length >= sizeof base)
        return FALSE;
    if (length > 3 && base[length - 1] != '\\')
        base[length++] = '\\';
    base[length] = '\0';
    if (std::strlen(full) <= length)
        return FALSE;
    char head[MAX_PATH];
    std::memcpy(head, full, length);
    head[length] = '\0';
    return sameTextIgnoringCase(head, base);
}

BOOL recordedFilePath(LPCSTR record, LPCSTR section, LPCSTR key, LPCSTR installPath, LPSTR path, size_t size)
{
    path[0] = '\0';
    // A value cut to fit would name another file: one that does not fit names none.
    char item[128];
    if (!readActionEntry(record, section, key, item, sizeof item) || item[0] != '@')
        return FALSE;
    LPCSTR cursor = item;
    char location[128];
    char name[128] = "";
    nextField(&cursor, location, sizeof location);
    nextField(&cursor, name, sizeof name);
    char system[MAX_PATH];
    LPCSTR directory = nullptr;
    switch (location[1]) {
    case 'C': directory = installPath; break;
    case 'W': directory = GetWindowsDirectoryA(system, sizeof system) ? system : nullptr; break;
    case 'S': directory = GetSystemDirectoryA(system, sizeof system) ? system : nullptr; break;
    default: break;
    }
    char joined[MAX_PATH];
    char full[MAX_PATH];
    if (directory == nullptr ||
        std::snprintf(joined, sizeof joined, "%s\\%s", directory, name) >= static_cast<int>(sizeof joined))
        return FALSE;
    DWORD length = GetFullPathNameA(joined, sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full || !liesBelow(full, directory) ||
        std::snprintf(path, size, "%s", joined) >= static_cast<int>(size)) {
        path[0] = '\0';
        return FALSE;
    }
    return TRUE;
}
