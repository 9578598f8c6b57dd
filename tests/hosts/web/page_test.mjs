// The web page in a real Chromium, against the headless host as the oracle:
// the same keys and drag give the same screen (the canvas's pixels against
// the headless host's screenshot) and F2 downloads the same file the
// headless host saves; an idle page runs no code; a bad file shows the
// program's own message on the page.
//
//   node page_test.mjs SCENARIO
//
// SCENARIO: edit (every display mode), idle, bad-file, focus-click. The environment names
// MMEDIT_WEB_PAGE (the built page's folder), MMEDIT_BINARY (the native
// mmedit), MMEDIT_PLAYWRIGHT (a folder whose node_modules has playwright-core)
// and MMEDIT_CHROMIUM (the browser).
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

const PAGE = process.env.MMEDIT_WEB_PAGE;
const BINARY = process.env.MMEDIT_BINARY;
const require = createRequire(path.join(process.env.MMEDIT_PLAYWRIGHT, "package.json"));
const { chromium } = require("playwright-core");

const WIDTH = 640;
const HEIGHT = 200;
const scenario = process.argv[2];

// ---- a static server for the page, on the loopback only ----

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css",
                ".wasm": "application/wasm", ".sna": "application/octet-stream" };

function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(folder, name === "/" ? "index.html" : path.normalize(name));
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// ---- the headless host as the oracle ----

function temporaryFolder() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "mmedit-web-"));
}

// Runs the native editor headless in `folder` on `snapshot` with `script`.
function runHeadless(folder, args, script) {
  fs.writeFileSync(path.join(folder, "script.txt"), script);
  return spawnSync(BINARY, ["--host=headless", "--script=script.txt", ...args],
                   { cwd: folder, encoding: "utf8", timeout: 60000 });
}

// RGB rows of an 8-bit RGB or RGBA PNG without interlacing, as the headless
// host writes them.
function decodePng(bytes) {
  assert.equal(bytes.subarray(1, 4).toString("latin1"), "PNG");
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.subarray(at + 4, at + 8).toString("latin1");
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, "bit depth");
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels, "colour type");
      assert.equal(body[12], 0, "interlace");
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x)
      line.copy(out, (y * width + x) * 3, x * channels, x * channels + 3);
    previous = line;
  }
  return { width, height, rgb: out };
}

// ---- the page ----

async function openBrowser() {
  const args = ["--headless=new"];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath: process.env.MMEDIT_CHROMIUM, args });
}

async function openPage(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1150 }, acceptDownloads: true });
  const page = await context.newPage();
  page.on("pageerror", (error) => console.log("page error:", error.message));
  await page.goto(url);
  return page;
}

// Until the editor that the page now runs waits for input.
async function untilWaiting(page) {
  await page.waitForFunction(() => window.mmeditPage && mmeditPage.state() === "running" &&
                             mmeditPage.frames() > 0 && mmeditPage.waiting(), null, { timeout: 60000 });
}

// Until the editor has taken every queued event and waits again.
async function settle(page) {
  await page.waitForFunction(() => mmeditPage.settled(), null, { timeout: 30000 });
}

async function canvasRgb(page) {
  const rgba = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    return Array.from(data);
  });
  const rgb = Buffer.alloc(WIDTH * HEIGHT * 3);
  for (let i = 0, j = 0; i < WIDTH * HEIGHT; ++i, j += 4) {
    rgb[i * 3] = rgba[j];
    rgb[i * 3 + 1] = rgba[j + 1];
    rgb[i * 3 + 2] = rgba[j + 2];
  }
  return rgb;
}

// The client position of logical point (x, y): the picture pixel 2x, y.
async function clientPoint(page, x, y) {
  const box = await page.locator("#screen").boundingBox();
  return { x: box.x + (2 * x + 0.5) * box.width / WIDTH, y: box.y + (y + 0.5) * box.height / HEIGHT };
}

function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < WIDTH * HEIGHT; ++i)
    if (a[i * 3] !== b[i * 3] || a[i * 3 + 1] !== b[i * 3 + 1] || a[i * 3 + 2] !== b[i * 3 + 2]) ++count;
  return count;
}

// Opens a file as a person would: dropped on the page, or through the
// file picker.
async function openOnPage(page, name, bytes, way) {
  if (way === "picker") {
    await page.setInputFiles("#file", { name, mimeType: "application/octet-stream", buffer: bytes });
    return;
  }
  await page.evaluate(([fileName, content]) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(content)], fileName));
    document.getElementById("screen").dispatchEvent(
        new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, [name, Array.from(bytes)]);
}

// ---- the scenarios ----

// Keys that move the cursor, choose a cell type, write it, change level
// with Ctrl+N and back with "-", then a drag that paints a row of cells.
const DRAG_ROW = 84;
const DRAG_FROM = 40;
const DRAG_CELLS = 9;
const HEADLESS_KEYS = "key RIGHT RIGHT RIGHT DOWN DOWN 2 SPACE CTRL+N - 3\n";

async function pageKeys(page) {
  for (const key of ["ArrowRight", "ArrowRight", "ArrowRight", "ArrowDown", "ArrowDown", "2", "Space",
                     "Control+n", "-", "3"])
    await page.keyboard.press(key);
}

function headlessDrag() {
  const points = [];
  for (let i = 0; i < DRAG_CELLS; ++i) points.push(`${DRAG_FROM + 8 * i} ${DRAG_ROW}`);
  return `drag ${points.join(" ")}\n`;
}

async function pageDrag(page) {
  const from = await clientPoint(page, DRAG_FROM, DRAG_ROW);
  const to = await clientPoint(page, DRAG_FROM + 8 * (DRAG_CELLS - 1), DRAG_ROW);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  // One jump: the host fills the cells between as a quick hand would.
  await page.mouse.move(to.x, to.y);
  await page.mouse.up();
}

const MODES = [["-v", "VGA"], ["-c", "CGA"], ["-m", "monochrome"]];

if (scenario === "edit") {
  test("keys, a drag and F2 give the headless host's screen and file", async (t) => {
    const server = await serve(path.resolve(PAGE));
    const browser = await openBrowser();
    try {
      const page = await openPage(browser, `http://127.0.0.1:${server.address().port}/`);
      for (const [option, name] of MODES) {
        await t.test(name, async () => {
          await page.selectOption("#mode", option);
          await untilWaiting(page);
          await page.locator("#screen").focus();

          const folder = temporaryFolder();
          fs.copyFileSync(path.join(PAGE, "mmorris.sna"), path.join(folder, "mmorris.sna"));
          const run = runHeadless(folder, [option, "mmorris.sna"],
                                  HEADLESS_KEYS + headlessDrag() + "screenshot shot.png\nkey F2\n");
          assert.equal(run.status, 3, run.stderr);
          const expected = decodePng(fs.readFileSync(path.join(folder, "shot.png")));
          assert.equal(expected.width, WIDTH);

          await pageKeys(page);
          await pageDrag(page);
          await settle(page);
          const shown = await canvasRgb(page);
          assert.equal(differingPixels(shown, expected.rgb), 0, "pixels that differ from the headless screen");

          // Another mode now would drop the changes: the page asks, and a
          // "no" leaves the editor as it is.
          let asked = "";
          page.once("dialog", (dialog) => {
            asked = dialog.type();
            dialog.dismiss();
          });
          await page.selectOption("#mode", MODES.find(([o]) => o !== option)[0]);
          assert.equal(asked, "confirm");
          assert.equal(await page.inputValue("#mode"), option);
          assert.equal(differingPixels(await canvasRgb(page), expected.rgb), 0, "the screen after a refused restart");

          const download = page.waitForEvent("download", { timeout: 30000 });
          await page.keyboard.press("F2");
          const saved = await download;
          assert.equal(saved.suggestedFilename(), "mmorris.sna");
          const bytes = fs.readFileSync(await saved.path());
          const oracle = fs.readFileSync(path.join(folder, "mmorris.sna"));
          assert.ok(!oracle.equals(fs.readFileSync(path.join(PAGE, "mmorris.sna"))), "the steps changed the file");
          assert.ok(bytes.equals(oracle), "the download is the headless host's saved file");
          fs.rmSync(folder, { recursive: true });
        });
      }
    } finally {
      await browser.close();
      server.close();
    }
  });
} else if (scenario === "idle") {
  test("an idle page runs no code", async () => {
    const server = await serve(path.resolve(PAGE));
    const browser = await openBrowser();
    try {
      const page = await openPage(browser, `http://127.0.0.1:${server.address().port}/`);
      await untilWaiting(page);
      // Once with the map screen waiting for a key, once with the help.
      for (const key of [null, "F1"]) {
        if (key) {
          await page.keyboard.press(key);
          await settle(page);
        }
        const cdp = await page.context().newCDPSession(page);
        await cdp.send("Performance.enable");
        const metric = async (name) =>
          (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === name).value;
        const looksBefore = await page.evaluate(() => mmeditPage.looks());
        const scriptBefore = await metric("ScriptDuration");
        await page.waitForTimeout(5000);
        const looksAfter = await page.evaluate(() => mmeditPage.looks());
        const scriptAfter = await metric("ScriptDuration");
        assert.equal(looksAfter, looksBefore, "the host looked for input while nothing happened");
        // The evaluations above are all the script that ran: far below a
        // tenth of a second in five.
        assert.ok(scriptAfter - scriptBefore < 0.1, `script ran for ${scriptAfter - scriptBefore} s`);
        await cdp.detach();
      }
      // Still alive: a key is taken at once.
      const looks = await page.evaluate(() => mmeditPage.looks());
      await page.keyboard.press("Escape");
      await settle(page);
      assert.ok((await page.evaluate(() => mmeditPage.looks())) > looks);

      // A button held still on the map: the editor asks for the pointer
      // over and over without waiting, and the page must go on running
      // (its events reach the editor, it answers here), at a frame's pace
      // rather than flat out.
      await page.keyboard.press("3");  // a cell type that the held button paints
      const held = await clientPoint(page, 100, 100);
      await page.mouse.move(held.x, held.y);
      await page.mouse.down();
      const looksHolding = await page.evaluate(() => mmeditPage.looks());
      await page.waitForTimeout(1000);
      const looksHeld = (await page.evaluate(() => mmeditPage.looks())) - looksHolding;
      console.log(`with a button held the host looked for input ${looksHeld} times in a second`);
      assert.ok(looksHeld >= 2 && looksHeld < 400, `the host looked ${looksHeld} times in a second`);
      await page.mouse.up();
      await settle(page);

      // Quitting (and dropping the painted cell: the editor asks) ends the
      // program, and the page says so.
      assert.equal(await page.title(), "mmorris.sna - mmedit");
      await page.keyboard.press("Escape");
      await settle(page);
      await page.keyboard.press("y");
      await page.waitForFunction(() => mmeditPage.state() === "closed", null, { timeout: 30000 });
      assert.equal(await page.locator("#message").innerText(), "closed, reload to start again");
    } finally {
      await browser.close();
      server.close();
    }
  });
} else if (scenario === "bad-file") {
  test("a bad file opened on the page shows the program's message", async (t) => {
    const server = await serve(path.resolve(PAGE));
    const browser = await openBrowser();
    try {
      const page = await openPage(browser, `http://127.0.0.1:${server.address().port}/`);
      await untilWaiting(page);
      const cases = [
        ["short.sna", Buffer.from("not a snapshot"), "drop"],
        ["empty.z80", Buffer.alloc(0), "drop"],
        ["-dash.sna", Buffer.alloc(300, 0x55), "picker"],
      ];
      for (const [name, bytes, way] of cases) {
        await t.test(name, async () => {
          const folder = temporaryFolder();
          fs.writeFileSync(path.join(folder, name), bytes);
          const argument = name.startsWith("-") ? "./" + name : name;
          const run = runHeadless(folder, [argument], "");
          assert.equal(run.status, 1);
          const message = run.stderr.trim();
          assert.match(message, /^Could not load /);
          fs.rmSync(folder, { recursive: true });

          await openOnPage(page, name, bytes, way);
          await page.waitForFunction(() => mmeditPage.state() === "failed", null, { timeout: 20000 });
          const shown = await page.locator("#message").innerText();
          assert.ok(shown.startsWith(message + "\n"), `page says ${JSON.stringify(shown)}, program ${JSON.stringify(message)}`);
          assert.ok(await page.locator("#message").isVisible());
        });
      }
      // A good file after a bad one opens, under its own name, and F2
      // offers it back under that name.
      const demo = fs.readFileSync(path.join(PAGE, "mmorris.sna"));
      await openOnPage(page, "level pack.sna", demo, "drop");
      await untilWaiting(page);
      assert.equal(await page.locator("#message").isVisible(), false);
      assert.equal(await page.title(), "level pack.sna - mmedit");
      const download = page.waitForEvent("download", { timeout: 30000 });
      await page.locator("#screen").focus();
      await page.keyboard.press("F2");
      const saved = await download;
      assert.equal(saved.suggestedFilename(), "level pack.sna");
      assert.ok(fs.readFileSync(await saved.path()).equals(demo));
    } finally {
      await browser.close();
      server.close();
    }
  });
} else if (scenario === "focus-click") {
  test("the press that gives the screen the focus paints nothing", async () => {
    const server = await serve(path.resolve(PAGE));
    const browser = await openBrowser();
    try {
      const page = await openPage(browser, `http://127.0.0.1:${server.address().port}/`);
      await untilWaiting(page);
      await page.locator("#screen").focus();
      await page.keyboard.press("3");  // a cell type that a click paints
      await settle(page);
      const before = await canvasRgb(page);
      // The focus elsewhere on the page, then a click and a drag on the map.
      await page.locator("#mode").focus();
      const from = await clientPoint(page, 100, 100);
      const to = await clientPoint(page, 140, 100);
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y);
      await page.mouse.up();
      await settle(page);
      assert.equal(await page.evaluate(() => document.activeElement.id), "screen");
      assert.equal(differingPixels(await canvasRgb(page), before), 0, "the focusing press painted");
      // The next click, on the screen that has the focus, paints.
      await page.mouse.click(from.x, from.y);
      await settle(page);
      assert.ok(differingPixels(await canvasRgb(page), before) > 0, "a click on the focused screen painted nothing");
    } finally {
      await browser.close();
      server.close();
    }
  });
} else {
  console.error(`unknown scenario ${scenario}`);
  process.exit(2);
}
