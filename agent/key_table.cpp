#include "agent/key_table.h"

#include <array>

namespace {

using N = NormalAction;
using M = MouseAction;

// Ordered by code.
const KeyRow kKeyTable[] = {
    {25, N::playerKey, 7034, 0x67, 0x37, M::nothing},  // digit 7
    {64, N::closePlayer, 7056, 0, 0, M::nothing},
    {65, N::systemKey, 7055, 0x5B, 0x1F, M::nothing},  // Windows key
    {66, N::internetDirectory, 0, 0, 0, M::nothing},
    {67, N::mouseMode, 0, 0, 0, M::leaveMouseMode},
    {68, N::taskSwitch, 7054, 0, 0, M::nothing},
    {69, N::systemKey, 7053, 0x12, 0x11, M::nothing},  // Alt
    {70, N::systemKey, 7052, 0x0D, 0x5A, M::nothing},  // Enter
    {71, N::playerKey, 7051, 0x20, 0x29, M::nothing},  // Space
    {72, N::systemKey, 7050, 0x09, 0x0D, M::nothing},  // Tab
    {73, N::playerKey, 7049, 0x28, 0x72, M::nothing},  // down
    {74, N::playerKey, 7048, 0x27, 0x74, M::nothing},  // right
    {75, N::playerKey, 7046, 0x26, 0x75, M::nothing},  // up
    {76, N::playerKey, 7047, 0x25, 0x6B, M::nothing},  // left
    {77, N::playerKey, 7045, 0x85, kMappedScan, M::rightClick},  // F22
    {78, N::playerKey, 7044, 0x84, kMappedScan, M::nothing},     // F21
    {79, N::playerKey, 7043, 0x83, kMappedScan, M::leftClick},   // F20
    {80, N::playerKey, 7042, 0x82, kMappedScan, M::nothing},     // F19
    {81, N::playerKey, 7041, 0x81, kMappedScan, M::nothing},     // F18
    {82, N::playerKey, 7040, 0x80, kMappedScan, M::nothing},     // F17
    {83, N::playerKey, 7039, 0x29, kMappedScan, M::nothing},     // Select
    {84, N::playerKey, 7038, 0x60, 0x30, M::nothing},  // digit 0
    {85, N::playerKey, 7037, 0x7F, kMappedScan, M::nothing},     // F16
    {86, N::playerKey, 7036, 0x69, 0x39, M::nothing},  // digit 9
    {87, N::playerKey, 7035, 0x68, 0x38, M::nothing},  // digit 8
    {88, N::vcdLaunch, 7027, 0, 0, M::nothing},
    {89, N::playerKey, 7033, 0x66, 0x36, M::nothing},  // digit 6
    {90, N::playerKey, 7032, 0x65, 0x35, M::nothing},  // digit 5
    {91, N::playerKey, 7031, 0x64, 0x34, M::nothing},  // digit 4
    {92, N::playerKey, 7030, 0x63, 0x33, M::nothing},  // digit 3
    {93, N::playerKey, 7029, 0x62, 0x32, M::nothing},  // digit 2
    {94, N::playerKey, 7028, 0x61, 0x31, M::nothing},  // digit 1
    {95, N::tvLaunch, 7026, 0, 0, M::nothing},
    // The pointer pad: bit 7 has turned mouse mode on before these are dispatched.
    {201, N::nothing, 0, 0, 0, M::moveDown},
    {202, N::nothing, 0, 0, 0, M::moveRight},
    {203, N::nothing, 0, 0, 0, M::moveUp},
    {204, N::nothing, 0, 0, 0, M::moveLeft},
};

// Rows indexed by code, built once: the tick looks a code up without a search.
std::array<const KeyRow*, 256> buildIndex() {
    std::array<const KeyRow*, 256> index{};
    for (const KeyRow& row : kKeyTable) index[row.code] = &row;
    return index;
}

}  // namespace

const KeyRow* findKeyRow(int code) {
    static const std::array<const KeyRow*, 256> index = buildIndex();
    return code >= 0 && code < 256 ? index[code] : nullptr;
}
