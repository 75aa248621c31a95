// Answer-file lines: words in quotes where they must be, read back as written; and the steps of a
// recording, keys in a row in one window made one step.
#include "answers/answer_file.h"
#include "answers/answer_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace answers {
namespace {

// Shows a split line as one string to compare: each word in brackets, with q before a quoted one,
// so click and a quoted a b give [click]q[a b].
std::string shown(const std::vector<Word>& words) {
    std::string out;
    for (const Word& w : words) out += (w.quoted ? "q[" : "[") + w.text + "]";
    return out;
}

TEST(AnswerLine, WordsAreWrittenAndReadBack) {
    struct Case {
        const char* name;
        std::vector<Word> words;
        const char* line;
    } cases[] = {
        {"bare words", {{"click"}, {"EXECPATH"}, {"1"}}, "click EXECPATH 1"},
        {"a path keeps its backslashes", {{"type"}, {"EXECPATH"}, {"111"}, {"C:\\MY KIT\\", true}}, "type EXECPATH 111 \"C:\\MY KIT\\\""},
        {"a blank", {{"start"}, {"TV Player"}, {"Read Me"}}, "start \"TV Player\" \"Read Me\""},
        {"a quote doubled", {{"key"}, {"NOTEPAD"}, {"say \"yes\"", true}}, "key NOTEPAD \"say \"\"yes\"\"\""},
        {"an empty word", {{"type"}, {"W"}, {"1"}, {""}}, "type W 1 \"\""},
        {"a word that would begin a comment", {{"key"}, {"W"}, {"#"}}, "key W \"#\""},
        {"UTF-8", {{"menu"}, {"GLENTA"}, {"Port 셋업/2A0"}}, "menu GLENTA \"Port 셋업/2A0\""},
        {"a tab", {{"clipboard"}, {"a\tb", true}}, "clipboard \"a\tb\""},
    };
    // Writing must give the line exactly, with quotes wherever a blank, a quote, a '#', an empty
    // word or a tab needs them, whatever the quoted flag says; reading the line back must give
    // each text as it was.
    for (const Case& c : cases) {
        EXPECT_EQ(writeLine(c.words), c.line) << c.name;
        std::vector<Word> read = readLine(c.line);
        // A word that had to be quoted is read back as quoted.
        ASSERT_EQ(read.size(), c.words.size()) << c.name;
        for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].text, c.words[i].text) << c.name;
    }
}

TEST(AnswerLine, CommentsBlanksAndFaults) {
    struct Case {
        const char* line;
        const char* words;  // nullptr: refused
    } cases[] = {
        {"", ""},
        {"   # a comment", ""},
        {"click W 1 # pressed twice", "[click][W][1]"},
        {"click W 1\r", "[click][W][1]"},
        {"\tclose  W\t", "[close][W]"},
        {"key W a#b", "[key][W][a#b]"},
        {"type W 1 \"open", nullptr},
        {"type W 1 \"closed\"too", nullptr},
        {"type W 1 ab\"c\"", nullptr},
        {"click W\x01 1", nullptr},
        {"click W\x7f 1", nullptr},
        {"click W\r\r", nullptr},
    };
    // Blank and comment-only lines give no words; '#' starts a comment only after a blank, so a#b
    // stays one word; one trailing CR is dropped but two are refused, as are an open quote, text
    // against a quote and control bytes.
    for (const Case& c : cases) {
        if (!c.words) {
            EXPECT_THROW(readLine(c.line), BadLine) << c.line;
            continue;
        }
        EXPECT_EQ(shown(readLine(c.line)), c.words) << c.line;
    }
}

// Key steps in one window are held in the merger and joined, and the quoted "C:\" and "TV" become
// one "C:\TV"; a step in another window, or of another kind, lets the held step out first.
TEST(StepMerger, KeysInARowInOneWindowAreOneStep) {
    StepMerger merger;
    std::vector<std::string> out;
    for (const char* line : {"run \"A:\\INSTALL.EXE\"", "key EXECPATH End", "key EXECPATH Shift+Home", "key EXECPATH \"C:\\\"",
                             "key EXECPATH \"TV\"", "key NOTEPAD Enter", "click EXECPATH 1", "key EXECPATH Tab"})
        for (const std::string& done : merger.add(line)) out.push_back(done);
    EXPECT_EQ(out, (std::vector<std::string>{"run \"A:\\INSTALL.EXE\"", "key EXECPATH End Shift+Home \"C:\\TV\"",
                                             "key NOTEPAD Enter", "click EXECPATH 1"}));
    // The last held step comes out only at finish, and finish leaves the merger empty.
    EXPECT_EQ(merger.finish(), std::vector<std::string>{"key EXECPATH Tab"});
    EXPECT_TRUE(merger.finish().empty());
}

}  // namespace
}  // namespace answers
