// The page of `lunovis serve` in headless Chromium: the server is started on
// a free loopback port in a scratch working directory, the page is driven
// as a user would (date, criterion, town search, next evening, keyboard,
// a phone's width) and its answers are checked against the API and against
// `lunovis summary` for the same place.  Screenshots go to --out.
//
//   node browser_test.mjs --lunovis PATH --data DIR --out DIR
// Chromium: LUNOVIS_CHROMIUM, else chromium (or chromium-browser) on PATH.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import assert from "node:assert/strict";
import { option, lunovis, dataDir, freePort, startServer, launchBrowser } from "./harness.mjs";

const outDir = path.resolve(option("out"));
fs.mkdirSync(outDir, { recursive: true });

function runLunovis(workDir, args) {
  return execFileSync(lunovis, [...args, "--data-dir", dataDir], { cwd: workDir, encoding: "utf8" });
}

async function waitForMap(page, date) {
  await page.waitForFunction(
    (d) => {
      const map = document.getElementById("map");
      return map.dataset.state === "ready" && map.dataset.date === d;
    },
    { timeout: 30000 },
    date,
  );
}

async function canvasSignature(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("map");
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 0;
    for (let i = 0; i < pixels.length; i += 4 * 97) hash = (hash * 31 + pixels[i] + 7 * pixels[i + 1] + 13 * pixels[i + 2]) >>> 0;
    return hash;
  });
}

// The colour drawn at a longitude and latitude of the whole-world view.
async function pixelAt(page, lon, lat) {
  return page.evaluate(
    (lon, lat) => {
      const canvas = document.getElementById("map");
      const scale = canvas.width / 360;
      const x = Math.round(canvas.width / 2 + lon * scale), y = Math.round(canvas.height / 2 - lat * scale);
      return Array.from(canvas.getContext("2d").getImageData(x, y, 1, 1).data.slice(0, 3));
    },
    lon,
    lat,
  );
}

// A date as the page writes it in the browser's first language.
async function dateInWords(page, date) {
  const locale = await page.evaluate(() => navigator.languages[0]);
  return new Intl.DateTimeFormat(locale, { dateStyle: "long", timeZone: "UTC" }).format(new Date(`${date}T12:00:00Z`));
}

function hexColour(hex) {
  return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
}

// A point well inside a zone: one whose neighbours a degree away in every
// direction are in the zone too, away from the labels at the map's edges.
// Whether a place lies inside a zone's MultiPolygon (even-odd over all its rings).
function contains(feature, lon, lat) {
  let inside = false;
  for (const polygon of feature.geometry.coordinates)
    for (const ring of polygon)
      for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
        const [xi, yi] = ring[i], [xj, yj] = ring[j];
        if (yi > lat !== yj > lat && lon < xj + ((xi - xj) * (lat - yj)) / (yi - yj)) inside = !inside;
      }
  return inside;
}

// A place a degree or more inside a zone every way, off the edges of the
// map and the graticule's labels.
function insidePoint(feature) {
  for (let lat = -74; lat <= 74; lat += 2)
    for (let lon = -177; lon <= 177; lon += 2) {
      const nearLabel = lon < -165 && Math.abs(lat - 30 * Math.round(lat / 30)) < 6;
      if (nearLabel || !contains(feature, lon, lat)) continue;
      if ([-1, 0, 1].every((a) => [-1, 0, 1].every((b) => contains(feature, lon + a, lat + b)))) return [lon, lat];
    }
  return null;
}

const checks = [];
function check(name, fn) {
  checks.push({ name, fn });
}

const workDir = fs.mkdtempSync(path.join(os.tmpdir(), "lunovis-web-"));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lunovis-chromium-"));
const port = await freePort();
const server = await startServer(workDir, port);
const base = `http://127.0.0.1:${port}`;

const browser = await launchBrowser(profile);
let failed = 0;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  const problems = [];
  page.on("console", (m) => m.type() === "error" && problems.push(`console: ${m.text()}`));
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.on("request", (r) => {
    const url = new URL(r.url());
    if (url.protocol !== "data:" && url.host !== `127.0.0.1:${port}`) problems.push(`request off the machine: ${r.url()}`);
  });

  check("the page loads its own assets only, with no error", async () => {
    await page.goto(`${base}/`, { waitUntil: "networkidle0" });
    assert.equal(await page.title(), "Lunovis — the young crescent's visibility");
  });

  let zones;
  check("2024-03-10 under Yallop: the zones drawn are the API's", async () => {
    await page.select("#criterion", "12");
    await page.$eval("#date", (input) => {
      input.value = "2024-03-10";
      input.dispatchEvent(new Event("change"));
    });
    await waitForMap(page, "2024-03-10");
    zones = await (await fetch(`${base}/api/map?date=2024-03-10&criterion=12&time=evening&resolution=0.5`)).json();
    const drawn = await page.$eval("#map", (m) => m.dataset.zones);
    assert.equal(drawn, zones.features.map((f) => f.properties.zone).join(","));
    // Zone A only over the Pacific, B to D reaching the Americas.
    assert.deepEqual(zones.features.filter((f) => f.properties.class > 0).map((f) => f.properties.letter), ["A", "B", "C", "D"]);
    assert.ok(zones.features.length > 0, "some zone on 2024-03-10");
    const legend = await page.$$eval("#legend li", (items) => items.map((i) => [i.dataset.zone, i.textContent]));
    assert.deepEqual(legend, zones.features.map((f) => [f.properties.zone, f.properties.text]));
    // Each zone's colour inside it (every zone where the crescent is seen;
    // the others where they are wide enough to sample).
    for (const feature of zones.features) {
      const point = insidePoint(feature);
      if (!point) {
        assert.equal(feature.properties.class, 0, `no point well inside zone ${feature.properties.zone}`);
        continue;
      }
      const [lon, lat] = point;
      const colour = hexColour(feature.properties.colour);
      const pixel = await pixelAt(page, lon, lat);
      const distance = Math.max(...pixel.map((c, i) => Math.abs(c - colour[i])));
      assert.ok(distance < 60, `zone ${feature.properties.zone} at ${lon},${lat}: drawn ${pixel}, zone colour ${colour}`);
    }
    // The date in words in the browser's English ("March 10, 2024"), the time to the minute.
    const conjunction = await page.$eval("#conjunction", (p) => p.textContent);
    const utc = zones.map.conjunction.utc;
    assert.ok(conjunction.includes(`${await dateInWords(page, utc.slice(0, 10))} ${utc.slice(11, 16)} UT`), conjunction);
    await page.screenshot({ path: path.join(outDir, "map-2024-03-10-yallop.png") });
  });

  check("searching Mecca opens its report, as `lunovis summary` gives it", async () => {
    await page.click("#search");
    await page.type("#search", "Mecca");
    await page.waitForSelector("#search-results li", { visible: true });
    assert.equal(await page.$eval("#search-results li", (li) => li.textContent), "Mecca, Mecca Region, SA");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.getElementById("report").dataset.state === "ready", { timeout: 30000 });
    const summary = JSON.parse(runLunovis(workDir, ["summary", "--place", "Mecca", "--country", "SA", "--date", "2024-03-10", "--criterion", "12", "--json"]));
    const verdict = await page.$eval("#report-verdict", (p) => p.textContent);
    assert.equal(verdict, summary.atSunset.verdict);
    const rows = Object.fromEntries(await page.$$eval("#report-values dt", (dts) => dts.map((dt) => [dt.textContent, dt.nextElementSibling.textContent])));
    const clock = (t) => `${t.local.slice(11, 19)} (UTC${t.local.slice(19)})`;
    assert.equal(rows["Sunset"], clock(summary.sunset));
    const best = summary.sunFiveDown.bestTime;
    assert.equal(rows["Best time"], clock(best));
    // Where to look: the summary's Moon at the best time.
    const then = JSON.parse(runLunovis(workDir, ["summary", "--place", "Mecca", "--country", "SA", "--date", "2024-03-10",
      "--time", best.local.slice(11, 19), "--criterion", "12", "--json"]));
    assert.match(rows["Moon at best time"], new RegExp(`^altitude ${then.atTime.moonAltitude.toFixed(1)}°, azimuth ${then.atTime.moonAzimuth.toFixed(1)}°`));
    assert.equal(await page.$eval("#report-title", (h) => h.textContent), `Mecca, evening of ${await dateInWords(page, "2024-03-10")}`);
    for (const name of ["Moon at sunset", "Moon's age", "Lag (moonset − sunset)", "Elongation", "Hijri date"])
      assert.ok(rows[name] && rows[name] !== "—", `${name}: ${rows[name]}`);
    await page.screenshot({ path: path.join(outDir, "report-mecca.png") });
  });

  check("the next evening draws another map, and the address keeps the view", async () => {
    const before = await canvasSignature(page);
    await page.click("#next");
    await waitForMap(page, "2024-03-11");
    await page.waitForFunction(() => document.getElementById("report").dataset.state === "ready");
    assert.notEqual(await canvasSignature(page), before);
    const next = await (await fetch(`${base}/api/map?date=2024-03-11&criterion=12&time=evening&resolution=0.5`)).json();
    assert.notDeepEqual(next.features, zones.features);
    assert.equal(await page.$eval("#map", (m) => m.dataset.zones), next.features.map((f) => f.properties.zone).join(","));
    await page.screenshot({ path: path.join(outDir, "map-2024-03-11-yallop.png") });

    const address = page.url();
    assert.match(address, /date=2024-03-11/);
    assert.match(address, /place=Mecca&country=SA/);
    const again = await browser.newPage();
    await again.setViewport({ width: 1280, height: 900 });
    await again.goto(address);
    await waitForMap(again, "2024-03-11");
    await again.waitForFunction(() => document.getElementById("report").dataset.state === "ready");
    assert.equal(await again.$eval("#report-verdict", (p) => p.textContent), await page.$eval("#report-verdict", (p) => p.textContent));
    assert.equal(await again.$eval("#criterion", (s) => s.value), "12");
    await again.close();
  });

  check("the keyboard pans, zooms and opens the report of the map's centre", async () => {
    await page.focus("#map");
    const before = new URL(page.url()).searchParams.get("view");
    await page.keyboard.press("+");
    await page.keyboard.press("ArrowLeft");
    const after = new URL(page.url()).searchParams.get("view");
    assert.notEqual(after, before);
    assert.ok(Number(after.split(",")[2]) > 1);
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.getElementById("report").dataset.state === "ready");
    assert.match(page.url(), /at=/);
    await page.keyboard.press("0");
  });

  check("a click on the map opens the report of that place", async () => {
    const box = await (await page.$("#map")).boundingBox();
    // 39.8 E, 21.4 N on the whole-world view: near Mecca.
    await page.mouse.click(box.x + box.width * (0.5 + 39.8 / 360), box.y + box.height * (0.5 - 21.4 / 180));
    await page.waitForFunction(() => document.getElementById("report").dataset.state === "ready");
    const at = new URL(page.url()).searchParams.get("at").split(",").map(Number);
    assert.ok(Math.abs(at[0] - 21.4) < 1 && Math.abs(at[1] - 39.8) < 1, `clicked at ${at}`);
  });

  check("a phone's width: nothing wider than the screen", async () => {
    await page.setViewport({ width: 390, height: 844, isMobile: true, deviceScaleFactor: 2 });
    await waitForMap(page, "2024-03-11");
    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
    assert.ok(widths[0] <= widths[1], `page ${widths[0]} px wide on a ${widths[1]} px screen`);
    await page.screenshot({ path: path.join(outDir, "phone.png"), fullPage: true });
  });

  check("no console error and no request off the machine", async () => {
    assert.deepEqual(problems, []);
  });

  for (const { name, fn } of checks) {
    try {
      await fn();
      console.log(`ok   ${name}`);
    } catch (failure) {
      failed++;
      console.log(`FAIL ${name}\n     ${failure.stack || failure}`);
    }
  }
} finally {
  await browser.close();
  server.kill("SIGTERM");
  const code = await new Promise((resolve) => server.once("exit", (c) => resolve(c)));
  if (code !== 0) {
    failed++;
    console.log(`FAIL the server ended with status ${code} on SIGTERM`);
  } else {
    console.log("ok   the server ends cleanly on SIGTERM");
  }
  const lines = server.log.split("\n").filter((l) => / GET /.test(l));
  if (!lines.some((l) => /GET \/api\/map\?.* 200 /.test(l))) {
    failed++;
    console.log("FAIL the log has no line for the map requests");
  }
  fs.rmSync(workDir, { recursive: true, force: true });
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`screenshots in ${outDir}`);
process.exit(failed ? 1 : 0);
