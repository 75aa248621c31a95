#include "script_check.h"

#include "disk_files.h"

#include "actions/profile_actions.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

namespace kit {
namespace {

// Buffer sizes (terminating zero included) that setup reads each value into.
constexpr std::size_t kTitleCapacity = 128;
constexpr std::size_t kPathCapacity = 256;
constexpr std::size_t kGroupEntryCapacity = 128;
constexpr std::size_t kDeleteCapacity = 256;
constexpr std::size_t kRegisterCapacity = 256;
constexpr std::size_t kRegistryCapacity = 8192;
constexpr std::size_t kProfileCapacity = 256;
// The copy step tests an install path of at most this many characters.
constexpr std::size_t kInstallPathLimit = 127;
// A line of the command script that makes the program group.
constexpr std::size_t kScriptLineLimit = 255;

bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string inQuotes(const std::string& text) { return "'" + text + "'"; }

std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The first control byte in TEXT, npos when there is none.
std::size_t controlAt(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7F) return i;
    return std::string::npos;
}

class Checker {
public:
    explicit Checker(const SetupScript& script) : script_(script) {}

    std::vector<Finding> run() {
        checkNumber("SETUP", "UNSETUP");
        checkNumber("SETUP", "BOOT");
        checkLength("SETUP", "VERSION", kTitleCapacity);
        checkLength("SETUP", "TITLE", kTitleCapacity);
        checkDestination();
        int groups = count("GROUP", "GROUP", true, Walk::toLastPresent);
        long long items = 0;
        for (int g = 0; g < groups; ++g) items += checkGroup(numbered("GROUP", g), true);
        // Setup begins the group after the last one once the last file is copied: its programs
        // are started and recorded like any group's, its items never copied.
        if (groups >= 0 && script_.hasSection(numbered("GROUP", groups))) checkGroup(numbered("GROUP", groups), false);
        entries("DELETE", "DELETE", kDeleteCapacity, Walk::toLastPresent, [this](auto&... a) { checkDelete(a...); });
        int registered = entries("REGISTER", "REGISTER", kRegisterCapacity, Walk::toLastPresent,
                                 [this](auto&... a) { checkRegister(a...); });
        int changes = entries("REGISTRY", "REGISTRY", kRegistryCapacity, Walk::sixteenBitCount,
                              [this](auto&... a) { checkRegistry(a...); });
        changes += entries("PROFILE", "PROFILE", kProfileCapacity, Walk::sixteenBitCount,
                           [this](auto&... a) { checkProfile(a...); });
        checkRemovable(items, changes, registered);
        return std::move(findings_);
    }

private:
    void report(const std::string& section, const std::string& key, const std::string& reason) {
        findings_.push_back({section, key, reason, script_.lineOf(section, key), false});
    }
    // A finding that changes nothing a user of the disk sees.
    void warn(const std::string& section, const std::string& key, const std::string& reason) {
        findings_.push_back({section, key, reason, script_.lineOf(section, key), true});
    }

    // A number that setup reads otherwise than it is written: "abc" as 0, "3x" as 3.
    bool checkNumber(const std::string& section, const std::string& key) {
        std::optional<std::string> given = script_.value(section, key);
        if (!given) return true;
        std::string digits = given->starts_with('-') || given->starts_with('+') ? given->substr(1) : *given;
        bool whole = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); });
        if (whole) return true;
        report(section, key, inQuotes(*given) + " is not a number: setup reads it as " +
                                 std::to_string(script_.number(section, key, 0)));
        return false;
    }

    // The install path and group name that the destination dialog offers, as the copy step tests
    // them: a path it cannot make, or that would leave the "Remove" item out of Program Manager,
    // sends the user back to the dialog with no way forward but typing another.
    void checkDestination() {
        std::optional<std::string> path = checkLength("GROUP", "PATH", kPathCapacity);
        std::optional<std::string> name = checkLength("GROUP", "NAME", kTitleCapacity);
        if (!path) report("GROUP", "PATH", "missing: setup offers the install path 'C:\\TAVEL'");
        if (!name) report("GROUP", "NAME", "missing: setup offers the group name 'Tavel Application'");
        if (path) {
            const std::string& p = *path;
            std::string refused = ": the copy step refuses it and asks for another path";
            bool full = p.size() >= 3 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' && p[2] == '\\';
            if (!full)
                report("GROUP", "PATH", inQuotes(p) + " is no full path (drive letter, ':', '\\')" + refused);
            else if (p.size() > 3 && p.back() == '\\')
                report("GROUP", "PATH", inQuotes(p) + " ends in '\\'" + refused);
            else if (p.find("\\\\") != std::string::npos)
                report("GROUP", "PATH", inQuotes(p) + " holds an empty level ('\\\\')" + refused);
            else if (p.size() > kInstallPathLimit)
                report("GROUP", "PATH", std::to_string(p.size()) + " characters, longer than the " +
                                            std::to_string(kInstallPathLimit) + " that setup tests" + refused);
            else if (std::size_t bad = p.find_first_of("\"*?<>|/:", 2); bad != std::string::npos && controlAt(p) == std::string::npos)
                report("GROUP", "PATH", inQuotes(p) + " holds " + inQuotes(p.substr(bad, 1)) +
                                            ", which no file name can" + refused);
            else if (name && !removalItemFits(p, *name))
                report("GROUP", "PATH", "with the group name, too long for the 'Remove' item's line of " +
                                            std::to_string(kScriptLineLimit) + " characters" + refused);
        }
        if (name && name->find('"') != std::string::npos)
            report("GROUP", "NAME", inQuotes(*name) + " holds '\"', which ends a name in Program Manager's commands: "
                                    "setup refuses it");
    }

    // The removal item's line as setup writes it, with the PC's Windows directory.
    static bool removalItemFits(const std::string& path, const std::string& name) {
        std::string windows = "C:\\WINDOWS";
        std::string line = "EXECUTE:[AddItem(\"" + windows + "\\_UNSETUP.EXE\" " + path + "\\_UNSETUP.INI,Remove " +
                           name + ",\"" + windows + "\\_UNSETUP.EXE\")]";
        return line.size() <= kScriptLineLimit;
    }

    // Setup copies ITEMS files and makes CHANGES registry and profile changes; the "Remove" item
    // comes with the group that REGISTERED items make.
    void checkRemovable(long long items, int changes, int registered) {
        if (items <= 0 && changes <= 0) {
            report("GROUP", "COUNT", "nothing to install: setup would write only an uninstall record");
            return;
        }
        if (registered <= 0 && script_.number("SETUP", "UNSETUP", 1) != 0)
            report("REGISTER", "COUNT", "no items: setup makes no program group, so no 'Remove' item removes the "
                                        "installation again");
    }

    // The value as setup reads it, with a finding when it is longer than its buffer.
    std::optional<std::string> checkLength(const std::string& section, const std::string& key, std::size_t capacity) {
        std::optional<std::string> whole = script_.value(section, key);
        if (whole && whole->size() >= capacity)
            report(section, key, std::to_string(whole->size()) + " characters, longer than the " +
                                     std::to_string(capacity - 1) + " that setup reads: the rest is cut off");
        if (whole) whole->resize(std::min(whole->size(), capacity - 1));
        if (whole)
            if (std::size_t at = controlAt(*whole); at != std::string::npos) {
                char code[8];
                std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>((*whole)[at]));
                report(section, key, std::string("control byte ") + code + " at character " + std::to_string(at + 1) +
                                         ": the names, paths and texts of a setup script hold none" +
                                         ((*whole)[at] == '\0' ? ", and setup reads the value only up to it" : ""));
            }
        return whole;
    }

    // How far setup walks the numbered entries of a section: up to COUNT taken as 16 bits, up to
    // COUNT but no further than the last entry present, or up to COUNT (the caller then stops where
    // setup stops, at the first entry missing).
    enum class Walk { sixteenBitCount, toLastPresent, wholeCount };

    // The number of numbered entries PREFIX0... of SECTION (or, for GROUP, of sections GROUP0...)
    // that setup walks, with findings for a missing COUNT, entries beyond it and entries missing
    // below it. An absurd COUNT is walked no further than setup walks it.
    int count(const std::string& section, const std::string& prefix, bool sections, Walk walk) {
        std::optional<std::string> given = script_.value(section, "COUNT");
        if (!checkNumber(section, "COUNT")) return 0;
        int n = script_.number(section, "COUNT", 0);
        std::vector<int> present;
        if (sections) {
            for (int i = 0; script_.hasSection(numbered(prefix, i)); ++i) present.push_back(i);
        } else {
            for (const std::string& key : script_.keys(section))
                if (std::optional<int> i = numberOf(key, prefix)) present.push_back(*i);
        }
        if (!given && !present.empty()) {
            report(section, "COUNT", "missing: the entries " + prefix + "0 ... are never read");
            return 0;
        }
        for (int i : present)
            if (i >= n && !(sections && i == n && onlyPrograms(numbered(prefix, i))))
                report(sections ? numbered(prefix, i) : section, sections ? "" : numbered(prefix, i),
                       "beyond COUNT=" + std::to_string(n) + ": never read");
        if (walk == Walk::sixteenBitCount) return static_cast<std::uint16_t>(n);
        if (walk == Walk::wholeCount) return n;
        int end = 0;
        for (int i : present) end = std::max(end, i + 1);
        if (n > end)
            warn(section, "COUNT", "COUNT=" + std::to_string(n) + " goes beyond " +
                                       (end == 0 ? "the entries, of which there are none"
                                                 : "the last entry, " + numbered(prefix, end - 1)) +
                                       ": setup reads no further");
        return n <= 0 ? n : std::min(n, end);
    }

    // True when group SECTION holds no file: setup begins it after the last file all the same.
    bool onlyPrograms(const std::string& section) const {
        for (const std::string& key : script_.keys(section))
            if (!same(key, "EXEC") && !same(key, "UNEXEC") && !(same(key, "COUNT") && script_.number(section, key, 0) == 0))
                return false;
        return true;
    }

    // I when KEY is PREFIX followed by I as setup writes it ("%d": no sign, no leading zeros).
    static std::optional<int> numberOf(const std::string& key, const std::string& prefix) {
        if (key.size() <= prefix.size() || !same(key.substr(0, prefix.size()), prefix)) return std::nullopt;
        std::string digits = key.substr(prefix.size());
        if (digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
        for (char c : digits)
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        return std::stoi(digits);
    }

    // Checks the entries that setup walks; returns how many are present among them.
    template <class Check>
    int entries(const std::string& section, const std::string& prefix, std::size_t capacity, Walk walk, Check check) {
        int n = count(section, prefix, false, walk);
        int found = 0;
        for (int i = 0; i < n; ++i) {
            std::string key = numbered(prefix, i);
            std::optional<std::string> value = checkLength(section, key, capacity);
            if (!value) {
                // A run of missing entries is one finding: a count far beyond the entries is walked
                // by setup, but says nothing more for each of them.
                int last = i;
                while (last + 1 < n && !script_.value(section, numbered(prefix, last + 1))) ++last;
                std::string keys = last == i ? key : key + " ... " + numbered(prefix, last);
                warn(section, key, (last == i ? "missing" : keys + " missing") + std::string(" below COUNT=") +
                                       std::to_string(n) + ": read as empty, nothing done");
                i = last;
                continue;
            }
            ++found;
            checkEmptyFields(section, key, *value);
            std::vector<std::string> fields = splitFields(*value);
            check(section, key, fields);
        }
        return found;
    }

    // Commas in a row or at the start make no empty field: the fields after them move forward.
    void checkEmptyFields(const std::string& section, const std::string& key, const std::string& value) {
        if (value.starts_with(",") || value.find(",,") != std::string::npos)
            report(section, key, "empty field between commas: it is skipped and the fields after it move forward");
    }

    void checkExtraFields(const std::string& section, const std::string& key, const std::vector<std::string>& fields,
                          std::size_t used) {
        if (fields.size() > used)
            report(section, key, "field " + std::to_string(used + 1) + " " + inQuotes(fields[used]) +
                                     " is ignored: a comma splits a field and no field can hold one");
    }

    // "@" and one of LETTERS as a field of its own.
    bool checkPrefixField(const std::string& section, const std::string& key, const std::vector<std::string>& fields,
                          const std::string& letters, const std::string& effect) {
        if (fields.empty() || fields[0].size() < 2 || fields[0][0] != '@' ||
            letters.find(fields[0][1]) == std::string::npos) {
            std::string shown = fields.empty() ? "nothing" : inQuotes(fields[0]);
            std::string allowed;
            for (char c : letters) allowed += std::string(allowed.empty() ? "" : ", ") + "@" + c;
            report(section, key, "location " + shown + " is none of " + allowed + ": " + effect);
            return false;
        }
        return true;
    }

    // Checks group SECTION; with COPIED, its files as well, returning their number.
    int checkGroup(const std::string& section, bool copied) {
        checkLength(section, "UNEXEC", kGroupEntryCapacity);
        if (std::optional<std::string> exec = checkLength(section, "EXEC", kGroupEntryCapacity)) {
            std::vector<std::string> fields = splitFields(*exec);
            checkEmptyFields(section, "EXEC", *exec);
            if (checkPrefixField(section, "EXEC", fields, "XCWS", "nothing is started"))
                checkExtraFields(section, "EXEC", fields, 2);
        }
        if (!copied) return 0;
        int items = count(section, "ITEM", false, Walk::wholeCount);
        for (int j = 0; j < items; ++j) {
            std::string key = numbered("ITEM", j);
            std::optional<std::string> value = checkLength(section, key, kGroupEntryCapacity);
            if (!value) {
                // Setup ends at this failed copy: no later item is reached.
                report(section, key, "missing below COUNT=" + std::to_string(items) + ": the copy fails");
                break;
            }
            checkEmptyFields(section, key, *value);
            std::vector<std::string> fields = splitFields(*value);
            if (!checkPrefixField(section, key, fields, "CWS", "the copy fails")) continue;
            if (fields.size() < 3) {
                report(section, key, "no source and destination: the copy fails");
                continue;
            }
            checkExtraFields(section, key, fields, 3);
            SourceLookup source = findSource(script_.folder(), fields[1], fields[2]);
            if (!source.file) report(section, key, "not on the disk: " + source.fault);
        }
        return std::max(items, 0);
    }

    void checkDelete(const std::string& section, const std::string& key, const std::vector<std::string>& fields) {
        if (checkPrefixField(section, key, fields, "CWS", "nothing is deleted")) checkExtraFields(section, key, fields, 2);
    }

    void checkRegister(const std::string& section, const std::string& key, const std::vector<std::string>& fields) {
        if (fields.size() < 2) {
            report(section, key, "no file after the item name: the item is not added");
            return;
        }
        const std::string& second = fields[1];
        if (second[0] != '@') return;
        if ((second[1] == 'C' || second[1] == 'W') && second.size() == 2) {
            if (fields.size() < 3) report(section, key, "no file after the location: the item is not added");
        } else if (second[1] == 'C' || second[1] == 'W') {
            report(section, key, inQuotes(second) + " runs the location into other characters: the item is not added");
        } else {
            report(section, key, inQuotes(second.substr(0, 2)) +
                                     " is no location here (only @C and @W): the field is taken as the file name");
        }
    }

    void checkRegistry(const std::string& section, const std::string& key, const std::vector<std::string>& fields) {
        static const char* const roots[] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT",
                                            "HKEY_USERS",         "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};
        bool known = false;
        for (const char* root : roots) known = known || (!fields.empty() && same(fields[0], root));
        if (!known) {
            report(section, key, "unknown registry root " + (fields.empty() ? std::string("(none)") : inQuotes(fields[0])) +
                                     ": the entry is skipped");
            return;
        }
        std::size_t levels = 0;
        if (fields.size() >= 2)
            for (const std::string& level : splitAt(fields[1], '\\')) levels += level.empty() ? 0 : 1;
        if (levels <= 1) {
            std::string named = fields[0] + (levels == 0 ? "" : "\\" + fields[1]);
            report(section, key, inQuotes(named) + " is a root or a key directly below one, which its removal would "
                                                   "delete with everything below it: setup refuses the entry");
            return;
        }
        if (fields.size() % 2 == 1)
            report(section, key, "value name " + inQuotes(fields.back()) +
                                     " has no text: it is ignored (a comma in a value splits it)");
    }

    void checkProfile(const std::string& section, const std::string& key, const std::vector<std::string>& fields) {
        auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
        checkExtraFields(section, key, fields, 4);
        int kind = profileEntryKind(field(0).c_str(), field(2).c_str());
        // The fields that carry a location, and whether D (the install drive) is one.
        std::vector<std::size_t> located;
        bool drive = false;
        switch (kind) {
        case PROFILE_WIN_INI_LIST:
        case PROFILE_SYSTEM_INI_DRIVER: located = {3}; break;
        case PROFILE_CONFIG_SYS_LINE:
        case PROFILE_AUTOEXEC_LINE: located = {1}, drive = true; break;
        default: located = {0, 3}; break;
        }
        for (std::size_t i : located) {
            std::string f = field(i);
            if (f.size() < 2 || f[0] != '@') continue;
            char letter = f[1];
            bool allowed = letter == 'C' || letter == 'W' || letter == 'S' || (drive && letter == 'D');
            if (allowed) continue;
            std::string why = std::islower(static_cast<unsigned char>(letter))
                                  ? "lower-case location letter in " + inQuotes(f)
                                  : inQuotes(f.substr(0, 2)) + " is no location for this entry";
            report(section, key, why + ": the profile changes end here, this entry and the later ones are not made");
            return;
        }
        if (kind == PROFILE_INI_VALUE && (field(1).empty() || field(2).empty()))
            report(section, key, "no section or no key: nothing is written");
    }

    const SetupScript& script_;
    std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> checkScript(const SetupScript& script) { return Checker(script).run(); }

}  // namespace kit

namespace kit {

std::string printed(const SetupScript& script, const Finding& f) {
    return script.name() + (f.line > 0 ? ":" + std::to_string(f.line) : std::string()) + ": " +
           (f.warning ? "warning: " : "") + "[" + f.section + "]" + (f.key.empty() ? "" : " ") + f.key + ": " + f.reason;
}

}  // namespace kit
