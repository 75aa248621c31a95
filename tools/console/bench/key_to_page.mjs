// How quick the console feels: a key typed on the console page until the page has drawn the PC's
// answer. Notepad shows WIN.INI; each arrow key scrolls it by a line, and the time is taken in
// the page, from the key's keydown until the last screen update of its answer is drawn on the
// canvas (no more updates come for a while after it). Keys go one at a time, each after the
// answer to the one before. Prints the median and the 95th percentile in milliseconds:
//   median_ms 12.3
//   p95_ms 25.0
// Arguments: tvpc, the number of keys (50). The browser driver is the one the console's browser
// test installs (npm ci in tools/console/tests/browser).
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";

const { chromium } = createRequire(new URL("../tests/browser/package.json", import.meta.url))("playwright-core");

const [tvpc, count = "50"] = process.argv.slice(2);
const keys = Number(count);
// The whole run, the PC's start included, ends within this.
const kRunLimit = 180000;
// An answer is whole once no further update has come for this long.
const kQuiet = 150;
// A key that no drawn update answers within this counts as lost.
const kAnswerLimit = 5000;
// WIN.INI in a new PC has 33 lines: this many keys down and as many up keep it scrolling.
const kScrollRun = 30;

const dir = mkdtempSync(join(tmpdir(), "console-bench-"));
const pc = join(dir, "pc");
let server = null;
let browser = null;

function run(...args) {
  return execFileSync(tvpc, args, { encoding: "utf8", timeout: 30000 });
}

async function openPage() {
  server = spawn(tvpc, ["console", pc], { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("tvpc console printed no address")), 20000);
    createInterface({ input: server.stdout }).once("line", (line) => { clearTimeout(timer); resolve(line); });
  });
  const executable = ["/usr/lib/chromium/chromium", "/usr/bin/chromium"].find(existsSync);
  browser = await chromium.launch({ executablePath: executable, args: ["--no-sandbox"], timeout: 30000 });
  const page = await (await browser.newContext({ viewport: { width: 1240, height: 700 } })).newPage();
  page.setDefaultTimeout(20000);
  await page.goto(url);
  await page.waitForFunction(() => Number(document.getElementById("screen").dataset.updates) >= 1);
  // The page notes the time of each keydown and of each update drawn on the canvas.
  await page.evaluate(() => {
    const screen = document.getElementById("screen");
    window.benchKeys = [];
    window.benchDraws = [];
    document.getElementById("keyboard").addEventListener("keydown", () => window.benchKeys.push(performance.now()), true);
    new MutationObserver(() => window.benchDraws.push(performance.now()))
      .observe(screen, { attributes: true, attributeFilter: ["data-updates"] });
  });
  await page.focus("#keyboard");
  return page;
}

// Milliseconds from the last keydown until the last update of its answer was drawn; null when
// none came.
function answerTime(page, drawsBefore) {
  return page.evaluate(({ drawsBefore, quiet, limit }) => new Promise((done) => {
    const key = window.benchKeys[window.benchKeys.length - 1];
    const start = performance.now();
    const look = () => {
      const draws = window.benchDraws.slice(drawsBefore);
      const now = performance.now();
      if (draws.length && now - draws[draws.length - 1] >= quiet) return done(draws[draws.length - 1] - key);
      if (!draws.length && now - start > limit) return done(null);
      setTimeout(look, 10);
    };
    look();
  }), { drawsBefore, quiet: kQuiet, limit: kAnswerLimit });
}

function percentile(sorted, share) {
  return sorted[Math.max(0, Math.ceil(share * sorted.length) - 1)];
}

async function main() {
  run("init", pc);
  run("run", pc, "NOTEPAD.EXE C:\\WINDOWS\\WIN.INI");
  run("text", pc, "NOTEPAD", "--shown", "--timeout", "20");
  const page = await openPage();
  const times = [];
  let lost = 0;
  for (let i = 0; i < keys; ++i) {
    const drawsBefore = await page.evaluate(() => window.benchDraws.length);
    await page.keyboard.press(Math.floor(i / kScrollRun) % 2 === 0 ? "ArrowDown" : "ArrowUp");
    const time = await answerTime(page, drawsBefore);
    if (time === null) ++lost;
    else times.push(time);
  }
  if (!times.length) throw new Error("no key was answered on the page");
  times.sort((a, b) => a - b);
  console.log("median_ms " + percentile(times, 0.5).toFixed(1));
  console.log("p95_ms " + percentile(times, 0.95).toFixed(1));
  console.log("keys " + times.length + " answered, " + lost + " lost");
}

let status = 0;
const limit = setTimeout(() => {
  console.error("key_to_page: gave up after " + kRunLimit / 1000 + " s");
  if (server) server.kill("SIGKILL");
  process.exit(3);
}, kRunLimit);
try {
  await main();
} catch (e) {
  console.error("key_to_page: " + (e.stack || e));
  status = 1;
} finally {
  clearTimeout(limit);
  if (browser) await browser.close().catch(() => {});
  if (server && server.exitCode === null) {
    const ended = new Promise((done) => { server.once("exit", done); setTimeout(done, 5000); });
    server.kill("SIGTERM");
    await ended;
  }
  try { run("close", pc, "NOTEPAD"); } catch {}
  try { run("wait", pc, "--timeout", "10"); } catch {}
  rmSync(dir, { recursive: true, force: true });
}
process.exit(status);
