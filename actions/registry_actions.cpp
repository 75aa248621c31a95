#include "actions/registry_actions.h"

#include "actions/fields.h"
#include "actions/profile_text.h"
#include "actions/text_search.h"
#include "win/profile.h"
#include "win/registry.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

// A REGISTRY entry holds at most 8,191 characters.
#define REGISTRY_ENTRY_CAPACITY 8192

// The predefined key of NAME, or none.
static HKEY rootKeyNamed(LPCSTR name)
{
    static const struct {
        LPCSTR name;
        HKEY key;
    } roots[] = {
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},   {"HKEY_USERS", HKEY_USERS},
        {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}, {"HKEY_DYN_DATA", HKEY_DYN_DATA},
    };
    for (const auto& root : roots) {
        if (sameTextIgnoringCase(name, root.name))
            return root.key;
    }
    return nullptr;
}

// Stores the value-name and value-text pairs at CURSOR under KEY; a name without text ends them.
static void setStringValues(HKEY key, LPCSTR cursor, LPSTR name, LPSTR text)
{
    while (nextField(&cursor, name, REGISTRY_ENTRY_CAPACITY) > 0 &&
           nextField(&cursor, text, REGISTRY_ENTRY_CAPACITY) > 0) {
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>(std::strlen(text) + 1));
    }
}

// True when SUBKEY is at most one level below its root ("SOFTWARE", "\\Software\\"): such a key holds
// the keys of every program on the PC and belongs to no installation.
static BOOL isSharedKey(LPCSTR subkey)
{
    int levels = 0;
    for (LPCSTR c = subkey; *c != '\0'; ++c) {
        if (*c != '\\' && (c == subkey || c[-1] == '\\'))
            ++levels;
    }
    return levels < 2;
}

// True when ENTRY may be acted upon: it holds no zero byte (which would end it early, leaving a
// shorter key than it names) and its key is not shared by the whole PC. Else it is skipped with a
// line naming the file and the entry.
static BOOL entryIsSafe(const std::string& entry, LPCSTR sourcePath, LPCSTR key, LPSTR field)
{
    if (std::memchr(entry.data(), '\0', entry.size()) != nullptr) {
        std::fprintf(stderr, "%s: [REGISTRY] %s holds a zero byte; the entry is skipped\n", sourcePath, key);
        return FALSE;
    }
    LPCSTR cursor = entry.c_str();
    if (entry.size() >= REGISTRY_ENTRY_CAPACITY || nextField(&cursor, field, REGISTRY_ENTRY_CAPACITY) == 0 ||
        rootKeyNamed(field) == nullptr)
        return TRUE;  // no key at all: nothing is done with it
    std::string root = field;
    // The keys right below HKEY_CLASSES_ROOT (the platform's SOFTWARE\Classes) are the file types
    // and classes that programs register, each a program's own.
    if (nextField(&cursor, field, REGISTRY_ENTRY_CAPACITY) == 0 || !isSharedKey(field) ||
        rootKeyNamed(root.c_str()) == HKEY_CLASSES_ROOT)
        return TRUE;
    std::fprintf(stderr,
                 "%s: [REGISTRY] %s names %s\\%s, a root or a key directly below one, which holds the keys of "
                 "every program; the entry is skipped\n",
                 sourcePath, key, root.c_str(), field);
    return FALSE;
}

static void applyEntry(BYTE mode, LPCSTR entry, LPSTR field, LPSTR name, LPSTR text)
{
    LPCSTR cursor = entry;
    if (nextField(&cursor, field, REGISTRY_ENTRY_CAPACITY) == 0)
        return;
    HKEY root = rootKeyNamed(field);
    if (root == nullptr || nextField(&cursor, field, REGISTRY_ENTRY_CAPACITY) == 0)
        return;

    HKEY key = nullptr;
    if (mode == ACTION_INSTALL) {
        DWORD disposition = 0;
        char noClass[] = "";
        if (RegCreateKeyExA(root, field, 0, noClass, REG_OPTION_NON_VOLATILE,
                            KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key,
                            &disposition) != ERROR_SUCCESS)
            return;
        setStringValues(key, cursor, name, text);
        RegCloseKey(key);
        return;
    }
    if (RegOpenKeyExA(root, field, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    RegCloseKey(key);
    RegDeleteKeyA(root, field);
}

int applyRegistrySection(const ActionContext& context, BYTE mode, LPCSTR sourcePath, LPCSTR recordPath)
{
    BOOL recording = mode == ACTION_INSTALL && context.recordFlag() && recordPath != nullptr;
    WORD count = static_cast<WORD>(GetPrivateProfileIntA("REGISTRY", "COUNT", 0, sourcePath));
    char number[16];
    if (recording) {
        std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(count));
        WritePrivateProfileStringA("REGISTRY", "COUNT", number, recordPath);
    }

    // The entry and the fields split off it never outgrow the entry's capacity.
    std::unique_ptr<char[]> field(new char[REGISTRY_ENTRY_CAPACITY]);
    std::unique_ptr<char[]> name(new char[REGISTRY_ENTRY_CAPACITY]);
    std::unique_ptr<char[]> text(new char[REGISTRY_ENTRY_CAPACITY]);
    for (WORD i = 0; i < count; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "REGISTRY%u", static_cast<unsigned>(i));
        std::string entry = readWholeProfileString(sourcePath, "REGISTRY", key);
        const BOOL safe = entryIsSafe(entry, sourcePath, key, field.get());
        // The record gets the entry exactly as the script holds it, usable or not, except one that
        // would have the removal delete what is not the installation's: an empty entry keeps its place.
        if (recording)
            WritePrivateProfileStringA("REGISTRY", key, safe ? entry.c_str() : "", recordPath);
        if (safe && entry.size() < REGISTRY_ENTRY_CAPACITY)
            applyEntry(mode, entry.c_str(), field.get(), name.get(), text.get());
    }
    return 1;
}
