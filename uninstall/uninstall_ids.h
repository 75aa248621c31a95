// Identifiers shared by the uninstall program and its resource script.
#pragma once

// Controls of the path and group, file deletion and exit dialogs.
#define IDC_GROUP 100
#define IDC_HEADING 114
#define IDC_PATH 115
#define IDC_FILE 300
#define IDC_ACTION 301
#define IDC_BAR 302

// Steps of the main window, posted to itself as command numbers.
#define CMD_DELETE_FILES 112
#define CMD_PATH_AND_GROUP 113
#define CMD_EXIT_DIALOG 116
#define CMD_PROGRAM_GROUP 200
#define CMD_UNDO_ACTIONS 201
#define CMD_FINISH 202

// The restart answers of the exit dialog.
#define ANSWER_RESTART 1
#define ANSWER_NO_RESTART 2
