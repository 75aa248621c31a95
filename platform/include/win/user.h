// Windows, window classes, messages and timers of the platform (the USER part, ANSI functions).
// Windows of every program of one PC share one desktop: handles are unique across the PC, and
// posted and sent messages reach windows of other programs. Parameters that cross programs are
// plain numbers (atoms, global memory handles, window handles), as on the platform.
#pragma once

#include "win/input.h"
#include "win/styles.h"
#include "win/types.h"

// Errors of the window layer (GetLastError).
#define ERROR_TIMEOUT 1460L
#define ERROR_INVALID_INDEX_VALUE 1413L
#define ERROR_INVALID_THREAD_ID 1444L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_NO_MORE_USER_HANDLES 1158L
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_WINDOW_OF_OTHER_THREAD 1408L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
// GetLastError reports these after a window call fails, for example ERROR_CLASS_HAS_WINDOWS from
// UnregisterClassA while windows of that class still exist.
#define ERROR_CLASS_HAS_WINDOWS 1412L

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void(CALLBACK*)(HWND, UINT, UINT_PTR, DWORD);

// An atom travels in a pointer-typed parameter with every bit above the low 16 zero, which is how
// a class-name parameter tells an atom from a string: atom 0xC123 becomes the pointer value
// 0xC123.
#define MAKEINTATOM(i) (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
// Without CS_DBLCLKS, a window gets two separate clicks instead of a double-click message.
#define CS_DBLCLKS 0x0008
// CS_OWNDC gives each window its own device context, which keeps its selected objects between
// paints; CS_CLASSDC shares one context among all windows of the class, and CS_PARENTDC draws with
// the parent's.
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    // These are extra bytes kept for the class and for each window; GetWindowLongA with a
    // non-negative index reads them, while the negative GWL_ indexes reach built-in fields.
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    // A system colour can stand in for a brush as its COLOR_ index plus one: COLOR_WINDOW + 1
    // gives 6, and the +1 keeps COLOR_SCROLLBAR (0) from reading as no brush.
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
using LPWNDCLASSA = WNDCLASSA*;

// RegisterClassA returns the class atom, or 0 with ERROR_CLASS_ALREADY_EXISTS when the name is
// taken; the atom can then name the class through MAKEINTATOM.
ATOM WINAPI RegisterClassA(const WNDCLASSA* wndClass);
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA wndClass);
int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size);

// This is the most negative int; for the position and size of an overlapped window it leaves the
// choice to the system.
#define CW_USEDEFAULT (static_cast<int>(0x80000000))

// Posting or sending to HWND_BROADCAST reaches every top-level window, which on the shared desktop
// includes the windows of other programs.
#define HWND_BROADCAST (reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0xffff)))
#define HWND_DESKTOP (static_cast<HWND>(nullptr))
// HWND_TOP and HWND_DESKTOP are both null; HWND_TOP has its meaning only as SetWindowPos's
// insertAfter.
#define HWND_TOP (static_cast<HWND>(nullptr))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<LONG_PTR>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<LONG_PTR>(-2)))

// WM_NCCREATE and WM_CREATE carry a pointer to this struct in lParam, and lpCreateParams is
// CreateWindowExA's last argument. The fields run cy, cx, y, x, the reverse of the call's order.
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCTA = CREATESTRUCTA*;

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// CreateWindowA is CreateWindowExA with no extended style.
#define CreateWindowA(className, windowName, style, x, y, width, height, parent, menu, instance, param) \
    CreateWindowExA(0L, className, windowName, style, x, y, width, height, parent, menu, instance, param)
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI IsIconic(HWND window);
BOOL WINAPI IsChild(HWND parent, HWND window);
HWND WINAPI GetParent(HWND window);
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
BOOL WINAPI IsWindowEnabled(HWND window);
HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName);
DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD processId);

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size);
int WINAPI GetWindowTextLengthA(HWND window);

// Window data.
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
// GWL_USERDATA is a per-window slot for the program's own value, often a pointer to the object
// behind the window.
#define GWL_USERDATA (-21)
#define GWLP_WNDPROC GWL_WNDPROC
#define GWLP_HINSTANCE GWL_HINSTANCE
#define GWLP_ID GWL_ID
#define GWLP_USERDATA GWL_USERDATA
LONG WINAPI GetWindowLongA(HWND window, int index);
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);
// The Ptr forms carry a LONG_PTR, which is what a pointer stored through GWLP_USERDATA or
// GWLP_WNDPROC needs.
LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);
LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value);

// Showing, placing and ordering.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// The flags combine: SWP_NOSIZE | SWP_NOMOVE is 0x0003, so SetWindowPos with HWND_TOPMOST changes
// only the Z order and ignores x, y, width and height.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOOWNERZORDER 0x0200

BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI UpdateWindow(HWND window);
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL WINAPI ValidateRect(HWND window, const RECT* rect);
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// The client rectangle's left and top are 0, so its right and bottom are the width and height.
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
BOOL WINAPI ScreenToClient(HWND window, LPPOINT point);
BOOL WINAPI BringWindowToTop(HWND window);

// Focus and activation.
HWND WINAPI SetFocus(HWND window);
HWND WINAPI GetFocus();
HWND WINAPI SetActiveWindow(HWND window);
HWND WINAPI GetActiveWindow();
BOOL WINAPI SetForegroundWindow(HWND window);
HWND WINAPI GetForegroundWindow();

// Screen.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXFRAME 32
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CYFRAME 33
#define SM_CXSMICON 49
#define SM_CYSMICON 50
// The fixed-frame and sizing-frame names are aliases of the dialog-frame and frame metrics.
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
int WINAPI GetSystemMetrics(int index);

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
// GetMessageA returns FALSE when it takes WM_QUIT from the queue, which ends the usual message
// loop.
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
// Values from WM_USER up to 0x7FFF are for a window class's own messages.
#define WM_USER 0x0400

// The non-client area: hit-testing and the mouse on the frame, the caption and its buttons.
#define WM_NCHITTEST 0x0084
#define WM_NCACTIVATE 0x0086
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define HTERROR (-2)
// These are answers to WM_NCHITTEST: HTCAPTION lets the user drag the window from that point,
// HTTRANSPARENT passes the mouse to the window beneath, and HTCLIENT makes it a client-area mouse
// message.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTMENU 5
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
#define HTBORDER 18
#define HTCLOSE 20

// WM_SIZE kinds, WM_ACTIVATE states, WM_SYSCOMMAND commands.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
// WM_SIZE carries the kind in wParam and the new client width and height in the low and high words
// of lParam.
#define SIZE_MAXIMIZED 2
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
// Mask WM_SYSCOMMAND's wParam with 0xFFF0 before comparing it with these values, because the
// system uses the low four bits.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // time is the value GetMessageTime returns, and pt is the cursor position in screen
    // coordinates when the message was posted.
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

#define PM_NOREMOVE 0x0000
// PM_REMOVE takes the message out of the queue; with PM_NOREMOVE it stays for the next
// GetMessageA. Either way, PeekMessageA returns at once.
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
// SMTO_ABORTIFHUNG gives up at once on a window that is not responding; on a timeout
// SendMessageTimeoutA returns 0 and GetLastError reports ERROR_TIMEOUT.
#define SMTO_ABORTIFHUNG 0x0002

// GetMessageA waits for a message and returns -1 on an error such as an invalid window, so message
// loops test for a result greater than 0 rather than for true.
BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessageA(const MSG* msg);
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A message number (0xC000 to 0xFFFF) that every program of the PC gets for the same name.
UINT WINAPI RegisterWindowMessageA(LPCSTR name);
// The call fails with ERROR_INVALID_THREAD_ID when the thread does not exist or has no message
// queue.
BOOL WINAPI PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                                   UINT timeout, PDWORD_PTR result);
BOOL WINAPI InSendMessage();
// A subclass procedure passes the messages it does not handle to this call, together with the old
// procedure that SetWindowLongPtrA(GWLP_WNDPROC) returned.
LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
DWORD WINAPI GetMessageTime();
DWORD WINAPI GetCurrentThreadId();

// Timers.
#define USER_TIMER_MINIMUM 0x0000000A
// ELAPSE is in milliseconds within this range: from 10 ms up to 0x7FFFFFFF ms, about 24.8 days.
#define USER_TIMER_MAXIMUM 0x7FFFFFFF
// With a null proc, the window receives WM_TIMER with the id in wParam. Calling SetTimer again
// with the same window and id replaces that timer, and KillTimer needs the same window and id.
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL WINAPI KillTimer(HWND window, UINT_PTR id);

#include "win/menu.h"
