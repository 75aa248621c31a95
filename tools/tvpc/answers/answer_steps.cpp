/*
 * Turns the words of one answer-file line into a checked Step before anything runs. readStep looks
 * up the verb in kForms and takes the window word when the form has one. Command and key steps are
 * then parsed as their tvpc command's invocation, with the PC's folder put first through
 * invocationFor, and checked further by verb. Mouse steps read a place, a button and a kind of
 * press, and clipboard steps join their words into text. Every fault leaves as BadLine or
 * tools::UsageError.
 */
#include "answers/answer_steps.h"

#include "automation/automation.h"
#include "remote_keys.h"

#include <algorithm>

namespace answers {
namespace {

// One row of kForms per step verb; words is the form shown in usage errors, and command is null
// for the mouse and clipboard steps that readStep builds itself.
struct StepForm {
    const char* verb;
    const char* words;
    StepAction action;
    const char* command;  // the tvpc command that does it
    bool window;          // its first word names a window
};

// Verbs are matched exactly against an unquoted first word, and the "is no step" error lists them
// in this order.
const StepForm kForms[] = {
    {"run", "CMDLINE", StepAction::command, "run", false},
    {"start", "GROUP ITEM", StepAction::command, "start", false},
    {"click", "WINDOW ID", StepAction::command, "click", true},
    {"type", "WINDOW ID TEXT", StepAction::command, "type", true},
    {"menu", "WINDOW ITEM", StepAction::command, "menu", true},
    {"close", "WINDOW", StepAction::command, "close", true},
    {"key", "WINDOW KEY...", StepAction::keys, "key", true},
    {"remote", "KEY... [--hold MS] [--code N]", StepAction::command, "remote", false},
    {"tray", "OWNER ID ACTION", StepAction::command, "tray", false},
    {"wait", "", StepAction::command, "wait", false},
    {"mouse", "WINDOW X Y [left|right|middle] [click|down|up]", StepAction::mouse, nullptr, true},
    {"clipboard", "LINE...", StepAction::clipboard, nullptr, false},
};

// A coordinate inside a window, checked after tools::wholeNumber to lie in 0..65535; for example X
// "70000" throws "X 70000 is not a place in a window".
int placeNumber(const std::string& text, const char* what) {
    long n = tools::wholeNumber(text, what);
    if (n < 0 || n > 65535) throw tools::UsageError(std::string(what) + " " + text + " is not a place in a window");
    return static_cast<int>(n);
}

// The keys of a key step: a bare word is a key's name or one character, a quoted one text typed
// character by character.
std::vector<std::string> keyWords(const std::vector<Word>& words) {
    std::vector<std::string> keys;
    for (const Word& w : words) {
        if (!w.quoted) {
            keys.push_back(w.text);
            continue;
        }
        for (std::size_t i = 0; i < w.text.size();) {
            auto lead = static_cast<unsigned char>(w.text[i]);
            // The UTF-8 length from the lead byte: below 0x80 one byte, 110xxxxx two, 1110xxxx
            // three, else four; for "é" the lead 0xC3 >> 5 is 6, so two bytes make one key, and
            // substr clamps a sequence cut short at the end.
            std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
            keys.push_back(w.text.substr(i, length));
            i += length;
        }
    }
    // No words, or only empty quoted ones, leave nothing to press.
    if (keys.empty()) throw tools::UsageError("no key to press");
    return keys;
}

// The invocation of COMMAND for the PC in DIR with the step's ARGS; a fault in ARGS is said as the
// step's, without the PC's folder that the step does not write.
tools::Invocation invocationFor(const StepForm& form, const tools::Command& command, const std::string& dir, Args args) {
    // A copy whose synopsis skips its first four characters, so a usage error shows the step's
    // form; a synopsis of four characters or fewer becomes empty.
    tools::Command step = command;
    std::string_view synopsis = command.synopsis;
    step.synopsis = synopsis.size() > 4 ? command.synopsis + 4 : "";  // past "DIR "
    try {
        // This parse only words errors and its result is dropped; the parse below, with DIR as
        // argument 0, is the one kept.
        tools::parseInvocation(step, args);
    } catch (const tools::UsageError& e) {
        // For example "click WINDOW ID: ..."; a form with no words, such as wait, gets no space:
        // "wait: ...".
        throw tools::UsageError(std::string(form.verb) + (*form.words ? " " : "") + form.words + ": " + e.what());
    }
    args.insert(args.begin(), dir);
    return tools::parseInvocation(command, args);
}

}  // namespace

Step readStep(const tools::Tool& tool, const std::string& dir, std::size_t line, const std::vector<Word>& words) {
    const StepForm* form = nullptr;
    for (const StepForm& f : kForms)
        if (!words.empty() && !words[0].quoted && words[0].text == f.verb) form = &f;
    if (!form) {
        std::string verbs;
        for (const StepForm& f : kForms) verbs += (verbs.empty() ? "" : ", ") + std::string(f.verb);
        throw BadLine("\"" + words.at(0).text + "\" is no step; the steps are " + verbs);
    }
    Step step;
    step.line = line;
    step.verb = form->verb;
    step.action = form->action;
    std::vector<Word> rest(words.begin() + 1, words.end());
    if (form->window) {
        // The window word is copied into step.window but stays in rest, so it is also the
        // command's first argument after DIR.
        if (rest.empty()) throw tools::UsageError(std::string(form->verb) + " wants " + form->words);
        step.window = rest.front().text;
    }
    switch (form->action) {
    case StepAction::command: {
        step.command = tools::commandNamed(tool, form->command);
        Args args;
        // Quoting is dropped here: a command step sees only each word's text.
        for (const Word& w : rest) args.push_back(w.text);
        step.invocation = invocationFor(*form, *step.command, dir, args);
        const tools::Invocation& in = *step.invocation;
        // Argument 0 is DIR, so argument 2 is the control identifier after the window.
        if (form->verb == std::string("click") || form->verb == std::string("type"))
            tools::wholeNumber(in.arg(2), "the control identifier");
        // Every argument after DIR must be a key of the remote's table.
        if (form->verb == std::string("remote"))
            for (std::size_t i = 1; i < in.count(); ++i)
                if (!remoteKeyCode(in.arg(i))) throw tools::UsageError("the remote has no key '" + in.arg(i) + "'");
        if (form->verb == std::string("tray")) {
            // Four arguments: DIR, OWNER, ID and ACTION.
            if (in.count() != 4) throw tools::UsageError("tray wants OWNER ID ACTION");
            tools::wholeNumber(in.arg(2), "the icon's ID");
            const std::string& a = in.arg(3);
            if (a != "click" && a != "double-click" && a != "right-click")
                throw tools::UsageError("'" + a + "' is not click, double-click or right-click");
        }
        break;
    }
    case StepAction::keys: {
        step.command = tools::commandNamed(tool, form->command);
        // The keys follow the window word; invocationFor takes Args by value, so args still holds
        // only the keys when checkKeys sees them.
        Args args = keyWords({rest.begin() + 1, rest.end()});
        step.invocation = invocationFor(*form, *step.command, dir, args);
        try {
            platform::automation::checkKeys(args);
        } catch (const platform::automation::AutomationError& e) {
            throw tools::UsageError(e.what());
        }
        break;
    }
    case StepAction::mouse: {
        // rest counts the window too: WINDOW X Y, then an optional button and an optional kind of
        // press.
        if (rest.size() < 3 || rest.size() > 5) throw tools::UsageError(std::string("mouse wants ") + form->words);
        step.x = placeNumber(rest[1].text, "X");
        step.y = placeNumber(rest[2].text, "Y");
        // A missing button is left and a missing kind is click, so "mouse W 10 20" is a left click
        // at 10,20.
        step.button = rest.size() > 3 ? rest[3].text : "left";
        step.how = rest.size() > 4 ? rest[4].text : "click";
        if (!platform::automation::mouseButton(step.button))
            throw tools::UsageError("the button is left, right or middle, not '" + step.button + "'");
        if (step.how != "click" && step.how != "down" && step.how != "up")
            throw tools::UsageError("a mouse step is a click, down or up, not '" + step.how + "'");
        break;
    }
    case StepAction::clipboard:
        // A word a line: the PC ends lines with CR LF.
        if (rest.empty()) throw tools::UsageError("clipboard wants TEXT, a word a line");
        // Separators are chosen by comparing addresses with the first word, so words a and b give
        // "a\r\nb".
        for (const Word& w : rest) step.text += (&w == &rest.front() ? "" : "\r\n") + w.text;
        break;
    }
    return step;
}

}  // namespace answers
