// Dialog boxes from resource templates, the standard controls (static, edit, button, list box)
// and message boxes.
#pragma once

#include "win/input.h"
#include "win/resource.h"
#include "win/styles.h"
#include "win/types.h"
#include "win/user.h"

using DLGPROC = INT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// Messages of dialogs and controls.
#define WM_SETFONT 0x0030
// WM_SETFONT carries the font handle in wParam and a redraw flag in lParam; WM_GETFONT answers
// with the handle, or null while the control draws with the system font.
#define WM_GETFONT 0x0031
#define WM_GETDLGCODE 0x0087
#define WM_NEXTDLGCTL 0x0028
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
// Each WM_CTLCOLOR* message goes to the parent before the control paints, with the control's
// device context in wParam and its handle in lParam; the brush handle returned paints the
// control's background.
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSTATIC 0x0138
// Both messages are numbered from WM_USER, so a dialog procedure that numbers its own messages
// from WM_USER + 0 or + 1 will have them taken for these.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
// DM_GETDEFID answers with this value in the high word and the default button's identifier in the
// low word.
#define DC_HASDEFID 0x534B

#define DWL_MSGRESULT 0
// A window class that DefDlgProcA handles needs at least this many bytes in cbWndExtra;
// DWL_MSGRESULT is the offset within them where a dialog procedure leaves its answer to a message.
#define DLGWINDOWEXTRA 30

// WM_GETDLGCODE answers.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// This is the same bit as DLGC_WANTALLKEYS, so a WM_GETDLGCODE answer cannot tell the two apart.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Buttons.
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
// Notification codes arrive in the high word of WM_COMMAND's wParam, with the control's identifier
// in the low word and the control's handle in lParam.
#define BN_CLICKED 0
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

// Edit controls.
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x00D5
// EN_* codes are notifications in WM_COMMAND's high word, not message numbers, so EN_CHANGE and
// WM_CUT can both be 0x0300 without clashing.
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_MAXTEXT 0x0501
// The clipboard messages that edit controls answer.
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303

// Static controls.
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171

// List boxes.
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETTOPINDEX 0x018E
#define LB_SETTOPINDEX 0x0197
// LB_ADDSTRING and LB_INSERTSTRING answer with the new item's zero-based index; LB_ERR and
// LB_ERRSPACE are the negative answers for failure.
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LBN_ERRSPACE (-2)
// LBN_SELCHANGE and CBN_SELCHANGE share the value 1; the sender's identifier in the low word of
// wParam tells which control sent it.
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2

// Combo boxes: only the drop-down list kind is offered.
#define CBS_DROPDOWNLIST 0x0003
#define CBS_SORT 0x0100
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETDROPPEDSTATE 0x0157
#define CB_OKAY 0
#define CB_ERR (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

#define ERROR_CONTROL_ID_NOT_FOUND 1421L

// Dialog boxes.
INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
// DialogBoxA is DialogBoxParamA with a zero param, which the dialog procedure receives as
// WM_INITDIALOG's lParam; the call waits and returns the value later passed to EndDialog.
#define DialogBoxA(instance, templateName, parent, proc) DialogBoxParamA(instance, templateName, parent, proc, 0L)
// CreateDialogParamA returns at once with a modeless dialog; its Tab and arrow-key navigation
// comes from the program's message loop handing each message to IsDialogMessageA first.
HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
#define CreateDialogA(instance, templateName, parent, proc) CreateDialogParamA(instance, templateName, parent, proc, 0L)
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg);
LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
HWND WINAPI GetDlgItem(HWND dialog, int id);
int WINAPI GetDlgCtrlID(HWND control);
BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The low word is the horizontal base unit and the high word the vertical one; MapDialogRect
// converts a rectangle from dialog units to pixels using the dialog's own font.
LONG WINAPI GetDialogBaseUnits();
BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect);

// Message boxes.
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
// A type takes at most one value from each masked group. For example, MB_YESNO | MB_ICONQUESTION |
// MB_DEFBUTTON2 is 0x124: the low nibble picks the buttons, the next nibble the icon and the third
// the default button.
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONMASK 0x000000F0L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
