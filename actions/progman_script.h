// Program Manager group registration: writes the command script WININST.INF into the running
// program's own directory for the progress window to run.
#pragma once

#include "actions/action_context.h"

// Mode 1 (install): the group, one item per entry of [REGISTER] of SCRIPT_PATH and the "Remove"
// item that starts _UNSETUP.EXE with RECORD_PATH. Mode 0 (removal): deletes the whole group; both
// paths are ignored. Returns 1 when WININST.INF was written, 0 when not (no entries, or the file
// could not be created).
int writeProgmanScript(const ActionContext& context, BYTE mode, LPCSTR scriptPath, LPCSTR recordPath);

// TRUE when NAME can stand in a command of the script as a quoted argument: it holds no quote and
// no control byte.
BOOL progmanNameQuotable(LPCSTR name);

// TRUE when the installation script for CONTEXT's install path and group name holds every line it
// is meant to: the group, each item in the install path and, with the record flag on, the removal
// item that starts _UNSETUP.EXE with RECORD_PATH. A line too long for the command script is left
// out, and so is a line whose group name no quotes can hold or whose install path, unquoted in the
// removal item's command line, holds a bracket or a comma; an install path or group name for which
// this is FALSE must not be used.
BOOL progmanScriptFits(const ActionContext& context, LPCSTR scriptPath, LPCSTR recordPath);
