// The console in a real browser (Debian's chromium, driven by playwright-core): the setup
// program's screen on the page matches tvpc shot pixel for pixel, keys and Korean text typed on
// the page reach its edit control, Enter on the page moves it on to the copy dialog, and a
// request without the token is refused. Every wait has a time limit.
// Arguments: tvpc, the build folder, the source folder, the picture of the page to write.
import { chromium } from "playwright-core";
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";

const [tvpc, build, source, picture] = process.argv.slice(2);
const dir = mkdtempSync(join(tmpdir(), "console-test-"));
const pc = join(dir, "pc");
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
    if (Date.now() > end) fail("gave up waiting for " + what);
    await page.waitForFunction((n) => Number(document.getElementById("screen").dataset.updates) > n, seen,
                               { timeout: 1000 }).catch(() => {});
  }
}

// The programs of the PC that its event log shows started and not ended (setup starts others).
function stillRunning() {
  const running = new Set();
  let log = "";
  try { log = readFileSync(join(pc, "events.log"), "latin1"); } catch {}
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

async function main() {
  run(tvpc, ["init", pc]);
  run("bash", [join(source, "samples/kit/stage.sh"), build, pc]);
  started.push(Number(run(tvpc, ["run", pc, "C:\\_SETUP.EXE A:"]).trim()));
  const edit = editOf(run(tvpc, ["text", pc, "EXECPATH", "--timeout", "30"]));

  const server = spawn(tvpc, ["console", pc], { stdio: ["ignore", "pipe", "inherit"] });
  started.push(server.pid);
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("tvpc console printed no address")), 20000);
    createInterface({ input: server.stdout }).once("line", (line) => { clearTimeout(timer); resolve(line); });
  });

  const bare = url.replace(/\?token=.*/, "");
  const refused = await fetch(bare);
  if (refused.status !== 403) fail("a request without the token got " + refused.status);
  if ((await fetch(bare + "events")).status !== 403) fail("the event stream without the token was served");

  const executable = ["/usr/lib/chromium/chromium", "/usr/bin/chromium"].find(existsSync);
  browser = await chromium.launch({ executablePath: executable, args: ["--no-sandbox"], timeout: 30000 });
  const page = await browser.newPage({ viewport: { width: 1100, height: 560 } });
  page.setDefaultTimeout(20000);
  await page.goto(url);
  await page.waitForFunction(() => Number(document.getElementById("screen").dataset.updates) >= 1);

  // The page's screen against tvpc shot: the same pixels, once both show the same moment.
  await until(page, "the page to show what tvpc shot shows", async () => {
    const shot = execFileSync(tvpc, ["shot", pc, "-"], { timeout: 30000 }).toString("base64");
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
  });

  // Keys typed on the page reach the focus control of the PC's active window.
  await page.focus("#keyboard");
  await page.keyboard.press("End");
  await page.keyboard.type("X9");
  await page.keyboard.insertText("가");
  await until(page, "the typed text in the edit control",
    () => run(tvpc, ["text", pc, "EXECPATH", edit]).trim().endsWith("X9가"));
  await page.waitForFunction(() => document.getElementById("sent").textContent.includes("text 가"));

  await page.screenshot({ path: picture });

  await page.keyboard.press("Enter");
  run(tvpc, ["text", pc, "FILECOPY", "--timeout", "30"]);
  await page.waitForFunction(() => document.getElementById("log").textContent.includes("start "));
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
  for (let round = 0; round < 10; ++round) {
    for (const pid of started.concat(stillRunning())) {
      try { process.kill(pid, "SIGKILL"); } catch {}
    }
    try { run(tvpc, ["wait", pc, "--timeout", "2"]); break; } catch {}
  }
  rmSync(dir, { recursive: true, force: true });
}
process.exit(status);
