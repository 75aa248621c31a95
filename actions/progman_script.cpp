#include "actions/progman_script.h"

#include "actions/command_script.h"
#include "actions/fields.h"
#include "actions/profile_text.h"
#include "win/kernel.h"
#include "win/profile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

// Room for a few lines of the command script.
#define SCRIPT_TEXT_CAPACITY 1024
// A REGISTER entry holds at most 255 characters.
#define REGISTER_CAPACITY 256

// Formats script lines into TEXT. FALSE when they do not fit or a line (without its CR LF) would
// be longer than the command script allows: such a line would reach Program Manager cut.
static BOOL formatScriptLines(LPSTR text, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(text, SCRIPT_TEXT_CAPACITY, format, arguments);
    va_end(arguments);
    if (length < 0 || length >= SCRIPT_TEXT_CAPACITY)
        return FALSE;

    size_t lineLength = 0;
    for (LPCSTR c = text; *c != '\0'; ++c) {
        if (*c == '\r' || *c == '\n')
            lineLength = 0;
        else if (++lineLength > SCRIPT_LINE_MAX)
            return FALSE;
    }
    return TRUE;
}

BOOL progmanNameQuotable(LPCSTR name)
{
    for (LPCSTR c = name; *c != '\0'; ++c) {
        if (*c == '"' || static_cast<unsigned char>(*c) < 0x20)
            return FALSE;
    }
    return TRUE;
}

// The install path stands unquoted in the removal item's command line, where a closing bracket
// would end the command and a comma would begin another argument.
static BOOL installPathFitsCommandLine(LPCSTR path)
{
    return progmanNameQuotable(path) && std::strpbrk(path, "[],") == nullptr;
}

static void writeText(HANDLE file, LPCSTR text)
{
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

static HANDLE createScriptFile(const ActionContext& context)
{
    char path[MAX_PATH];
    int length = std::snprintf(path, sizeof path, "%s\\WININST.INF", context.programDirectory());
    if (length < 0 || static_cast<size_t>(length) >= sizeof path)
        return INVALID_HANDLE_VALUE;
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// What became of one REGISTER entry.
#define ITEM_FORMATTED 0  // its delete and add lines are in the text
#define ITEM_NO_FILE 1    // it names no file: left out
#define ITEM_TOO_LONG 2   // its lines would be too long: left out
#define ITEM_UNQUOTABLE 3 // its name or file holds a quote or a control byte: left out

// The delete and add lines of one REGISTER entry. An entry names no file when it has no second
// field, a location prefix with nothing after it, or a prefix run into other characters.
// *IN_INSTALL_PATH tells whether the item's file lies in the install path.
static int formatItemLines(const ActionContext& context, LPCSTR entry, LPCSTR windows, LPSTR text,
                           BOOL* inInstallPath)
{
    char name[REGISTER_CAPACITY];
    char second[REGISTER_CAPACITY];
    LPCSTR cursor = entry;
    if (nextField(&cursor, name, sizeof name) == 0 || nextField(&cursor, second, sizeof second) == 0)
        return ITEM_NO_FILE;

    LPCSTR directory = context.installPath();
    LPCSTR file = second;
    if (second[0] == '@' && (second[1] == 'C' || second[1] == 'W')) {
        if (second[2] != '\0')
            return ITEM_NO_FILE;
        if (second[1] == 'W')
            directory = windows;
        file = skipFieldSeparators(cursor);
        if (*file == '\0')
            return ITEM_NO_FILE;
    }
    *inInstallPath = directory == context.installPath();
    if (!progmanNameQuotable(name) || !progmanNameQuotable(file))
        return ITEM_UNQUOTABLE;
    return formatScriptLines(text,
                             "EXECUTE:[DeleteItem(\"%s\")]\r\n"
                             "EXECUTE:[AddItem(\"%s\\%s\",\"%s\",\"%s\\%s\")]\r\n",
                             name, directory, file, name, directory, file)
               ? ITEM_FORMATTED
               : ITEM_TOO_LONG;
}

// The installation script, composed whole before it is written.
struct InstallScript {
    std::string text;
    // FALSE when the install path or the group name made a line too long to be written: the group,
    // an item in the install path or the removal item would be missing from Program Manager.
    BOOL complete = TRUE;
};

// Composes the installation script into SCRIPT. FALSE when there is none to write (no entries, or
// the Windows directory is unknown).
static BOOL composeInstallScript(const ActionContext& context, LPCSTR scriptPath, LPCSTR recordPath,
                                 InstallScript* script)
{
    int count = boundedCount(static_cast<int>(GetPrivateProfileIntA("REGISTER", "COUNT", 0, scriptPath)), scriptPath,
                             "REGISTER", "REGISTER");
    char windows[MAX_PATH];
    UINT windowsLength = GetWindowsDirectoryA(windows, sizeof windows);
    if (count == 0 || windowsLength == 0 || windowsLength >= sizeof windows)
        return FALSE;

    char text[SCRIPT_TEXT_CAPACITY];
    // Names go into the commands as quoted arguments, so that no name can end a command and begin
    // another; a name that no quotes can hold is refused as a path that cannot be made.
    if (!progmanNameQuotable(context.groupName()) ||
        !formatScriptLines(text,
                           "TITLE:Loading Item in Group.\r\n\r\n"
                           "INITIATE:Progman,Progman\r\n\r\n"
                           "EXECUTE:[CreateGroup(\"%s\")]\r\n",
                           context.groupName())) {
        script->complete = FALSE;
        return FALSE;
    }
    script->text = text;

    for (int i = 0; i < count; ++i) {
        char key[32];
        char entry[REGISTER_CAPACITY];
        std::snprintf(key, sizeof key, "REGISTER%d", i);
        if (!readActionEntry(scriptPath, "REGISTER", key, entry, sizeof entry))
            continue;
        BOOL inInstallPath = FALSE;
        int item = formatItemLines(context, entry, windows, text, &inInstallPath);
        if (item == ITEM_FORMATTED)
            script->text += text;
        else if (item == ITEM_TOO_LONG && inInstallPath)
            script->complete = FALSE;
    }

    if (formatScriptLines(text, "EXECUTE:[DeleteItem(\"Remove %s\")]\r\n", context.groupName()))
        script->text += text;
    else
        script->complete = FALSE;
    if (context.recordFlag() && recordPath) {
        if (installPathFitsCommandLine(context.installPath()) &&
            formatScriptLines(text,
                              "EXECUTE:[AddItem(\"%s\\_UNSETUP.EXE\" %s,\"Remove %s\",\"%s\\_UNSETUP.EXE\")]\r\n",
                              windows, recordPath, context.groupName(), windows))
            script->text += text;
        else
            script->complete = FALSE;
    }
    script->text += "EXECUTE:[ExitProgman(1)]\r\n\r\nTERMINATE:\r\n";
    return TRUE;
}

static int writeInstallScript(const ActionContext& context, LPCSTR scriptPath, LPCSTR recordPath)
{
    InstallScript script;
    if (!composeInstallScript(context, scriptPath, recordPath, &script))
        return 0;
    HANDLE file = createScriptFile(context);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    writeText(file, script.text.c_str());
    CloseHandle(file);
    return 1;
}

BOOL progmanScriptFits(const ActionContext& context, LPCSTR scriptPath, LPCSTR recordPath)
{
    InstallScript script;
    composeInstallScript(context, scriptPath, recordPath, &script);
    return script.complete;
}

static int writeRemovalScript(const ActionContext& context)
{
    char text[SCRIPT_TEXT_CAPACITY];
    if (!progmanNameQuotable(context.groupName()) ||
        !formatScriptLines(text,
                           "TITLE:UnInstall\r\n"
                           "INITIATE:Progman,Progman\r\n"
                           "EXECUTE:[DeleteGroup(\"%s\")]\r\n"
                           "EXECUTE:[ExitProgman(1)]\r\n"
                           "TERMINATE:\r\n",
                           context.groupName()))
        return 0;

    HANDLE file = createScriptFile(context);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    writeText(file, text);
    CloseHandle(file);
    return 1;
}

int writeProgmanScript(const ActionContext& context, BYTE mode, LPCSTR scriptPath, LPCSTR recordPath)
{
    if (mode == ACTION_INSTALL)
        return writeInstallScript(context, scriptPath, recordPath);
    return writeRemovalScript(context);
}
