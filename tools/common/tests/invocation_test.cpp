// A command's arguments read against its table row: counts from the synopsis, options by name,
// values taken whole.
#include "command_table.h"

#include <gtest/gtest.h>

namespace {

using tools::Command;
using tools::Invocation;

int nothing(const Invocation&) { return 0; }

const Command kWait = {"wait", nothing, "DIR WINDOW [ID]", "", "", {{"--timeout", "S", ""}, {"--force", nullptr, ""}}};
const Command kKeys = {"key", nothing, "DIR KEY...", "", "", {}};
const Command kBare = {"list", nothing, "", "", "", {}};

Args words(std::initializer_list<const char*> list) { return Args(list.begin(), list.end()); }

TEST(Invocation, CountsAndOptionsAreCheckedAgainstTheRow) {
    struct Case {
        const Command* command;
        Args args;
        const char* error;  // part of the usage error, or nullptr when the arguments are right
    } cases[] = {
        {&kWait, words({"pc", "EXECPATH"}), nullptr},
        {&kWait, words({"pc", "EXECPATH", "1"}), nullptr},
        {&kWait, words({"pc"}), "takes at least 2 arguments, not 1"},
        {&kWait, words({"pc", "W", "1", "extra"}), "'extra' is one too many"},
        {&kWait, words({"pc", "W", "--bogus"}), "unknown option --bogus"},
        {&kWait, words({"pc", "W", "-x"}), "unknown option -x"},
        {&kWait, words({"pc", "W", "--timeout"}), "--timeout needs a value S"},
        {&kWait, words({"pc", "W", "--force=yes"}), "--force takes no value"},
        // A negative number and a lone dash are arguments; after "--" everything is.
        {&kWait, words({"pc", "W", "-1"}), nullptr},
        {&kWait, words({"pc", "-", "1"}), nullptr},
        {&kWait, words({"pc", "--", "--timeout"}), nullptr},
        {&kKeys, words({"pc", "Tab", "Enter", "Escape"}), nullptr},
        {&kKeys, words({"pc"}), "takes at least 2 arguments"},
        {&kBare, words({"x"}), "takes no arguments, not 'x'"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(std::string(c.command->name) + " " + shown);
        if (!c.error) {
            EXPECT_NO_THROW(tools::parseInvocation(*c.command, c.args));
            continue;
        }
        try {
            tools::parseInvocation(*c.command, c.args);
            ADD_FAILURE() << "accepted";
        } catch (const tools::UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST(Invocation, OptionsAreFoundAnywhereAndTheLastValueHolds) {
    Invocation in = tools::parseInvocation(kWait, words({"--timeout", "5", "pc", "--timeout=2.5", "W", "--force"}));
    EXPECT_EQ(in.args(), words({"pc", "W"}));
    EXPECT_DOUBLE_EQ(in.seconds("--timeout", 10), 2.5);
    EXPECT_TRUE(in.flag("--force"));
    Invocation bare = tools::parseInvocation(kWait, words({"pc", "W"}));
    EXPECT_DOUBLE_EQ(bare.seconds("--timeout", 10), 10);
    EXPECT_FALSE(bare.flag("--force"));
}

TEST(Invocation, ValuesAreTakenWholeOrRefused) {
    struct Case {
        const char* text;
        bool seconds;  // read as seconds, else as a whole number
        bool good;
    } cases[] = {
        {"10", true, true},  {"0.25", true, true}, {"1252x", true, false}, {"", true, false},
        {"-1", true, false}, {" 5", true, false},  {"1e3", true, false},   {"nan", true, false},
        {"949", false, true}, {"-3", false, true}, {"1252x", false, false}, {"abc", false, false},
        {"", false, false},  {" 7", false, false}, {"99999999999999999999", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        Invocation in({}, {{"--v", c.text}});
        try {
            if (c.seconds) in.seconds("--v", 0);
            else in.integer("--v", 0);
            EXPECT_TRUE(c.good);
        } catch (const tools::UsageError& e) {
            EXPECT_FALSE(c.good);
            EXPECT_NE(std::string(e.what()).find(std::string("--v wants")), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::string("'") + c.text + "'"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
