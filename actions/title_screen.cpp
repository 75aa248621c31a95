/*
 * Creates a bold italic Arial title font sized to the screen, and paints a title with it over a
 * teal window as three stacked copies that give a shadowed, raised look.
 */
#include "actions/drawing.h"

#include "win/gdi.h"
#include "win/paint.h"
#include "win/user.h"

#include <cstring>

HFONT createTitleFont()
{
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    // Height goes by screen width: 1024 or more gives 36 (width 18), 800 to 1023 gives 30, and
    // anything narrower gives 24.
    int height = screenWidth >= 1024 ? 36 : screenWidth >= 800 ? 30 : 24;
    return CreateFontA(height, height / 2, 0, 0, FW_BOLD, TRUE, 0, 0, 0, 0, 0, 0, 0, "Arial");
}

void paintTitleScreen(HWND window, HFONT font, LPCSTR title, int top, COLORREF middle, COLORREF front)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);

    HBRUSH background = CreateSolidBrush(RGB(0, 128, 128));
    FillRect(dc, &client, background);
    DeleteObject(background);

    HGDIOBJ previousFont = SelectObject(dc, font);
    int previousMode = SetBkMode(dc, TRANSPARENT);
    struct Layer {
        int dx, dy;
        COLORREF color;
    };
    // The copies are drawn back to front, each 2 px left of and above the one before.
    const Layer layers[] = {{50, 2, RGB(0, 0, 0)}, {48, 0, middle}, {46, -2, front}};
    int length = static_cast<int>(std::strlen(title));
    for (const Layer& layer : layers) {
        SetTextColor(dc, layer.color);
        TextOutA(dc, client.left + layer.dx, client.top + top + layer.dy, title, length);
    }
    SetBkMode(dc, previousMode);
    SelectObject(dc, previousFont);
    EndPaint(window, &ps);
}
