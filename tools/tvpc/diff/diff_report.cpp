/*
 * Renders a PcDifference, covering files, registry values and program groups, either as indented
 * text or as a JSON document. Both forms walk the same data in the same order. Each file has its
 * change, kind, sizes and digests, attribute change, section key changes and line changes;
 * registry changes and group changes follow. The text form prints a section heading only when it
 * has entries. The JSON form always holds all three arrays and uses null for absent values.
 */
#include "diff/diff_report.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace tvpc {

namespace {

std::string optionalText(const std::optional<std::string>& text) { return text ? *text : "(none)"; }

std::string sizeAndDigest(std::uint64_t size, const std::string& digest) {
    // Only the first 16 characters of the digest are shown. A shorter digest is shown whole, since
    // substr stops at the end.
    return std::to_string(size) + " bytes, SHA-256 " + digest.substr(0, 16);
}

// An absent value becomes JSON null rather than an empty string.
nlohmann::json optionalJson(const std::optional<std::string>& text) { return text ? nlohmann::json(*text) : nlohmann::json(); }

}  // namespace

std::string differenceText(const PcDifference& d) {
    // An empty difference is a single line, with no headings.
    if (d.empty()) return "no difference\n";
    std::ostringstream out;
    if (!d.files.empty()) out << "files\n";
    for (const FileChange& f : d.files) {
        out << "  " << f.change << ' ' << f.path << " (" << f.kind;
        // Folders carry no size or digest. An added file shows its after state, a removed one its
        // before state, and a changed binary shows before -> after. Other changed kinds show only
        // the kind, with their detail in the key or line changes below.
        if (f.kind != "folder") {
            if (f.change == "added") out << ", " << sizeAndDigest(f.sizeAfter, f.digestAfter);
            else if (f.change == "removed") out << ", " << sizeAndDigest(f.sizeBefore, f.digestBefore);
            else if (f.kind == "binary") out << ", " << sizeAndDigest(f.sizeBefore, f.digestBefore) << " -> " << sizeAndDigest(f.sizeAfter, f.digestAfter);
        }
        out << ")\n";
        // Attributes are printed only when a before value is recorded.
        if (!f.attributesBefore.empty()) out << "      attributes: " << f.attributesBefore << " -> " << f.attributesAfter << '\n';
        for (const KeyChange& k : f.keys) {
            // An empty key stands for a whole section, which is added when after holds a value and
            // removed otherwise.
            if (k.key.empty()) out << "      [" << k.section << "] " << (k.after ? "added" : "removed") << '\n';
            else out << "      [" << k.section << "] " << k.key << ": " << optionalText(k.before) << " -> " << optionalText(k.after) << '\n';
        }
        // Each line change prints its sign, its line number and its text, such as "+12 text".
        for (const LineChange& l : f.lines) out << "      " << l.sign << l.line << ' ' << l.text << '\n';
    }
    if (!d.registry.empty()) out << "registry\n";
    for (const RegistryChange& r : d.registry) {
        out << "  " << r.change << ' ' << r.key;
        // Without a value name, the change is to the key itself.
        if (r.value) out << " " << *r.value << ": " << optionalText(r.before) << " -> " << optionalText(r.after);
        out << '\n';
    }
    if (!d.groups.empty()) out << "groups\n";
    for (const GroupChange& g : d.groups) {
        out << "  " << g.change << ' ' << g.group;
        if (!g.item.empty()) out << " / " << g.item;
        out << '\n';
        for (const std::string& field : g.fields) out << "      " << field << '\n';
    }
    return out.str();
}

std::string differenceJson(const PcDifference& d) {
    // The arrays start empty, so an empty section serializes as [] rather than null.
    nlohmann::json files = nlohmann::json::array(), registry = nlohmann::json::array(), groups = nlohmann::json::array();
    for (const FileChange& f : d.files) {
        nlohmann::json file = {{"path", f.path}, {"change", f.change}, {"kind", f.kind}};
        if (f.kind != "folder") {
            // "before" is left out for an added file and "after" for a removed one.
            if (f.change != "added") file["before"] = {{"size", f.sizeBefore}, {"sha256", f.digestBefore}};
            if (f.change != "removed") file["after"] = {{"size", f.sizeAfter}, {"sha256", f.digestAfter}};
        }
        if (!f.attributesBefore.empty()) file["attributes"] = {{"before", f.attributesBefore}, {"after", f.attributesAfter}};
        if (!f.keys.empty()) {
            nlohmann::json keys = nlohmann::json::array();
            for (const KeyChange& k : f.keys)
                keys.push_back({{"section", k.section}, {"key", k.key.empty() ? nlohmann::json() : nlohmann::json(k.key)},
                                {"before", optionalJson(k.before)}, {"after", optionalJson(k.after)}});
            file["keys"] = keys;
        }
        if (!f.lines.empty()) {
            nlohmann::json lines = nlohmann::json::array();
            for (const LineChange& l : f.lines)
                lines.push_back({{"change", l.sign == '+' ? "added" : "removed"}, {"line", l.line}, {"text", l.text}});
            file["lines"] = lines;
        }
        files.push_back(file);
    }
    for (const RegistryChange& r : d.registry)
        registry.push_back({{"key", r.key}, {"value", optionalJson(r.value)}, {"change", r.change},
                            {"before", optionalJson(r.before)}, {"after", optionalJson(r.after)}});
    for (const GroupChange& g : d.groups)
        groups.push_back({{"group", g.group}, {"item", g.item.empty() ? nlohmann::json() : nlohmann::json(g.item)},
                          {"change", g.change}, {"fields", g.fields}});
    // Indented by two blanks and not escaped to ASCII; invalid UTF-8 is replaced rather than
    // thrown on.
    return nlohmann::json({{"files", files}, {"registry", registry}, {"groups", groups}})
               .dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace tvpc
