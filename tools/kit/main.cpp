// kit: the distribution kit's build tool. Builds distribution disks from setup scripts, checks
// scripts, compresses and expands files in the LZ expand format.
#include "commands.h"

namespace {

using tools::Command;
using tools::Term;

const Term kTerms[] = {
    {"IN", "the file to read, or - for standard input"},
    {"OUT", "the file to write, or - for standard output; a file is replaced only once the whole of it is ready, and never when it is IN itself"},
};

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
     "Builds the distribution disk in OUTDIR from the setup script SCRIPT and the files of its folder: "
     "INSTALL.EXE, _SETUP.IN_ (the script, compressed), _SETUP.EX_ and _UNSETUP.EX_ (compressed), and every "
     "file that the script's ITEM entries name, compressed when its name on the disk ends in \"_\" (HELLO.EX_ "
     "from HELLO.EXE), copied as it is otherwise. A script that names a file that is not in its folder is "
     "refused, naming the entry. The disk is built aside and then replaces OUTDIR, which must be empty or an "
     "earlier disk. Prints each file with its size before and after compression. With --check, only reads "
     "SCRIPT and reports each entry that setup would skip, cut or misread, one line per finding with "
     "section, key and reason; exit code 1 when there is any.",
     {{"--check", nullptr, "only check SCRIPT; no OUTDIR"},
      {"--without-programs", nullptr, "leave the programs off the disk, to stage setup by hand"}},
     {{"SCRIPT", "the setup script _SETUP.INI, in the folder of the files it installs"},
      {"OUTDIR", "the folder that becomes the disk", tools::folderNames}},
     "kit disk samples/kit/_SETUP.INI out/disk"},
};

const tools::Tool kTool = {"kit", "the distribution kit's build tool.", kCommands, kTerms, "tvpc(1), tvkit-script(5)"};

}  // namespace

int main(int argc, char** argv) { return tools::runTool(kTool, argc, argv); }
