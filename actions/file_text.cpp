/*
 * Whole-file helpers for the system-file editors. readWholeFile and readWholeFileForEdit differ
 * only in access and disposition: both go through readWith, which opens the file unshared and lets
 * readOpenFile append 8 KB chunks until a read returns nothing. writeWholeFile writes a temporary
 * file beside the target and renames it over it. copyFileExpanding goes through the LZ library,
 * and workingCopyName only builds a path.
 */
#include "actions/file_text.h"

#include "win/kernel.h"
#include "win/lz.h"

#include <cstdio>
#include <cstring>

static BOOL readOpenFile(HANDLE file, std::string& text)
{
    // Cleared first, so on a failed read TEXT holds only the chunks read before the failure.
    text.clear();
    char chunk[8192];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &read, nullptr))
            return FALSE;
        if (read == 0)
            return TRUE;
        text.append(chunk, read);
    }
}

static BOOL readWith(LPCSTR path, std::string& text, DWORD access, DWORD disposition)
{
    // Share mode 0: the open fails while another handle is open, and no other can be opened during
    // the read.
    HANDLE file = CreateFileA(path, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL ok = readOpenFile(file, text);
    CloseHandle(file);
    return ok;
}

BOOL readWholeFile(LPCSTR path, std::string& text)
{
    return readWith(path, text, GENERIC_READ, OPEN_EXISTING);
}

BOOL readWholeFileForEdit(LPCSTR path, std::string& text, BOOL create)
{
    return readWith(path, text, GENERIC_READ | GENERIC_WRITE, create ? OPEN_ALWAYS : OPEN_EXISTING);
}

BOOL writeWholeFile(LPCSTR path, const std::string& text, BOOL create)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES && !create)
        return FALSE;
    char temporary[MAX_PATH];
    // The temporary name is the path plus ".~" and the process id (C:\CONFIG.SYS.~1234); a name
    // too long for MAX_PATH refuses the write before any file is touched.
    int length = std::snprintf(temporary, sizeof temporary, "%s.~%lu", path,
                               static_cast<unsigned long>(GetCurrentProcessId()));
    if (length < 0 || static_cast<size_t>(length) >= sizeof temporary)
        return FALSE;
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;

    DWORD written = 0;
    // A short write counts as failure, and the data is flushed before the rename makes it visible
    // under PATH.
    BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
              written == text.size() && FlushFileBuffers(file);
    CloseHandle(file);
    // The file keeps its hidden and system marks; a read-only one is refused by the rename.
    if (ok && attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesA(temporary, attributes & ~FILE_ATTRIBUTE_READONLY);
    if (ok && MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return TRUE;
    // Reached on any failure: the temporary file goes and PATH is untouched.
    DeleteFileA(temporary);
    return FALSE;
}

BOOL copyFileExpanding(LPCSTR from, LPCSTR to)
{
    OFSTRUCT toInfo = {};
    INT target = LZOpenFileA(to, &toInfo, OF_CREATE);
    if (target < 0)
        return FALSE;

    BOOL ok = TRUE;
    OFSTRUCT fromInfo = {};
    INT source = LZOpenFileA(from, &fromInfo, OF_READ);
    // A missing source still leaves TO created and empty, and the result TRUE.
    if (source >= 0) {
        ok = LZCopy(source, target) >= 0;
        LZClose(source);
    }
    LZClose(target);
    return ok;
}

BOOL workingCopyName(LPCSTR path, LPSTR result, size_t capacity)
{
    // The extension dot is sought only in the last path component, but the stem is measured from
    // the path's start: "C:\DIR.X\FILE" gives "C:\DIR.X\FILE.TMP".
    LPCSTR name = std::strrchr(path, '\\');
    name = name ? name + 1 : path;
    LPCSTR dot = std::strrchr(name, '.');
    size_t stem = dot ? static_cast<size_t>(dot - path) : std::strlen(path);
    int length = std::snprintf(result, capacity, "%.*s.TMP", static_cast<int>(stem), path);
    return length >= 0 && static_cast<size_t>(length) < capacity;
}
