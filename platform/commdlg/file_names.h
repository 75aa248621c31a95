// What the open-file dialog shows of a folder of the PC: its files that match a pattern, its
// folders, the PC's drives; and the patterns of its filter list.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::commdlg {

// True when NAME matches one of the patterns of PATTERNS ("*.txt;*.ini"): '*' any run of
// characters, '?' one character, letters without regard to case; "*.*" matches every name.
bool matchesPattern(std::string_view name, std::string_view patterns);

// The names of FOLDER's files that match PATTERNS, and of its folders, sorted without regard to
// case. FOLDER is a full Windows path; a missing folder has neither.
std::vector<std::string> filesIn(const std::string& folder, std::string_view patterns);
std::vector<std::string> foldersIn(const std::string& folder);

// The PC's drives as "a:", "c:".
std::vector<std::string> drives();

// The pairs of a filter string: description and pattern, each ending in a zero, an empty
// description after the last.
std::vector<std::pair<std::string, std::string>> filterPairs(const char* filter);

}  // namespace platform::commdlg
