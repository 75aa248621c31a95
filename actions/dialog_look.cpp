// The placing, the frame and the percentage bar that the kit's dialogs share.
#include "actions/drawing.h"

#include "win/dialog.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/user.h"

#include <cstdio>

void centreOverWindow(HWND dialog, HWND window)
{
    RECT client;
    RECT own;
    GetClientRect(window, &client);
    GetWindowRect(dialog, &own);
    // Half the size difference on each axis: a 640x480 client area and a 300x200 dialog give (170,
    // 140).
    int x = ((client.right - client.left) - (own.right - own.left)) / 2;
    int y = ((client.bottom - client.top) - (own.bottom - own.top)) / 2;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void paintDialogFrame(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    drawDialogFrame(dialog, dc);
    EndPaint(dialog, &ps);
}

void drawPercentBar(HWND dialog, int bar, int done, int total)
{
    RECT area;
    GetWindowRect(GetDlgItem(dialog, bar), &area);
    // The control's screen rectangle is turned into the dialog's client coordinates, where GetDC
    // draws.
    POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    ScreenToClient(dialog, &corners[0]);
    ScreenToClient(dialog, &corners[1]);
    area = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};

    HDC dc = GetDC(dialog);
    RECT inside = {area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    FillRect(dc, &inside, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT filled = inside;
    // The product is taken in 64 bits so a large DONE cannot overflow; an inside width of 200 with
    // DONE 3 and TOTAL 4 fills 150 pixels.
    filled.right = inside.left + static_cast<LONG>(static_cast<long long>(inside.right - inside.left) * done / total);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &filled, black);
    DeleteObject(black);

    char percent[16];
    // The same 64-bit ratio as a whole percentage; "%%" prints a literal sign, giving "75 %".
    std::snprintf(percent, sizeof percent, "%d %%", static_cast<int>(done * 100LL / total));
    // The text box starts 3 pixels below the border's top, not 1 like the fill.
    RECT text = {area.left + 1, area.top + 3, area.right - 1, area.bottom - 1};
    SetTextColor(dc, RGB(255, 0, 255));
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, percent, -1, &text, DT_CENTER);
    ReleaseDC(dialog, dc);
}
