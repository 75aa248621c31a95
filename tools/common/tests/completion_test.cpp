// What a shell is offered, from the command table: commands, options, and each argument's
// candidates given the arguments before it.
#include "command_table.h"

#include <gtest/gtest.h>

namespace {

using tools::Candidates;

int run(const tools::Invocation&) { return 0; }

// The windows of the PC named first, as the tool's own completer would ask them.
Candidates windows(const Args& before) {
    if (before.size() != 1) return {Candidates::listed, {"wrong place"}};
    return {Candidates::listed, {"NOTEPAD", "Notepad - " + before[0]}};
}
Candidates sizes(const Args&) { return {Candidates::listed, {"640x480", "800x600"}}; }
Candidates failing(const Args&) { throw std::runtime_error("no desktop"); }

const tools::Term kTerms[] = {{"DIR", "", tools::folderNames}, {"WINDOW", "", windows}};
const tools::Command kCommands[] = {
    {"close", run, "DIR WINDOW", "", "", {{"--timeout", "S", ""}, {"--shown", nullptr, ""}}},
    {"click", run, "DIR WINDOW ID", "", "", {}, {{"ID", "", failing}}},
    {"init", run, "DIR", "", "", {{"--screen", "WxH", "", sizes}}},
    {"copy", run, "IN OUT...", "", "", {}, {{"IN", ""}, {"OUT", ""}}},
};
const tools::Tool kTool = {"t", "", kCommands, kTerms};

TEST(Completion, OffersWhatFitsThePlace) {
    struct Case {
        Args words;
        std::size_t index;
        const char* offered;
    } cases[] = {
        {{"cl"}, 0, "words\nclose\nclick\n"},
        {{"--"}, 0, "words\n--help\n--version\n--man\n"},
        {{"help", "i"}, 1, "words\ninit\n"},
        {{"help", "init", ""}, 2, "words\n"},
        {{"nosuch", ""}, 1, "words\n"},
        // Arguments by their place in the synopsis, each completer given those before it.
        {{"close", ""}, 1, "folders\n"},
        {{"close", "pc", "No"}, 2, "words\nNotepad - pc\n"},
        {{"close", "--timeout", "5", "pc", "N"}, 4, "words\nNOTEPAD\nNotepad - pc\n"},
        {{"close", "--shown", "pc", ""}, 3, "words\nNOTEPAD\nNotepad - pc\n"},
        {{"close", "pc", "NOTEPAD", ""}, 3, "words\n"},
        // A completer that cannot answer now offers nothing.
        {{"click", "pc", "NOTEPAD", ""}, 3, "words\n"},
        // Options, and the values of the one before the place.
        {{"close", "pc", "--"}, 2, "words\n--timeout\n--shown\n--help\n"},
        {{"init", "pc", "--screen", "8"}, 3, "words\n800x600\n"},
        {{"close", "pc", "--timeout", ""}, 3, "words\n"},
        {{"close", "--", "-x"}, 2, "folders\n"},
        // As the command reads them: a negative number is an argument, not an option.
        {{"close", "-1", "N"}, 2, "words\nNOTEPAD\nNotepad - -1\n"},
        // Terms with no completer of their own are files; the last repeats.
        {{"copy", "a", "b", ""}, 3, "files\n"},
        // Only the words up to the place count.
        {{"close", "", "pc"}, 1, "folders\n"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& w : c.words) shown += "'" + w + "' ";
        SCOPED_TRACE(shown + "at " + std::to_string(c.index));
        EXPECT_EQ(tools::completion(kTool, c.words, c.index), c.offered);
    }
    EXPECT_THROW(tools::completion(kTool, {"close"}, 1), tools::UsageError);
}

}  // namespace
