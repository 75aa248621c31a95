// How two contents of one file differ: text files line by line, INI files by section and key,
// anything else by its size and digest alone.
#include "diff/difference_parts.h"

#include "kernel/text.h"
#include "profile/ini_document.h"

#include <dtl/dtl.hpp>

#include <algorithm>
#include <cctype>
#include <set>

namespace tvpc {

namespace {

// Longer texts are compared as binary files are: a line difference of them would not be read.
constexpr std::size_t kLongestText = 1 << 20;

bool isText(const std::string& content) {
    if (content.size() > kLongestText) return false;
    return std::none_of(content.begin(), content.end(), [](char ch) {
        const unsigned char c = static_cast<unsigned char>(ch);
        return c < 0x20 && c != '\r' && c != '\n' && c != '\t' && c != '\f' && c != 0x1a;
    });
}

bool hasIniName(const std::string& path) {
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return end == ".INI";
}

// The lines of TEXT, each with its line end.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

// A line as cat -A shows its end: CR as ^M, LF as $, and nothing after a last line without one.
std::string shownLine(const std::string& line, int codePage) {
    std::string body = line;
    std::string end;
    if (!body.empty() && body.back() == '\n') {
        body.pop_back();
        end = "$";
        if (!body.empty() && body.back() == '\r') {
            body.pop_back();
            end = "^M$";
        }
    }
    std::string shown;
    for (char c : platform::text::toUtf8(body, codePage)) {
        if (c == '\r') shown += "^M";
        else shown += c;
    }
    return shown + end;
}

void compareLines(const std::string& before, const std::string& after, int codePage, FileChange& change) {
    dtl::Diff<std::string> diff(linesOf(before), linesOf(after));
    diff.compose();
    for (const auto& [line, info] : diff.getSes().getSequence()) {
        if (info.type == dtl::SES_DELETE)
            change.lines.push_back({'-', static_cast<std::size_t>(info.beforeIdx), shownLine(line, codePage)});
        else if (info.type == dtl::SES_ADD)
            change.lines.push_back({'+', static_cast<std::size_t>(info.afterIdx), shownLine(line, codePage)});
    }
}

// Section by section and key by key, as the profile functions read them. False when the two are
// the same that way, so that what differs lies outside the entries.
bool compareKeys(const std::string& before, const std::string& after, int codePage, FileChange& change) {
    const platform::profile::NameFolding folding(codePage);
    const platform::profile::IniDocument a(before, folding), b(after, folding);
    auto utf8 = [&](std::string_view text) { return platform::text::toUtf8(text, codePage); };
    std::vector<std::string> sections;
    std::set<std::string> seen;
    for (const auto* document : {&a, &b})
        for (std::string_view s : document->sectionNames())
            if (seen.insert(folding.fold(s)).second) sections.emplace_back(s);
    for (const std::string& section : sections) {
        auto holds = [&](const platform::profile::IniDocument& document) {
            const std::vector<std::string_view> names = document.sectionNames();
            return std::any_of(names.begin(), names.end(), [&](std::string_view s) { return folding.fold(s) == folding.fold(section); });
        };
        const bool inA = holds(a), inB = holds(b);
        if (inA != inB) {
            std::optional<std::string> none, here = std::string("[" + utf8(section) + "]");
            change.keys.push_back({utf8(section), "", inA ? here : none, inB ? here : none});
        }
        std::vector<std::string> keys;
        std::set<std::string> keySeen;
        for (const auto* document : {&a, &b})
            for (std::string_view k : document->keyNames(section))
                if (keySeen.insert(folding.fold(k)).second) keys.emplace_back(k);
        for (const std::string& key : keys) {
            std::optional<std::string_view> va = a.value(section, key), vb = b.value(section, key);
            if (va == vb) continue;
            std::optional<std::string> ta, tb;
            if (va) ta = utf8(*va);
            if (vb) tb = utf8(*vb);
            change.keys.push_back({utf8(section), utf8(key), ta, tb});
        }
    }
    return !change.keys.empty();
}

}  // namespace

void compareContents(const std::string& path, const std::string& before, const std::string& after, int codePage,
                     FileChange& change) {
    if (!isText(before) || !isText(after)) {
        change.kind = "binary";
        return;
    }
    if (hasIniName(path)) {
        change.kind = "ini";
        if (compareKeys(before, after, codePage, change)) return;
    }
    change.kind = "text";
    compareLines(before, after, codePage, change);
}

}  // namespace tvpc
