// The console page: draws the screen updates that the PC's console pushes, and sends the user's
// keys to it one after the other, in the order they were typed.
"use strict";

const canvas = document.getElementById("screen");
const context = canvas.getContext("2d");
const keyboard = document.getElementById("keyboard");
const state = document.getElementById("state");

// Patches are drawn in the order they came, even though their pictures decode at different speeds.
let drawing = Promise.resolve();

function drawUpdate(update) {
  const pictures = update.patches.map(async (patch) => {
    const bytes = Uint8Array.from(atob(patch.png), (c) => c.charCodeAt(0));
    return { patch, bitmap: await createImageBitmap(new Blob([bytes], { type: "image/png" })) };
  });
  drawing = drawing.then(async () => {
    if (canvas.width !== update.width || canvas.height !== update.height) {
      canvas.width = update.width;
      canvas.height = update.height;
      fitScreen();
    }
    for (const { patch, bitmap } of await Promise.all(pictures)) {
      context.drawImage(bitmap, patch.x, patch.y);
      bitmap.close();
    }
    canvas.dataset.updates = String(Number(canvas.dataset.updates || 0) + 1);
  });
}

// The screen as large as the page leaves room for beside the remote and the panels: a whole
// multiple of the PC's pixels where one fits, so that they stay crisp, and smaller than 1:1 only
// on a page too small for that. The pointer maps back through the same scale (screenPoint).
function fitScreen() {
  const main = document.querySelector("main");
  const style = getComputedStyle(main);
  const gap = parseFloat(style.columnGap) || 0;
  const others = document.getElementById("remote").offsetWidth + parseFloat(getComputedStyle(document.querySelector("aside")).minWidth);
  const roomX = main.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 2 * gap - others;
  const roomY = window.innerHeight - main.getBoundingClientRect().top - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
  const fit = Math.min(roomX / canvas.width, roomY / canvas.height);
  const scale = fit >= 1 ? Math.floor(fit) : Math.max(fit, 0.25);
  canvas.style.width = Math.floor(canvas.width * scale) + "px";
  canvas.style.height = Math.floor(canvas.height * scale) + "px";
  canvas.dataset.scale = String(scale);
}
window.addEventListener("resize", fitScreen);

// Lines added to a log panel; it follows the end unless the user has scrolled back.
function showLines(id, lines) {
  const log = document.getElementById(id);
  const atEnd = log.scrollTop + log.clientHeight >= log.scrollHeight - 4;
  log.textContent += lines + "\n";
  if (log.textContent.length > 200000) log.textContent = log.textContent.slice(-100000);
  if (atEnd) log.scrollTop = log.scrollHeight;
}

function showPrograms(list) {
  const programs = document.getElementById("programs");
  programs.replaceChildren(...list.map((p) => {
    const item = document.createElement("li");
    item.textContent = p.pid + " " + p.command;
    return item;
  }));
}

// The token of the address the page was opened with goes with each request the page makes, never
// in a cookie: a cookie goes to every port of this host, and so to any other program serving there.
const token = new URLSearchParams(location.search).get("token") || "";

const events = new EventSource("events?token=" + encodeURIComponent(token));
events.addEventListener("open", () => { state.textContent = "live"; });
events.addEventListener("error", () => { state.textContent = "disconnected, trying again…"; });
events.addEventListener("screen", (e) => drawUpdate(JSON.parse(e.data)));
events.addEventListener("log", (e) => showLines("log", e.data));
events.addEventListener("input", (e) => showLines("input", e.data));
events.addEventListener("programs", (e) => showPrograms(JSON.parse(e.data)));

// Input goes out one request at a time, so that the PC gets it in the user's order.
let sending = Promise.resolve();
function post(command) {
  return fetch("input", { method: "POST", body: command, headers: { "X-Console-Token": token } })
    .then((r) => { if (!r.ok) return r.text().then((t) => showLines("sent", "  refused: " + t.trim())); })
    .catch(() => {});
}
function sendInput(command, shown = true) {
  if (shown) showLines("sent", command);
  sending = sending.then(() => post(command));
}

// Keys by the names the PC knows; characters go as text.
const keyNames = {
  Enter: "Enter", Escape: "Escape", Tab: "Tab", Backspace: "Backspace", Delete: "Delete", Home: "Home",
  End: "End", ArrowLeft: "Left", ArrowRight: "Right", ArrowUp: "Up", ArrowDown: "Down", " ": "Space",
  Meta: "Windows", OS: "Windows",
};
for (let n = 1; n <= 24; ++n) keyNames["F" + n] = "F" + n;

function focusKeyboard() {
  keyboard.focus({ preventScroll: true });
}
canvas.addEventListener("focus", focusKeyboard);

// The pointer on the screen image, in the PC's screen pixels.
function screenPoint(e) {
  const box = canvas.getBoundingClientRect();
  const x = Math.floor((e.clientX - box.left) * canvas.width / box.width);
  const y = Math.floor((e.clientY - box.top) * canvas.height / box.height);
  return Math.min(Math.max(x, 0), canvas.width - 1) + " " + Math.min(Math.max(y, 0), canvas.height - 1);
}
const buttonNames = ["left", "middle", "right"];
let held = 0;  // buttons pressed on the screen image and not yet released

// Moves go out one at a time, the latest only: a fast mouse must not queue up a trail behind it.
let pendingMove = null;
function sendMove(command) {
  const first = pendingMove === null;
  pendingMove = command;
  if (first) sending = sending.then(() => { const m = pendingMove; pendingMove = null; return post(m); });
}

canvas.addEventListener("mousedown", (e) => {
  e.preventDefault();
  focusKeyboard();
  if (!buttonNames[e.button]) return;
  held |= 1 << e.button;
  sendInput("down " + screenPoint(e) + " " + buttonNames[e.button]);
});
window.addEventListener("mouseup", (e) => {
  if (!(held & (1 << e.button))) return;
  held &= ~(1 << e.button);
  sendInput("up " + screenPoint(e) + " " + buttonNames[e.button]);
});
canvas.addEventListener("mousemove", (e) => sendMove("move " + screenPoint(e)));
canvas.addEventListener("contextmenu", (e) => e.preventDefault());
keyboard.addEventListener("focus", () => canvas.parentElement.classList.add("focused"));
keyboard.addEventListener("blur", () => canvas.parentElement.classList.remove("focused"));

keyboard.addEventListener("keydown", (e) => {
  if (e.isComposing || e.key === "Process") return;  // the input method's text comes whole
  const name = keyNames[e.key];
  const plainCharacter = e.key.length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey && e.key !== " ";
  if (plainCharacter) {
    e.preventDefault();
    sendInput("text " + e.key);
    return;
  }
  // Ctrl+V pastes: the paste that follows puts the page's text on the PC's clipboard first.
  if (e.ctrlKey && !e.altKey && e.code === "KeyV") return;
  // With Ctrl or Alt, a letter or digit key makes a chord of that key, whatever character it shows.
  const chord = (e.ctrlKey || e.altKey) && /^(Key[A-Z]|Digit[0-9])$/.test(e.code) ? e.code.slice(-1) : null;
  if (!name && !chord) return;
  e.preventDefault();
  let key = name || chord;
  if (e.shiftKey) key = "Shift+" + key;
  if (e.ctrlKey) key = "Ctrl+" + key;
  if (e.altKey) key = "Alt+" + key;
  sendInput("key " + key);
});

keyboard.addEventListener("compositionend", (e) => {
  if (e.data) sendInput("text " + e.data);
  keyboard.value = "";
});
// A paste on the page: its text goes onto the PC's clipboard, then Ctrl+V pastes it there.
keyboard.addEventListener("paste", (e) => {
  e.preventDefault();
  const text = e.clipboardData ? e.clipboardData.getData("text/plain") : "";
  if (text) sendInput("clipboard " + text.slice(0, 4000), false);
  sendInput("key Ctrl+V");
});
// Text that arrives without a key of its own (pasted, or put in by the system) goes as text too.
keyboard.addEventListener("input", (e) => {
  if (e.isComposing) return;
  if (e.inputType === "insertText" && e.data) sendInput("text " + e.data);
  keyboard.value = "";
});

// The remote: a key pressed with the mouse is held on the PC's receiver card until the mouse lets
// go. The page says every so often that it still holds it; a page that is gone says nothing, and
// the console lets the key go by itself.
// Laid out as the remote itself: rows of three keys, the arrows round Enter, the pointer pad.
const remoteRows = [
  [["tv", "TV", "green"], ["vcd", "VCD", "blue"], ["close", "CLOSE", "red"]],
  [["windows", "WIN"], ["internet", "NET"], ["mouse", "MOUSE", "yellow"]],
  "gap", [["1"], ["2"], ["3"]], [["4"], ["5"], ["6"]], [["7"], ["8"], ["9"]], [["select", "SEL"], ["0"], ["f16", "F16"]],
  "gap", [["f17", "F17"], ["f18", "F18"], ["f19", "F19"]], [["lclick", "L"], ["f21", "F21"], ["rclick", "R"]],
  { ring: "arrows", keys: [null, ["up", "▲"], null, ["left", "◀"], ["enter", "ENT", "centre"], ["right", "▶"], null, ["down", "▼"], null] },
  [["tab", "TAB"], ["space", "SPACE"], ["alt", "ALT"]],
  [["switch", "SWITCH", "long"]],
  { ring: "pad", keys: [null, ["pad-up", "▲"], null, ["pad-left", "◀"], null, ["pad-right", "▶"], null, ["pad-down", "▼"], null] },
];
const remoteRenewal = 300;  // milliseconds; the console lets a key go a second after the last word
let remoteHeld = null;      // { name, button, timer }

function releaseRemote() {
  if (!remoteHeld) return;
  clearInterval(remoteHeld.timer);
  remoteHeld.button.classList.remove("held");
  sendInput("remote up " + remoteHeld.name);
  remoteHeld = null;
}
function holdRemote(name, button) {
  releaseRemote();
  button.classList.add("held");
  sendInput("remote down " + name);
  remoteHeld = { name, button, timer: setInterval(() => sendInput("remote down " + name, false), remoteRenewal) };
}

function remoteKey(key) {
  if (!key) return Object.assign(document.createElement("span"), { className: "blank" });
  const [name, label = name, kind = ""] = key;
  const button = document.createElement("button");
  button.type = "button";
  button.textContent = label;
  button.dataset.key = name;
  button.title = name;
  if (kind) button.classList.add(kind);
  button.addEventListener("pointerdown", (e) => {
    if (e.button !== 0) return;
    e.preventDefault();
    button.setPointerCapture(e.pointerId);
    holdRemote(name, button);
  });
  for (const end of ["pointerup", "pointercancel", "lostpointercapture"])
    button.addEventListener(end, () => { if (remoteHeld && remoteHeld.button === button) releaseRemote(); });
  return button;
}

const remote = document.getElementById("remote");
remote.appendChild(Object.assign(document.createElement("span"), { className: "lamp" }));
let nextGap = false;
for (const row of remoteRows) {
  if (row === "gap") { nextGap = true; continue; }
  const line = document.createElement("div");
  line.className = (row.ring ? "ring " + row.ring : "row") + (nextGap ? " gap" : "");
  nextGap = false;
  for (const key of row.ring ? row.keys : row) line.appendChild(remoteKey(key));
  remote.appendChild(line);
}
window.addEventListener("blur", releaseRemote);
window.addEventListener("pagehide", releaseRemote);
fitScreen();

// The Record button: what is done to the PC from now on (here, or by tvpc commands) becomes an
// answer file, downloaded when the recording stops.
const recordButton = document.getElementById("record");
let recordingSince = null;
recordButton.addEventListener("click", () => {
  if (recordingSince === null) {
    fetch("record", { method: "POST", headers: { "X-Console-Token": token } }).then((r) => r.ok ? r.text() : Promise.reject(r.status)).then((offset) => {
      recordingSince = offset.trim();
      recordButton.textContent = "Stop recording";
      recordButton.classList.add("recording");
    }).catch(() => showLines("sent", "  the recording could not begin"));
    return;
  }
  const since = recordingSince;
  recordingSince = null;
  recordButton.textContent = "Record";
  recordButton.classList.remove("recording");
  // Input still on its way is in the journal before the answers are read.
  sending.then(() => fetch("answers?since=" + since, { headers: { "X-Console-Token": token } })).then((r) => r.ok ? r.blob() : Promise.reject(r.status)).then((file) => {
    const link = Object.assign(document.createElement("a"), { href: URL.createObjectURL(file), download: "answers.txt" });
    document.body.appendChild(link);
    link.click();
    link.remove();
    URL.revokeObjectURL(link.href);
  }).catch(() => showLines("sent", "  the answers could not be read"));
});
