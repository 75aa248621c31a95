#include "player_window.h"

#include "player_ids.h"

#include "win/dialog.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/process.h"
#include "win/user.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <strings.h>

const char kAgentClass[] = "GLENTA";
const char kVendorTitle[] = "ATI VIDEO PLAYER";
// The agent registers a window of this title by itself when it starts after the player.
const char kRegisteringTitle[] = "Remote Control";

PlayerState g_player;

namespace {

void showState(HWND window) {
    const PlayerState& p = g_player;
    SetDlgItemTextA(window, IDC_SOURCE, sourceLine(p.show).c_str());
    SetDlgItemTextA(window, IDC_SOUND, soundLine(p.show).c_str());
    for (int line = 0; line < PLAYER_INPUT_LINES; ++line) {
        std::string text;
        if (line < static_cast<int>(p.inputs.size())) {
            const PlayerInput& input = p.inputs[line];
            text = input.source + (input.meaning.empty() ? "" : ": " + input.meaning);
        }
        SetDlgItemTextA(window, IDC_INPUT_FIRST + line, text.c_str());
    }
}

// Lists INPUT, acts on it and shows the result; a close input ends the player.
void receive(HWND window, const PlayerInput& input) {
    PlayerState& p = g_player;
    p.inputs.push_back(input);
    if (p.inputs.size() > PLAYER_INPUT_LINES) p.inputs.pop_front();
    bool goesOn = applyInput(p.show, input);
    showState(window);
    if (!goesOn) DestroyWindow(window);
}

// The agent keeps one registered window, the latest, and never says which. So each registering
// player marks its window as the one registered and tells the windows of the PC (wParam: the
// new one) that the registration has passed to it: the others take their mark off, and only the
// window that still bears it clears the registration when it goes.
UINT registrationPassedMessage() {
    static const UINT message = RegisterWindowMessageA("Remote Control registration passed");
    return message;
}
constexpr LONG_PTR kRegisteredMark = 1;

void registerWith(HWND window) {
    HWND agent = FindWindowA(kAgentClass, nullptr);
    if (agent) PostMessageA(agent, kRegisterWithAgent, reinterpret_cast<WPARAM>(window), kAgentTag);
    // Marked even without an agent: one started later registers the window of this title.
    SetWindowLongPtrA(window, GWLP_USERDATA, kRegisteredMark);
    if (UINT passed = registrationPassedMessage())
        SendMessageTimeoutA(HWND_BROADCAST, passed, reinterpret_cast<WPARAM>(window), 0, SMTO_ABORTIFHUNG, 1000, nullptr);
    SetDlgItemTextA(window, IDC_AGENT,
                    agent ? "registered with the remote-control agent"
                          : "no remote-control agent yet: one started later finds this window by its title");
}

void windowGone() {
    if (--g_player.openWindows == 0) PostQuitMessage(0);
}

INT_PTR CALLBACK playerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= kFirstPlayerMessage && message <= kLastPlayerMessage) {
        receive(window, messageInput(message));
        return TRUE;
    }
    if (message == registrationPassedMessage() && message != 0) {
        if (reinterpret_cast<HWND>(wParam) != window) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        return TRUE;
    }
    switch (message) {
    case WM_INITDIALOG:
        SetFocus(window);
        return FALSE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        receive(window, keyInput(wParam));
        // Listed, and left to the window's own handling too: Alt+F4 still closes the player.
        return FALSE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        char where[48];
        std::snprintf(where, sizeof where, "%s click at %d,%d", message == WM_LBUTTONDOWN ? "left" : "right",
                      static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        receive(window, {"mouse", where, PlayerAction::none, 0});
        return TRUE;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return TRUE;
    case WM_DESTROY:
        // The agent would go on posting to a window that has gone; a window whose registration
        // has passed to a newer player leaves that one registered.
        if (g_player.kind == PlayerKind::registering && GetWindowLongPtrA(window, GWLP_USERDATA) == kRegisteredMark)
            if (HWND agent = FindWindowA(kAgentClass, nullptr)) PostMessageA(agent, kRegisterWithAgent, 0, kAgentTag);
        if (g_player.window == window) g_player.window = nullptr;
        windowGone();
        return TRUE;
    }
    return FALSE;
}

const char kCloseTestLabel[] = "close test ";

LRESULT CALLBACK closeTestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        char title[64] = "";
        GetWindowTextA(window, title, sizeof title);
        char text[128];
        std::snprintf(text, sizeof text, "%s%s", kCloseTestLabel, title);
        TextOutA(dc, 8, 8, text, static_cast<int>(std::strlen(text)));
        EndPaint(window, &ps);
        return 0;
    }
    case WM_DESTROY:
        windowGone();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

std::string baseName(const std::string& path) { return path.substr(path.find_last_of("\\:/") + 1); }

}  // namespace

const CloseTestWindow kCloseTestWindows[5] = {
    {"WINTVCLASS", "WinTV"},
    {"TPlayerForm", "PlayDeck"},
    // "캡션 디코더" in code page 949
    {"MERAK_WinCAP_WClass", "\xC4\xB8\xBC\xC7 \xB5\xF0\xC4\xDA\xB4\xF5"},
    {"Tscreen", "screen"},
    {"DisplayScreen", "ScreenWindow"},
};

HWND openPlayer(HINSTANCE instance, PlayerKind kind, const std::string& arguments, int show) {
    PlayerState& p = g_player;
    p.instance = instance;
    p.kind = kind;
    std::istringstream words(arguments);
    std::string first;
    words >> first;
    std::string rest;
    std::getline(words >> std::ws, rest);
    if (first.empty() || ::strcasecmp(first.c_str(), "TUNER") == 0) {
        p.show.tuner = true;
    } else {
        p.show.tuner = false;
        p.show.film = ::strcasecmp(first.c_str(), "MPEG") == 0 ? rest : arguments;
    }
    HWND window = CreateDialogA(instance, "PLAYER", nullptr, playerProc);
    if (!window) return nullptr;
    p.window = window;
    ++p.openWindows;
    SetWindowTextA(window, kind == PlayerKind::vendor ? kVendorTitle : kRegisteringTitle);
    if (kind == PlayerKind::registering) registerWith(window);
    showState(window);
    ShowWindow(window, show);
    return window;
}

bool openCloseTestWindows(HINSTANCE instance, const std::vector<int>& priorities, int show) {
    std::vector<int> chosen = priorities;
    if (chosen.empty()) chosen = {1, 2, 3, 4, 5};
    for (int priority : chosen)
        if (priority < 1 || priority > 5) return false;
    for (int priority : chosen) {
        const CloseTestWindow& w = kCloseTestWindows[priority - 1];
        WNDCLASSA wc = {};
        wc.lpfnWndProc = closeTestProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = w.className;
        WNDCLASSA known;
        if (!GetClassInfoA(instance, w.className, &known)) RegisterClassA(&wc);
        // Down the right of the screen, clear of the player's own window.
        HWND window = CreateWindowExA(0, w.className, w.title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 380,
                                      10 + 75 * (priority - 1), 240, 90, nullptr, nullptr, instance, nullptr);
        if (!window) continue;
        ++g_player.openWindows;
        ShowWindow(window, show);
    }
    return true;
}

int runPlayer(HINSTANCE instance, const std::string& commandLine, int show) {
    std::istringstream words(commandLine);
    std::string first;
    words >> first;
    bool opened = false;
    if (::strcasecmp(first.c_str(), "/close-test") == 0) {
        std::vector<int> priorities;
        for (std::string word; words >> word;) priorities.push_back(std::atoi(word.c_str()));
        opened = openCloseTestWindows(instance, priorities, show) && g_player.openWindows > 0;
    } else {
        char image[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, image, sizeof image);
        PlayerKind kind = ::strcasecmp(baseName(image).c_str(), "ATIPLAY.EXE") == 0 ? PlayerKind::vendor
                                                                                     : PlayerKind::registering;
        opened = openPlayer(instance, kind, commandLine, show) != nullptr;
    }
    if (!opened) return 0;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
