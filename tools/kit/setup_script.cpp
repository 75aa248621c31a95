/*
 * Reads a setup script from a host file or from standard input and answers lookups of its
 * sections, keys and values through an IniDocument built with NameFolding(949), which folds every
 * name before it is compared. The constructor also walks the text once on its own and maps each
 * folded section, and each folded section and key, to the line where it first appears. Value
 * lookups go to the document, while lineOf goes to that map, so findings can name a line. Nothing
 * in this file's code changes after construction.
 */
#include "setup_script.h"

#include "host_files.h"
#include "profile/profile_number.h"

#include <sys/stat.h>

#include <stdexcept>
#include <string_view>

namespace kit {
namespace {

namespace fs = std::filesystem;

// Spaces, tabs and carriage returns count as blank, so the '\r' of a CRLF line end is trimmed away
// with them.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

SetupScript::SetupScript(std::string name, fs::path file, fs::path folder, std::string text)
    : name_(std::move(name)),
      file_(std::move(file)),
      folder_(std::move(folder)),
      document_(std::move(text), platform::profile::NameFolding(949)) {
    // The lines as the document reads them: a header starts a section, "key=value" is an entry.
    const platform::profile::NameFolding& folding = document_.folding();
    std::string_view all(document_.text());
    std::string section;
    int number = 0;
    for (std::size_t begin = 0; begin < all.size();) {
        std::size_t newline = all.find('\n', begin);
        std::size_t end = newline == std::string_view::npos ? all.size() : newline;
        std::string_view line = trimmed(all.substr(begin, end - begin));
        begin = end + 1;
        ++number;
        // Blank lines and lines starting with ';' are skipped, but they were already counted, so
        // line numbers stay those of the file.
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            // The name runs from after '[' up to ']', or to the line's end when no ']' follows:
            // "[GROUP0]" has ']' at 7, so substr(1, 6) gives "GROUP0".
            std::string_view name = line.substr(1, line.find(']') == std::string_view::npos ? line.size() - 1
                                                                                             : line.find(']') - 1);
            section = folding.fold(trimmed(name));
            // try_emplace keeps the first line of a repeated section, as setup reads the first of
            // duplicates.
            lines_.try_emplace(section, number);
        } else if (std::size_t equals = line.find('='); equals != std::string_view::npos && !section.empty()) {
            // An entry before any header, or under "[]", which gives an empty section, is not
            // recorded.
            std::string_view key = trimmed(line.substr(0, equals));
            // The '\n' between section and key cannot occur in either name, because the text was
            // split at newlines.
            if (!key.empty()) lines_.try_emplace(section + "\n" + folding.fold(key), number);
        }
    }
}

SetupScript SetupScript::load(const fs::path& file, std::optional<fs::path> folder) {
    if (file == "-") {
        // Standard input has no file of its own: the file stays empty and the folder defaults to
        // the current one.
        std::vector<std::uint8_t> bytes = readInput("-");
        return SetupScript("<stdin>", {}, folder.value_or("."), std::string(bytes.begin(), bytes.end()));
    }
    // lstat looks at the link itself rather than its target; when lstat fails, the code skips this
    // check and leaves the reading to readHostFile.
    struct stat status {};
    if (lstat(file.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
        throw std::runtime_error("'" + file.string() + "' is a link: a kit's files are taken only as they are in its folder");
    std::vector<std::uint8_t> bytes = readHostFile(file);
    // A bare name such as "_SETUP.INI" has an empty parent, so its folder is ".".
    fs::path own = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    return SetupScript(file.string(), file, folder.value_or(own), std::string(bytes.begin(), bytes.end()));
}

std::optional<std::string> SetupScript::value(const std::string& section, const std::string& key) const {
    std::optional<std::string_view> found = document_.value(section, key);
    if (!found) return std::nullopt;
    return std::string(*found);
}

std::string SetupScript::text(const std::string& section, const std::string& key, std::size_t capacity) const {
    std::string whole = value(section, key).value_or("");
    // Keeps CAPACITY - 1 bytes, room for a terminator: with a capacity of 128, at most 127
    // characters come back.
    return whole.substr(0, capacity - 1);
}

int SetupScript::number(const std::string& section, const std::string& key, int fallback) const {
    std::optional<std::string> found = value(section, key);
    if (!found) return fallback;
    // Both a missing key and a value that leadingNumber cannot read give FALLBACK.
    return platform::profile::leadingNumber(*found).value_or(fallback);
}

bool SetupScript::hasSection(const std::string& section) const {
    std::string folded = document_.folding().fold(section);
    // Each stored name is folded again before comparing, so a match does not depend on how the
    // header spells it.
    for (std::string_view name : document_.sectionNames())
        if (document_.folding().fold(name) == folded) return true;
    return false;
}

std::vector<std::string> SetupScript::keys(const std::string& section) const {
    std::vector<std::string> names;
    for (std::string_view name : document_.keyNames(section)) names.emplace_back(name);
    return names;
}

int SetupScript::lineOf(const std::string& section, const std::string& key) const {
    const platform::profile::NameFolding& folding = document_.folding();
    std::string folded = folding.fold(section);
    if (!key.empty())
        if (auto found = lines_.find(folded + "\n" + folding.fold(key)); found != lines_.end()) return found->second;
    auto found = lines_.find(folded);
    return found == lines_.end() ? 0 : found->second;
}

// The number is appended in decimal with no padding: "DELETE" and 12 give "DELETE12".
std::string numbered(const std::string& prefix, int number) { return prefix + std::to_string(number); }

}  // namespace kit
