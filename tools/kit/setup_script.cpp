#include "setup_script.h"

#include "host_files.h"
#include "profile/profile_number.h"

namespace kit {

SetupScript::SetupScript(std::filesystem::path file, std::string text)
    : file_(std::move(file)), document_(std::move(text), platform::profile::NameFolding(949)) {}

SetupScript SetupScript::load(const std::filesystem::path& file) {
    std::vector<std::uint8_t> bytes = readHostFile(file);
    return SetupScript(file, std::string(bytes.begin(), bytes.end()));
}

std::optional<std::string> SetupScript::value(const std::string& section, const std::string& key) const {
    std::optional<std::string_view> found = document_.value(section, key);
    if (!found) return std::nullopt;
    return std::string(*found);
}

std::string SetupScript::text(const std::string& section, const std::string& key, std::size_t capacity) const {
    std::string whole = value(section, key).value_or("");
    return whole.substr(0, capacity - 1);
}

int SetupScript::number(const std::string& section, const std::string& key, int fallback) const {
    std::optional<std::string> found = value(section, key);
    if (!found) return fallback;
    return platform::profile::leadingNumber(*found).value_or(fallback);
}

bool SetupScript::hasSection(const std::string& section) const {
    std::string folded = document_.folding().fold(section);
    for (std::string_view name : document_.sectionNames())
        if (document_.folding().fold(name) == folded) return true;
    return false;
}

std::vector<std::string> SetupScript::keys(const std::string& section) const {
    std::vector<std::string> names;
    for (std::string_view name : document_.keyNames(section)) names.emplace_back(name);
    return names;
}

std::string numbered(const std::string& prefix, int number) { return prefix + std::to_string(number); }

}  // namespace kit
