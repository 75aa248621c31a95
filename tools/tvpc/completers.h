// What the shell may offer for tvpc's arguments and option values, the PC's from the running PC:
// each takes the command's arguments before the one completed, the PC's folder first.
#pragma once

#include "command_table.h"

using tools::Candidates;

Candidates screenSizes(const Args& before);
Candidates codePages(const Args& before);
// Every name the windows of the PC can be called by: handle, class, template, title.
Candidates windowNames(const Args& before);
// The identifiers of the controls of the window named second.
Candidates controlIds(const Args& before);
// The items of the menu bar of the window named second, as tvpc menu takes them.
Candidates menuItems(const Args& before);
Candidates keyNames(const Args& before);
Candidates remoteKeyNames(const Args& before);
Candidates registryRoots(const Args& before);
Candidates groupNames(const Args& before);
// The items of the group named second.
Candidates itemNames(const Args& before);
// The windows of the notification icons by name, and their tips.
Candidates trayOwners(const Args& before);
// The identifiers of the icons of the window or tip named second.
Candidates trayIds(const Args& before);
Candidates trayActions(const Args& before);
