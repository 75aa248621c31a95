#include "actions/profile_text.h"

#include "win/profile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

std::string readWholeProfileString(LPCSTR file, LPCSTR section, LPCSTR key)
{
    std::vector<char> buffer(256);
    for (;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        DWORD length = file ? GetPrivateProfileStringA(section, key, "", buffer.data(), size, file)
                            : GetProfileStringA(section, key, "", buffer.data(), size);
        // A value that filled the buffer may have been cut: read it again with more room.
        if (length + 1 < size)
            return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

BOOL readActionEntry(LPCSTR file, LPCSTR section, LPCSTR key, LPSTR entry, size_t capacity)
{
    std::string value = readWholeProfileString(file, section, key);
    if (value.size() >= capacity) {
        entry[0] = '\0';
        return FALSE;
    }
    std::memcpy(entry, value.c_str(), value.size() + 1);
    return TRUE;
}

namespace {

// The names of FILE's sections (SECTION nullptr) or of SECTION's keys, as a double-null list.
std::vector<char> readNameList(LPCSTR file, LPCSTR section)
{
    std::vector<char> buffer(4096);
    for (;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        DWORD length = GetPrivateProfileStringA(section, nullptr, "", buffer.data(), size, file);
        // A list that filled the buffer may have been cut: read it again with more room.
        if (length + 2 < size)
            return buffer;
        buffer.resize(buffer.size() * 2);
    }
}

// The number N of NAME when it is PREFIX followed by N as "%d" writes it; -1 otherwise.
int entryNumber(std::string_view name, std::string_view prefix)
{
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 9)
        return -1;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return -1;
    }
    std::string_view digits = name.substr(prefix.size());
    if (digits.size() > 1 && digits[0] == '0')
        return -1;
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

int boundedCount(int count, LPCSTR file, LPCSTR section, LPCSTR prefix)
{
    if (count <= 0)
        return count;
    std::vector<char> list = readNameList(file, section);
    int end = 0;
    for (const char* name = list.data(); *name; name += std::strlen(name) + 1)
        end = std::max(end, entryNumber(name, prefix) + 1);
    return std::min(count, end);
}
