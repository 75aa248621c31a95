// Drawing functions of the platform: device contexts, pens, brushes, fonts, bitmaps, text,
// system colours. Drawing goes into 32-bit framebuffers; text is drawn with TrueType faces.
#pragma once

#include "win/types.h"

// Stock objects (GetStockObject).
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
// HOLLOW_BRUSH is the same stock object as NULL_BRUSH; selecting it leaves the insides of shapes
// unpainted.
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// Object types (GetObjectType).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
// GetObjectType answers with one of these; GetCurrentObject takes OBJ_PEN, OBJ_BRUSH, OBJ_FONT or
// OBJ_BITMAP to say which selected object it returns.
#define OBJ_MEMDC 10

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
// PS_NULL draws no outline; PS_INSIDEFRAME keeps a wide pen's line inside the bounding rectangle
// instead of centred on its edge.
#define PS_NULL 5
#define PS_INSIDEFRAME 6

// Background modes.
#define TRANSPARENT 1
// With OPAQUE, text and dashed lines fill the space behind them with the background colour;
// TRANSPARENT leaves that space as it was.
#define OPAQUE 2

// Mapping modes.
#define MM_TEXT 1

// Raster operations.
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define NOTSRCCOPY 0x00330008u
#define DSTINVERT 0x00550009u
#define PATCOPY 0x00F00021u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

// Device capabilities (GetDeviceCaps).
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
// LOGPIXELSY converts point sizes to font heights: 10 points at 96 pixels per inch gives -(10 * 96
// / 72), which rounds to -13. The minus sign asks CreateFontA for a character height rather than a
// cell height.
#define LOGPIXELSY 90
#define SIZEPALETTE 104
// GetDeviceCaps(TECHNOLOGY) answers DT_RASDISPLAY for a screen; the RC_* values are bits of the
// RASTERCAPS answer.
#define DT_RASDISPLAY 1
#define RC_BITBLT 1
#define RC_STRETCHBLT 0x0800
#define RC_DI_BITMAP 0x0080

// Font weights, character sets, pitch and family.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define HANGUL_CHARSET 129
// This is the other spelling of HANGUL_CHARSET, with the same value.
#define HANGEUL_CHARSET 129
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
// The family shares one byte with the pitch: FF_SWISS | VARIABLE_PITCH gives 0x22 for
// CreateFontA's pitchAndFamily.
#define FF_MODERN 0x30
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
// Face names hold at most 31 characters, because the 32nd byte is the terminating zero.
#define LF_FACESIZE 32

struct TEXTMETRICA {
    // tmHeight is tmAscent plus tmDescent and already includes tmInternalLeading; the step from
    // one line to the next is tmHeight plus tmExternalLeading.
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using LPTEXTMETRICA = TEXTMETRICA*;

// Bitmaps.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // This is the row length in bytes, used to step from one row of bmBits to the next.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    // This is the offset in bytes from the start of the file to the first pixel byte.
    DWORD bfOffBits;
};
#pragma pack(pop)

struct BITMAPINFOHEADER {
    // biSize holds sizeof(BITMAPINFOHEADER), which is 40 bytes.
    DWORD biSize;
    LONG biWidth;
    // A positive biHeight stores rows bottom-up; a negative one stores them top-down.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    // With BI_RGB this may be 0. Rows are padded to 4 bytes, so a 24-bit row 10 pixels wide takes
    // 32 bytes, not 30.
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;

// Blue comes first, the reverse of COLORREF's 0x00BBGGRR, so a colour-table entry cannot be copied
// into a COLORREF as it stands.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // The array is declared with one entry; a caller with a colour table allocates
    // sizeof(BITMAPINFOHEADER) plus room for all the entries and indexes past the declared end.
    RGBQUAD bmiColors[1];
};
using LPBITMAPINFO = BITMAPINFO*;

#define BI_RGB 0
#define DIB_RGB_COLORS 0
// CreateDIBitmap fills the new bitmap from its bits argument only when init includes CBM_INIT.
#define CBM_INIT 4

// System colours (GetSysColor) as Windows 95 sets them up.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHILIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24

// DrawTextA formats.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
// DT_TOP and DT_LEFT are zero, so a format gets them whenever no vertical or horizontal flag is
// set.
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
// DT_VCENTER and DT_BOTTOM take effect only together with DT_SINGLELINE.
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
// With DT_CALCRECT, DrawTextA draws nothing; it widens or lowers rect to fit the text and returns
// the text's height.
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800

#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(-1)))

// Device contexts.
HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
int WINAPI GetDeviceCaps(HDC dc, int index);
int WINAPI SetMapMode(HDC dc, int mode);
int WINAPI GetMapMode(HDC dc);
BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count);
BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count);
int WINAPI SetBkMode(HDC dc, int mode);
int WINAPI GetBkMode(HDC dc);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC dc);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC dc);

// Objects.
HGDIOBJ WINAPI GetStockObject(int object);
HPEN WINAPI CreatePen(int style, int width, COLORREF color);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR face);
// SelectObject returns the object of the same kind that was selected before; select it back before
// calling DeleteObject on the new one, so the DC never holds a deleted object.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
BOOL WINAPI DeleteObject(HGDIOBJ object);
DWORD WINAPI GetObjectType(HGDIOBJ object);
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer);

// Bitmaps.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                              const BITMAPINFO* info, UINT usage);
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop);
BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                       int sourceY, int sourceWidth, int sourceHeight, DWORD rop);

// Shapes.
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous);
// LineTo draws from the current position set by MoveToEx and leaves the end point itself undrawn;
// that end point then becomes the new current position.
BOOL WINAPI LineTo(HDC dc, int x, int y);
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon);
// Draws ICON scaled to WIDTH by HEIGHT (0: its own size); STEP and BRUSH are not used (no
// animated cursors, no flicker-free background), FLAGS is DI_NORMAL.
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
// DI_NORMAL is DI_MASK | DI_IMAGE, that is 1 | 2.
#define DI_NORMAL 0x0003
BOOL WINAPI DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH brush, UINT flags);
BOOL WINAPI DestroyIcon(HICON icon);

// Text.
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
// A length of -1 lets DrawTextA measure a zero-terminated string by itself; TextOutA's length is a
// count of bytes without the terminator.
int WINAPI DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);
BOOL WINAPI GetTextExtentPointA(HDC dc, LPCSTR text, int length, LPSIZE size);
// WIDTHS needs room for last - first + 1 ints: 'A' to 'Z' fills 26.
BOOL WINAPI GetCharWidthA(HDC dc, UINT first, UINT last, LPINT widths);
BOOL WINAPI GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths);
BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
int WINAPI GetTextFaceA(HDC dc, int size, LPSTR face);

// System colours.
DWORD WINAPI GetSysColor(int index);
HBRUSH WINAPI GetSysColorBrush(int index);
