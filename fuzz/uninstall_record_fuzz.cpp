// An uninstall record read as the removal reads it, against a PC of the harness's own: whatever the
// record says, the files chosen for deletion are those its ITEM values name whole, each inside the
// directory of its location letter, and the only registry keys deleted are those its REGISTRY
// entries name (with what lies below them), never a root's own subkey.
#include "actions/action_context.h"
#include "actions/fields.h"
#include "actions/registry_actions.h"
#include "actions/text_search.h"
#include "kernel/pc.h"
#include "scratch_file.h"
#include "uninstall/deletion_plan.h"
#include "win/kernel.h"
#include "win/profile.h"
#include "win/registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char kRecord[] = "C:\\TVPLAYER\\_UNSETUP.INI";
const char kInstallPath[] = "C:\\TVPLAYER";

class RemovalContext : public ActionContext {
public:
    LPCSTR installPath() const override { return kInstallPath; }
    LPCSTR groupName() const override { return "TV Player"; }
    BOOL recordFlag() const override { return FALSE; }
    LPCSTR programDirectory() const override { return "C:\\WINDOWS"; }
};

struct Key {
    HKEY root;
    const char* rootName;
    const char* subkey;
    bool shared;  // a root's own subkey, which the removal never deletes
};
const Key kKeys[] = {
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "SOFTWARE", true},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "SOFTWARE\\Vendor\\App", false},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "SOFTWARE\\Tavel\\TV Player", false},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "Software", true},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "Software\\Tavel", false},
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", ".tav", false},
    {HKEY_USERS, "HKEY_USERS", ".DEFAULT", true},
};

bool keyExists(const Key& key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(key.root, key.subkey, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

// True when NAMED is KEY's path or the path of a key above it.
bool namesKeyOrAbove(const std::string& named, const std::string& key) {
    if (named.size() > key.size()) return false;
    const std::string head = key.substr(0, named.size());
    return sameTextIgnoringCase(head.c_str(), named.c_str()) && (named.size() == key.size() || key[named.size()] == '\\');
}

// True when an entry of the record's REGISTRY section names KEY or a key above it.
bool recordNames(const Key& key) {
    const WORD count = static_cast<WORD>(GetPrivateProfileIntA("REGISTRY", "COUNT", 0, kRecord));
    std::vector<char> entry(8192);
    for (WORD i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "REGISTRY%u", static_cast<unsigned>(i));
        GetPrivateProfileStringA("REGISTRY", name, "", entry.data(), static_cast<DWORD>(entry.size()), kRecord);
        LPCSTR cursor = entry.data();
        std::vector<char> root(8192), subkey(8192);
        if (nextField(&cursor, root.data(), root.size()) == 0 || !sameTextIgnoringCase(root.data(), key.rootName) ||
            nextField(&cursor, subkey.data(), subkey.size()) == 0)
            continue;
        std::string named = subkey.data();
        if (!named.empty() && named.back() == '\\') named.pop_back();
        if (namesKeyOrAbove(named, key.subkey)) return true;
    }
    return false;
}

// The path that the value of KEY in SECTION names: its directory, a backslash and its name, as the
// record holds them.
std::string namedPath(const char* section, const char* key) {
    char value[512];
    GetPrivateProfileStringA(section, key, "", value, sizeof value, kRecord);
    LPCSTR cursor = value;
    char location[512];
    char name[512] = "";
    nextField(&cursor, location, sizeof location);
    nextField(&cursor, name, sizeof name);
    const char* directory = location[1] == 'C' ? kInstallPath : location[1] == 'W' ? "C:\\WINDOWS" : "C:\\WINDOWS\\SYSTEM";
    return std::string(directory) + "\\" + name;
}

void checkFiles() {
    const int groups = std::min(static_cast<int>(GetPrivateProfileIntA("GROUP", "COUNT", 0, kRecord)), 16);
    for (int g = 0; g < groups; ++g) {
        char section[32];
        std::snprintf(section, sizeof section, "GROUP%d", g);
        const int items = std::min(static_cast<int>(GetPrivateProfileIntA(section, "COUNT", 0, kRecord)), 64);
        for (int k = 0; k < items; ++k) {
            char key[32];
            std::snprintf(key, sizeof key, "ITEM%d", k);
            char path[256];
            if (!recordedFilePath(kRecord, section, key, kInstallPath, path, sizeof path)) continue;
            // The path is the one named whole, and it stays inside its directory.
            if (namedPath(section, key) != path) std::abort();
            char full[MAX_PATH];
            const DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
            const std::string whole(full, length < sizeof full ? length : 0);
            const bool inside = whole.rfind(std::string(kInstallPath) + "\\", 0) == 0 || whole.rfind("C:\\WINDOWS\\", 0) == 0;
            if (!inside || (whole + "\\").find("\\..\\") != std::string::npos) std::abort();
        }
    }
}

void checkKeys() {
    for (const Key& key : kKeys) {
        HKEY made = nullptr;
        if (RegCreateKeyExA(key.root, key.subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr) != ERROR_SUCCESS)
            std::abort();
        RegCloseKey(made);
    }
    const RemovalContext context;
    applyRegistrySection(context, ACTION_UNINSTALL, kRecord, nullptr);
    for (const Key& key : kKeys) {
        if (keyExists(key)) continue;
        if (key.shared || !recordNames(key)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::attachScratchPc();
    static const bool made = [] { return CreateDirectoryA(kInstallPath, nullptr) != FALSE; }();
    static_cast<void>(made);
    std::ofstream(platform::Pc::current().driveFolder('C') / "TVPLAYER" / "_UNSETUP.INI", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    checkFiles();
    checkKeys();
    return 0;
}
