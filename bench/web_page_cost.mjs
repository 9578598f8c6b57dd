// What the web page costs: the size of what a visitor downloads, the time
// from opening the page to the editor's first frame, the time from a key to
// the frame it causes, and the script time and memory of a page left alone
// for SECONDS with the editor waiting. Measured in headless Chromium.
//
//   node bench/web_page_cost.mjs PAGE_DIR PLAYWRIGHT_DIR [SECONDS]
//
// PAGE_DIR is a folder built by tools/build_web.sh; PLAYWRIGHT_DIR a folder
// whose node_modules holds playwright-core (the tests install one into
// BUILD/web/node). CHROMIUM names the browser (default /usr/bin/chromium).
// Targets: first frame within 500 ms of opening the page on a local
// server, a key's frame within 20 ms, idle script time below 0.1 % of the
// wall time.
import { createRequire } from "node:module";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const [pageDir, playwrightDir, secondsArgument] = process.argv.slice(2);
if (!pageDir || !playwrightDir) {
  console.error("usage: node bench/web_page_cost.mjs PAGE_DIR PLAYWRIGHT_DIR [SECONDS]");
  process.exit(2);
}
const seconds = Number(secondsArgument || 10);
const require = createRequire(path.join(path.resolve(playwrightDir), "package.json"));
const { chromium } = require("playwright-core");
const folder = path.resolve(pageDir);
const LOADS = 5;
const KEYS = 20;

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm" };
const server = http.createServer((request, response) => {
  const name = new URL(request.url, "http://x").pathname;
  const file = path.join(folder, name === "/" ? "index.html" : path.normalize(name));
  if (!file.startsWith(folder) || !fs.existsSync(file)) return response.writeHead(404).end();
  response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
  response.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const args = ["--headless=new"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args });
try {
  let bytes = 0;
  for (const name of ["index.html", "page.js", "page.css", "mmedit.js", "mmedit.wasm", "mmorris.sna"])
    bytes += fs.statSync(path.join(folder, name)).size;
  console.log(`download: ${(bytes / 1024).toFixed(1)} KiB (mmedit.wasm ${(fs.statSync(path.join(folder, "mmedit.wasm")).size / 1024).toFixed(1)} KiB)`);

  const firstFrames = [];
  let page = null;
  for (let i = 0; i < LOADS; ++i) {
    if (page) await page.close();
    page = await browser.newPage({ viewport: { width: 1400, height: 1100 } });
    const started = Date.now();
    await page.goto(url);
    await page.waitForFunction(() => window.mmeditPage && mmeditPage.frames() > 0, null, { polling: "raf", timeout: 30000 });
    firstFrames.push(Date.now() - started);
  }
  console.log(`first frame: median ${median(firstFrames)} ms of ${LOADS} loads (${firstFrames.join(", ")})`);

  await page.waitForFunction(() => mmeditPage.waiting(), null, { timeout: 10000 });
  await page.locator("#screen").focus();
  const keyTimes = [];
  for (let i = 0; i < KEYS; ++i) {
    const key = i % 2 ? "ArrowLeft" : "ArrowRight";
    const frames = await page.evaluate(() => mmeditPage.frames());
    const started = Date.now();
    await page.keyboard.press(key);
    await page.waitForFunction((n) => mmeditPage.frames() > n && mmeditPage.waiting(), frames, { polling: "raf" });
    keyTimes.push(Date.now() - started);
  }
  console.log(`key to frame: median ${median(keyTimes)} ms of ${KEYS} (through the driver, polled each frame)`);

  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const metrics = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const before = await metrics();
  const looks = await page.evaluate(() => mmeditPage.looks());
  await page.waitForTimeout(seconds * 1000);
  const after = await metrics();
  const looked = (await page.evaluate(() => mmeditPage.looks())) - looks;
  const script = after.ScriptDuration - before.ScriptDuration;
  const task = after.TaskDuration - before.TaskDuration;
  console.log(`idle ${seconds} s: script ${(script * 1000).toFixed(2)} ms (${(100 * script / seconds).toFixed(4)} %), ` +
              `tasks ${(task * 1000).toFixed(2)} ms, the host looked for input ${looked} times, ` +
              `JS heap ${(after.JSHeapUsedSize / 1048576).toFixed(1)} MiB`);
} finally {
  await browser.close();
  server.close();
}
