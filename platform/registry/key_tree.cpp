/*
 * Keeps the registry in memory: a fixed table of six roots, keys that own their subkeys in a map
 * keyed by folded name, and values kept in a vector in the order they were first set. Every lookup
 * folds each path name through the tree's code page, so a path written in any case reaches the key
 * stored under its original case. Roots are numbered 0 to 5 in table order; rootInfo, find,
 * create, remove and fullName index by that number, so callers must pass a valid root.
 */
#include "registry/key_tree.h"

#include "codepage/code_page.h"

#include <algorithm>

namespace platform::registry {

namespace {

// A root's position in this table is its root number everywhere else, and Tree builds its roots in
// the same order.
constexpr RootInfo kRoots[kRootCount] = {
    {"HKEY_CLASSES_ROOT", 0x80000000, "HKCR"},   {"HKEY_CURRENT_USER", 0x80000001, "HKCU"},
    {"HKEY_LOCAL_MACHINE", 0x80000002, "HKLM"},  {"HKEY_USERS", 0x80000003, "HKU"},
    {"HKEY_CURRENT_CONFIG", 0x80000005, "HKCC"}, {"HKEY_DYN_DATA", 0x80000006, "HKDD"},
};

// The root names are ASCII.
bool sameAscii(std::string_view a, std::string_view b) {
    // Only a to z are upper-cased, so bytes outside ASCII must match exactly.
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

Key* Key::child(const std::string& folded) const {
    auto it = children_.find(folded);
    return it == children_.end() ? nullptr : it->second.get();
}

Key& Key::addChild(const std::string& folded, std::string_view name, bool& created) {
    // try_emplace first inserts an empty pointer, and the Key is built only when the name is new,
    // so an existing subkey keeps its stored-case name and its children.
    auto [it, inserted] = children_.try_emplace(folded);
    if (inserted) it->second = std::make_unique<Key>(std::string(name));
    created = inserted;
    return *it->second;
}

// Erasing the map entry destroys the whole subtree through its unique_ptr.
bool Key::removeChild(const std::string& folded) { return children_.erase(folded) > 0; }

const Value* Key::value(const std::string& folded) const {
    // This is a linear search by folded name.
    auto it = std::find_if(values_.begin(), values_.end(), [&](const Value& v) { return v.folded == folded; });
    return it == values_.end() ? nullptr : &*it;
}

// On a match, only the type and data change, so the first name's case is kept: setting "Color"
// after "COLOR" leaves the value listed as "COLOR".
void Key::setValue(Value value) {
    auto it = std::find_if(values_.begin(), values_.end(), [&](const Value& v) { return v.folded == value.folded; });
    if (it == values_.end()) {
        values_.push_back(std::move(value));
        return;
    }
    it->type = value.type;
    it->data = std::move(value.data);
}

const RootInfo& rootInfo(int root) { return kRoots[root]; }

std::optional<int> rootByName(std::string_view name) {
    for (int i = 0; i < kRootCount; ++i)
        if (sameAscii(name, kRoots[i].name)) return i;
    return std::nullopt;
}

std::optional<int> rootByShortOrFullName(std::string_view name) {
    // Short names are tried first, then the full names.
    for (int i = 0; i < kRootCount; ++i)
        if (sameAscii(name, kRoots[i].shortName)) return i;
    return rootByName(name);
}

std::optional<int> rootByHandle(ULONG_PTR handle) {
    // The predefined keys are negative 32-bit numbers; accept them with or without sign extension.
    ULONG_PTR high = handle >> 31 >> 1;
    // Above bit 31, the handle must be all zeros or all ones: both 0x80000002 and
    // 0xFFFFFFFF80000002 give root 2, HKEY_LOCAL_MACHINE.
    if (high != 0 && high != (~ULONG_PTR{0} >> 31 >> 1)) return std::nullopt;
    for (int i = 0; i < kRootCount; ++i)
        if (static_cast<DWORD>(handle) == kRoots[i].handle) return i;
    return std::nullopt;
}

Tree::Tree(int codePage) : codePage_(codePage) {
    // Every root exists from the start, named by its full name.
    for (const RootInfo& r : kRoots) roots_.push_back(std::make_unique<Key>(r.name));
}

std::string Tree::fold(std::string_view name) const { return codepage::folded(name, codePage_); }

Key* Tree::find(int root, const KeyPath& path) const {
    Key* key = roots_[static_cast<std::size_t>(root)].get();
    for (const std::string& name : path) {
        key = key->child(fold(name));
        if (key == nullptr) return nullptr;
    }
    return key;
}

Key& Tree::create(int root, const KeyPath& path, bool& created) {
    Key* key = roots_[static_cast<std::size_t>(root)].get();
    created = false;
    // CREATED ends as the result of the last addChild; with an empty path it stays false and the
    // root itself is returned.
    for (const std::string& name : path) key = &key->addChild(fold(name), name, created);
    return *key;
}

bool Tree::remove(int root, const KeyPath& path) {
    if (path.empty()) return false;
    // The parent is looked up without creating anything, so a missing parent or a missing child
    // gives false.
    Key* parent = find(root, KeyPath(path.begin(), path.end() - 1));
    return parent != nullptr && parent->removeChild(fold(path.back()));
}

std::string Tree::fullName(int root, const KeyPath& path) const {
    std::string name = kRoots[root].name;
    const Key* key = roots_[static_cast<std::size_t>(root)].get();
    for (const std::string& part : path) {
        // Once one name is missing, the rest of the path is written as given, because there is no
        // stored key to take the case from.
        key = key != nullptr ? key->child(fold(part)) : nullptr;
        name += '\\';
        name += key != nullptr ? key->name() : part;
    }
    return name;
}

}  // namespace platform::registry
