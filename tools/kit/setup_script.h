// A setup script on the host, read by the rules the setup program reads it by: names without
// regard to case, the first of duplicate sections and keys, numbers by their leading digits, a
// text cut to the buffer it is read into.
#pragma once

#include "profile/ini_document.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class SetupScript {
public:
    // Throws std::runtime_error naming FILE when it cannot be read.
    static SetupScript load(const std::filesystem::path& file);

    const std::filesystem::path& file() const { return file_; }
    // The folder the script lies in: the distribution files come from there.
    std::filesystem::path folder() const { return file_.parent_path(); }

    // The whole value of KEY, nullopt when the section or the key is missing.
    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    // The value as a buffer of CAPACITY bytes receives it: at most CAPACITY - 1 characters.
    std::string text(const std::string& section, const std::string& key, std::size_t capacity) const;
    int number(const std::string& section, const std::string& key, int fallback) const;
    bool hasSection(const std::string& section) const;
    std::vector<std::string> keys(const std::string& section) const;

private:
    SetupScript(std::filesystem::path file, std::string text);

    std::filesystem::path file_;
    platform::profile::IniDocument document_;
};

// Numbered names as setup forms them: "ITEM" and 3 give "ITEM3".
std::string numbered(const std::string& prefix, int number);

}  // namespace kit
