// The US keyboard layout: the scan codes (set 1, as the keyboard sends them) of the virtual keys,
// and the characters that the keys type.
#include "user/keyboard_layout.h"
#include "win/input.h"

#include <array>

namespace {

struct Row {
    UINT key;
    UINT scan;
};

// Keys that are missing here have no scan code of their own on this layout (Select, Print,
// Execute, Help, the mouse buttons): they map to 0.
constexpr Row kLayout[] = {
    {VK_BACK, 0x0E},     {VK_TAB, 0x0F},       {VK_RETURN, 0x1C},    {VK_SHIFT, 0x2A},    {VK_CONTROL, 0x1D},
    {VK_MENU, 0x38},     {VK_PAUSE, 0x45},     {VK_CAPITAL, 0x3A},   {VK_ESCAPE, 0x01},   {VK_SPACE, 0x39},
    {VK_PRIOR, 0x49},    {VK_NEXT, 0x51},      {VK_END, 0x4F},       {VK_HOME, 0x47},     {VK_LEFT, 0x4B},
    {VK_UP, 0x48},       {VK_RIGHT, 0x4D},     {VK_DOWN, 0x50},      {VK_SNAPSHOT, 0x54}, {VK_INSERT, 0x52},
    {VK_DELETE, 0x53},   {'0', 0x0B},          {'1', 0x02},          {'2', 0x03},         {'3', 0x04},
    {'4', 0x05},         {'5', 0x06},          {'6', 0x07},          {'7', 0x08},         {'8', 0x09},
    {'9', 0x0A},         {'A', 0x1E},          {'B', 0x30},          {'C', 0x2E},         {'D', 0x20},
    {'E', 0x12},         {'F', 0x21},          {'G', 0x22},          {'H', 0x23},         {'I', 0x17},
    {'J', 0x24},         {'K', 0x25},          {'L', 0x26},          {'M', 0x32},         {'N', 0x31},
    {'O', 0x18},         {'P', 0x19},          {'Q', 0x10},          {'R', 0x13},         {'S', 0x1F},
    {'T', 0x14},         {'U', 0x16},          {'V', 0x2F},          {'W', 0x11},         {'X', 0x2D},
    {'Y', 0x15},         {'Z', 0x2C},          {VK_LWIN, 0x5B},      {VK_RWIN, 0x5C},     {VK_APPS, 0x5D},
    {VK_NUMPAD0, 0x52},  {VK_NUMPAD1, 0x4F},   {VK_NUMPAD2, 0x50},   {VK_NUMPAD3, 0x51},  {VK_NUMPAD4, 0x4B},
    {VK_NUMPAD5, 0x4C},  {VK_NUMPAD6, 0x4D},   {VK_NUMPAD7, 0x47},   {VK_NUMPAD8, 0x48},  {VK_NUMPAD9, 0x49},
    {VK_MULTIPLY, 0x37}, {VK_ADD, 0x4E},       {VK_SUBTRACT, 0x4A},  {VK_DECIMAL, 0x53},  {VK_DIVIDE, 0x35},
    {VK_F1, 0x3B},       {VK_F2, 0x3C},        {VK_F3, 0x3D},        {VK_F4, 0x3E},       {VK_F5, 0x3F},
    {VK_F6, 0x40},       {VK_F7, 0x41},        {VK_F8, 0x42},        {VK_F9, 0x43},       {VK_F10, 0x44},
    {VK_F11, 0x57},      {VK_F12, 0x58},       {VK_F13, 0x64},       {VK_F14, 0x65},      {VK_F15, 0x66},
    {VK_F16, 0x67},      {VK_F17, 0x68},       {VK_F18, 0x69},       {VK_F19, 0x6A},      {VK_F20, 0x6B},
    {VK_F21, 0x6C},      {VK_F22, 0x6D},       {VK_F23, 0x6E},       {VK_F24, 0x76},      {VK_NUMLOCK, 0x45},
    {VK_SCROLL, 0x46},   {VK_LSHIFT, 0x2A},    {VK_RSHIFT, 0x36},    {VK_LCONTROL, 0x1D}, {VK_RCONTROL, 0x1D},
    {VK_LMENU, 0x38},    {VK_RMENU, 0x38},     {0xBA, 0x27},         {0xBB, 0x0D},        {0xBC, 0x33},
    {0xBD, 0x0C},        {0xBE, 0x34},         {0xBF, 0x35},         {0xC0, 0x29},        {0xDB, 0x1A},
    {0xDC, 0x2B},        {0xDD, 0x1B},         {0xDE, 0x28},         {0xE2, 0x56},
};

constexpr std::array<BYTE, 256> scanTable() {
    std::array<BYTE, 256> table{};
    for (const Row& r : kLayout) table[r.key] = static_cast<BYTE>(r.scan);
    return table;
}
constexpr std::array<BYTE, 256> kScan = scanTable();

// The keys that type a character other than their letter, plain and with Shift.
struct Typed {
    UINT key;
    char plain;
    char shifted;
};
constexpr Typed kTyped[] = {
    {'0', '0', ')'},  {'1', '1', '!'},  {'2', '2', '@'},  {'3', '3', '#'},  {'4', '4', '$'},  {'5', '5', '%'},
    {'6', '6', '^'},  {'7', '7', '&'},  {'8', '8', '*'},  {'9', '9', '('},  {0xBA, ';', ':'}, {0xBB, '=', '+'},
    {0xBC, ',', '<'}, {0xBD, '-', '_'}, {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'},
    {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'}, {0xE2, '\\', '|'},
    // The keypad types the same with Shift; its digit keys exist only while Num Lock is on (the
    // keyboard sends the cursor keys in their place otherwise).
    {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'}, {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'},
    {VK_DIVIDE, '/', '/'},
    {VK_BACK, 0x08, 0x08}, {VK_TAB, 0x09, 0x09}, {VK_RETURN, 0x0D, 0x0D}, {VK_ESCAPE, 0x1B, 0x1B},
    {VK_SPACE, ' ', ' '},
};

}  // namespace

namespace platform::user {

char typedCharacter(UINT key, bool shift, bool capsLock, bool control) {
    if (key >= 'A' && key <= 'Z') {
        if (control) return static_cast<char>(key - 'A' + 1);  // Ctrl+C is 3, Ctrl+V 22
        return static_cast<char>(shift != capsLock ? key : key - 'A' + 'a');
    }
    if (control) return 0;
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<char>('0' + (key - VK_NUMPAD0));
    for (const Typed& t : kTyped)
        if (t.key == key) return shift ? t.shifted : t.plain;
    return 0;
}

}  // namespace platform::user

UINT WINAPI MapVirtualKeyA(UINT code, UINT mapType) {
    // Only the virtual-key-to-scan-code translation is offered; the others answer 0, as for a
    // key without translation.
    if (mapType != MAPVK_VK_TO_VSC || code > 0xFF) return 0;
    return kScan[code];
}
