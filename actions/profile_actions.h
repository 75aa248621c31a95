// Profile actions: the product's changes to WIN.INI program lists, SYSTEM.INI driver lines,
// CONFIG.SYS and AUTOEXEC.BAT lines and single values of initialization files, and their undoing.
#pragma once

#include "actions/action_context.h"

// Mode 1 (install): carries out each entry of [PROFILE] of SOURCE_PATH (the setup script) and,
// while the record flag is on, writes into RECORD_PATH what the uninstall run needs.
// Mode 0 (uninstall): undoes each entry of [PROFILE] of SOURCE_PATH (the record).
// Returns 1 when every entry was handled, 0 when the run ended at an entry with an invalid
// location prefix (that entry and the later ones are neither carried out nor recorded).
int applyProfileSection(const ActionContext& context, BYTE mode, LPCSTR sourcePath, LPCSTR recordPath);

// Kinds of profile entries, chosen by their target and key fields.
#define PROFILE_WIN_INI_LIST 1       // WIN.INI RUN or LOAD: a program in the list
#define PROFILE_SYSTEM_INI_DRIVER 2  // SYSTEM.INI DEVICE: a driver line
#define PROFILE_CONFIG_SYS_LINE 3    // CONFIG.SYS: the section field is the line
#define PROFILE_AUTOEXEC_LINE 4      // AUTOEXEC.BAT: the section field is the line
#define PROFILE_INI_VALUE 5          // any other: a value of an initialization file
int profileEntryKind(LPCSTR target, LPCSTR key);
