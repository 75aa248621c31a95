// The agent's two settings in RCV.INI: the receiver card's port, chosen from the port menu, and
// the Internet-directory program, chosen with the open-file dialog; and the About box.
#include "agent/agent_ids.h"
#include "agent/agent_state.h"
#include "agent/settings.h"

#include "win/commdlg.h"
#include "win/dialog.h"
#include "win/menu.h"
#include "win/profile.h"
#include "win/user.h"

#include <cstdio>
#include <cstring>

namespace {

const char kSettingsFile[] = "RCV.INI";  // in the Windows directory
const char kPortSection[] = "Remocon Drive Port";
const char kAddressKey[] = "Address";
constexpr int kDefaultAddress = 5;
constexpr int kAddressCount = 16;

}  // namespace

// Address n is port 0x200 + 0x10 (n - 1); its menu item is 200 to 290 in tens for the first ten
// addresses, then 300 to 305.
UINT portItemOfAddress(int address) {
    if (address < 1 || address > kAddressCount) return 0;
    return address <= 10 ? IDM_PORT_200 + 10 * (address - 1) : IDM_PORT_2A0 + (address - 11);
}

int addressOfPortItem(UINT item) {
    for (int address = 1; address <= kAddressCount; ++address)
        if (portItemOfAddress(address) == item) return address;
    return 0;
}

WORD portOfAddress(int address) { return static_cast<WORD>(0x200 + 0x10 * (address - 1)); }

void selectStoredPort(HWND window) {
    int address = static_cast<int>(GetPrivateProfileIntA(kPortSection, kAddressKey, kDefaultAddress, kSettingsFile));
    // Any other value leaves the agent without a port until one is chosen from the menu.
    UINT item = portItemOfAddress(address);
    if (item == 0) return;
    agent.checkedPortItem = item;
    CheckMenuItem(GetMenu(window), item, MF_BYCOMMAND | MF_CHECKED);
    agent.basePort = portOfAddress(address);
}

void choosePort(HWND window, UINT item) {
    int address = addressOfPortItem(item);
    agent.basePort = portOfAddress(address);
    HMENU menu = GetMenu(window);
    if (agent.checkedPortItem) CheckMenuItem(menu, agent.checkedPortItem, MF_BYCOMMAND | MF_UNCHECKED);
    agent.checkedPortItem = item;
    CheckMenuItem(menu, item, MF_BYCOMMAND | MF_CHECKED);
    char text[8];
    std::snprintf(text, sizeof text, "%d", address);
    WritePrivateProfileStringA(kPortSection, kAddressKey, text, kSettingsFile);
}

void chooseInternetDirectory(HWND window) {
    char file[256] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = window;
    ofn.lpstrFilter = "\xB8\xF0\xB5\xE7 \xC6\xC4\xC0\xCF (*.*)\0*.*\0";  // "모든 파일 (*.*)"
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (GetOpenFileNameA(&ofn)) WritePrivateProfileStringA("Internet Directory", "PATH", file, kSettingsFile);
}

BOOL readInternetDirectoryCommand() {
    // Read whole, as the chooser writes it: a command cut to the field could start another program.
    char command[512] = "";
    GetPrivateProfileStringA("Internet Directory", "PATH", "<none>", command, sizeof command, kSettingsFile);
    if (std::strlen(command) >= sizeof agent.internetDirectoryCommand) {
        agent.internetDirectoryCommand[0] = '\0';
        return FALSE;
    }
    std::strcpy(agent.internetDirectoryCommand, command);
    return TRUE;
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}
