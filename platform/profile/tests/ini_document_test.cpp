/*
 * Checks IniDocument's parsing and editing against the profile rules through tables of gtest
 * cases. Read cases parse a text and look up one key. List cases check how sections and keys are
 * listed. The folding case checks a double-byte code page. Write cases apply one edit function to
 * a parsed text and compare the whole text it returns. Each table row carries a name that the
 * instantiation's name generator turns into the test name, so names must stay unique and made only
 * of letters, digits and underscores.
 */
#include "profile/ini_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace platform::profile {
namespace {

// One lookup: TEXT is parsed whole, then SECTION and KEY are looked up. An empty EXPECTED means
// the key must not be found, which is not the same as a found empty value (EmptyValueIsPresent
// expects "").
struct ReadCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

// Shown in test listings by its name.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class IniRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsTheValueByTheProfileRules) {
    const ReadCase& c = GetParam();
    const IniDocument document(c.text);
    const auto value = document.value(c.section, c.key);
    // Presence is compared first with ASSERT, so a value that is absent is never dereferenced
    // below.
    ASSERT_EQ(value.has_value(), c.expected.has_value());
    if (value) {
        EXPECT_EQ(*value, *c.expected);
    }
}

// Ten thousand characters, so a value cut short at any fixed length below that makes
// LongValueWhole fail.
const std::string kLongValue(10000, 'v');

// Lookups reach only the first section of a name: a later duplicate's keys are never seen, even
// keys that only it holds. Quotes are removed only as one matching pair around the whole value. A
// ';' starts a comment only at the start of a line, blanks allowed. Text before the first header
// belongs to no section.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    testing::Values(
        ReadCase{"NamesIgnoreCase", "[Setup]\r\nVersion=2\r\n", "SETUP", "version", "2"},
        ReadCase{"BlanksAroundEqualsAndValueDropped", "[s]\r\n  key \t=  a b  \t\r\n", "s", "key", "a b"},
        ReadCase{"DoubleQuotesRemoved", "[s]\nk=\" padded \"\n", "s", "k", " padded "},
        ReadCase{"SingleQuotesRemoved", "[s]\nk='x'\n", "s", "k", "x"},
        ReadCase{"MismatchedQuotesKept", "[s]\nk=\"x'\n", "s", "k", "\"x'"},
        ReadCase{"LoneQuoteKept", "[s]\nk=\"\n", "s", "k", "\""},
        ReadCase{"OnlyOnePairOfQuotesRemoved", "[s]\nk=\"\"x\"\"\n", "s", "k", "\"x\""},
        ReadCase{"CommentLineIsNoKey", "[s]\n;k=1\n", "s", ";k", std::nullopt},
        ReadCase{"IndentedCommentIsNoKey", "[s]\n  ; k=1\n", "s", "; k", std::nullopt},
        ReadCase{"SemicolonInsideValueKept", "[s]\nk=a ; b\n", "s", "k", "a ; b"},
        ReadCase{"FirstDuplicateKeyWins", "[s]\nk=1\nK=2\n", "s", "k", "1"},
        ReadCase{"FirstDuplicateSectionWins", "[s]\na=1\n[S]\na=2\nb=3\n", "s", "a", "1"},
        ReadCase{"KeyOnlyInLaterDuplicateSectionUnseen", "[s]\na=1\n[S]\nb=3\n", "s", "b", std::nullopt},
        ReadCase{"KeyBeforeAnySectionUnseen", "k=1\n[s]\n", "s", "k", std::nullopt},
        ReadCase{"KeyOfOtherSectionUnseen", "[a]\nk=1\n[b]\n", "b", "k", std::nullopt},
        ReadCase{"LineWithoutEqualsIsNoKey", "[s]\nk\n", "s", "k", std::nullopt},
        ReadCase{"EmptyValueIsPresent", "[s]\nk=\r\n", "s", "k", ""},
        ReadCase{"EqualsInsideValueKept", "[s]\nk=a=b\n", "s", "k", "a=b"},
        ReadCase{"HeaderNameTrimmed", "[ my sec ] ; note\nk=1\n", "my sec", "k", "1"},
        ReadCase{"HeaderWithoutClosingBracket", "[open\nk=1\n", "open", "k", "1"},
        ReadCase{"LastLineWithoutLineEnd", "[s]\r\nk=last", "s", "k", "last"},
        ReadCase{"MixedLineEnds", "[a]\r\nx=1\n[b]\ny=2\r\n", "b", "y", "2"},
        ReadCase{"LongValueWhole", "[s]\nk=" + kLongValue + "\n", "s", "k", kLongValue},
        ReadCase{"MissingSection", "[s]\nk=1\n", "t", "k", std::nullopt}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// The text holds a key before any section, a comment line, a key B that repeats b in another case,
// and a later [ONE]. Names come once each, in first-seen order and spelled as first seen.
// entries() keeps every key line of the first section, B=3 included, drops the comment, and
// ignores z=9 of the duplicate section.
TEST(IniList, SectionAndKeyNamesOnceInFileOrder) {
    const IniDocument document("k=0\n[one]\nb=1\n;c=1\na=2\nB=3\n[two]\n[ONE]\nz=9\n");
    EXPECT_EQ(document.sectionNames(), (std::vector<std::string_view>{"one", "two"}));
    EXPECT_EQ(document.keyNames("One"), (std::vector<std::string_view>{"b", "a"}));
    EXPECT_TRUE(document.keyNames("two").empty());
    EXPECT_TRUE(document.keyNames("three").empty());
    EXPECT_EQ(document.entries("one"), (std::vector<std::string>{"b=1", "a=2", "B=3"}));
}

TEST(IniNames, DoubleByteTrailBytesAreNotFolded) {
    // In code page 949 "\xB0\x41" and "\xB0\x61" are two different characters.
    const std::string text = "[\xB0\x41]\nKey=1\n";
    // With NameFolding(949) the header's two bytes form one character, so only the exact byte pair
    // finds the section, while the plain key name still matches in any case.
    const IniDocument korean(text, NameFolding(949));
    EXPECT_TRUE(korean.value("\xB0\x41", "KEY").has_value());
    EXPECT_FALSE(korean.value("\xB0\x61", "key").has_value());
    // fold() lowers the single-byte letters around the pair and copies the pair itself unchanged.
    EXPECT_EQ(NameFolding(949).fold("AB\xB0\x41" "Cd"), "ab\xB0\x41" "cd");
}

// EDIT maps the parsed BEFORE text to a new text. AFTER is the whole expected result, compared
// byte for byte with its line ends.
struct WriteCase {
    const char* name;
    std::string before;
    std::function<std::string(const IniDocument&)> edit;
    std::string after;
};

// Shown in test listings by its name.
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class IniWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyWhatTheEditNames) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(c.edit(IniDocument(c.before)), c.after);
}

// The helpers capture by value, because the lambdas they return live in the case table long after
// the helper returns.
auto set(std::string section, std::string key, std::string value) {
    return [=](const IniDocument& d) { return d.withValue(section, key, value); };
}
auto removeKey(const char* section, const char* key) {
    return [=](const IniDocument& d) { return d.withoutKey(section, key); };
}
auto removeSection(const char* section) {
    return [=](const IniDocument& d) { return d.withoutSection(section); };
}
// LINES is copied into the lambda, so the table holds its own copy of the new key lines.
auto replaceSection(const char* section, std::vector<std::string> lines) {
    return [=](const IniDocument& d) { return d.withSection(section, lines); };
}

// A replaced key is written with the caller's spelling and no blanks around '='. A new key goes
// right after the last key line of the first section of that name, before any following blank or
// comment lines, or right after the header when the section has none. A new section goes at the
// end. Line ends follow the file's own style, CRLF when the text has none, and a last line without
// an end gets one first. Deletes remove every case variant of a key within that section only, and
// every duplicate of a section with its lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    testing::Values(
        WriteCase{"ReplaceKeepsCommentsBlankLinesAndUnknownLines",
                  "; head\r\n\r\n[s]\r\n; about k\r\nk = old\r\njunk line\r\n\r\n[t]\r\nk=t\r\n", set("S", "K", "new"),
                  "; head\r\n\r\n[s]\r\n; about k\r\nK=new\r\njunk line\r\n\r\n[t]\r\nk=t\r\n"},
        WriteCase{"NewKeyAfterLastKeyOfItsSection", "[s]\r\na=1\r\nb=2\r\n\r\n; t follows\r\n[t]\r\n",
                  set("s", "c", "3"), "[s]\r\na=1\r\nb=2\r\nc=3\r\n\r\n; t follows\r\n[t]\r\n"},
        WriteCase{"NewKeyInSectionWithoutKeys", "[s]\n; none yet\n[t]\n", set("s", "k", "v"), "[s]\nk=v\n; none yet\n[t]\n"},
        WriteCase{"NewKeyGoesToFirstOfDuplicateSections", "[s]\na=1\n[s]\nb=2\n", set("s", "c", "3"),
                  "[s]\na=1\nc=3\n[s]\nb=2\n"},
        WriteCase{"ReplaceRewritesFirstDuplicateKeyOnly", "[s]\nk=1\nk=2\n", set("s", "k", "3"), "[s]\nk=3\nk=2\n"},
        WriteCase{"NewSectionAtEnd", "[s]\r\na=1\r\n", set("t", "k", "v"), "[s]\r\na=1\r\n[t]\r\nk=v\r\n"},
        WriteCase{"NewSectionAfterLastLineWithoutLineEnd", "[s]\na=1", set("t", "k", "v"), "[s]\na=1\n[t]\nk=v\n"},
        WriteCase{"NewKeyAfterLastLineWithoutLineEnd", "[s]\r\na=1", set("s", "b", "2"), "[s]\r\na=1\r\nb=2\r\n"},
        WriteCase{"NewKeyAfterHeaderWithoutLineEnd", "[s]", set("s", "b", "2"), "[s]\r\nb=2\r\n"},
        WriteCase{"EmptyFileGetsCrLf", "", set("s", "k", "v"), "[s]\r\nk=v\r\n"},
        WriteCase{"LineFeedFileKeepsLineFeeds", "; c\n", set("s", "k", "v"), "; c\n[s]\nk=v\n"},
        WriteCase{"LongValueWrittenWhole", "[s]\n", set("s", "k", std::string(9000, 'x')),
                  "[s]\nk=" + std::string(9000, 'x') + "\n"},
        WriteCase{"DeleteKeyRemovesEveryEntryOfItInTheSection", "[s]\na=1\nK=2\nb=3\nk=4\n[t]\nk=5\n",
                  removeKey("s", "k"), "[s]\na=1\nb=3\n[t]\nk=5\n"},
        WriteCase{"DeleteMissingKeyChangesNothing", "[s]\na=1\n", removeKey("s", "z"), "[s]\na=1\n"},
        WriteCase{"DeleteKeyOfMissingSectionChangesNothing", "[s]\na=1\n", removeKey("t", "a"), "[s]\na=1\n"},
        WriteCase{"DeleteLastLineWithoutLineEnd", "[s]\na=1\nb=2", removeKey("s", "b"), "[s]\na=1\n"},
        WriteCase{"DeleteSectionWithItsLines", "; top\n[s]\na=1\n; s note\n\n[t]\nb=2\n", removeSection("S"),
                  "; top\n[t]\nb=2\n"},
        WriteCase{"DeleteSectionRemovesEveryDuplicate", "[s]\na=1\n[t]\nb=2\n[S]\nc=3", removeSection("s"), "[t]\nb=2\n"},
        WriteCase{"DeleteMissingSectionChangesNothing", "[s]\n", removeSection("t"), "[s]\n"},
        WriteCase{"ReplaceSectionKeepsItsComments", "[s]\r\n; c\r\na=1\r\nb=2\r\n[t]\r\n",
                  replaceSection("s", {"x=9", "y=8"}), "[s]\r\n; c\r\nx=9\r\ny=8\r\n[t]\r\n"},
        WriteCase{"ReplaceMissingSectionAppendsIt", "[s]\n", replaceSection("t", {"x=9"}), "[s]\n[t]\nx=9\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// A key added in place gives the text that withValue gives, and the document reads as that text
// parsed anew; where the file does not end with the section, nothing changes.
TEST(IniAppend, InPlaceOnlyWhereTheFileEndsWithTheSection) {
    // inPlace says whether appendValue must succeed. The cases where it succeeds all have the
    // first section of that name last in the file, ending in a key line or its bare header, with
    // the key not yet present.
    const struct {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        bool inPlace;
    } cases[] = {
        {"after the last entry", "[s]\r\na=1\r\n", "S", "b", true},
        {"after a last line without line end", "[s]\r\na=1", "s", "b", true},
        {"after a header alone", "[s]", "s", "b", true},
        {"in a line feed file", "; c\n[s]\n", "s", "k", true},
        {"the key is there", "[s]\na=1\n", "s", "A", false},
        {"a comment after the last entry", "[s]\na=1\n; end\n", "s", "b", false},
        {"the section is not last", "[s]\na=1\n[t]\n", "s", "b", false},
        {"a later duplicate of the section is last", "[s]\na=1\n[s]\n", "s", "b", false},
        {"no such section", "[s]\n", "t", "k", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument document(c.before);
        // The expected text is taken with withValue before appendValue runs, because appendValue
        // changes the document itself.
        const std::string expected = document.withValue(c.section, c.key, "v");
        EXPECT_EQ(document.appendValue(c.section, c.key, "v"), c.inPlace);
        // A refused append must leave the text exactly as it was.
        EXPECT_EQ(document.text(), c.inPlace ? expected : c.before);
        if (c.inPlace) {
            // Parsing the new text afresh checks that the document's own lookup state was updated
            // along with its text, not just the text.
            const IniDocument parsed(document.text());
            EXPECT_EQ(document.value(c.section, c.key), parsed.value(c.section, c.key));
            EXPECT_EQ(document.keyNames(c.section), parsed.keyNames(c.section));
            // After one append the section is still last and ends in a key line, so a second
            // append must work as well and match withValue on the reparsed text.
            EXPECT_TRUE(document.appendValue(c.section, "next", "w"));
            EXPECT_EQ(document.text(), parsed.withValue(c.section, "next", "w"));
        }
    }
}

}  // namespace
}  // namespace platform::profile
