// Manual pages: the reference texts' small Markdown set in troff, and a tool's page made of the
// same table rows as its help.
#include "command_table.h"
#include "markdown_man.h"
#include "troff_text.h"

#include <gtest/gtest.h>

namespace {

const std::string kHead = ".TH \"TVKIT-SCRIPT\" \"5\" \"\" \"tvkit " KIT_VERSION
                          "\" \"File Formats\"\n.SH NAME\ntvkit\\-script \\- the setup script\n";

std::string page(std::string_view markdown) {
    return tools::markdownManPage({"tvkit-script", 5, "the setup script", "File Formats"}, markdown);
}

TEST(MarkdownManPage, EachBlockOfTheSubsetBecomesItsRequest) {
    struct Case {
        const char* markdown;
        const char* troff;  // after the page's head
    } cases[] = {
        // The first heading names the page, which NAME says already; later ones are sections.
        {"# tvkit-script(5)\n\n## Sections\n", ".SS \"Sections\"\n"},
        {"# Files\ntext\n", ".SH \"FILES\"\n.PP\ntext\n"},
        // Lines of a paragraph are joined; a blank line ends it.
        {"one\ntwo\n\nthree\n", ".PP\none two\n.PP\nthree\n"},
        {"- first\n  goes on\n- second\n", ".IP \\(bu 2\nfirst goes on\n.IP \\(bu 2\nsecond\n"},
        // A literal block keeps its lines, blank ones inside it too, and troff's marks stay literal.
        {"    [SETUP]\n\n    .dot\\x\n\nafter\n", ".PP\n.RS 4\n.nf\n[SETUP]\n\n\\&.dot\\ex\n.fi\n.RE\n.PP\nafter\n"},
        {"`COUNT=1` and **must**\n", ".PP\n\\fBCOUNT=1\\fR and \\fBmust\\fR\n"},
        // A line that would begin with a control character, and marks that are not closed.
        {".INI files\n", ".PP\n\\&.INI files\n"},
        {"a `b and *c\n", ".PP\na `b and *c\n"},
        {"PATH=C:\\HELLO -x\r\n", ".PP\nPATH=C:\\eHELLO \\-x\n"},
        // groff reads Latin-1: other characters by their names, a broken sequence as U+FFFD.
        {"Port 셋업 é \xff\xe2\x82\n", ".PP\nPort \\[uC14B]\\[uC5C5] \\[u00E9] \\[uFFFD]\\[uFFFD]\\[uFFFD]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markdown);
        EXPECT_EQ(page(c.markdown), kHead + c.troff);
    }
}

int run(const tools::Invocation&) { return 0; }

const tools::Term kTerms[] = {{"DIR", "the PC's folder"}};
const tools::Command kCommands[] = {
    {"init", run, "DIR [NAME...]", "make a PC", "Makes a PC-1 in DIR.",
     {{"--screen", "WxH", "the screen size"}, {"--force", nullptr, "replace it"}},
     {{"NAME", "a name"}},
     "t init pc1"},
};
const tools::Tool kTool = {"t", "the test tool. It makes PCs.", kCommands, kTerms, "kit(1)"};

TEST(ToolManPage, SaysWhatTheHelpSays) {
    std::string man = tools::toolManPage(kTool);
    for (const char* part : {
             ".TH \"T\" \"1\"", ".SH NAME\nt \\- the test tool\n", ".SH DESCRIPTION\nthe test tool. It makes PCs.\n",
             ".SS \"init\"\n\\fBt init\\fR \\fIDIR\\fR [\\fINAME\\fR...] [\\fB\\-\\-screen\\fR \\fIWxH\\fR] [\\fB\\-\\-force\\fR]\n",
             ".PP\nMakes a PC\\-1 in DIR.\n", ".TP\n\\fIDIR\\fR\nthe PC's folder\n", ".TP\n\\fINAME\\fR\na name\n",
             ".TP\n\\fB\\-\\-screen\\fR \\fIWxH\\fR\nthe screen size\n", ".TP\n\\fB\\-\\-force\\fR\nreplace it\n",
             ".nf\nt init pc1\n.fi\n", ".SH \"EXIT STATUS\"\n", ".SH \"SEE ALSO\"\nkit(1)\n"})
        EXPECT_NE(man.find(part), std::string::npos) << part << "\nnot in\n" << man;
}

}  // namespace
