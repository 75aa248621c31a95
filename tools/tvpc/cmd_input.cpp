/*
 * Prints the PC's input log, checking only that DIR is a PC folder.
 */
#include "commands.h"
#include "pc_folder.h"

#include "kernel/pc.h"

int cmdInput(const Invocation& in) {
    requirePcFolder(in.arg(0));
    printPcLog(platform::Pc(in.arg(0)).inputLog());
    return 0;
}
