// What the removal deletes, read from the record: the files of its groups' ITEM values. Nothing
// is chosen that the record does not name whole, inside the directory its location letter names.
#pragma once

#include "win/types.h"

#include <cstddef>

// The path of the file that the value of KEY in SECTION of RECORD names ("@C,PLAYER.EXE"): the
// directory of its location letter (C INSTALL_PATH, W the Windows directory, S the system
// directory), a backslash and the name, into PATH of SIZE bytes. FALSE, with PATH empty, when it
// names none: the value is not a location prefix and a name, is longer than its 127-character
// field, has another letter, or its path does not fit or leads out of that directory ("..").
BOOL recordedFilePath(LPCSTR record, LPCSTR section, LPCSTR key, LPCSTR installPath, LPSTR path, size_t size);
