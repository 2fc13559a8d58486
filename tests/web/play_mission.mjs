// Plays mission 0 of the web build in Debian's chromium on a touch screen, as a player would:
// drags a finger to bring the target under the crosshair, taps the zoom button, aims again, taps
// the fire button, and checks that the mission is won and that the payout is still in the
// browser's store after a reload. Screenshots go to <web folder>/../browser-shots/.
//
//   node tests/web/play_mission.mjs build-web/web
//
// Software rendering in headless chromium draws a few frames a second, so the page runs with
// ?manual: the test advances the game by the fixed step through the page's automation entry
// (longshot_web_script), and the touches are real touch events sent through the browser.
import { chromium } from "playwright-core";
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const webDir = path.resolve(process.argv[2] || "build-web/web");
const shots = path.join(path.dirname(webDir), "browser-shots");
fs.mkdirSync(shots, { recursive: true });
const DT = 1 / 30;
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };

function fail(message) {
  console.error("play_mission: " + message);
  process.exit(1);
}

const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
  const file = path.join(webDir, name === "/" ? "index.html" : name);
  if (!file.startsWith(webDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
  fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const base = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--no-sandbox"],
});
const W = 854, H = 480, DPR = 1;  // a phone held sideways, 16:9 (software GL: keep the pixels few)
const context = await browser.newContext({ viewport: { width: W, height: H }, deviceScaleFactor: DPR, isMobile: true, hasTouch: true });
const page = await context.newPage();
page.setDefaultTimeout(300000);  // every frame the game steps is drawn in software first
const lines = [];
page.on("console", (m) => lines.push(m.text()));
page.on("pageerror", (e) => lines.push("pageerror: " + e.message));

async function load() {
  const start = lines.length;
  await page.goto(base + `?scene=GamePlay&level=0&dt=${DT}&manual`);
  const deadline = Date.now() + 120000;
  for (;;) {
    const found = lines.slice(start).find((l) => l.startsWith("longshot: first frame drawn"));
    if (found) return Number(found.match(/drawn (\d+) ms/)[1]);
    if (Date.now() > deadline) fail("the game did not draw a frame within 120 s:\n" + lines.slice(start).join("\n"));
    await page.waitForTimeout(100);
  }
}

async function script(steps) {
  const rc = await page.evaluate((json) => Module.ccall("longshot_web_script", "number", ["string"], [json]), JSON.stringify({ steps }));
  if (rc !== 0) fail("a script step failed:\n" + lines.slice(-15).join("\n"));
}
const frames = (n) => script([{ waitFrames: n }]);

async function targetOnScreen() {
  const start = lines.length;
  await script([{ screenPoint: { tag: "Enemy" }, part: "head" }]);
  const line = lines.slice(start).find((l) => l.includes("screenPoint:"));
  const m = line && line.match(/x (-?[\d.e+-]+) y (-?[\d.e+-]+) ahead (\w+)/);
  if (!m) fail("no screenPoint line: " + lines.slice(start).join(" | "));
  // Canvas pixels to CSS pixels, which touches use.
  return { x: Number(m[1]) / DPR, y: Number(m[2]) / DPR, ahead: m[3] === "true" };
}

const cdp = await context.newCDPSession(page);
const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });

/// One finger drags by (dx, dy) CSS pixels over a few frames, then the view settles.
async function drag(dx, dy) {
  const x0 = W * 0.35, y0 = H * 0.5, n = 8;
  await touch("touchStart", [{ x: x0, y: y0, id: 1 }]);
  await frames(1);
  for (let i = 1; i <= n; ++i) {
    await touch("touchMove", [{ x: x0 + (dx * i) / n, y: y0 + (dy * i) / n, id: 1 }]);
    await frames(1);
  }
  await touch("touchEnd", []);
  await frames(8);
}

async function tap(x, y) {
  await touch("touchStart", [{ x, y, id: 2 }]);
  await frames(2);
  await touch("touchEnd", []);
  await frames(2);
}

/// Brings the target's head under the crosshair: measures how far the view answers a drag, then
/// corrects until the head is within `tolerance` CSS pixels of the centre.
async function aim(tolerance) {
  let p = await targetOnScreen();
  let gain = null;
  for (let i = 0; i < 14; ++i) {
    const ex = W / 2 - p.x, ey = H / 2 - p.y;
    if (p.ahead && Math.hypot(ex, ey) <= tolerance) return p;
    let dx, dy;
    if (!gain) {
      dx = 30; dy = 20;
    } else {
      dx = Math.max(-120, Math.min(120, ex / gain.x));
      dy = Math.max(-120, Math.min(120, ey / gain.y));
    }
    await drag(dx, dy);
    const q = await targetOnScreen();
    if (!gain) {
      gain = { x: (q.x - p.x) / dx, y: (q.y - p.y) / dy };
      if (!Number.isFinite(gain.x) || Math.abs(gain.x) < 1e-3) gain.x = -1;
      if (!Number.isFinite(gain.y) || Math.abs(gain.y) < 1e-3) gain.y = -1;
    }
    p = q;
  }
  fail(`the target stayed off the crosshair (at ${p.x.toFixed(1)}, ${p.y.toFixed(1)})`);
}

const startupMs = await load();
console.log(`play_mission: first frame ${startupMs} ms after the page started`);
await page.screenshot({ path: path.join(shots, "1-loaded.png") });
await script([{ wait: 6.0 }]);  // the opening fade
await page.screenshot({ path: path.join(shots, "2-mission.png") });

// The HUD is laid out on 1920 x 1080; on a 16:9 screen its scale is width / 1920.
const s = W / 1920;
const fire = { x: W - 200 * s, y: H - 230 * s }, zoom = { x: W - 470 * s, y: H - 140 * s };
await aim(12);
await tap(zoom.x, zoom.y);
await frames(10);
await aim(2);
await page.screenshot({ path: path.join(shots, "3-scope.png") });
await tap(fire.x, fire.y);
await frames(30);
await page.screenshot({ path: path.join(shots, "4-killcam.png") });
await script([{ wait: 12.0 }]);
await page.screenshot({ path: path.join(shots, "5-complete.png") });
await script([{ expectPref: { key: "level1Clear", text: "true" } }]);
const stored = await page.evaluate(() => localStorage.getItem("Longshot/TotalCurrency"));
if (!stored || !/^i\d+$/.test(stored) || Number(stored.slice(1)) <= 0) fail("no payout in localStorage: " + stored);
const coins = Number(stored.slice(1));
console.log(`play_mission: mission 0 won, ${coins} coins stored`);

await page.reload();
const startupMs2 = await load();
await script([{ expectPref: { key: "TotalCurrency", int: coins } }, { expectPref: { key: "level1Clear", text: "true" } }]);
await page.screenshot({ path: path.join(shots, "6-reloaded.png") });
console.log(`play_mission: after a reload the store still holds ${coins} coins (first frame ${startupMs2} ms)`);
const errors = lines.filter((l) => l.startsWith("pageerror:"));
if (errors.length) console.log("play_mission: the page reported errors:\n  " + errors.join("\n  "));
await browser.close();
server.close();
console.log("play_mission: 1 passed, 0 failed");
