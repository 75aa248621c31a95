#include "pc_processes.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The Windows form of IMAGE, a host path below ROOT ("c/WINDOWS/NOTEPAD.EXE" -> "C:\WINDOWS\NOTEPAD.EXE").
std::string windowsPathOf(const fs::path& inside) {
    std::string path;
    for (const fs::path& part : inside) {
        if (path.empty()) {
            path = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(part.native()[0])))) + ":";
            continue;
        }
        path += "\\" + part.native();
    }
    return path.size() == 2 ? path + "\\" : path;
}

}  // namespace

std::vector<std::string> processesOfPc(const fs::path& root) {
    std::error_code error;
    const fs::path pc = fs::weakly_canonical(root, error);
    std::vector<std::pair<long, std::string>> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().native();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code gone;
        const fs::path image = fs::read_symlink(entry.path() / "exe", gone);
        if (gone) continue;  // ended meanwhile, or not ours to look at
        const fs::path inside = image.lexically_relative(pc);
        if (inside.empty() || *inside.begin() == ".." || inside.begin()->native().size() != 1) continue;
        found.emplace_back(std::stol(name), windowsPathOf(inside) + " (pid " + name + ")");
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> processes;
    for (auto& [pid, text] : found) processes.push_back(std::move(text));
    return processes;
}
