// The registry of two PCs compared key by key and value by value, names without regard to case.
#include "diff/difference_parts.h"

#include "kernel/pc.h"
#include "kernel/text.h"
#include "registry/regedit_text.h"

#include <cstdio>
#include <map>
#include <set>

namespace tvpc {

namespace {

namespace registry = platform::registry;

// REG_SZ and REG_DWORD, the Windows registry type numbers.
constexpr DWORD kString = 1, kDword = 4;

// A value as the REGEDIT4 form writes it.
std::string shownValue(const registry::Value& v, int codePage) {
    // The string form is used only when the data is empty or holds one NUL and that NUL ends it;
    // "ab\0" shows as "ab" in quotes, while a string without its end NUL falls through to hex(1).
    if (v.type == kString && (v.data.empty() || v.data.back() == '\0') &&
        v.data.find('\0') == (v.data.empty() ? std::string::npos : v.data.size() - 1)) {
        std::string text = v.data.empty() ? v.data : v.data.substr(0, v.data.size() - 1), quoted = "\"";
        // A quote or backslash gets a backslash before it, as REGEDIT4 writes them.
        for (char c : platform::text::toUtf8(text, codePage)) quoted += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
        return quoted + "\"";
    }
    char hex[16];
    if (v.type == kDword && v.data.size() == 4) {
        std::uint32_t n = 0;
        // The four bytes are little-endian: 01 00 00 00 gives dword:00000001.
        for (int i = 3; i >= 0; --i) n = n << 8 | static_cast<unsigned char>(v.data[static_cast<std::size_t>(i)]);
        std::snprintf(hex, sizeof hex, "dword:%08x", n);
        return hex;
    }
    // Type 3 (REG_BINARY) is written "hex:", any other type "hex(N):", and each byte follows as
    // two hex digits: 0a ff gives hex:0a,ff.
    std::string shown = v.type == 3 ? "hex:" : "hex(" + std::to_string(v.type) + "):";
    for (std::size_t i = 0; i < v.data.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%s%02x", i ? "," : "", static_cast<unsigned char>(v.data[i]));
        shown += hex;
    }
    return shown;
}

// Values are keyed by folded name and hold the name as shown with the value in its REGEDIT4 form,
// so two values are equal exactly when their shown forms are.
struct FlatKey {
    std::string name;                                             // full, as stored
    std::map<std::string, std::pair<std::string, std::string>> values;  // folded name -> shown name, value
};
using FlatRegistry = std::map<std::string, FlatKey>;  // by the folded full name

// Each key, even one with no values, gets its own entry, so a key that is only added or removed
// still shows.
void flatten(const registry::Key& key, const std::string& name, const std::string& folded, int codePage, FlatRegistry& flat) {
    FlatKey& f = flat[folded];
    f.name = platform::text::toUtf8(name, codePage);
    for (const registry::Value& v : key.values())
        f.values[v.folded] = {v.name.empty() ? "@" : platform::text::toUtf8(v.name, codePage), shownValue(v, codePage)};
    for (const auto& [childFolded, child] : key.children())
        flatten(*child, name + "\\" + child->name(), folded + "\\" + childFolded, codePage, flat);
}

FlatRegistry flatRegistry(const std::string& text, int codePage) {
    // The root keys themselves are not entries, only the keys under them. Their folded names begin
    // with the root's index, so children of two roots with the same name stay apart.
    const registry::Tree tree = registry::parseRegistry(text, codePage, platform::Pc::kRegistryFile);
    FlatRegistry flat;
    for (int root = 0; root < registry::kRootCount; ++root) {
        const registry::Key& key = tree.root(root);
        for (const auto& [folded, child] : key.children())
            flatten(*child, std::string(registry::rootInfo(root).name) + "\\" + child->name(),
                    std::to_string(root) + "\\" + folded, codePage, flat);
    }
    return flat;
}

}  // namespace

// Keys are taken in folded order. A key on one side only gets a key-level entry first, and then
// each of its values is listed as added or removed against the empty map none.
std::vector<RegistryChange> compareRegistries(const std::string& before, const std::string& after, int codePage) {
    const FlatRegistry a = flatRegistry(before, codePage), b = flatRegistry(after, codePage);
    std::vector<RegistryChange> changes;
    auto keyChanges = [&](const FlatKey* ka, const FlatKey* kb) {
        const FlatKey& any = ka ? *ka : *kb;
        if (!ka || !kb) changes.push_back({any.name, std::nullopt, ka ? "removed" : "added", std::nullopt, std::nullopt});
        std::map<std::string, std::pair<std::string, std::string>> none;
        const auto& va = ka ? ka->values : none;
        const auto& vb = kb ? kb->values : none;
        std::map<std::string, std::string> names;
        for (const auto& [folded, v] : va) names[folded] = v.first;
        // emplace leaves an existing name as it is, so when a value is on both sides before's
        // spelling is shown.
        for (const auto& [folded, v] : vb) names.emplace(folded, v.first);
        for (const auto& [folded, shown] : names) {
            auto x = va.find(folded), y = vb.find(folded);
            std::optional<std::string> was, is;
            if (x != va.end()) was = x->second.second;
            if (y != vb.end()) is = y->second.second;
            // A change of type changes the shown form too, so it counts as a change.
            if (was == is) continue;
            changes.push_back({any.name, shown, !was ? "added" : !is ? "removed" : "changed", was, is});
        }
    };
    std::set<std::string> keys;
    for (const auto& [folded, key] : a) keys.insert(folded);
    for (const auto& [folded, key] : b) keys.insert(folded);
    for (const std::string& folded : keys) {
        auto x = a.find(folded), y = b.find(folded);
        keyChanges(x == a.end() ? nullptr : &x->second, y == b.end() ? nullptr : &y->second);
    }
    return changes;
}

}  // namespace tvpc
