// The console in a real browser (Debian's chromium, driven by playwright-core): the setup
// program's screen on the page, with the taskbar and the pointer, matches tvpc shot pixel for
// pixel; keys and Korean text typed on the page reach its edit control; a click on the OK button
// of the screen image moves setup on to the copy dialog, and the input panel shows the click as
// the PC recorded it; the Record button gives that input back as an answer file. In a second PC with the remote-control agent, the remote's keys pressed on
// the page start the player and reach it, one click one press, the screen scaled to a large page, and a double-click on the agent's notification icon on
// the screen image shows its window. A request without the token is refused. Every wait has a
// time limit. Another program serving on another port of the host never gets the token, and
// its page in the same browser cannot type into the PC.
// Arguments: tvpc, the build folder, the source folder, the picture of the page to write.
import { chromium } from "playwright-core";
import { execFileSync, spawn } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";

const [tvpc, build, source, picture] = process.argv.slice(2);
const dir = mkdtempSync(join(tmpdir(), "console-test-"));
const pc = join(dir, "pc");
const agentPc = join(dir, "agent-pc");
const started = [];
let browser = null;

function run(program, args) {
  return execFileSync(program, args, { encoding: "utf8", timeout: 60000 });
}
function fail(message) {
  throw new Error(message);
}
// Asks again until CHECK holds, up to LIMIT milliseconds; between tries it waits for the page's
// next screen update (what it waits for shows on the screen), or a second at most.
async function until(page, what, check, limit = 20000) {
  const end = Date.now() + limit;
  for (;;) {
    const seen = await page.evaluate(() => Number(document.getElementById("screen").dataset.updates));
    const value = await check();
    if (value) return value;
    if (Date.now() > end) fail("gave up waiting for " + what + "; sent: " + await page.evaluate(() => document.getElementById("sent").textContent));
    await page.waitForFunction((n) => Number(document.getElementById("screen").dataset.updates) > n, seen,
                               { timeout: 1000 }).catch(() => {});
  }
}

// The programs of the PC in FOLDER that its event log shows started and not ended (setup starts others).
function stillRunning(folder) {
  const running = new Set();
  let log = "";
  try { log = readFileSync(join(folder, "events.log"), "latin1"); } catch {}
  for (const line of log.split("\n")) {
    const [verb, pid] = line.split(" ");
    if (verb === "start") running.add(Number(pid));
    if (verb === "end") running.delete(Number(pid));
  }
  return [...running].filter((pid) => pid > 0);
}

function editOf(listing) {
  const line = listing.split("\n").find((l) => /\bEdit\b/.test(l));
  if (!line) fail("no edit control in:\n" + listing);
  return line.trim().split(/\s+/)[0];
}

// The middle of the rectangle "L,T-R,B" that ends LINE, in the PC's screen pixels.
function middleOf(line) {
  const m = /(-?\d+),(-?\d+)-(-?\d+),(-?\d+)\s*$/.exec(line || "");
  if (!m) fail("no rectangle in: " + line);
  const [l, t, r, b] = m.slice(1).map(Number);
  return { x: Math.floor((l + r) / 2), y: Math.floor((t + b) / 2) };
}

// Where the PC's screen pixel AT lies on the page.
async function onPage(page, at) {
  const box = await page.locator("#screen").boundingBox();
  const [width, height] = await page.evaluate(() => {
    const screen = document.getElementById("screen");
    return [screen.width, screen.height];
  });
  return { x: box.x + (at.x + 0.5) * box.width / width, y: box.y + (at.y + 0.5) * box.height / height };
}

// Whether the page's screen shows the pixels that tvpc shot (with the pointer) takes of FOLDER's PC.
async function showsTheShot(page, folder) {
  const shot = execFileSync(tvpc, ["shot", folder, "-", "--pointer"], { timeout: 30000 }).toString("base64");
  return page.evaluate(async (png) => {
    const screen = document.getElementById("screen");
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    if (bitmap.width !== screen.width || bitmap.height !== screen.height) return false;
    const other = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
    other.drawImage(bitmap, 0, 0);
    const a = other.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const b = screen.getContext("2d").getImageData(0, 0, bitmap.width, bitmap.height).data;
    return a.every((v, i) => v === b[i]);
  }, shot);
}

// Starts the console of the PC in FOLDER and opens its page, ready once it shows the screen.
async function openConsole(folder, viewport = { width: 1240, height: 700 }) {
  const server = spawn(tvpc, ["console", folder], { stdio: ["ignore", "pipe", "inherit"] });
  started.push(server.pid);
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("tvpc console printed no address")), 20000);
    createInterface({ input: server.stdout }).once("line", (line) => { clearTimeout(timer); resolve(line); });
  });
  if (!browser) {
    const executable = ["/usr/lib/chromium/chromium", "/usr/bin/chromium"].find(existsSync);
    browser = await chromium.launch({ executablePath: executable, args: ["--no-sandbox"], timeout: 30000 });
  }
  const page = await (await browser.newContext({ viewport })).newPage();
  page.setDefaultTimeout(20000);
  await page.goto(url);
  await page.waitForFunction(() => Number(document.getElementById("screen").dataset.updates) >= 1);
  return { url, page };
}

// Presses the remote's key NAME on the page with the mouse and lets it go, the button down for
// HELD milliseconds (a person's click takes about a tenth of a second).
async function pressRemote(page, name, held = 0) {
  const box = await page.locator(`#remote button[data-key="${name}"]`).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  if (held) await new Promise((done) => setTimeout(done, held));
  await page.mouse.up();
}

async function main() {
  run(tvpc, ["init", pc]);
  run("bash", [join(source, "samples/kit/stage.sh"), build, pc]);
  started.push(Number(run(tvpc, ["run", pc, "C:\\_SETUP.EXE A:"]).trim()));
  const edit = editOf(run(tvpc, ["text", pc, "EXECPATH", "--timeout", "30"]));

  const { url, page } = await openConsole(pc);
  const bare = url.replace(/\?token=.*/, "");
  const refused = await fetch(bare);
  if (refused.status !== 403) fail("a request without the token got " + refused.status);
  if ((await fetch(bare + "events")).status !== 403) fail("the event stream without the token was served");

  // The page's screen against tvpc shot: the same pixels, once both show the same moment.
  await until(page, "the page to show what tvpc shot shows", () => showsTheShot(page, pc));

  // What follows is recorded as an answer file, downloaded when the recording stops.
  await page.click("#record");
  await page.waitForFunction(() => document.getElementById("record").textContent === "Stop recording");

  // Keys typed on the page reach the focus control of the PC's active window.
  await page.focus("#keyboard");
  await page.keyboard.press("End");
  await page.keyboard.type("X9");
  await page.keyboard.insertText("가");
  await until(page, "the typed text in the edit control",
    () => run(tvpc, ["text", pc, "EXECPATH", edit]).trim().endsWith("X9가"));
  await page.waitForFunction(() => document.getElementById("sent").textContent.includes("text 가"));

  // Another program serving on another port of this host, its page open in the same browser:
  // it never gets the console's token (no cookie carries it to every port), and what its page
  // sends to the console does not reach the PC: a key typed on the console after it is the next
  // that the edit control gets.
  const seen = [];
  const other = createServer((request, response) => {
    seen.push(JSON.stringify(request.headers) + " " + request.url);
    response.setHeader("Content-Type", "text/html");
    response.end("<!DOCTYPE html><title>another program</title>");
  });
  await new Promise((done) => other.listen(0, "127.0.0.1", done));
  const hostile = await page.context().newPage();
  await hostile.goto(`http://127.0.0.1:${other.address().port}/`);
  await hostile.evaluate(async (base) => {
    for (const credentials of ["include", "omit"])
      await fetch(base + "input", { method: "POST", mode: "no-cors", credentials, body: "text Z" }).catch(() => {});
    await fetch("/again", { credentials: "include" });
  }, bare);
  await hostile.close();
  other.close();
  const token = new URL(url).searchParams.get("token");
  if (!seen.some((request) => request.endsWith(" /again"))) fail("the other program's page made no request of its own");
  if (seen.some((request) => request.includes(token))) fail("another program got the console's token:\n" + seen.join("\n"));
  await page.focus("#keyboard");
  await page.keyboard.type("Q");
  const typed = await until(page, "the Q typed after the other page's requests", () => {
    const text = run(tvpc, ["text", pc, "EXECPATH", edit]).trim();
    return text.endsWith("Q") && text;
  });
  if (!typed.endsWith("X9가Q")) fail("another program's page typed into the PC: " + typed);

  // A click on the OK button of the screen image: setup goes on to copying, and the input panel
  // shows the button going down and up there, as the PC recorded it.
  const ok = middleOf(run(tvpc, ["text", pc, "EXECPATH"]).split("\n").find((l) => /^\s*1 Button /.test(l)));
  const okOnPage = await onPage(page, ok);
  await page.mouse.click(okOnPage.x, okOnPage.y);
  run(tvpc, ["text", pc, "FILECOPY", "--timeout", "30"]);
  await page.waitForFunction((at) => {
    const recorded = document.getElementById("input").textContent;
    return ["0x0002", "0x0004"].every((flags) => recorded.includes("mouse  flags " + flags + " dx 0 dy 0 data 0 extra 0 -> (" + at + ")"));
  }, ok.x + ", " + ok.y);
  await page.waitForFunction(() => document.getElementById("log").textContent.includes("start "));
  // The answers: the keys and text in a row as one step for the setup dialog, the click on its OK.
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#record")]);
  const answers = readFileSync(await download.path(), "utf8");
  if (download.suggestedFilename() !== "answers.txt" || !answers.includes('\nkey EXECPATH End "X9가Q"\nclick EXECPATH 1\n'))
    fail("the recorded answers are not the page's input:\n" + answers);
  await page.close();

  // A second PC with the remote-control agent: the page's remote starts the player and reaches it.
  run(tvpc, ["init", agentPc]);
  copyFileSync(join(build, "agent/rcagent"), join(agentPc, "c/WINDOWS/RCAGENT.EXE"));
  started.push(Number(run(tvpc, ["run", agentPc, "C:\\WINDOWS\\RCAGENT.EXE"]).trim()));
  run(tvpc, ["text", agentPc, "GLENTA", "--timeout", "30"]);
  // On a large page the screen is shown at twice its size, whole pixels; the pointer on it maps
  // back through the scale (the double-click on the icon below lands on the icon).
  const remote = (await openConsole(agentPc, { width: 1960, height: 1200 })).page;
  const shown = await remote.evaluate(() => {
    const screen = document.getElementById("screen");
    const box = screen.getBoundingClientRect();
    return { scale: screen.dataset.scale, wide: box.width / screen.width, high: box.height / screen.height };
  });
  if (shown.scale !== "2" || shown.wide !== 2 || shown.high !== 2) fail("the screen is not shown at twice its size: " + JSON.stringify(shown));
  await pressRemote(remote, "tv");
  run(tvpc, ["text", agentPc, "ATI VIDEO PLAYER", "--timeout", "30"]);
  // A click of a person's length is one press: the player lists the digit once. The 4 pressed
  // after it comes after every read of the 3, so once the 4 is there no 3 is still to come.
  await pressRemote(remote, "3", 120);
  await pressRemote(remote, "4");
  const listed = await until(remote, "the player to list the remote's 3 and 4", () => {
    const text = run(tvpc, ["text", agentPc, "ATI VIDEO PLAYER"]);
    return text.includes("digit 4") && text;
  });
  const threes = listed.split("\n").filter((l) => l.includes("digit 3")).length;
  if (threes !== 1) fail("one click of the remote's 3 reached the player " + threes + " times:\n" + listed);

  // A double-click on the agent's icon on the screen image reaches it as the shell's callback:
  // the agent shows its window.
  const icon = middleOf(run(tvpc, ["tray", agentPc]).split("\n")[0]);
  const iconOnPage = await onPage(remote, icon);
  // The page sends each press as its own request: on a machine loaded to the hilt the second may
  // reach the PC past the double-click time, and a person then double-clicks once more.
  const agentShown = () => run(tvpc, ["windows", agentPc]).split("\n").some((l) => /\bGLENTA\b/.test(l) && /\bvisible\b/.test(l));
  for (let attempt = 1; ; ++attempt) {
    await remote.mouse.dblclick(iconOnPage.x, iconOnPage.y);
    try {
      await until(remote, "the agent's window to show", agentShown, 8000);
      break;
    } catch (e) {
      if (attempt === 3) throw e;
    }
  }
  await remote.mouse.move(iconOnPage.x - 150, iconOnPage.y - 100);
  await until(remote, "the page to show the agent's window", () => showsTheShot(remote, agentPc));
  await remote.screenshot({ path: picture });
}

let status = 0;
try {
  await main();
  console.log("1 passed, 0 failed");
} catch (e) {
  console.error("FAIL: " + (e.stack || e));
  console.log("0 passed, 1 failed");
  status = 1;
} finally {
  if (browser) await browser.close().catch(() => {});
  // Setup may start a program (its Read Me in Notepad) while the others are being ended: end
  // what runs until nothing does.
  for (const folder of [pc, agentPc].filter((f) => existsSync(join(f, "pc.ini")))) {
    for (let round = 0; round < 10; ++round) {
      for (const pid of started.concat(stillRunning(folder))) {
        try { process.kill(pid, "SIGKILL"); } catch {}
      }
      try { run(tvpc, ["wait", folder, "--timeout", "2"]); break; } catch {}
    }
  }
  rmSync(dir, { recursive: true, force: true });
}
process.exit(status);
