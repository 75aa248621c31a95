/*
 * Writes the in-memory registry as REGEDIT4 text, and reads such text back into a new Tree.
 * Writing walks each root's keys depth first and emits one [key] section per key, with the default
 * value first. Reading is done by a Parser that takes the text line by line, creates each
 * section's key and sets the values that follow on it. Text that ends in one NUL and holds no NUL
 * or line break is written quoted, a four-byte REG_DWORD as dword:, and everything else as hex
 * bytes; the parser turns each form back into the same type. A reading error throws
 * RegistryFileError, naming the file and line.
 */
#include "registry/regedit_text.h"

#include "registry/key_path.h"
#include "win/registry.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace platform::registry {

namespace {

constexpr const char* kLineEnd = "\r\n";

// Only backslash and quote are escaped, the two characters that quotedText accepts after a
// backslash.
std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

bool quotable(const Value& v) {
    // REG_SZ data must end in its NUL, which the quoted form leaves out and the parser adds back.
    // An inner NUL, CR or LF could not stay on one line, so such data is written as hex(1):
    // instead.
    if (v.type != REG_SZ || v.data.empty() || v.data.back() != '\0') return false;
    std::string_view text(v.data.data(), v.data.size() - 1);
    return text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

std::string hexBytes(std::string_view data) {
    std::string out;
    char byte[4];
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Each byte becomes two lower-case digits, joined by commas with no spaces or line breaks:
        // the bytes 0x0A and 0xFF give "0a,ff".
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(data[i]));
        if (i > 0) out += ',';
        out += byte;
    }
    return out;
}

std::string formatData(const Value& v) {
    if (quotable(v)) return quote(std::string_view(v.data.data(), v.data.size() - 1));
    char prefix[32];
    if (v.type == REG_DWORD && v.data.size() == 4) {
        DWORD n = 0;
        // The four bytes are read in little-endian order, so 78 56 34 12 gives dword:12345678.
        for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(v.data[static_cast<std::size_t>(i)]);
        std::snprintf(prefix, sizeof prefix, "dword:%08x", static_cast<unsigned>(n));
        return prefix;
    }
    if (v.type == REG_BINARY) return "hex:" + hexBytes(v.data);
    // Any other type, and a DWORD whose data is not four bytes long, is written as hex( with its
    // type number in hex, so REG_MULTI_SZ (7) gives hex(7):.
    std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(v.type));
    return prefix + hexBytes(v.data);
}

std::string formatValue(const Value& v) {
    // The default value, stored with an empty name, is written as @.
    return (v.name.empty() ? std::string("@") : quote(v.name)) + "=" + formatData(v) + kLineEnd;
}

std::string formatSection(const Key& key, const std::string& fullName) {
    std::string out = "[" + fullName + "]" + kLineEnd;
    // The default value leads, as the platform's own editor writes it.
    for (const Value& v : key.values())
        if (v.name.empty()) out += formatValue(v);
    for (const Value& v : key.values())
        if (!v.name.empty()) out += formatValue(v);
    // A blank line closes each section.
    out += kLineEnd;
    return out;
}

// Reads the text of a registry file line by line, keeping the line number for errors.
class Parser {
public:
    // file_ keeps a reference to FILE, so that path must outlive the parser; parseRegistry uses
    // the parser as a temporary within its own call.
    Parser(std::string_view text, int codePage, const std::filesystem::path& file)
        : text_(text), file_(file), tree_(codePage) {}

    Tree run() {
        // Text made only of blanks and line ends gives an empty tree without the header line.
        if (text_.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::move(tree_);
        std::string_view line;
        // The first line, after trimming, must be exactly REGEDIT4, so a blank line before it also
        // fails.
        if (!nextLine(line) || line != "REGEDIT4") fail("the file does not begin with the line REGEDIT4");
        while (nextLine(line)) {
            // Blank lines, and lines that start with ;, are skipped.
            if (line.empty() || line.front() == ';') continue;
            if (line.front() == '[') {
                section(line);
            } else if (line.front() == '@' || line.front() == '"') {
                value(line);
            } else {
                fail("a line that is neither a [key] nor a \"name\"=value");
            }
        }
        return std::move(tree_);
    }

private:
    [[noreturn]] void fail(const std::string& what) const { throw RegistryFileError(file_, lineNumber_, what); }

    // The next line without its line end and surrounding blanks.
    bool nextLine(std::string_view& line) {
        if (position_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(position_, end - position_);
        // POSITION_ moves past the \n; a last line without one ends at the end of the text.
        position_ = end + 1;
        ++lineNumber_;
        std::size_t first = line.find_first_not_of(" \t");
        // A trailing \r is trimmed along with the blanks, so CRLF and LF files read alike.
        // lineNumber_ counts every line read, including continuation lines of a hex list.
        std::size_t last = line.find_last_not_of(" \t\r");
        line = first == std::string_view::npos || last < first ? std::string_view() : line.substr(first, last - first + 1);
        return true;
    }

    void section(std::string_view line) {
        if (line.size() < 2 || line.back() != ']') fail("a key line without its closing ]");
        std::string_view name = line.substr(1, line.size() - 2);
        if (!name.empty() && name.front() == '-') fail("a key deletion ([-...]) has no place in the registry file");
        std::size_t slash = name.find('\\');
        std::optional<int> root = rootByName(name.substr(0, slash));
        if (!root) fail("unknown root key \"" + std::string(name.substr(0, slash)) + "\"");
        KeyPath path;
        // With no backslash, the whole name is the root and PATH stays empty. A root followed only
        // by a backslash is refused, as is any name that parseKeyPath rejects.
        if (slash != std::string_view::npos &&
            (name.size() == slash + 1 || parseKeyPath(name.substr(slash + 1), path) != 0))
            fail("bad key name \"" + std::string(name) + "\"");
        // The message quotes only the first 64 characters of a name that is too deep.
        if (path.size() > kMaxKeyDepth)
            fail("key \"" + std::string(name.substr(0, 64)) + "...\" is " + std::to_string(path.size()) +
                 " levels deep; at most " + std::to_string(kMaxKeyDepth) + " are allowed");
        bool created = false;
        // create makes every missing key, so a section for a deep key needs no sections for its
        // parents; the values that follow go to this key.
        key_ = &tree_.create(*root, path, created);
    }

    void value(std::string_view line) {
        if (key_ == nullptr) fail("a value before the first [key] line");
        Value v;
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else {
            v.name = quotedText(line);
        }
        if (line.empty() || line.front() != '=') fail("expected = after the value name");
        line.remove_prefix(1);
        data(line, v);
        // The folded name is what setValue matches on, so a later line with the same name in
        // another case replaces this value.
        v.folded = tree_.fold(v.name);
        key_->setValue(std::move(v));
    }

    // Takes a quoted text from LINE's start and returns it without quotes and escapes.
    std::string quotedText(std::string_view& line) {
        std::string out;
        for (std::size_t i = 1; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"') {
                // LINE is left just after the closing quote, so the caller can check what follows.
                line.remove_prefix(i + 1);
                return out;
            }
            if (c == '\\') {
                if (i + 1 == line.size() || (line[i + 1] != '\\' && line[i + 1] != '"'))
                    fail("a backslash in a quoted text that is not followed by \\ or \"");
                c = line[++i];
            }
            out += c;
        }
        fail("a quoted text without its closing quote");
    }

    void data(std::string_view text, Value& v) {
        if (!text.empty() && text.front() == '"') {
            v.type = REG_SZ;
            v.data = quotedText(text);
            // The NUL that quotable left out when writing is put back here.
            v.data += '\0';
            if (!text.empty()) fail("text after the closing quote of a value");
            return;
        }
        if (text.starts_with("dword:")) {
            text.remove_prefix(6);
            DWORD n = 0;
            // Exactly eight digits are required, so dword:1 is refused.
            if (text.size() != 8 || !hexNumber(text, n)) fail("dword: needs exactly eight hex digits");
            v.type = REG_DWORD;
            // The number is stored little-endian, the reverse of what formatData reads.
            for (int i = 0; i < 4; ++i) v.data += static_cast<char>((n >> (8 * i)) & 0xff);
            return;
        }
        if (text.starts_with("hex:")) {
            v.type = REG_BINARY;
            text.remove_prefix(4);
        } else if (text.starts_with("hex(")) {
            std::size_t close = text.find("):");
            DWORD type = 0;
            // CLOSE is the index of ")", so there are close - 4 type digits: close == 4 means no
            // digits, and close > 12 means more than eight, and both are refused.
            if (close == std::string_view::npos || close == 4 || close > 12 || !hexNumber(text.substr(4, close - 4), type))
                fail("hex( needs a hex type number and \"):\"");
            v.type = type;
            text.remove_prefix(close + 2);
        } else {
            fail("a value that is neither \"text\", dword: nor hex:");
        }
        v.data = hexList(text);
    }

    static bool hexNumber(std::string_view digits, DWORD& n) {
        // Any count of digits is accepted, and an empty string gives 0; each caller limits the
        // length first.
        n = 0;
        for (char c : digits) {
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return false;
            n = (n << 4) | static_cast<DWORD>(d);
        }
        return true;
    }

    // Comma-separated bytes; a line ending in a backslash goes on in the next line.
    std::string hexList(std::string_view text) {
        std::string bytes;
        std::string joined(text);
        // A trailing backslash is removed and the next, already trimmed line is appended, and this
        // repeats while the joined text ends in a backslash.
        while (!joined.empty() && joined.back() == '\\') {
            joined.pop_back();
            std::string_view next;
            if (!nextLine(next)) fail("a hex list continued past the end of the file");
            joined += next;
        }
        std::string_view rest = joined;
        while (!rest.empty()) {
            std::size_t comma = rest.find(',');
            std::string_view item = rest.substr(0, comma);
            while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
            while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
            DWORD b = 0;
            // Each byte is one or two hex digits, with blanks around it allowed; "hex:" with
            // nothing after it gives empty data.
            if (item.empty() || item.size() > 2 || !hexNumber(item, b)) fail("\"" + std::string(item) + "\" is not a hex byte");
            bytes += static_cast<char>(b);
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
            // A trailing comma is refused, so "01," fails while "01" gives one byte.
            if (rest.empty()) fail("a hex list that ends in a comma");
        }
        return bytes;
    }

    std::string_view text_;
    const std::filesystem::path& file_;
    Tree tree_;
    // The key of the last [section] line. It points into TREE_, whose keys are held on the heap,
    // so it stays valid while more keys are added.
    Key* key_ = nullptr;
    std::size_t position_ = 0;
    std::size_t lineNumber_ = 0;
};

std::string describe(const std::filesystem::path& file, std::size_t line, const std::string& what) {
    // Gives messages in the form "file:line: what".
    return file.string() + ":" + std::to_string(line) + ": " + what;
}

// Every key below KEY, each before its subkeys; a list of levels in place of recursion, so the
// depth of a tree never meets the depth of the stack.
void formatBelow(const Key& key, const std::string& fullName, std::string& out) {
    struct Level {
        const Key* key;
        std::map<std::string, std::unique_ptr<Key>>::const_iterator next;
        std::string name;
    };
    std::vector<Level> levels{{&key, key.children().begin(), fullName}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.key->children().end()) {
            levels.pop_back();
            continue;
        }
        const Key& child = *level.next->second;
        // The iterator is advanced before push_back, which may reallocate LEVELS and leave LEVEL
        // dangling; the child's level is then pushed, so its whole subtree is written before its
        // next sibling.
        ++level.next;
        std::string name = level.name + "\\" + child.name();
        out += formatSection(child, name);
        levels.push_back({&child, child.children().begin(), std::move(name)});
    }
}

}  // namespace

RegistryFileError::RegistryFileError(const std::filesystem::path& file, std::size_t line, const std::string& what)
    : std::runtime_error(describe(file, line, what)) {}

std::string formatKey(const Key& key, const std::string& fullName) {
    // The key's own section is written even when it holds no values, then every key below it.
    std::string out = formatSection(key, fullName);
    formatBelow(key, fullName, out);
    return out;
}

std::string formatRegistry(const Tree& tree) {
    std::string out(kRegeditHeader);
    for (int r = 0; r < kRootCount; ++r) {
        const Key& root = tree.root(r);
        // A root is always there; its own section is written only when it holds values.
        if (!root.values().empty()) out += formatSection(root, root.name());
        // The walk below each root is done even when the root's own section is left out.
        formatBelow(root, root.name(), out);
    }
    return out;
}

Tree parseRegistry(std::string_view text, int codePage, const std::filesystem::path& file) {
    // The parser is a temporary; run moves the finished tree out of it.
    return Parser(text, codePage, file).run();
}

}  // namespace platform::registry
