// The remote controller's key codes and what each does in normal mode and in mouse mode.
#pragma once

#include "win/types.h"

enum class NormalAction {
    playerKey,          // routeToPlayer with the message and the fallback key
    systemKey,          // routeToSystem with the message and the fallback key
    closePlayer,
    internetDirectory,  // start the program of RCV.INI
    mouseMode,          // enter mouse mode
    taskSwitch,         // the message to the registered player, else the Alt+Tab emulation
    tvLaunch,
    vcdLaunch,
    nothing,
};

enum class MouseAction { nothing, leaveMouseMode, rightClick, leftClick, moveDown, moveRight, moveUp, moveLeft };

// The scan byte of a fallback key that is the platform's translation of its virtual key.
constexpr int kMappedScan = -1;

struct KeyRow {
    int code;
    NormalAction normal;
    UINT message;  // 0: none
    BYTE virtualKey;
    int scan;      // a constant scan byte, or kMappedScan
    MouseAction inMouseMode;
};

// The row of CODE; null for a code without a row, which counts as idle.
const KeyRow* findKeyRow(int code);
