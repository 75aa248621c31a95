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
    }
    for (const { patch, bitmap } of await Promise.all(pictures)) {
      context.drawImage(bitmap, patch.x, patch.y);
      bitmap.close();
    }
    canvas.dataset.updates = String(Number(canvas.dataset.updates || 0) + 1);
  });
}

function showLog(lines) {
  const log = document.getElementById("log");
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

const events = new EventSource("events");
events.addEventListener("open", () => { state.textContent = "live"; });
events.addEventListener("error", () => { state.textContent = "disconnected, trying again…"; });
events.addEventListener("screen", (e) => drawUpdate(JSON.parse(e.data)));
events.addEventListener("log", (e) => showLog(e.data));
events.addEventListener("programs", (e) => showPrograms(JSON.parse(e.data)));

// Input goes out one request at a time, so that the PC gets it in the user's order.
let sending = Promise.resolve();
function sendInput(command) {
  const sent = document.getElementById("sent");
  sent.textContent += command + "\n";
  sent.scrollTop = sent.scrollHeight;
  sending = sending.then(() => fetch("input", { method: "POST", body: command })
    .then((r) => { if (!r.ok) return r.text().then((t) => { sent.textContent += "  refused: " + t; }); })
    .catch(() => {}));
}

// Keys by the names the PC knows; characters go as text.
const keyNames = {
  Enter: "Enter", Escape: "Escape", Tab: "Tab", Backspace: "Backspace", Delete: "Delete", Home: "Home",
  End: "End", ArrowLeft: "Left", ArrowRight: "Right", ArrowUp: "Up", ArrowDown: "Down", " ": "Space",
};
for (let n = 1; n <= 24; ++n) keyNames["F" + n] = "F" + n;

function focusKeyboard() {
  keyboard.focus({ preventScroll: true });
}
canvas.addEventListener("mousedown", focusKeyboard);
canvas.addEventListener("focus", focusKeyboard);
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
  if (!name && !(e.key.length === 1 && (e.ctrlKey || e.altKey))) return;
  e.preventDefault();
  let key = name || e.key.toUpperCase();
  if (e.shiftKey && name) key = "Shift+" + key;
  if (e.ctrlKey) key = "Ctrl+" + key;
  if (e.altKey) key = "Alt+" + key;
  sendInput("key " + key);
});

keyboard.addEventListener("compositionend", (e) => {
  if (e.data) sendInput("text " + e.data);
  keyboard.value = "";
});
// Text that arrives without a key of its own (pasted, or put in by the system) goes as text too.
keyboard.addEventListener("input", (e) => {
  if (e.isComposing) return;
  if (e.inputType === "insertText" && e.data) sendInput("text " + e.data);
  keyboard.value = "";
});
