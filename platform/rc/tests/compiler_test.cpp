// The compiler's handling of script text, and the errors that name what is wrong where.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "rc/compiler/script.h"
#include "rc/templates.h"
#include "win/styles.h"
#include "win/types.h"

#include <unistd.h>

namespace platform::rc {
namespace {

// Each test works in its own temporary folder, named with the process id so that separate test
// processes do not share it, and the folder is removed after the test.
class Scripts : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) / ("kit_rc_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The file is written in binary mode, so line ends stay as given. The temporary stream closes
    // at the end of the statement, before the returned path is used.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    CompiledScript compile(const std::string& text) {
        // Scripts are compiled with the kit's platform/include folder as their include path, which
        // is how "win/styles.h" is found.
        return compileScript(write("test.rc", text), CompileOptions{{std::filesystem::path(KIT_SOURCE_DIR) / "platform/include"}});
    }
    // Returns the ScriptError's message, or "(no error)" when the script compiles, so that case
    // fails the test's match instead of passing. Other exceptions still propagate.
    std::string error(const std::string& text) {
        try {
            compile(text);
        } catch (const ScriptError& e) {
            return e.what();
        }
        return "(no error)";
    }

    std::filesystem::path dir_;
};

TEST_F(Scripts, FaultsAreReportedWithFileLineAndWhat) {
    write("bad.ico", "not an icon");
    // The duplicate case shows that resource names differ without regard to case: "a" repeats "A"
    // and is reported on its own line, 4.
    struct Case {
        const char* script;
        const char* message;  // expected after "test.rc:"
    } cases[] = {
        {"A DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXTT \"x\", 1, 0, 0, 1, 1\nEND\n", "3: unknown control 'LTEXTT'"},
        {"A DIALOG 0, 0, 10 10\nBEGIN\nEND\n", "1: expected ','"},
        {"A DIALOG 0, 0, 10, 10\nSTYLE WS_POPUPP\nBEGIN\nEND\n", "2: unknown name WS_POPUPP"},
        {"A DIALOG 0, 0, 10, 10\nCAPTION \"open\nBEGIN\nEND\n", "2: string not closed"},
        {"A ICON \"missing.ico\"\n", "1: cannot find file missing.ico"},
        {"A ICON \"bad.ico\"\n", "1: " },
        {"A DIALOG 0,0,1,1\nBEGIN\nEND\na DIALOG 0,0,1,1\nBEGIN\nEND\n", "4: resource A is defined twice"},
        {"#endif\n", "1: #endif without #if"},
        {"#ifdef X\nA DIALOG 0,0,1,1\n", "2: #if without #endif"},
        {"A DIALOG 0,0,1,1\nCAPTION \"\xC0\xAF\"\nBEGIN\nEND\n", "2: text is not UTF-8"},
        {"A DIALOG 0, 0, 70000, 10\nBEGIN\nEND\n", "1: value 70000 does not fit a dialog unit"},
        {"A STRINGTABLE\n", "1: unknown or unsupported resource type 'STRINGTABLE'"},
        {"#define LOOP LOOP\nLOOP DIALOG 0,0,1,1\n", "2: #define of LOOP refers to itself"},
        {"A MENU\nBEGIN\n  MENUITEM \"x\"\nEND\n", "4: expected ','"},
    };
    for (const Case& c : cases) {
        std::string message = error(c.script);
        // Each message must contain "test.rc:" followed by the expected line and text; on a
        // mismatch the script and the message it gave are printed.
        EXPECT_NE(message.find("test.rc:" + std::string(c.message)), std::string::npos)
            << c.script << "\n  gave: " << message;
    }
}

TEST_F(Scripts, BigNumbersWrapAroundAndNestingIsBounded) {
    // A style takes the low 32 bits of what its terms come to.
    CompiledScript compiled = compile("A DIALOG 0,0,1,1\nSTYLE 0x10000 * 0x10000 * 0x10000 * 0x10000 | 0x80000000\nBEGIN\nEND\n");
    std::string refused;
    auto dialog = parseDialogTemplate(compiled.resources.at(0).data, 1252, refused);
    ASSERT_TRUE(dialog) << refused;
    // 0x10000 to the fourth power is 2^64, whose low 32 bits are all zero, so only 0x80000000
    // remains in the style.
    EXPECT_EQ(dialog->style, DWORD(0x80000000));

    // 300 opening brackets or 300 minus signs go past the 256-level limit, both in resource
    // statements and in #if expressions.
    const std::string deep(300, '(');
    const std::string minuses(300, '-');
    std::string popups = "A MENU\nBEGIN\n";
    for (int i = 0; i < 300; ++i) popups += "POPUP \"p\"\nBEGIN\n";
    // The resource number is worked out in 64 bits with wraparound: (2^32 - 1)^3 mod 2^64 is 3 ×
    // 2^32 - 1 = 12884901887, which the compiler refuses as a resource number.
    struct Case {
        std::string script;
        const char* message;  // expected after "test.rc:"
    } cases[] = {
        {"(0xFFFFFFFF * 0xFFFFFFFF * 0xFFFFFFFF) DIALOG 0,0,1,1\nBEGIN\nEND\n", "1: resource number 12884901887 out of range"},
        {"A DIALOG 0, 0, " + deep + "1, 1\nBEGIN\nEND\n", "1: nested more than 256 levels deep"},
        {"A DIALOG 0, 0, " + minuses + "1, 1\nBEGIN\nEND\n", "1: nested more than 256 levels deep"},
        {"#if " + minuses + "1\n#endif\n", "1: #if expression nested more than 256 levels deep"},
        {"#if " + deep + "\n#endif\n", "1: #if expression nested more than 256 levels deep"},
        {popups, "515: nested more than 256 levels deep"},
    };
    for (const Case& c : cases) {
        std::string message = error(c.script);
        // Only the first 60 characters of each long script are printed, to keep a failure
        // readable.
        EXPECT_NE(message.find("test.rc:" + std::string(c.message)), std::string::npos)
            << c.script.substr(0, 60) << "\n  gave: " << message;
    }
}

TEST_F(Scripts, PreprocessorFollowsConditionsAndDefinitions) {
    // Besides the macros, ids.h holds a C declaration that the compiler has to pass over, and a
    // function-like macro that is defined but never used.
    write("ids.h", "#pragma once\nint notResourceText(void);\n#define BASE 100\n#define NEXT (BASE + 1)\n"
                   "#define STYLE_OF(x) x\n");
    CompiledScript compiled = compile(
        "#include \"ids.h\"\n#include \"win/styles.h\"\n"
        "/* a comment\n   over lines */\n"
        "#if defined(BASE) && BASE > 50\nNEXT DIALOG 0, 0, 10, 10 // numbered\n#else\nWRONG DIALOG 0,0,1,1\n#endif\n"
        "STYLE WS_POPUP | WS_CAPTION | NOT WS_BORDER\nBEGIN\n"
        "  EDITTEXT BASE, 1, 2, 3, 4, NOT WS_TABSTOP | ES_READONLY\nEND\n"
        "#ifndef BASE\nWRONG2 DIALOG 0,0,1,1\nBEGIN\nEND\n#endif\n");
    // BASE is 100, so the #if branch is taken and the #ifndef block is dropped; NEXT expands to
    // (100 + 1), which names the only dialog 101.
    ASSERT_EQ(compiled.resources.size(), 1u);
    const Resource& r = compiled.resources[0];
    EXPECT_EQ(r.name, ResourceId::of(101));
    std::string error;
    auto dialog = parseDialogTemplate(r.data, 1252, error);
    ASSERT_TRUE(dialog) << error;
    // NOT takes away what stands before it: the caption's border bit goes.
    EXPECT_EQ(dialog->style, DWORD((WS_POPUP | WS_CAPTION) & ~WS_BORDER));
    ASSERT_EQ(dialog->items.size(), 1u);
    EXPECT_EQ(dialog->items[0].id, 100);
    // NOT WS_TABSTOP takes away only that bit, so the control keeps the child, visible and border
    // bits it gets without a style, and ES_READONLY is added.
    EXPECT_EQ(dialog->items[0].style, DWORD(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY));
    EXPECT_EQ(compiled.files.size(), 3u);  // the script and the two headers
}

TEST_F(Scripts, DialogWithoutStyleGetsTheDefaultStyle) {
    CompiledScript compiled = compile("A DIALOG 0,0,1,1\nCAPTION \"\"\"Quoted\"\" \\\\ text\"\nBEGIN\nEND\n");
    std::string error;
    auto dialog = parseDialogTemplate(compiled.resources.at(0).data, 1252, error);
    ASSERT_TRUE(dialog);
    // With no STYLE line, the dialog gets WS_POPUP | WS_BORDER | WS_SYSMENU; with no FONT line,
    // hasFont stays false.
    EXPECT_EQ(dialog->style, DWORD(WS_POPUP | WS_BORDER | WS_SYSMENU));
    EXPECT_FALSE(dialog->hasFont);
    EXPECT_EQ(dialog->title, "\"Quoted\" \\ text");
}

TEST(Templates, CutShortDataIsRefused) {
    // Data that is too short must be refused with exactly this message; the short menu is only
    // checked for being refused.
    std::vector<BYTE> data = {0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0, 1, 0};
    std::string error;
    EXPECT_FALSE(parseDialogTemplate(data, 949, error));
    EXPECT_EQ(error, "dialog template cut short");
    std::vector<BYTE> menu = {0, 0, 0, 0, 0x10, 0, 'A', 0};
    EXPECT_FALSE(parseMenuTemplate(menu, 949, error));
}

}  // namespace
}  // namespace platform::rc
