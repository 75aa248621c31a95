/*
 * Test support for a throwaway PC. TestPc makes a private folder with mkdtemp, builds a PC in it
 * through createPc and attaches it; its destructor detaches and deletes the whole tree. host()
 * maps a Windows path onto the drive folders, and desktopServiceOf asks the kernel which process
 * owns the PC's desktop socket.
 */
#include "kernel/testing/test_pc.h"

#include "kernel/hooks.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace fs = std::filesystem;

namespace platform::testing {

pid_t desktopServiceOf(const fs::path& root) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, (root / "run/desktop.sock").c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ucred peer{};
    socklen_t size = sizeof peer;
    // SO_PEERCRED gives the credentials the kernel recorded for the listening peer. If socket()
    // failed, connect fails too and the result is -1.
    bool known = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    ::close(fd);
    return known ? peer.pid : -1;
}

void makePc(const fs::path& dir, const PcOptions& options) {
    createPc(dir, options);
    Pc::attach(dir);
}

TestPc::TestPc(const PcOptions& options) {
    std::string pattern = (fs::temp_directory_path() / "kit-pc-XXXXXX").string();
    // mkdtemp replaces the X's in place and creates a folder only the owner can use.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    makePc(root_, options);
}

TestPc::~TestPc() {
    // Detaching first releases the process's PC before its folder is deleted.
    Pc::detach();
    std::error_code ec;
    // Read-only files must not keep the folder from going.
    for (auto it = fs::recursive_directory_iterator(root_, ec); it != fs::recursive_directory_iterator(); ++it)
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
}

fs::path TestPc::host(const std::string& windowsPath) const {
    if (const auto& hook = hooks::beforeFileUse()) hook();
    // The first character is the drive letter, lowercased, and substr(3) skips "C:\";
    // "C:\WINDOWS\WIN.INI" gives root/c/WINDOWS/WIN.INI. Doubled or trailing backslashes add no
    // empty parts.
    fs::path p = root_ / std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(windowsPath.at(0)))));
    std::string rest = windowsPath.substr(3);
    std::string part;
    for (char c : rest) {
        if (c == '\\') {
            if (!part.empty()) p /= part;
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) p /= part;
    return p;
}

std::string readHostFile(const fs::path& file) {
    if (const auto& hook = hooks::beforeFileUse()) hook();
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeHostFile(const fs::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    // Checking the flush catches a failed open as well as a failed write.
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace platform::testing
