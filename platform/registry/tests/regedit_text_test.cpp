/*
 * Tests the registry's text form in four ways. formatRegistry must lay a tree out as the expected
 * REGEDIT4 text, and every kind of value data must come back byte for byte through formatRegistry
 * and parseRegistry. Hand-written files with comments, odd spacing and mixed case must be read.
 * Malformed files and over-deep keys must be refused with the file name and line. Every tree uses
 * code page 949, and every parse names kFile so that messages can be matched.
 */
#include "registry/regedit_text.h"

#include "win/registry.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform::registry;

namespace {

// Appears only in error messages; the refusal tests expect each message to start with it, a colon,
// the line number and a colon.
const std::filesystem::path kFile = "/pc/registry.reg";

// Builds a value the way RegSetValueExA does, with the lookup name folded by the same tree,
// because folding follows the tree's code page.
Value value(const Tree& tree, std::string name, DWORD type, std::string data) {
    Value v;
    v.folded = tree.fold(name);
    v.name = std::move(name);
    v.type = type;
    v.data = std::move(data);
    return v;
}

// String data as the API tests store it: the text plus its terminating zero.
std::string sz(const std::string& text) { return text + '\0'; }

// Sections are ordered by root, not by creation, and Software gets its own empty section although
// only Software\Vendor was made. The default value prints as @ before Path and Count, with
// backslashes and quotes escaped and no terminator printed. The dword bytes 0a 01 00 00 print as
// 0000010a.
TEST(RegeditText, WritesTheRegedit4Form) {
    Tree tree(949);
    bool created = false;
    Key& vendor = tree.create(2, {"Software", "Vendor"}, created);
    vendor.setValue(value(tree, "Path", REG_SZ, sz("C:\\PLAYER \"new\"")));
    vendor.setValue(value(tree, "", REG_SZ, sz("default")));
    vendor.setValue(value(tree, "Count", REG_DWORD, std::string("\x0a\x01\x00\x00", 4)));
    tree.create(1, {"Empty"}, created);

    EXPECT_EQ(formatRegistry(tree),
              "REGEDIT4\r\n\r\n"
              "[HKEY_CURRENT_USER\\Empty]\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\Software]\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Vendor]\r\n"
              "@=\"default\"\r\n"
              "\"Path\"=\"C:\\\\PLAYER \\\"new\\\"\"\r\n"
              "\"Count\"=dword:0000010a\r\n\r\n");
}

// Each case formats, parses, and looks the value up through lowercase names, so the
// case-insensitive lookup is tested as well. Printing the parsed tree must give the same text
// again.
TEST(RegeditText, EveryValueSurvivesARoundTrip) {
    struct Case {
        const char* what;
        DWORD type;
        std::string data;
    };
    // Data that a plain "text" or dword form cannot hold exactly must still come back byte for
    // byte. This includes a missing or inner zero, a line break, a short dword and an unknown
    // type.
    const Case cases[] = {
        {"plain text", REG_SZ, sz("text")},
        {"escapes", REG_SZ, sz("a\\b\"c\\\\")},
        {"empty text", REG_SZ, sz("")},
        {"Korean text", REG_SZ, sz("\xC7\xD1\xB1\xDB")},
        {"no terminating zero", REG_SZ, "abc"},
        {"no data at all", REG_SZ, ""},
        {"zero inside", REG_SZ, std::string("a\0b\0", 4)},
        {"line break inside", REG_SZ, sz("one\r\ntwo")},
        {"dword", REG_DWORD, std::string("\xff\x00\x10\x80", 4)},
        {"short dword", REG_DWORD, "\x01"},
        {"binary", REG_BINARY, std::string("\x00\xff\x7f", 3)},
        {"multi string", REG_MULTI_SZ, std::string("a\0b\0\0", 5)},
        {"unknown type", 0x1234, "xyz"},
    };
    for (const Case& c : cases) {
        Tree tree(949);
        bool created = false;
        tree.create(2, {"K"}, created).setValue(value(tree, "V", c.type, c.data));
        std::string text = formatRegistry(tree);
        Tree back = parseRegistry(text, 949, kFile);
        const Key* key = back.find(2, {"k"});
        ASSERT_NE(key, nullptr) << c.what;
        const Value* v = key->value(back.fold("v"));
        ASSERT_NE(v, nullptr) << c.what;
        EXPECT_EQ(v->type, c.type) << c.what;
        EXPECT_EQ(v->data, c.data) << c.what << "\n" << text;
        EXPECT_EQ(formatRegistry(back), text) << c.what;
    }
}

// Accepted here: bare line feeds, a ; comment, blanks around a section, a lowercase root name, and
// a hex list continued with a backslash onto an indented line.
TEST(RegeditText, ReadsWhatAPersonMayWrite) {
    const std::string text =
        "REGEDIT4\n"
        "\n"
        "; a comment\n"
        "  [hkey_local_machine\\Software\\A]  \n"
        "\"X\"=\"1\"\n"
        "\"Bytes\"=hex:01, 02,\\\n"
        "  03\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\a]\n"
        "\"x\"=\"2\"\n";
    Tree tree = parseRegistry(text, 949, kFile);
    const Key* a = tree.find(2, {"software", "A"});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "A");
    // Both sections name one key in different case; the key keeps the first spelling, A, and "x"
    // replaces "X", which leaves two values.
    ASSERT_EQ(a->values().size(), 2u) << "the second section of the same key adds to the first";
    EXPECT_EQ(a->value(tree.fold("X"))->data, sz("2"));
    EXPECT_EQ(a->value(tree.fold("BYTES"))->data, "\x01\x02\x03");
    // Only wholly empty text is accepted without the header; a key section with no header is
    // refused below.
    EXPECT_TRUE(parseRegistry("", 949, kFile).root(2).children().empty()) << "an empty file is an empty registry";
}

// Lines count from 1 at the header, so the first body line is 3, and after an extra blank line the
// value line is 5.
TEST(RegeditText, MalformedFilesAreRefusedWithFileAndLine) {
    struct Case {
        std::string body;  // after the header line
        int line;
        std::string says;
    };
    const Case cases[] = {
        {"\"a\"=\"b\"", 3, "before the first [key]"},
        {"[HKEY_NOWHERE\\A]", 3, "unknown root key \"HKEY_NOWHERE\""},
        {"[HKEY_LOCAL_MACHINE\\A", 3, "closing ]"},
        {"[HKEY_LOCAL_MACHINE\\\\A]", 3, "bad key name"},
        {"[HKEY_LOCAL_MACHINE\\]", 3, "bad key name"},
        {"[-HKEY_LOCAL_MACHINE\\A]", 3, "key deletion"},
        {"[HKEY_USERS\\A]\r\n\"a\"=\"b", 4, "closing quote"},
        {"[HKEY_USERS\\A]\r\n\"a\"=\"b\\n\"", 4, "backslash"},
        {"[HKEY_USERS\\A]\r\n\"a\"=\"b\" x", 4, "after the closing quote"},
        {"[HKEY_USERS\\A]\r\n\"a\"=dword:123", 4, "eight hex digits"},
        {"[HKEY_USERS\\A]\r\n\r\n\"a\"=hex:01,1g", 5, "\"1g\" is not a hex byte"},
        {"[HKEY_USERS\\A]\r\n\"a\"=hex:01,", 4, "ends in a comma"},
        {"[HKEY_USERS\\A]\r\n\"a\"=hex(x):01", 4, "hex("},
        {"[HKEY_USERS\\A]\r\n\"a\"=hex:01,\\", 4, "past the end"},
        {"[HKEY_USERS\\A]\r\n\"a\" \"b\"", 4, "expected ="},
        {"[HKEY_USERS\\A]\r\n\"a\"=12", 4, "neither \"text\""},
        {"garbage", 3, "neither a [key]"},
    };
    for (const Case& c : cases) {
        std::string text = "REGEDIT4\r\n\r\n" + c.body + "\r\n";
        try {
            parseRegistry(text, 949, kFile);
            ADD_FAILURE() << "accepted: " << c.body;
        } catch (const RegistryFileError& e) {
            std::string message = e.what();
            // rfind at position 0 matches only at the start, so the message must begin with the
            // file name and the line.
            EXPECT_EQ(message.rfind("/pc/registry.reg:" + std::to_string(c.line) + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
    // A header naming another version is refused.
    EXPECT_THROW(parseRegistry("REGEDIT5\r\n", 949, kFile), RegistryFileError);
    EXPECT_THROW(parseRegistry("[HKEY_USERS\\A]\r\n", 949, kFile), RegistryFileError) << "no header line";
}

// Key names of up to 255 characters and keys up to 512 levels deep load and print; deeper keys,
// however deep, are refused with the file, the line and the depth, without exhausting the stack.
TEST(RegeditText, KeyDepthAndNameLengthHaveTheirLimits) {
    // deep(n) names a key n levels below HKEY_USERS, e.g. deep(2) is HKEY_USERS\K\K.
    auto deep = [](std::size_t levels) {
        std::string name = "HKEY_USERS";
        for (std::size_t i = 0; i < levels; ++i) name += "\\K";
        return name;
    };
    struct Case {
        std::string key;
        const char* says;  // nullptr: accepted
    };
    // Both edges of each limit: 512 levels and a 255-character name load, while 513 levels and a
    // 256-character name are refused.
    const Case cases[] = {
        {deep(512), nullptr},
        {"HKEY_USERS\\" + std::string(255, 'n'), nullptr},
        {deep(513), "is 513 levels deep; at most 512 are allowed"},
        {deep(200000), "is 200000 levels deep; at most 512 are allowed"},
        {"HKEY_USERS\\" + std::string(256, 'n'), "bad key name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.substr(0, 40) + " (" + std::to_string(c.key.size()) + " characters)");
        std::string text = "REGEDIT4\r\n\r\n[" + c.key + "]\r\n\"v\"=\"1\"\r\n";
        try {
            Tree tree = parseRegistry(text, 949, kFile);
            EXPECT_EQ(c.says, nullptr) << "accepted";
            // An accepted key must print back as the same section and print identically after a
            // second parse.
            const std::string printed = formatRegistry(tree);
            EXPECT_NE(printed.find("[" + c.key + "]\r\n\"v\"=\"1\"\r\n"), std::string::npos);
            EXPECT_EQ(formatRegistry(parseRegistry(printed, 949, kFile)), printed);
        } catch (const RegistryFileError& e) {
            ASSERT_NE(c.says, nullptr) << e.what();
            std::string message = e.what();
            EXPECT_EQ(message.rfind("/pc/registry.reg:3: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
}

}  // namespace
