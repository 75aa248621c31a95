// The commands of the `tvpc` tool. Each takes its checked arguments and returns the exit code;
// what each does, and its arguments, are in the tool's command table (main.cpp).
#pragma once

#include "command_table.h"

using tools::Invocation;

int cmdInit(const Invocation& in);
int cmdDisk(const Invocation& in);
int cmdReg(const Invocation& in);
int cmdGroups(const Invocation& in);
int cmdStart(const Invocation& in);
int cmdRun(const Invocation& in);
int cmdWait(const Invocation& in);
int cmdWindows(const Invocation& in);
int cmdLog(const Invocation& in);
int cmdShot(const Invocation& in);
int cmdClick(const Invocation& in);
int cmdType(const Invocation& in);
int cmdText(const Invocation& in);
int cmdKey(const Invocation& in);
int cmdClose(const Invocation& in);
int cmdMenu(const Invocation& in);
int cmdConsole(const Invocation& in);
int cmdInput(const Invocation& in);
int cmdRemote(const Invocation& in);
int cmdTray(const Invocation& in);
int cmdSnapshot(const Invocation& in);
int cmdSnapshots(const Invocation& in);
int cmdRestore(const Invocation& in);
int cmdDiff(const Invocation& in);
int cmdRecord(const Invocation& in);
int cmdPlay(const Invocation& in);

// The tool's commands, for the steps of an answer file that run them.
const tools::Tool& tvpcTool();
