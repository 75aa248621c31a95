// kit: the distribution kit's build tool. Builds distribution disks from setup scripts, checks
// scripts, compresses and expands files in the LZ expand format.
#include "commands.h"
#include "interruption.h"
#include "script_reference.h"

namespace {

using tools::Command;
using tools::Term;

// The terms that the commands' usage lines name, explained once for the whole tool. OUT's promise
// rests on kit::Output, which writes a file aside and replaces it only on commit(), so a failed or
// interrupted command leaves the old file in place.
const Term kTerms[] = {
    {"IN", "the file to read, or - for standard input"},
    {"OUT", "the file to write, or - for standard output; a file is replaced only once the whole of it is ready, and never when it is IN itself; a pipe or a device is written into"},
};

// Each entry pairs a command name with the function that runs it, then its arguments, a summary, a
// description, its options and terms, and an example. An option given with nullptr takes no value,
// while --from takes a DIR.
const Command kCommands[] = {
    {"compress", cmdCompress, "IN OUT", "compress a file in the LZ expand format",
     "Compresses the file IN into OUT in the LZ expand format (SZDD), as the files of a distribution "
     "disk are; the last letter of IN's name is kept in the header for the expanded file's name.",
     {},
     {},
     "kit compress README.TXT README.TX_"},
    {"expand", cmdExpand, "IN OUT", "expand a file compressed in the LZ expand format",
     "Expands the file IN, compressed in the LZ expand format, into OUT.",
     {},
     {},
     "kit expand README.TX_ README.TXT"},
    {"disk", cmdDisk, "SCRIPT [OUTDIR]", "build a distribution disk, or check its setup script",
     "Checks the setup script SCRIPT, then builds the distribution disk in OUTDIR from it and the files of "
     "its folder: INSTALL.EXE, _SETUP.IN_ (the script, compressed), _SETUP.EX_ and _UNSETUP.EX_ (compressed), "
     "and every file that the script's ITEM entries name, compressed when its name on the disk ends in \"_\" "
     "(HELLO.EX_ from HELLO.EXE), copied as it is otherwise. Each finding of the check is printed as "
     "FILE:LINE: [SECTION] KEY: reason; one that would make setup fail, cut, skip or leave what it cannot "
     "remove refuses the disk, one marked \"warning:\" changes nothing a user sees. A link in the kit's folder "
     "is refused. The disk is built aside and then replaces OUTDIR, which must be new, empty or a disk that "
     "kit disk made (its file .kitdisk lists the files it made); the kit's own folder and a folder holding "
     "other files are never replaced. Prints each file with its size before and after compression. With "
     "--check, only checks SCRIPT; exit code 1 when a finding would refuse the disk. `kit help script` "
     "describes the setup script.",
     {{"--check", nullptr, "only check SCRIPT; no OUTDIR"},
      {"--force", nullptr, "build the disk despite the findings"},
      {"--from", "DIR", "the kit's folder, where the files come from (default: SCRIPT's folder; the current folder for -)"},
      {"--without-programs", nullptr, "leave the programs off the disk, to stage setup by hand"}},
     {{"SCRIPT", "the setup script _SETUP.INI, in the folder of the files it installs; - reads it from standard input"},
      {"OUTDIR", "the folder that becomes the disk", tools::folderNames}},
     "kit disk samples/kit/_SETUP.INI out/disk"},
};

// The pages `kit help` can show besides the commands: `kit help script` prints kScriptReference,
// the page that the disk command's description points to.
const tools::Topic kTopics[] = {
    {"script", "the setup script _SETUP.INI: every section and key, and what setup and removal do with them",
     kScriptReference},
};

// The whole tool as runTool sees it: its name and summary, the commands and terms above, the
// related manual pages, and the topics.
const tools::Tool kTool = {"kit", "the distribution kit's build tool.", kCommands, kTerms, "tvpc(1), tvkit-script(5)", kTopics};

}  // namespace

int main(int argc, char** argv) {
    // Must run before runTool starts any thread. Threads made later inherit the blocked SIGINT,
    // SIGTERM and SIGHUP, so only the waiting thread takes them and removes the registered
    // temporaries.
    kit::catchInterruptions();
    return tools::runTool(kTool, argc, argv);
}
