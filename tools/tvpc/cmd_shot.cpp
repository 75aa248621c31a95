/*
 * Takes a screenshot of the PC named first, passing --pointer to the capture, and writes it as PNG
 * to the named file or, for "-", to standard output.
 */
#include "automation_args.h"
#include "commands.h"
#include "pc_folder.h"

#include "gdi/png.h"

#include <cstdio>

int cmdShot(const Invocation& in) {
    attachPc(in.arg(0));
    platform::gdi::Framebuffer screen = platform::automation::screenShot(in.flag("--pointer"));
    if (in.arg(1) == "-") platform::gdi::writePng(screen, stdout, "standard output");
    else platform::gdi::writePng(screen, in.arg(1));
    return 0;
}
