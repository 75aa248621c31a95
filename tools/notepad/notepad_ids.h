// Identifiers of Notepad's resources, shared by the resource script and the program.
#pragma once

#define IDC_VIEW 15
