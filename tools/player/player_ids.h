// Identifiers of the player's resources, shared by the resource script and the program.
#pragma once

#define IDC_SOURCE 10
#define IDC_SOUND 11
#define IDC_AGENT 12
#define IDC_INPUT_FIRST 100  // the list of inputs, one static line each, oldest at the top
#define PLAYER_INPUT_LINES 20
