// Identifiers of the agent's resources and menu commands, shared by the resource script and the
// program.
#pragma once

#define IDM_ABOUT 102
#define IDM_INTERNET_DIRECTORY 103
// The port items run 200 to 290 in steps of 10, then 300 to 305.
#define IDM_PORT_200 200
#define IDM_PORT_2A0 300
#define IDM_PORT_2F0 305

#define IDC_ABOUT_ICON 110
