/*
 * Compiles a resource script into a list of binary resources. A recursive-descent Parser pulls
 * tokens from the Preprocessor, parses each top-level statement, and encodes DIALOG/DIALOGEX,
 * MENU, ICON and BITMAP resources into templates through BinaryWriter. Every finished resource
 * goes through add, which rejects a second resource with the same type and name. Numbers come from
 * a small expression grammar in which '|' binds loosest, then '&', then '+'/'-', then '*'/'/', and
 * one shared nesting counter bounds the recursion. ICON and BITMAP read external files that the
 * preprocessor locates, and run returns the resources with the preprocessor's files read plus
 * those data files.
 */
#include "rc/compiler/script.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "rc/compiler/arithmetic.h"
#include "rc/compiler/binary_writer.h"
#include "rc/compiler/preprocessor.h"
#include "win/styles.h"

namespace platform::rc {

namespace {

// Used only when a dialog has no STYLE statement; STYLE starts from zero, so it replaces these
// bits instead of adding to them.
constexpr std::uint32_t kDialogDefaultStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;

// A name-or-number field of a template together with its UTF-16 text.
struct Field {
    // A Field left with present false is written by writeField as a single zero word, so the
    // default id is never emitted.
    ResourceId id = ResourceId::of(0);
    std::u16string name;
    bool present = false;
};

// Coordinates are kept as 64-bit values only until encoding; coordinate() has already limited them
// to the signed 16-bit range, so the later uint16_t casts store two's complement, for example -1
// as 0xFFFF.
struct Control {
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::uint32_t helpId = 0;
    std::int64_t x = 0, y = 0, cx = 0, cy = 0;
    std::int64_t id = 0;
    Field windowClass;
    Field text;
};

// Shape decides which arguments a control statement takes: Text needs a quoted text, NoText takes
// none, and Icon takes a number or name and makes the size optional.
struct ControlKind {
    const char* keyword;
    std::uint16_t classAtom;
    std::uint32_t defaultStyle;
    enum Shape { Text, NoText, Icon } shape;
};

// The class atoms match the numbers in kClassAtoms (0x80 BUTTON, 0x81 EDIT, 0x82 STATIC, 0x83
// LISTBOX), and each default style is ORed onto WS_CHILD | WS_VISIBLE by control().
const ControlKind kControls[] = {
    {"LTEXT", 0x82, SS_LEFT | WS_GROUP, ControlKind::Text},
    {"CTEXT", 0x82, SS_CENTER | WS_GROUP, ControlKind::Text},
    {"RTEXT", 0x82, SS_RIGHT | WS_GROUP, ControlKind::Text},
    {"PUSHBUTTON", 0x80, BS_PUSHBUTTON | WS_TABSTOP, ControlKind::Text},
    {"DEFPUSHBUTTON", 0x80, BS_DEFPUSHBUTTON | WS_TABSTOP, ControlKind::Text},
    {"GROUPBOX", 0x80, BS_GROUPBOX, ControlKind::Text},
    {"CHECKBOX", 0x80, BS_CHECKBOX | WS_TABSTOP, ControlKind::Text},
    {"AUTOCHECKBOX", 0x80, BS_AUTOCHECKBOX | WS_TABSTOP, ControlKind::Text},
    {"RADIOBUTTON", 0x80, BS_RADIOBUTTON, ControlKind::Text},
    {"AUTORADIOBUTTON", 0x80, BS_AUTORADIOBUTTON, ControlKind::Text},
    {"EDITTEXT", 0x81, ES_LEFT | WS_BORDER | WS_TABSTOP, ControlKind::NoText},
    {"LISTBOX", 0x83, LBS_NOTIFY | WS_BORDER, ControlKind::NoText},
    {"ICON", 0x82, SS_ICON, ControlKind::Icon},
};

// The predefined window classes that templates name by number.
const std::pair<const char*, std::uint16_t> kClassAtoms[] = {
    {"BUTTON", 0x80}, {"EDIT", 0x81}, {"STATIC", 0x82}, {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85},
};

// These keywords may follow the resource type keyword; resourceBody skips them and they change
// nothing in the output.
const char* const kMemoryOptions[] = {"DISCARDABLE", "MOVEABLE", "FIXED",      "PURE",   "IMPURE",
                                      "PRELOAD",     "LOADONCALL", "SHARED", "NONSHARED"};

// id is written only for plain items and children only for popups; an item with all fields at
// their defaults is what a MENUITEM SEPARATOR produces.
struct MenuItem {
    std::uint16_t flags = 0;
    std::uint16_t id = 0;
    std::u16string text;
    bool popup = false;
    std::vector<MenuItem> children;
};

// The whole file is read as bytes; a file that cannot be opened throws at the location of the
// token that named it.
std::vector<std::uint8_t> readFile(const std::filesystem::path& file, const Location& where) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptError(where, "cannot read " + file.string());
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian read with no bounds check, so callers must check the size first; the top byte is
// widened to uint32_t before the shift by 24 so the shift is done unsigned rather than on a
// promoted int.
std::uint32_t readU32(const std::vector<std::uint8_t>& data, std::size_t at) {
    return data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (static_cast<std::uint32_t>(data[at + 3]) << 24);
}
std::uint16_t readU16(const std::vector<std::uint8_t>& data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

// Holds all parsing state: the token stream, the resources built so far, the data files read and
// the next free icon image number.
class Parser {
public:
    Parser(const std::filesystem::path& script, const CompileOptions& options) : pp_(script, options.includeDirs) {}

    // Parses statements until the end token, then moves the resources out; because of the move,
    // run is meant to be called once per Parser.
    CompiledScript run() {
        while (pp_.peek().kind != TokenKind::End) statement();
        CompiledScript result;
        result.resources = std::move(resources_);
        result.files = pp_.filesRead();
        // Data files are appended after the preprocessor's files, in the order the ICON and BITMAP
        // statements named them.
        result.files.insert(result.files.end(), dataFiles_.begin(), dataFiles_.end());
        return result;
    }

private:
    // ----- tokens -----
    Token next() { return pp_.next(); }
    const Token& peek() { return pp_.peek(); }
    [[noreturn]] void fail(const Token& at, const std::string& what) { throw ScriptError(at.where, what); }
    void expectPunct(const char* punct) {
        Token t = next();
        if (!t.isPunct(punct)) fail(t, std::string("expected '") + punct + "' but found " + describe(t));
    }
    bool acceptPunct(const char* punct) {
        if (!peek().isPunct(punct)) return false;
        next();
        return true;
    }
    bool acceptKeyword(const char* word) {
        if (!peek().isKeyword(word)) return false;
        next();
        return true;
    }
    // BEGIN/END and braces are interchangeable everywhere a block opens or closes.
    bool atBegin() { return peek().isKeyword("BEGIN") || peek().isPunct("{"); }
    bool atEnd() { return peek().isKeyword("END") || peek().isPunct("}"); }
    void expectBegin() {
        Token t = next();
        if (!t.isKeyword("BEGIN") && !t.isPunct("{")) fail(t, "expected BEGIN but found " + describe(t));
    }
    std::string expectString() {
        Token t = next();
        if (t.kind != TokenKind::String) fail(t, "expected a text in quotes but found " + describe(t));
        return t.text;
    }
    // Converts the UTF-8 text of a token to UTF-16 and reports invalid input at that token's
    // location.
    std::u16string utf16(const Token& at, const std::string& text) {
        std::u16string out;
        if (!toUtf16(text, out)) fail(at, "text is not UTF-8: \"" + text + "\"");
        return out;
    }

    // One level of nesting, refused past the limit.
    class Nested {
    public:
        // Increments the depth shared by expression recursion and POPUP nesting, and the
        // destructor undoes it, so nested constructs anywhere in one statement count against the
        // same kMaxNesting limit.
        Nested(Parser& parser, const Token& at) : depth_(parser.depth_) {
            if (++depth_ > kMaxNesting) parser.fail(at, "nested more than " + std::to_string(kMaxNesting) + " levels deep");
        }
        ~Nested() { --depth_; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;

    private:
        int& depth_;
    };
    int depth_ = 0;

    // ----- numbers -----
    std::int64_t primary() {
        // A plain number returns before a Nested is made, so only unary operators and parentheses
        // add depth; for "-(1)" the minus and the parenthesis each count one level.
        Token t = next();
        if (t.kind == TokenKind::Number) return t.number;
        Nested nested(*this, t);
        if (t.isPunct("-")) return negate(primary());
        if (t.isPunct("+")) return primary();
        // The complement is masked to 32 bits so it stays non-negative, for example ~0 gives
        // 0xFFFFFFFF rather than -1.
        if (t.isPunct("~")) return ~primary() & 0xFFFFFFFFLL;
        if (t.isPunct("(")) {
            std::int64_t value = expression();
            expectPunct(")");
            return value;
        }
        if (t.kind == TokenKind::Identifier) fail(t, "unknown name " + t.text + " (not #define'd)");
        fail(t, "expected a number but found " + describe(t));
    }
    std::int64_t product() {
        std::int64_t value = primary();
        while (peek().isPunct("*") || peek().isPunct("/")) {
            Token op = next();
            std::int64_t right = primary();
            // Zero is checked here before divide is called, so divide never sees a zero divisor
            // from this path.
            if (op.isPunct("/") && right == 0) fail(op, "division by zero");
            value = op.isPunct("*") ? multiply(value, right) : divide(value, right);
        }
        return value;
    }
    std::int64_t sum() {
        std::int64_t value = product();
        while (peek().isPunct("+") || peek().isPunct("-")) {
            Token op = next();
            std::int64_t right = product();
            value = op.isPunct("+") ? rc::add(value, right) : subtract(value, right);
        }
        return value;
    }
    std::int64_t conjunction() {
        std::int64_t value = sum();
        while (acceptPunct("&")) value &= sum();
        return value;
    }
    // '|' is the loosest operator, so "1 | 2 & 3" is 1 | (2 & 3), which is 3.
    std::int64_t expression() {
        std::int64_t value = conjunction();
        while (acceptPunct("|")) value |= conjunction();
        return value;
    }
    std::int64_t coordinate() {
        const Token at = peek();
        std::int64_t value = expression();
        // The range is that of a signed 16-bit dialog unit; the error points at the first token of
        // the expression.
        if (value < -32768 || value > 32767) fail(at, "value " + std::to_string(value) + " does not fit a dialog unit");
        return value;
    }
    // A style: terms joined by '|' that are added to BASE, or taken away from it after NOT.
    std::uint32_t style(std::uint32_t base) {
        // Each term is parsed by conjunction, so '|' separates terms here and NOT can prefix any
        // of them; with base WS_CHILD | WS_VISIBLE, "NOT WS_VISIBLE | WS_TABSTOP" yields WS_CHILD
        // | WS_TABSTOP.
        std::uint32_t value = base;
        do {
            bool remove = acceptKeyword("NOT");
            auto term = static_cast<std::uint32_t>(conjunction());
            value = remove ? value & ~term : value | term;
        } while (acceptPunct("|"));
        return value;
    }

    // ----- names -----
    ResourceId resourceName(const Token& t) {
        // A numeric name must fit 16 bits; identifiers and quoted strings both become names, and
        // only an empty one is refused.
        if (t.kind == TokenKind::Number) {
            if (t.number < 0 || t.number > 0xFFFF) fail(t, "resource number " + t.text + " out of range");
            return ResourceId::of(static_cast<std::uint16_t>(t.number));
        }
        if (t.kind == TokenKind::Identifier || t.kind == TokenKind::String) {
            if (t.text.empty()) fail(t, "empty resource name");
            return ResourceId::named(t.text);
        }
        fail(t, "expected a resource name but found " + describe(t));
    }
    Field nameField(const Token& t) {
        Field field;
        field.present = true;
        field.id = resourceName(t);
        // Only a named id carries UTF-16 text; a numeric id is later written from its number
        // alone.
        if (!field.id.isNumber) field.name = utf16(t, field.id.name);
        return field;
    }
    void add(const Token& at, ResourceId type, ResourceId name, std::vector<std::uint8_t> data) {
        // Every resource added is compared in a linear scan, so a repeated type and name is
        // refused wherever it appears in the script.
        for (const Resource& existing : resources_)
            if (existing.type == type && existing.name == name)
                fail(at, "resource " + (name.isNumber ? std::to_string(name.number) : name.name) + " is defined twice");
        resources_.push_back(Resource{std::move(type), std::move(name), std::move(data)});
    }

    // ----- statements -----
    static bool isOperator(const Token& t) {
        return t.isPunct("+") || t.isPunct("-") || t.isPunct("*") || t.isPunct("/") || t.isPunct("|") || t.isPunct("&");
    }
    // A resource number written as an expression, such as a #define'd "(BASE + 1)".
    ResourceId numberedName(const Token& at, std::int64_t start) {
        // Operators are applied strictly left to right with no precedence, so "2 + 3 * 4" gives (2
        // + 3) * 4 = 20, and the result must fit 0..0xFFFF.
        std::int64_t value = start;
        while (isOperator(peek())) {
            Token op = next();
            std::int64_t right = primary();
            if (op.isPunct("+")) value = rc::add(value, right);
            else if (op.isPunct("-")) value = subtract(value, right);
            else if (op.isPunct("*")) value = multiply(value, right);
            else if (op.isPunct("|")) value |= right;
            else if (op.isPunct("&")) value &= right;
            else if (right == 0) fail(op, "division by zero");
            else value = divide(value, right);
        }
        if (value < 0 || value > 0xFFFF) fail(at, "resource number " + std::to_string(value) + " out of range");
        return ResourceId::of(static_cast<std::uint16_t>(value));
    }

    void statement() {
        // A name opening with '(' is read by primary as one parenthesized expression, and any
        // operators after it are folded in by numberedName.
        if (peek().isPunct("(")) {
            Token at = peek();
            ResourceId name = numberedName(at, primary());
            resourceBody(at, name);
            return;
        }
        Token first = next();
        // A top-level LANGUAGE statement has its two values parsed and discarded.
        if (first.isKeyword("LANGUAGE")) {
            expression();
            expectPunct(",");
            expression();
            return;
        }
        if (first.isKeyword("STRINGTABLE") || first.isKeyword("ACCELERATORS"))
            fail(first, first.text + " resources are not supported");
        ResourceId name = resourceName(first);
        // A numeric name followed by an operator is treated as an expression, so "100 + 1 DIALOG"
        // names the dialog 101.
        if (first.kind == TokenKind::Number && isOperator(peek())) name = numberedName(first, first.number);
        resourceBody(first, name);
    }

    void resourceBody(const Token& first, const ResourceId& name) {
        Token type = next();
        // The memory options come after the type keyword and are consumed before the type is
        // dispatched on.
        while (std::any_of(std::begin(kMemoryOptions), std::end(kMemoryOptions),
                           [&](const char* option) { return peek().isKeyword(option); }))
            next();
        if (type.isKeyword("DIALOG")) dialog(first, name, false);
        else if (type.isKeyword("DIALOGEX")) dialog(first, name, true);
        else if (type.isKeyword("MENU")) menu(first, name);
        else if (type.isKeyword("ICON")) icon(first, name);
        else if (type.isKeyword("BITMAP")) bitmap(first, name);
        else fail(type, "unknown or unsupported resource type " + describe(type));
    }

    void dialog(const Token& at, const ResourceId& name, bool extended) {
        std::int64_t x = coordinate();
        expectPunct(",");
        std::int64_t y = coordinate();
        expectPunct(",");
        std::int64_t cx = coordinate();
        expectPunct(",");
        std::int64_t cy = coordinate();
        std::uint32_t helpId = 0;
        // Only DIALOGEX takes a help identifier, given as an optional fifth value after the size.
        if (extended && acceptPunct(",")) helpId = static_cast<std::uint32_t>(expression());

        std::optional<std::uint32_t> dialogStyle;
        std::uint32_t exStyle = 0;
        std::u16string caption;
        Field menuName, className;
        std::optional<std::pair<std::int64_t, std::u16string>> font;
        // In a plain DIALOG only the point size and face are written, so italic and charset values
        // are parsed but not emitted there.
        std::int64_t weight = 0, italic = 0, charset = 1;
        while (!atBegin()) {
            Token option = next();
            if (option.isKeyword("STYLE")) {
                dialogStyle = style(0);
            } else if (option.isKeyword("EXSTYLE")) {
                exStyle = static_cast<std::uint32_t>(expression());
            } else if (option.isKeyword("CAPTION")) {
                Token text = peek();
                caption = utf16(text, expectString());
            } else if (option.isKeyword("FONT")) {
                std::int64_t points = expression();
                expectPunct(",");
                Token face = peek();
                font.emplace(points, utf16(face, expectString()));
                if (acceptPunct(",")) {
                    weight = expression();
                    if (acceptPunct(",")) {
                        italic = expression();
                        if (acceptPunct(",")) charset = expression();
                    }
                }
                if (!extended && weight != 0) fail(option, "FONT weight and italic need DIALOGEX");
            } else if (option.isKeyword("MENU")) {
                menuName = nameField(next());
            } else if (option.isKeyword("CLASS")) {
                className = nameField(next());
            } else if (option.isKeyword("LANGUAGE")) {
                expression();
                expectPunct(",");
                expression();
            } else if (option.isKeyword("CHARACTERISTICS") || option.isKeyword("VERSION")) {
                expression();
            } else {
                fail(option, "unknown dialog statement " + describe(option));
            }
        }
        expectBegin();
        std::vector<Control> controls;
        while (!atEnd()) controls.push_back(control(extended));
        next();

        std::uint32_t finalStyle = dialogStyle.value_or(kDialogDefaultStyle);
        // The font fields are written exactly when DS_SETFONT is set, so the template's reader
        // knows they follow the caption.
        if (font) finalStyle |= DS_SETFONT;
        BinaryWriter out;
        if (extended) {
            // The extended template starts with a version word of 1 and a 0xFFFF signature word,
            // which is what separates it from the plain layout in which the style dword comes
            // first.
            out.word(1);
            out.word(0xFFFF);
            out.dword(helpId);
            out.dword(exStyle);
            out.dword(finalStyle);
        } else {
            out.dword(finalStyle);
            out.dword(exStyle);
        }
        if (controls.size() > 0xFFFF) fail(at, "too many controls");
        out.word(static_cast<std::uint16_t>(controls.size()));
        // Position and size are stored as 16-bit words; coordinate() already checked each value
        // fits.
        for (std::int64_t v : {x, y, cx, cy}) out.word(static_cast<std::uint16_t>(v));
        writeField(out, menuName);
        writeField(out, className);
        out.text(caption);
        if (font) {
            out.word(static_cast<std::uint16_t>(font->first));
            if (extended) {
                out.word(static_cast<std::uint16_t>(weight));
                out.byte(static_cast<std::uint8_t>(italic));
                out.byte(static_cast<std::uint8_t>(charset));
            }
            out.text(font->second);
        }
        for (const Control& c : controls) {
            // Each control item template starts on a 4-byte boundary, so padding is inserted
            // between the dialog header and each item.
            out.alignTo(4);
            if (extended) {
                out.dword(c.helpId);
                out.dword(c.exStyle);
                out.dword(c.style);
            } else {
                out.dword(c.style);
                out.dword(c.exStyle);
            }
            for (std::int64_t v : {c.x, c.y, c.cx, c.cy}) out.word(static_cast<std::uint16_t>(v));
            // DIALOGEX stores the control id as a dword and DIALOG as a word, so an id of -1
            // becomes 0xFFFFFFFF or 0xFFFF.
            if (extended) out.dword(static_cast<std::uint32_t>(c.id));
            else out.word(static_cast<std::uint16_t>(c.id));
            writeField(out, c.windowClass);
            writeField(out, c.text);
            out.word(0);  // no creation data
        }
        add(at, ResourceId::of(kTypeDialog), name, out.take());
    }

    static void writeField(BinaryWriter& out, const Field& field) {
        if (!field.present) out.word(0);
        else out.nameOrNumber(field.id, field.name);
    }

    Control control(bool extended) {
        Token keyword = next();
        Control c;
        // The generic CONTROL form takes text, id, class, style and position in that order; its
        // style starts from WS_CHILD | WS_VISIBLE, and trailing is told not to read another style.
        if (keyword.isKeyword("CONTROL")) {
            Token text = next();
            c.text = textField(text);
            expectPunct(",");
            c.id = controlId();
            expectPunct(",");
            c.windowClass = classField(next());
            expectPunct(",");
            c.style = style(WS_CHILD | WS_VISIBLE);
            expectPunct(",");
            position(c);
            trailing(c, extended, false);
            return c;
        }
        const ControlKind* kind = nullptr;
        // Looks the keyword up in kControls; if none matches the control is refused.
        for (const ControlKind& k : kControls)
            if (keyword.isKeyword(k.keyword)) kind = &k;
        if (!kind) fail(keyword, "unknown control " + describe(keyword));
        c.windowClass.present = true;
        c.windowClass.id = ResourceId::of(kind->classAtom);
        c.style = WS_CHILD | WS_VISIBLE | kind->defaultStyle;
        if (kind->shape == ControlKind::Text) {
            Token text = next();
            if (text.kind != TokenKind::String) fail(text, "expected the control's text in quotes but found " + describe(text));
            c.text = textField(text);
            expectPunct(",");
        } else if (kind->shape == ControlKind::Icon) {
            Token icon = next();
            c.text = icon.kind == TokenKind::Number ? nameField(icon) : textField(icon);
            expectPunct(",");
        } else {
            // EDITTEXT and LISTBOX take no text argument, so their text field is present but holds
            // an empty name.
            c.text.present = true;
            c.text.id = ResourceId::named("");
        }
        c.id = controlId();
        expectPunct(",");
        // ICON controls need only a position; the size and any trailing values are read only if a
        // comma follows y.
        if (kind->shape == ControlKind::Icon) {
            c.x = coordinate();
            expectPunct(",");
            c.y = coordinate();
            if (acceptPunct(",")) {
                c.cx = coordinate();
                expectPunct(",");
                c.cy = coordinate();
                trailing(c, extended, true);
            }
            return c;
        }
        position(c);
        trailing(c, extended, true);
        return c;
    }
    std::int64_t controlId() {
        const Token at = peek();
        std::int64_t id = expression();
        // Both signed and unsigned 16-bit forms are accepted, so -1 and 0xFFFF are each valid and
        // are truncated to 16 bits where a word is stored.
        if (id < -32768 || id > 0xFFFF) fail(at, "control identifier " + std::to_string(id) + " out of range");
        return id;
    }
    void position(Control& c) {
        c.x = coordinate();
        expectPunct(",");
        c.y = coordinate();
        expectPunct(",");
        c.cx = coordinate();
        expectPunct(",");
        c.cy = coordinate();
    }
    // [, style] [, extended style] [, help identifier]
    void trailing(Control& c, bool extended, bool withStyle) {
        // The optional style is added to or taken from the style built so far, while the extended
        // style replaces the default of zero.
        if (withStyle && acceptPunct(",")) c.style = style(c.style);
        if (acceptPunct(",")) c.exStyle = static_cast<std::uint32_t>(expression());
        if (extended && acceptPunct(",")) c.helpId = static_cast<std::uint32_t>(expression());
    }
    Field textField(const Token& t) {
        Field field;
        field.present = true;
        // A numeric text is stored as an ordinal through nameField and so must fit 0..0xFFFF.
        if (t.kind == TokenKind::Number) return nameField(t);
        if (t.kind != TokenKind::String && t.kind != TokenKind::Identifier)
            fail(t, "expected a text but found " + describe(t));
        // Strings build the ResourceId directly rather than through resourceName, so an empty
        // text, which resourceName would refuse, is allowed.
        field.id = ResourceId{false, 0, t.text};
        field.name = utf16(t, t.text);
        return field;
    }
    Field classField(const Token& t) {
        if (t.kind != TokenKind::String && t.kind != TokenKind::Identifier)
            fail(t, "expected a window class but found " + describe(t));
        Field field;
        field.present = true;
        // The comparison uses the name as ResourceId::named stores it; a match becomes the class
        // atom number, and any other class keeps its text as written.
        ResourceId upper = ResourceId::named(t.text);
        for (const auto& [className, atom] : kClassAtoms)
            if (upper.name == className) {
                field.id = ResourceId::of(atom);
                return field;
            }
        field.id = ResourceId{false, 0, t.text};
        field.name = utf16(t, t.text);
        return field;
    }

    void menu(const Token& at, const ResourceId& name) {
        std::vector<MenuItem> items = menuItems();
        BinaryWriter out;
        // The menu header is two zero words, followed by the item tree.
        out.word(0);
        out.word(0);
        writeMenuItems(out, items);
        add(at, ResourceId::of(kTypeMenu), name, out.take());
    }
    std::vector<MenuItem> menuItems() {
        expectBegin();
        std::vector<MenuItem> items;
        while (!atEnd()) {
            Token keyword = next();
            MenuItem item;
            if (keyword.isKeyword("POPUP")) {
                Token text = peek();
                item.text = utf16(text, expectString());
                item.popup = true;
                item.flags = static_cast<std::uint16_t>(MF_POPUP_FLAG | menuOptions());
                // Each POPUP adds one nesting level for the recursive menuItems call, which bounds
                // how deep menus can go.
                Nested nested(*this, keyword);
                item.children = menuItems();
                if (item.children.empty()) fail(keyword, "POPUP without items");
            } else if (keyword.isKeyword("MENUITEM")) {
                if (acceptKeyword("SEPARATOR")) {
                    // A separator is pushed as a default item: flags 0, id 0 and empty text.
                    items.push_back(item);
                    continue;
                }
                Token text = peek();
                item.text = utf16(text, expectString());
                expectPunct(",");
                std::int64_t id = controlId();
                // The id is truncated to 16 bits, so -1 is stored as 0xFFFF.
                item.id = static_cast<std::uint16_t>(id);
                item.flags = static_cast<std::uint16_t>(menuOptions());
            } else {
                fail(keyword, "expected POPUP or MENUITEM but found " + describe(keyword));
            }
            items.push_back(std::move(item));
        }
        next();
        return items;
    }
    std::uint32_t menuOptions() {
        static const std::pair<const char*, std::uint32_t> kOptions[] = {
            {"CHECKED", 0x0008}, {"GRAYED", 0x0001}, {"INACTIVE", 0x0002},
            {"MENUBARBREAK", 0x0020}, {"MENUBREAK", 0x0040}, {"HELP", 0x4000}};
        std::uint32_t flags = 0;
        // Commas between options are optional and the loop repeats while any option matched, so
        // "GRAYED, CHECKED" sets both bits in two passes; a comma followed by no option is
        // consumed as well.
        while (true) {
            acceptPunct(",");
            bool found = false;
            for (const auto& [word, flag] : kOptions)
                if (acceptKeyword(word)) {
                    flags |= flag;
                    found = true;
                }
            if (!found) return flags;
        }
    }
    static constexpr std::uint16_t MF_POPUP_FLAG = 0x0010;
    static constexpr std::uint16_t MF_END_FLAG = 0x0080;
    void writeMenuItems(BinaryWriter& out, const std::vector<MenuItem>& items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const MenuItem& item = items[i];
            // The last item of each level gets MF_END_FLAG; for items A and popup B with children
            // C and D, B and D carry the end flag and A and C do not.
            auto flags = static_cast<std::uint16_t>(item.flags | (i + 1 == items.size() ? MF_END_FLAG : 0));
            out.word(flags);
            if (!item.popup) out.word(item.id);
            out.text(item.text);
            // A popup writes no id word and is followed straight away by its children, depth
            // first.
            if (item.popup) writeMenuItems(out, item.children);
        }
    }

    // Accepts a quoted or bare file name, resolves it through the preprocessor's search, and
    // records it so run() reports it; fileToken is returned so errors can point at the name.
    std::filesystem::path dataFile(Token& fileToken) {
        fileToken = next();
        if (fileToken.kind != TokenKind::String && fileToken.kind != TokenKind::Identifier)
            fail(fileToken, "expected a file name but found " + describe(fileToken));
        std::filesystem::path file = pp_.findFile(fileToken.text, fileToken.where);
        dataFiles_.push_back(file);
        return file;
    }

    void icon(const Token& at, const ResourceId& name) {
        Token fileToken;
        std::filesystem::path file = dataFile(fileToken);
        std::vector<std::uint8_t> data = readFile(file, fileToken.where);
        auto bad = [&](const std::string& what) { fail(fileToken, file.string() + ": " + what); };
        // The icon file must start with a 6-byte directory header: a zero word, a type word of 1
        // and the image count, followed by one 16-byte entry per image.
        if (data.size() < 6 || readU16(data, 0) != 0 || readU16(data, 2) != 1) bad("not an icon file");
        std::uint16_t count = readU16(data, 4);
        if (count == 0) bad("icon file without images");
        if (data.size() < 6 + 16u * count) bad("icon directory runs past the end of the file");
        BinaryWriter group;
        group.word(0);
        group.word(1);
        group.word(count);
        for (std::uint16_t i = 0; i < count; ++i) {
            std::size_t entry = 6 + 16u * i;
            std::uint32_t size = readU32(data, entry + 8);
            std::uint32_t offset = readU32(data, entry + 12);
            // The bounds are checked as size against the space left after offset, so offset + size
            // is never computed in a way that could wrap; size of at least 40 keeps the header
            // read at offset inside the file.
            if (offset > data.size() || size > data.size() - offset || size < 40)
                bad("icon image " + std::to_string(i) + " runs past the end of the file");
            // Only images whose first dword is the 40-byte information header size are accepted.
            if (readU32(data, offset) != 40) bad("icon image " + std::to_string(i) + " is not a bitmap (compressed images are not supported)");
            // Image numbers come from one counter shared by every ICON statement and start at 1,
            // so the second icon file's images continue after the first's; 0xFFFF is never handed
            // out.
            if (nextIconId_ == 0xFFFF) fail(at, "too many icon images");
            std::uint16_t id = nextIconId_++;
            add(at, ResourceId::of(kTypeIcon), ResourceId::of(id),
                std::vector<std::uint8_t>(data.begin() + offset, data.begin() + offset + size));
            // Each group entry keeps the first 12 bytes of the file's directory entry and replaces
            // the file offset with the image's resource number, giving 14 bytes per entry.
            for (std::size_t k = 0; k < 12; ++k) group.byte(data[entry + k]);  // size, colours, planes, depth, bytes
            group.word(id);
        }
        // The group resource gets the script's name, while the images are numbered ones of the
        // icon type.
        add(at, ResourceId::of(kTypeGroupIcon), name, group.take());
    }

    void bitmap(const Token& at, const ResourceId& name) {
        Token fileToken;
        std::filesystem::path file = dataFile(fileToken);
        std::vector<std::uint8_t> data = readFile(file, fileToken.where);
        auto bad = [&](const std::string& what) { fail(fileToken, file.string() + ": " + what); };
        // The file needs the 14-byte file header starting with "BM" plus at least a 40-byte
        // information header.
        if (data.size() < 14 + 40 || data[0] != 'B' || data[1] != 'M') bad("not a BMP file");
        std::uint32_t headerSize = readU32(data, 14);
        if (headerSize < 40 || 14 + headerSize > data.size()) bad("bitmap header is not an information header");
        // The bit count sits 14 bytes into the information header and the used-colour count 32
        // bytes into it.
        std::uint16_t bits = readU16(data, 14 + 14);
        std::uint32_t used = readU32(data, 14 + 32);
        // Without a used-colour count, images of 8 bits or fewer get a full table and deeper
        // images none; an 8-bit image with a count of zero gets 256 entries.
        std::size_t colors = used ? used : bits <= 8 ? (1u << bits) : 0;
        // For that 8-bit case with a 40-byte header the table ends at 14 + 40 + 4 * 256 = 1078.
        std::size_t tableEnd = 14 + headerSize + 4 * colors;
        std::uint32_t pixels = readU32(data, 10);
        // The pixel offset from the file header must lie between the end of the colour table and
        // the end of the file.
        if (tableEnd > data.size() || pixels < tableEnd || pixels > data.size()) bad("bitmap data runs past the end of the file");
        // The resource is the header, the colour table and the pixels, without the file header
        // and without any gap before the pixels.
        std::vector<std::uint8_t> dib(data.begin() + 14, data.begin() + static_cast<std::ptrdiff_t>(tableEnd));
        dib.insert(dib.end(), data.begin() + pixels, data.end());
        add(at, ResourceId::of(kTypeBitmap), name, std::move(dib));
    }

    // The preprocessor supplies every token and finds data files; resources_ and dataFiles_ are
    // moved or copied into the result by run.
    Preprocessor pp_;
    std::vector<Resource> resources_;
    std::vector<std::filesystem::path> dataFiles_;
    std::uint16_t nextIconId_ = 1;
};

}  // namespace

// Each call builds a new Parser, so no state carries over between scripts, and any ScriptError
// propagates to the caller.
CompiledScript compileScript(const std::filesystem::path& script, const CompileOptions& options) {
    return Parser(script, options).run();
}

}  // namespace platform::rc
