// kit: the distribution kit's build tool. Compresses and expands files in the LZ expand format.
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
};

const tools::Tool kTool = {"kit", "the distribution kit's build tool.", kCommands, kTerms};

}  // namespace

int main(int argc, char** argv) { return tools::runTool(kTool, argc, argv); }
