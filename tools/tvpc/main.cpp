// tvpc: the virtual PC. One folder is one computer; these commands make, fill and watch it.
#include "automation_args.h"
#include "commands.h"
#include "completers.h"

namespace {

using tools::Command;
using tools::Term;

// Arguments that many commands share, each described once: the word as usage lines spell it, its
// description, and the function that offers completions for it. Because DIR, WINDOW and ID are
// described here, the commands below leave them out of their own argument lists even where their
// usage names them. Only tray gives ID an entry of its own, since there it is an icon's identifier
// rather than a control's.
const Term kTerms[] = {
    {"DIR", "the PC's folder, made by tvpc init", tools::folderNames},
    {"WINDOW", "a top-level window: its title, its class, the name of the dialog template it was made "
               "from (all without regard to case) or its handle as tvpc windows shows it", windowNames},
    {"ID", "a control's identifier within the window, as tvpc text shows it", controlIds},
};

// Each entry holds, in order: the name typed after tvpc, its handler, the usage line, a one-line
// summary, the full description, the options, the arguments beyond the shared terms, and an
// example. An option is its flag, its value's placeholder (nullptr for a plain switch), its
// description and, for some, a completer. An argument is its name, its description and, for some,
// a completer; CMDLINE and TEXT are given tools::nothing. kWindowTimeout, kWindowShown and kNoWait
// stand in option lists as whole entries, so the commands that drive windows share one definition
// of each.
const Command kCommands[] = {
    {"init", cmdInit, "DIR", "make a new PC in a folder",
     "Makes the folder DIR into a fresh PC: drive C: with the Windows directory and its system files as a "
     "fresh Windows 95 has them, an empty drive A:, an empty registry, Program Manager and Notepad.",
     {{"--screen", "WxH", "the screen size: 640x480 (default), 800x600 or 1024x768", screenSizes},
      {"--korean", nullptr, "a Korean Windows: WIN.INI [intl] sLanguage=kor"},
      {"--codepage", "N", "the ANSI code page of the PC's text: 949 (default) or 1252", codePages},
      {"--agent", nullptr, "also place the remote-control agent in C:\\WINDOWS\\RCAGENT.EXE"},
      {"--force", nullptr, "replace what DIR holds already (refused while programs of the PC run)"}},
     {},
     "tvpc init pc1 --screen 800x600"},
    {"disk", cmdDisk, "DIR FOLDER", "put a distribution folder's files onto drive A:",
     "The files and folders of FOLDER become the disk in drive A: of the PC, replacing the disk there. "
     "A folder holding a link or anything but files and folders, one holding the PC folder or one inside it "
     "is refused, and the old disk stays.",
     {},
     {{"FOLDER", "a folder of this computer, such as one that kit disk made", tools::folderNames}},
     "tvpc disk pc1 out/disk"},
    {"reg", cmdReg, "DIR [KEY]", "print the registry, or one key and below",
     "Prints the PC's registry in REGEDIT4 form, or only KEY with everything below it.",
     {},
     {{"KEY", "a registry key such as HKEY_LOCAL_MACHINE\\SOFTWARE or HKLM\\SOFTWARE (the roots also as HKCR, "
               "HKCU, HKU, HKCC, HKDD), names without regard to case", registryRoots}},
     "tvpc reg pc1 'HKLM\\SOFTWARE'"},
    {"groups", cmdGroups, "DIR", "list the Program Manager groups and their items",
     "Lists every Program Manager group of the PC with its items: command line, icon and working directory.",
     {{"--json", nullptr, "one JSON object a line per group: name, file, and items, each with name, commandLine, "
                          "iconFile (null for the program's own), iconIndex and workingDirectory"}},
     {},
     "tvpc groups pc1"},
    {"start", cmdStart, "DIR GROUP ITEM", "start a Program Manager item as a double-click on it does",
     "Starts the item ITEM of the Program Manager group GROUP as a double-click on it does: its file is "
     "opened through the shell with its parameters, in its working directory.",
     {},
     {{"GROUP", "the group's name, as tvpc groups shows it", groupNames},
      {"ITEM", "the item's name within the group", itemNames}},
     "tvpc start pc1 \"TV Card\" \"Read Me\""},
    {"run", cmdRun, "DIR CMDLINE...", "start a program of the PC as WinExec does",
     "Starts a program of the PC from a command line as WinExec does and prints its process id. It returns "
     "at once; what the program prints goes to the PC's event log.",
     {},
     {{"CMDLINE", "the program's command line with the PC's paths; words after the first are joined with blanks",
       tools::nothing}},
     "tvpc run pc1 'A:\\INSTALL.EXE'"},
    {"wait", cmdWait, "DIR", "wait until no program of the PC runs",
     "Waits until no program of the PC runs any more.",
     {{"--timeout", "S", "give up after S seconds (exit code 3); without it, wait as long as it takes"}},
     {},
     "tvpc wait pc1 --timeout 60"},
    {"windows", cmdWindows, "DIR", "list the top-level windows",
     "Lists the top-level windows of the PC's desktop, topmost first.",
     {{"--json", nullptr, "one JSON object a line per window: handle, class, template (null unless made from a "
                          "dialog template), owner (a handle or null), shown (true or false), rectangle (left, top, "
                          "right, bottom), process and title"}},
     {},
     "tvpc windows pc1"},
    {"log", cmdLog, "DIR", "print the PC's event log",
     "Prints the PC's event log: programs started and ended, restart requests and what the programs printed.",
     {},
     {},
     "tvpc log pc1"},
    {"shot", cmdShot, "DIR FILE", "write the PC's screen as a PNG picture",
     "Writes the PC's screen as it is now as a PNG picture, with the task switcher while Alt+Tab holds it open.",
     {{"--pointer", nullptr, "draw the mouse pointer where it stands"}},
     {{"FILE", "the picture file to write, or - for standard output"}},
     "tvpc shot pc1 screen.png"},
    {"click", cmdClick, "DIR WINDOW ID", "press a control of a window",
     "Clicks the control ID of the window with the mouse: the pointer goes to the control's middle and the "
     "left button goes down and up there, as for any click of the PC. The click waits for the window to be "
     "shown; a control that another window covers there is refused. It returns once the program has taken the input and waits for more, so that the next command sees what it did.",
     {kWindowTimeout, kNoWait},
     {},
     "tvpc click pc1 EXECPATH 1"},
    {"type", cmdType, "DIR WINDOW ID TEXT", "replace the text of an edit control as if typed",
     "Replaces the text of the edit control ID of the window as if it was typed: all of it selected, then "
     "the new text typed. It returns once the program has taken the input and waits for more, so that the next command sees what it did.",
     {kWindowTimeout, kWindowShown, kNoWait},
     {{"TEXT", "the new text", tools::nothing}},
     "tvpc type pc1 EXECPATH 109 'C:\\TVCARD'"},
    {"text", cmdText, "DIR WINDOW [ID]", "print a control's text, or a window's title and controls",
     "Prints the text of the control ID of the window; without ID, the window's title and then every "
     "control's identifier, class, text and rectangle on the screen (left,top-right,bottom).",
     {kWindowTimeout, kWindowShown,
      {"--json", nullptr, "one JSON object a line per control, or for the control ID: id, class, text and "
                          "rectangle (left, top, right, bottom)"}},
     {},
     "tvpc text pc1 EXECPATH"},
    {"key", cmdKey, "DIR KEY...", "press keys in the window that has the keyboard",
     "Presses keys on the PC's keyboard, one after the other, for the focus window of the foreground window, "
     "as a program's keybd_event does. Holding Alt while tapping Tab walks the task switcher, and Alt going "
     "up activates the window chosen. Any word that is not a key is refused before a key is pressed; tvpc "
     "type enters whole texts. It returns once the program has taken the input and waits for more, so that the next command sees what it did.",
     {kNoWait},
     {{"KEY", "a key's name, without regard to case: Enter, Escape, Tab, Space, Backspace, Delete, Home, End, "
              "Left, Right, Up, Down, Alt, Windows, F1 to F24, each also with Shift+, Ctrl+ and Alt+ before it "
              "(Shift+Tab, Alt+F4), as are letters and digits (Ctrl+C, Alt+F); or a single character", keyNames}},
     "tvpc key pc1 Tab Enter"},
    {"close", cmdClose, "DIR WINDOW", "close a window as its system menu does",
     "Closes the window as its system menu's Close does. It returns once the program has taken the input and waits for more, so that the next command sees what it did.",
     {kWindowTimeout, kWindowShown, kNoWait},
     {},
     "tvpc close pc1 Setup"},
    {"menu", cmdMenu, "DIR WINDOW [ITEM]", "print a window's menu bar, or choose one of its items",
     "Without ITEM, prints the window's menu bar: each pop-up and, indented beneath it, its items with "
     "their identifiers, [x] before a checked item. With ITEM, chooses that item as a user does with the "
     "keyboard: Alt, the arrows to it, Enter. A greyed item is refused. It returns once the program has taken the input and waits for more, so that the next command sees what it did.",
     {kWindowTimeout, kWindowShown, kNoWait,
      {"--json", nullptr, "the menu bar as one JSON object a line per entry: depth (0 on the bar), kind (popup, "
                          "item or separator), id (null but for items), text (without & marks), path (what ITEM takes "
                          "to choose it, or null), checked and greyed"}},
     {{"ITEM", "the item's identifier, or its pop-up and its text joined by a slash (\"Port 셋업/2A0\"), "
               "each text without its & marks", menuItems}},
     "tvpc menu pc1 GLENTA 240"},
    {"console", cmdConsole, "DIR", "show the PC's screen live in a browser and drive it there",
     "Serves a web page with the PC's screen as it changes, its running programs and its event log, and "
     "sends the keys typed on the page to the PC. Prints the page's address, with a random token that "
     "every request must carry, and serves until interrupted.",
     {{"--port", "N", "the port to listen on (default: any free one)"},
      {"--listen", "ADDR", "the address to listen on (default 127.0.0.1, this computer only)"}},
     {},
     "tvpc console pc1"},
    {"input", cmdInput, "DIR", "print the keyboard and mouse events injected so far",
     "Prints every keyboard and mouse event that a program (keybd_event, mouse_event, SetCursorPos) or the "
     "automation injected into the PC, in order: the time on the injecting program's clock, its process id, "
     "and the event's values.",
     {},
     {},
     "tvpc input pc1"},
    {"tray", cmdTray, "DIR [OWNER] [ID] [ACTION]", "list the notification icons, or click one",
     "Without more arguments, lists the icons of the taskbar's notification area, left to right: the window "
     "told of their clicks, their identifier, the program that put them there, their image, their tip and "
     "their place on the screen. "
     "With OWNER, ID and ACTION, clicks the icon ID of that window with the mouse as a user does; the window "
     "gets the icon's callback message with the mouse messages as lParam.",
     {{"--json", nullptr, "the listing as one JSON object a line per icon: owner, id, process, image, tip and "
                          "rectangle (left, top, right, bottom)"}},
     {{"OWNER", "the icon's window, named as WINDOW is, or the icon's tip", trayOwners},
      {"ID", "the icon's identifier, as the listing shows it", trayIds},
      {"ACTION", "click, double-click or right-click", trayActions}},
     "tvpc tray pc1 GLENTA 1 double-click"},
    {"remote", cmdRemote, "DIR [KEY...]", "press keys of the remote control on the receiver card",
     "Presses keys of the remote control on the PC's virtual receiver card, in the order given (the --code "
     "press last). Each key is held for one read of the card, or for MS / 20 reads with --hold; the card "
     "reads idle once between two presses, and before the first when presses are still waiting. The presses "
     "wait in the card until a program reads them; while programs of the PC run, the command returns once "
     "they have all been read.",
     {{"--hold", "MS", "hold each key for MS milliseconds of 20 ms reads (at least 20)"},
      {"--code", "N", "also press the code N (0 to 255, decimal or 0x hexadecimal)"},
      kNoWait},
     {{"KEY", "a key of the remote by its name in the README's table: 0 to 9, tv, vcd, close, windows, "
              "internet, mouse, switch, alt, enter, space, tab, down, right, up, left, rclick (or f22), lclick "
              "(or f20), f16 to f19, f21, select, pad-down, pad-right, pad-up, pad-left", remoteKeyNames}},
     "tvpc remote pc1 tv 1 --hold 100"},
    {"snapshot", cmdSnapshot, "DIR NAME", "keep the whole PC as it is now, or delete a snapshot",
     "Keeps the whole PC under NAME: its drives, registry, settings and logs, in the PC folder itself. A "
     "content is kept once however many snapshots hold it, and a file that has not changed since it was last "
     "kept is not read again. A PC holding a link, or one whose programs run, is refused.",
     {{"--delete", nullptr, "delete the snapshot NAME instead, and the contents that no other snapshot holds"}},
     {{"NAME", "the snapshot's name: up to 64 letters, digits, '-', '_' and '.', not '.' first"}},
     "tvpc snapshot pc1 before-setup"},
    {"snapshots", cmdSnapshots, "DIR", "list the PC's snapshots",
     "Lists the snapshots of the PC: each name, when it was taken, and how many files of how many bytes it holds.",
     {},
     {},
     "tvpc snapshots pc1"},
    {"restore", cmdRestore, "DIR NAME", "make the PC what a snapshot holds",
     "Makes the PC byte for byte what the snapshot NAME holds: files and folders that came since go, those "
     "that changed come back with their attributes and times; files that did not change are not written. "
     "While programs of the PC run it is refused with their list.",
     {{"--force", nullptr, "end the programs of the PC first"}},
     {{"NAME", "the snapshot's name, as tvpc snapshots lists it"}},
     "tvpc restore pc1 before-setup"},
    {"diff", cmdDiff, "DIR [NAME]", "show what changed since a snapshot, or since the PC was made",
     "Shows what changed from the snapshot NAME, or from a fresh PC of the same settings (--fresh), to the PC as it "
     "is now: files and folders added, removed and changed (text files as the lines that differ, CR shown as ^M "
     "and LF as $; INI files by section and key; other files by size and SHA-256), registry keys and values, and "
     "Program Manager groups and items. The PC's logs are left out. Prints \"no difference\" when there is none.",
     {{"--fresh", nullptr, "compare with a fresh PC made as tvpc init makes it, with this PC's settings"},
      {"--json", nullptr, "print one JSON object with the lists files, registry and groups"}},
     {{"NAME", "the snapshot's name, as tvpc snapshots lists it"}},
     "tvpc diff pc1 before-setup"},
    {"record", cmdRecord, "DIR FILE", "write what is done to the PC's programs into an answer file",
     "Until it is ended (Ctrl+C, or the signal TERM), writes into FILE every step done to the PC's programs by tvpc "
     "commands (run, start, click, type, key, menu, close, remote, tray, wait) or on the console page, as tvpc play "
     "replays them: one step a line, windows named as they are found again in another run (the dialog template, else "
     "the class when no other window has it, else the title) and controls by identifier, such as "
     "click EXECPATH 1, type EXECPATH 115 \"C:\\TVPLAYER\", key NOTEPAD Ctrl+End \"more text\", remote tv, "
     "menu GLENTA \"Port 셋업/2A0\". Keys pressed one after another in one window make one step.",
     {},
     {{"FILE", "the answer file to write (made anew)"}},
     "tvpc record pc1 answers.txt"},
    {"play", cmdPlay, "DIR FILE", "replay an answer file",
     "Replays the steps of the answer file FILE, each once its window is there (on the screen for a click, the "
     "mouse and keys): run CMDLINE, start GROUP ITEM, "
     "click WINDOW ID, type WINDOW ID TEXT, menu WINDOW ITEM, close WINDOW, key WINDOW KEY... (once WINDOW has the "
     "keyboard; a quoted word is typed as text), remote KEY... [--hold MS] [--code N], tray OWNER ID ACTION, wait "
     "(until no program runs), mouse WINDOW X Y [left|right|middle] [click|down|up] (a place of the window), "
     "clipboard LINE... (text for the PC's clipboard, a word a line). Words with blanks stand in double quotes, a quote in them doubled; a backslash is itself; "
     "'#' begins a comment. Every line is checked before the first step: a file with a line that cannot be played "
     "does nothing. A step whose window does not come in time stops the replay with the file's line, exit code 3.",
     {{"--timeout", "S", "wait up to S seconds for each step's window, and for a wait step (default 60)"},
      {"--check", nullptr, "only read and check the file, saying each line that cannot be played"},
      {"--shots", "FOLDER", "save a picture of the screen as each step's window is found, numbered by step",
       tools::folderNames}},
     {{"FILE", "an answer file, as tvpc record writes it"}},
     "tvpc play pc1 samples/kit/answers.txt"},
};

// The whole tool: its name, the description that also heads this file, the command and term
// tables, and the related manual pages. It is built from the two arrays above, so they must stay
// declared before it.
const tools::Tool kTool = {"tvpc", "the virtual PC. One folder is one computer; these commands make, fill and watch it.",
                           kCommands, kTerms, "kit(1), tvkit-script(5)"};

}  // namespace

// Returns the single static kTool, so code outside this file can reach the table that the
// anonymous namespace hides; the reference stays valid for the whole run.
const tools::Tool& tvpcTool() { return kTool; }

// Hands the arguments, together with kTool, to tools::runTool; its result becomes the process's
// exit code.
int main(int argc, char** argv) { return tools::runTool(kTool, argc, argv); }
