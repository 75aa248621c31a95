// The registry functions on the PC's registry file.
#include "win/registry.h"

#include "kernel/pc.h"
#include "registry/key_path.h"
#include "registry/open_keys.h"
#include "registry/regedit_text.h"
#include "registry/registry_store.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

using namespace platform;
using namespace platform::registry;

namespace {

// Serialises every registry call of this process and guards store and openKeys, which all calls
// share. Other processes of the PC are kept apart by the file lock that Store::modify takes.
std::mutex registryLock;
// Made on first use and replaced by currentStore when the PC's registry file or code page changes.
std::unique_ptr<Store> store;
// Handles opened by this process. Each records root, path and the access asked for, and a deleted
// flag that stays set once set.
OpenKeys openKeys;

// Must run with registryLock held, as every caller here does through guarded. Replacing the store
// drops its cached tree, so the next read parses the new file with the new code page.
Store& currentStore() {
    Pc& pc = Pc::current();
    std::filesystem::path file = pc.registryFile();
    int codePage = pc.settings().codePage;
    if (!store || store->file() != file || store->codePage() != codePage) store = std::make_unique<Store>(file, codePage);
    return *store;
}

// What a key handle reaches: a predefined root (with every right) or an open key.
struct Target {
    int root = 0;
    KeyPath path;
    REGSAM access = KEY_ALL_ACCESS;
    OpenKey* open = nullptr;
};

// Predefined roots are recognised by value before the handle table is searched, so they need no
// open and carry every right with an empty path. A handle already flagged deleted fails here,
// before any file is read.
LONG resolve(HKEY handle, Target& target) {
    if (std::optional<int> root = rootByHandle(reinterpret_cast<ULONG_PTR>(handle))) {
        target = Target{*root, {}, KEY_ALL_ACCESS, nullptr};
        return ERROR_SUCCESS;
    }
    OpenKey* open = openKeys.find(handle);
    if (open == nullptr) return ERROR_INVALID_HANDLE;
    if (open->deleted) return ERROR_KEY_DELETED;
    target = Target{open->root, open->path, open->access, open};
    return ERROR_SUCCESS;
}

// The target's key in TREE. A key that is gone was deleted, maybe by another process: its handle
// stays deleted even if a key of the same name comes back.
Key* keyOf(const Tree& tree, Target& target, LONG& error) {
    // The key is looked up again in the current tree rather than trusted from the handle, so a key
    // removed by another process since the open is noticed here.
    Key* key = tree.find(target.root, target.path);
    if (key == nullptr) {
        if (target.open != nullptr) target.open->deleted = true;
        error = ERROR_KEY_DELETED;
    }
    return key;
}

// The handle's path followed by the sub-key path, e.g. {Software} and {Vendor, A} give {Software,
// Vendor, A}; RegCreateKeyExA applies the depth limit to this sum.
KeyPath joined(const KeyPath& base, const KeyPath& below) {
    KeyPath path = base;
    path.insert(path.end(), below.begin(), below.end());
    return path;
}

void report(const char* what) { std::fprintf(stderr, "registry: %s\n", what); }

// Runs one call under the process's registry lock and turns failures of the file into the
// platform's error codes; the reason goes to the error output for whoever runs the PC.
template <typename Call>
LONG guarded(Call call) {
    std::lock_guard guard(registryLock);
    try {
        // Codes returned by the checks inside pass through unchanged; only exceptions are turned
        // into codes here.
        return call();
    } catch (const RegistryFileError& e) {
        report(e.what());
        return ERROR_BADDB;
    } catch (const RegistryIoError& e) {
        report(e.what());
        return e.writing() ? ERROR_CANTWRITE : ERROR_CANTREAD;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    } catch (const std::exception& e) {
        report(e.what());
        return ERROR_CANTOPEN;
    }
}

// Shared by RegOpenKeyExA and RegOpenKeyA. The result is cleared before any check, so a failed
// open leaves null. Opening only reads, so no file lock is taken; a null subKey opens the handle's
// own key again as a new handle.
LONG openKey(HKEY key, LPCSTR subKey, REGSAM desired, PHKEY result) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    return guarded([&]() -> LONG {
        Target target;
        if (LONG e = resolve(key, target)) return e;
        KeyPath below;
        if (DWORD e = parseKeyPath(subKey != nullptr ? subKey : "", below)) return static_cast<LONG>(e);
        const Tree& tree = currentStore().read();
        LONG error = ERROR_SUCCESS;
        // The handle's own key is checked first, so a handle to a deleted key reports
        // ERROR_KEY_DELETED rather than ERROR_FILE_NOT_FOUND.
        if (keyOf(tree, target, error) == nullptr) return error;
        KeyPath path = joined(target.path, below);
        // The access asked for is recorded as given; it is checked only later, when values are set
        // or queried or keys made through the new handle.
        if (tree.find(target.root, path) == nullptr) return ERROR_FILE_NOT_FOUND;
        *result = openKeys.add(OpenKey{target.root, std::move(path), desired, false});
        return ERROR_SUCCESS;
    });
}

}  // namespace

// Makes the key at the joined path, together with any missing keys above it, and opens it. The
// options check runs before the lock, so a volatile request fails without touching the file.
LONG WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                            REGSAM desired, LPSECURITY_ATTRIBUTES security, PHKEY result,
                            LPDWORD disposition) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // Every key is kept in the registry file; a key that would vanish at restart is not offered.
    if (options != REG_OPTION_NON_VOLATILE) return ERROR_INVALID_PARAMETER;
    return guarded([&]() -> LONG {
        Target target;
        if (LONG e = resolve(key, target)) return e;
        KeyPath below;
        if (DWORD e = parseKeyPath(subKey != nullptr ? subKey : "", below)) return static_cast<LONG>(e);
        KeyPath path = joined(target.path, below);
        // E.g. a handle 500 levels deep plus a 13-level sub-key gives 513 and is refused before
        // the file is read.
        if (path.size() > kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
        Store& registry = currentStore();
        LONG error = ERROR_SUCCESS;
        bool created = false;
        const Tree& now = registry.read();
        if (keyOf(now, target, error) == nullptr) return error;
        // This read runs without the file lock, so a missing key found here is checked again
        // inside modify.
        if (now.find(target.root, path) == nullptr) {
            registry.modify([&](Tree& tree) {
                // Under the file lock the tree may be newer than the one read above. If another
                // process made the key in between, nothing is written, created stays false and the
                // call reports an existing key.
                if (keyOf(tree, target, error) == nullptr || tree.find(target.root, path) != nullptr) return false;
                // Create access is needed only when a key is really made; opening an existing key
                // through a read handle still succeeds.
                if ((target.access & KEY_CREATE_SUB_KEY) == 0) {
                    error = ERROR_ACCESS_DENIED;
                    return false;
                }
                tree.create(target.root, path, created);
                return true;
            });
            // error stays ERROR_SUCCESS when another process made the key first, so that case
            // falls through to opening it.
            if (error != ERROR_SUCCESS) return error;
        }
        *result = openKeys.add(OpenKey{target.root, std::move(path), desired, false});
        if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    });
}

// Non-volatile, full access, and no disposition reported.
LONG WINAPI RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    return RegCreateKeyExA(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

// The new handle gets exactly the access in desired.
LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
    return openKey(key, subKey, desired, result);
}

// The new handle gets every right, like a root handle.
LONG WINAPI RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    return openKey(key, subKey, KEY_ALL_ACCESS, result);
}

// Closing touches only the handle table and never the file, so the process lock is enough and no
// file error can arise.
LONG WINAPI RegCloseKey(HKEY key) {
    std::lock_guard guard(registryLock);
    // Closing a predefined root succeeds and changes nothing, however often it is done.
    if (rootByHandle(reinterpret_cast<ULONG_PTR>(key))) return ERROR_SUCCESS;
    return openKeys.close(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG WINAPI RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    // The key itself is never deleted through an empty name: that would take a whole root.
    if (subKey == nullptr || *subKey == '\0') return ERROR_INVALID_PARAMETER;
    return guarded([&]() -> LONG {
        Target target;
        if (LONG e = resolve(key, target)) return e;
        KeyPath below;
        if (DWORD e = parseKeyPath(subKey, below)) return static_cast<LONG>(e);
        KeyPath path = joined(target.path, below);
        LONG error = ERROR_SUCCESS;
        Store& registry = currentStore();
        // The check and the removal run in one modify under the file lock, so no other process can
        // change the key between them.
        registry.modify([&](Tree& tree) {
            if (keyOf(tree, target, error) == nullptr) return false;
            if (!tree.remove(target.root, path)) {
                error = ERROR_FILE_NOT_FOUND;
                return false;
            }
            return true;
        });
        // Runs only after the removal was written. Flagging this process's handles at once keeps
        // them dead even if a key of that name is made before they are used again.
        if (error == ERROR_SUCCESS) openKeys.markDeleted(target.root, path, registry.codePage());
        return error;
    });
}

// Checks that need no file run first, outside the lock, and the access check runs before any file
// read.
LONG WINAPI RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                           DWORD dataSize) {
    if (data == nullptr && dataSize != 0) return ERROR_INVALID_PARAMETER;
    std::string name = valueName != nullptr ? valueName : "";
    // Refuses names the text file cannot hold, such as one with a line break, as the tests expect.
    if (!isStorableValueName(name)) return ERROR_INVALID_PARAMETER;
    return guarded([&]() -> LONG {
        Target target;
        if (LONG e = resolve(key, target)) return e;
        if ((target.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
        LONG error = ERROR_SUCCESS;
        currentStore().modify([&](Tree& tree) {
            Key* k = keyOf(tree, target, error);
            if (k == nullptr) return false;
            Value v;
            // Matching is by folded name, so setting a name that differs only in case replaces the
            // value; the tests show the first spelling being kept.
            v.folded = tree.fold(name);
            v.name = name;
            v.type = type;
            // dataSize bytes are stored exactly as given, zeros included; no terminator is added.
            v.data.assign(reinterpret_cast<const char*>(data), dataSize);
            k->setValue(std::move(v));
            return true;
        });
        return error;
    });
}

// A null data buffer with a size pointer asks only for the size. A buffer that is too small gets
// ERROR_MORE_DATA with the needed size and is left untouched. With both data and dataSize null,
// the call only tests that the value exists.
LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                             LPDWORD dataSize) {
    if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
    return guarded([&]() -> LONG {
        Target target;
        if (LONG e = resolve(key, target)) return e;
        if ((target.access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
        const Tree& tree = currentStore().read();
        LONG error = ERROR_SUCCESS;
        const Key* k = keyOf(tree, target, error);
        if (k == nullptr) return error;
        // A null name asks for the default value, which is stored under the empty name.
        const Value* v = k->value(tree.fold(valueName != nullptr ? valueName : ""));
        if (v == nullptr) return ERROR_FILE_NOT_FOUND;
        // The type is written even when the call then reports ERROR_MORE_DATA.
        if (type != nullptr) *type = v->type;
        if (dataSize == nullptr) return ERROR_SUCCESS;
        // E.g. "12345" stored with its zero is 6 bytes. A 5-byte buffer gets ERROR_MORE_DATA and
        // *dataSize 6; an 8-byte buffer gets the 6 bytes and *dataSize 6.
        auto size = static_cast<DWORD>(v->data.size());
        if (data != nullptr && *dataSize < size) {
            *dataSize = size;
            return ERROR_MORE_DATA;
        }
        if (data != nullptr) std::memcpy(data, v->data.data(), size);
        *dataSize = size;
        return ERROR_SUCCESS;
    });
}
