// A setup script on the host, read by the rules the setup program reads it by: names without
// regard to case, the first of duplicate sections and keys, numbers by their leading digits, a
// text cut to the buffer it is read into.
#pragma once

#include "profile/ini_document.h"

#include <filesystem>
#include <optional>
#include <string>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kit {

class SetupScript {
public:
    // The script FILE ("-" for standard input), whose files lie in FOLDER (FILE's own folder, the
    // current folder for a bare name, when none is given). Throws std::runtime_error naming FILE
    // when it cannot be read, or is a link.
    static SetupScript load(const std::filesystem::path& file, std::optional<std::filesystem::path> folder = {});

    // The script's name as findings print it ("<stdin>" for standard input).
    const std::string& name() const { return name_; }
    // The script file itself; empty when it was read from standard input.
    const std::filesystem::path& file() const { return file_; }
    // The folder the distribution files come from.
    const std::filesystem::path& folder() const { return folder_; }

    // The whole value of KEY, nullopt when the section or the key is missing.
    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    // The value as a buffer of CAPACITY bytes receives it: at most CAPACITY - 1 characters.
    std::string text(const std::string& section, const std::string& key, std::size_t capacity) const;
    int number(const std::string& section, const std::string& key, int fallback) const;
    bool hasSection(const std::string& section) const;
    std::vector<std::string> keys(const std::string& section) const;
    // The line (from 1) that setup reads KEY of SECTION from; without KEY, or when the key is
    // missing, the line of the section's header; 0 when the section is missing too.
    int lineOf(const std::string& section, const std::string& key = "") const;
    // The script's bytes as they were read.
    std::vector<std::uint8_t> bytes() const { return {document_.text().begin(), document_.text().end()}; }

private:
    SetupScript(std::string name, std::filesystem::path file, std::filesystem::path folder, std::string text);

    std::string name_;
    std::filesystem::path file_;
    std::filesystem::path folder_;
    platform::profile::IniDocument document_;
    // Folded "section" and "section\nkey" to the line of their first occurrence.
    std::unordered_map<std::string, int> lines_;
};

// Numbered names as setup forms them: "ITEM" and 3 give "ITEM3".
std::string numbered(const std::string& prefix, int number);

}  // namespace kit
