// ShellExecuteA: the default verb starts a program in the given directory and, as WinExec, comes
// back once the program waits for input; a document is opened with the program that WIN.INI
// [Extensions] associates with its extension ("txt=notepad.exe ^.txt").
#include "process/programs.h"
#include "win/kernel.h"
#include "win/profile.h"
#include "win/shell.h"

#include <strings.h>

#include <string>

namespace {

HINSTANCE result(UINT code) { return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(code)); }

std::string quotedIfBlank(const std::string& path) { return path.find(' ') != std::string::npos ? "\"" + path + "\"" : path; }

bool isProgram(const std::string& extension) {
    return extension.empty() || ::strcasecmp(extension.c_str(), ".exe") == 0 || ::strcasecmp(extension.c_str(), ".com") == 0;
}

// The association's command line for DOCUMENT: the word that begins with "^" stands for the
// document; without one, the document follows the command.
std::string associatedCommand(const std::string& association, const std::string& document) {
    std::size_t caret = association.find('^');
    if (caret == std::string::npos) return association + " " + quotedIfBlank(document);
    std::size_t end = association.find(' ', caret);
    return association.substr(0, caret) + quotedIfBlank(document) + (end == std::string::npos ? "" : association.substr(end));
}

}  // namespace

HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show) {
    if (verb && *verb && ::strcasecmp(verb, "open") != 0) return result(SE_ERR_NOASSOC);
    if (!file || !*file) return result(SE_ERR_FNF);
    std::string name = file;
    std::size_t dot = name.find_last_of('.');
    std::size_t slash = name.find_last_of("\\:");
    std::string extension = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? name.substr(dot) : "";
    std::string commandLine = quotedIfBlank(name);
    if (!isProgram(extension)) {
        char association[256] = {};
        GetProfileStringA("Extensions", extension.c_str() + 1, "", association, sizeof association);
        if (!*association) return result(SE_ERR_NOASSOC);
        bool relative = name.find(':') == std::string::npos && name[0] != '\\';
        std::string document = relative && directory && *directory ? std::string(directory) + "\\" + name : name;
        if (GetFileAttributesA(document.c_str()) == INVALID_FILE_ATTRIBUTES) return result(SE_ERR_FNF);
        commandLine = associatedCommand(association, document);
    }
    if (parameters && *parameters) commandLine += std::string(" ") + parameters;
    platform::process::StartOptions options;
    if (directory && *directory) options.directory = directory;
    UINT code = platform::process::startProgram(commandLine, static_cast<UINT>(show), options).code;
    return result(code);
}
