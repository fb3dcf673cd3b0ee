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
import { option, lunovis, dataDir, freePort, startServer, launchBrowser, check, runChecks } from "./harness.mjs";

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

const workDir = fs.mkdtempSync(path.join(os.tmpdir(), "lunovis-web-"));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lunovis-chromium-"));
const port = await freePort();
const server = await startServer(workDir, port);
const base = `http://127.0.0.1:${port}`;

async function serverJson(pathAndQuery) {
  const response = await fetch(`${base}${pathAndQuery}`);
  if (!response.ok) throw new Error(`${pathAndQuery}: HTTP ${response.status} ${await response.text()}`);
  return response.json();
}

// The zone of the map at a place: the feature whose polygons hold it.
function zoneAt(map, lon, lat) {
  return map.features.find((f) => contains(f, lon, lat)) ?? null;
}

// A page at a size, its requests of the paths of `missing` answered with a
// 404, its console errors and its requests off the machine kept in
// page.problems.
async function openPage(viewport = { width: 1280, height: 900 }, missing = []) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.problems = [];
  page.on("console", (m) => m.type() === "error" && page.problems.push(`console: ${m.text()}`));
  page.on("pageerror", (e) => page.problems.push(`page error: ${e.message}`));
  await page.setRequestInterception(true);
  page.on("request", async (r) => {
    const url = new URL(r.url());
    if (url.protocol !== "data:" && url.hostname !== "127.0.0.1") {
      page.problems.push(`request off the machine: ${r.url()}`);
      return r.abort();
    }
    if (missing.includes(url.pathname))
      return r.respond({ status: 404, contentType: "application/json", body: JSON.stringify({ error: "no such page", code: "notFound" }) });
    return r.continue();
  });
  return page;
}

const browser = await launchBrowser(profile);
let failed = 0;
try {
  const page = await openPage();
  const problems = page.problems;

  check("the page loads its own assets only, with no error", async () => {
    await page.goto(`${base}/`, { waitUntil: "networkidle0" });
    assert.equal(await page.title(), "Lunovis — the young crescent's visibility");
  });

  check("without a date the page opens on the evening nearest today with a crescent, and says which", async () => {
    const evening = await serverJson("/api/evening?criterion=12&time=evening");
    await waitForMap(page, evening.date);
    const drawn = (await page.$eval("#map", (m) => m.dataset.zones)).split(",");
    assert.ok(evening.zones.length && evening.zones.every((z) => drawn.includes(z)), `drawn ${drawn}, visible ${evening.zones}`);
    const [relation, line, date] = await page.evaluate(() => [document.getElementById("first-view").dataset.relation,
      document.getElementById("first-view").textContent, document.getElementById("date").value]);
    assert.equal(date, evening.date);
    assert.equal(relation, evening.relation);
    const words = { this: "This evening the crescent can be seen: ", coming: "The coming evening with a crescent to see: ", last: "The last evening with a crescent to see: " };
    const full = new Intl.DateTimeFormat("en", { dateStyle: "full", timeZone: "UTC" }).format(new Date(`${evening.date}T12:00:00Z`));
    assert.equal(line, `${words[evening.relation]}${full}.`);
    await page.screenshot({ path: path.join(outDir, "first-view.png") });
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
    // The best time and where to look then are the map's, judged at sea level
    // (the summary's own best time is at the town's height).
    const best = (await serverJson("/api/place?date=2024-03-10&criterion=12&name=Mecca&country=SA")).bestTime;
    const local = new Date(Date.parse(best.utc) + summary.place.timeZoneHours * 3600e3).toISOString().slice(11, 19);
    assert.equal(rows["Best time"], `${local} (UTC${summary.sunset.local.slice(19)})`);
    assert.match(rows["Moon at best time"], new RegExp(`^altitude ${best.moonAltitude.toFixed(1)}°, azimuth ${best.moonAzimuth.toFixed(1)}°`));
    assert.equal(await page.$eval("#report-title", (h) => h.textContent), `Mecca, evening of ${await dateInWords(page, "2024-03-10")}`);
    for (const name of ["Moon at sunset", "Moon's age", "Lag (moonset − sunset)", "Elongation", "Hijri date"])
      assert.ok(rows[name] && rows[name] !== "—", `${name}: ${rows[name]}`);
    await page.screenshot({ path: path.join(outDir, "report-mecca.png") });
  });

  // The rows of the report by their label; the zone row's letter as "zone".
  const reportOnPage = (p) => p.evaluate(() => ({
    title: document.getElementById("report-title").textContent,
    verdict: document.getElementById("report-verdict").textContent,
    rows: Object.fromEntries([...document.querySelectorAll("#report-values dt")].map((dt) => [dt.textContent, dt.nextElementSibling.textContent])),
    zone: document.querySelector("#report-values dd[data-zone]")?.dataset.zone ?? null,
    // The colours of the zone row's swatch and of the legend's for that zone.
    swatches: [document.querySelector("#report-values dd[data-zone] .swatch")?.style.background,
      document.querySelector(`#legend li[data-zone="${document.querySelector("#report-values dd[data-zone] .swatch")?.dataset.zone}"] .swatch`)?.style.background],
    legend: [...document.querySelectorAll("#legend li")].map((li) => [li.dataset.zone, li.textContent]),
    sky: document.getElementById("report-sky").hidden ? null : {
      src: document.getElementById("report-sky-picture").getAttribute("src"),
      alt: document.getElementById("report-sky-picture").alt,
      loaded: document.getElementById("report-sky-picture").naturalWidth > 0,
    },
  }));
  const reportReady = (p) => p.waitForFunction(() => document.getElementById("report").dataset.state === "ready", { timeout: 30000 });

  check("the report under every kind of criterion and for a morning: its quantity, zone and where to look", async () => {
    const cases = [
      // criterion, time, date, the title's word
      ["14", "evening", "2024-03-11", "evening"], // Odeh's V
      ["12", "morning", "2024-03-09", "morning"], // the old crescent before the new moon of the 10th
      ["12", "morning", "2024-03-11", "morning"], // the Moon rises after the Sun: no best time
      ["15", "evening", "2024-03-10", "evening"], // a calendar rule: no quantity of its own
    ];
    const other = await openPage();
    try {
      for (const [criterion, time, date, word] of cases) {
        const label = `${criterion} ${time} ${date}`;
        await other.goto(`${base}/?date=${date}&criterion=${criterion}&time=${time}&place=Mecca&country=SA`);
        await waitForMap(other, date);
        await reportReady(other);
        const api = await serverJson(`/api/place?date=${date}&criterion=${criterion}${time === "morning" ? "&time=morning" : ""}&name=Mecca&country=SA`);
        const shown = await reportOnPage(other);
        assert.equal(shown.title, `Mecca, ${word} of ${await dateInWords(other, date)}`, label);
        assert.equal(shown.verdict, time === "morning" ? api.zone.text : api.atSunset.verdict, label);
        if (api.quantity.symbol) {
          const value = api.quantity.value;
          assert.equal(shown.rows[api.quantity.symbol], typeof value === "number" ? value.toFixed(3) : "—", label);
        } else assert.ok(!("q" in shown.rows) && !("V" in shown.rows), label);
        // The zone as the legend names it: by its letter, or by its text where it has none.
        assert.equal(shown.zone, api.zone.letter, label);
        assert.ok(shown.swatches[0] && shown.swatches[0] === shown.swatches[1], `${label}: swatches ${shown.swatches}`);
        assert.ok(shown.legend.some(([zone, text]) => (api.zone.letter ? zone === api.zone.letter : text === api.zone.text)),
          `${label}: zone ${api.zone.letter} ${api.zone.text} in the legend ${shown.legend}`);
        if (api.bestTime) {
          assert.match(shown.rows["Moon at best time"], new RegExp(`^altitude ${api.bestTime.moonAltitude.toFixed(1)}°, azimuth ${api.bestTime.moonAzimuth.toFixed(1)}°`), label);
          assert.equal(shown.sky.src, api.sky.replace(/^\//, ""), label);
          await other.waitForFunction(() => document.getElementById("report-sky-picture").complete);
          assert.ok((await reportOnPage(other)).sky.loaded, `${label}: the sky picture loads`);
          assert.ok(shown.sky.alt.includes(`azimuth ${api.bestTime.moonAzimuth.toFixed(1)}°`), `${label}: ${shown.sky.alt}`);
        } else {
          assert.equal(shown.rows["Best time"], "—", label);
          assert.equal(shown.sky, null, label);
        }
        if (criterion === "14") await other.screenshot({ path: path.join(outDir, "report-odeh.png") });
        if (date === "2024-03-09") await other.screenshot({ path: path.join(outDir, "report-morning.png") });
      }
      // The selectors reload an open report (the last case's: an evening under criterion 15).
      await other.select("#criterion", "14");
      await other.waitForFunction(() => document.getElementById("report").dataset.state === "ready" && /Odeh/.test(document.getElementById("report-values").textContent));
      await other.select("#time", "morning");
      await other.waitForFunction(() => document.getElementById("report").dataset.state === "ready" && /morning of/.test(document.getElementById("report-title").textContent));
      // The date field and its steppers name the morning too.
      const labels = await other.evaluate(() => [document.getElementById("date-label").textContent,
                                                 document.getElementById("next").getAttribute("aria-label")]);
      assert.deepEqual(labels, ["Morning of", "Next morning"]);
      assert.deepEqual(other.problems, []);
    } finally {
      await other.close();
    }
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
    const again = await openPage();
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

  check("where the crescent can be seen on 2024-03-11 under Yallop, in words: countries and cities by zone", async () => {
    const other = await openPage();
    try {
      await other.goto(`${base}/?date=2024-03-11&criterion=12&time=evening`);
      await other.waitForFunction(() => document.getElementById("where").dataset.state === "ready", { timeout: 30000 });
      const api = await serverJson("/api/visible?date=2024-03-11&criterion=12&time=evening&limit=5");
      // The browser's own names of the countries.
      const codes = [...new Set(api.zones.flatMap((z) => [...z.countries, ...z.cities.map((c) => c.country)]))];
      const named = Object.fromEntries(await other.evaluate((codes) => codes.map((c) => [c, new Intl.DisplayNames("en", { type: "region" }).of(c)]), codes));
      const names = { of: (code) => named[code] };
      const shown = await other.$$eval("#where-zones section", (blocks) => blocks.map((b) => ({
        zone: b.dataset.zone,
        heading: b.querySelector("h3").textContent,
        countries: [...b.querySelectorAll("ul.countries li")].map((li) => li.textContent),
        cities: [...b.querySelectorAll("ul.cities li")].map((li) => li.textContent),
      })));
      assert.deepEqual(shown, api.zones.map((z) => ({
        zone: z.letter,
        heading: z.text,
        countries: z.countries.map((c) => names.of(c)),
        cities: z.cities.map((c) => `${c.name} (${names.of(c.country)})`),
      })));
      assert.ok(shown.some((z) => z.countries.includes("Saudi Arabia")), JSON.stringify(shown.map((z) => z.countries)));
      // A screen reader hears it: a heading, lists with names, read again when it changes.
      assert.equal(await other.$eval("#where", (s) => s.getAttribute("aria-live")), "polite");
      assert.equal(await other.$eval("#where-title", (h) => h.textContent), "Where the crescent can be seen");
      await other.screenshot({ path: path.join(outDir, "where-2024-03-11.png") });
      // A day on which nothing is visible anywhere: said so.
      await other.click("#previous");
      await other.click("#previous");
      await other.waitForFunction(() => document.getElementById("where").dataset.date === "2024-03-09" && document.getElementById("where").dataset.state === "ready", { timeout: 30000 });
      const before = await serverJson("/api/visible?date=2024-03-09&criterion=12&time=evening&limit=5");
      assert.equal(await other.$$eval("#where-zones section", (b) => b.length), before.zones.length);
      if (!before.zones.length) assert.match(await other.$eval("#where-status", (p) => p.textContent), /cannot be seen anywhere/);
      assert.deepEqual(other.problems, []);
    } finally {
      await other.close();
    }
  });

  check("the month view: the coming months' first days under the rule, each decision evening a link to its map", async () => {
    const other = await openPage();
    try {
      const monthsOnPage = () => other.$$eval("#month-table tbody tr", (rows) => rows.map((r) => ({
        cells: [...r.cells].map((c) => c.textContent),
        href: r.querySelector("a").getAttribute("href"),
      })));
      const expected = async (rule, from) => {
        const api = await serverJson(`/api/calendar?criterion=${rule}&from=${from}&months=6`);
        // The month's name as Intl gives it, from a day in its middle.
        const monthName = (d) => new Intl.DateTimeFormat("en", { calendar: "islamic-umalqura", month: "long", timeZone: "UTC" })
          .format(new Date(Date.parse(`${d}T12:00:00Z`) + 14 * 86400e3));
        const full = (d) => new Intl.DateTimeFormat("en", { dateStyle: "full", timeZone: "UTC" }).format(new Date(`${d}T12:00:00Z`));
        return api.months.map((m) => ({
          first: full(m.firstDay),
          decision: full(m.decisionEvening),
          href: `?date=${m.decisionEvening}&criterion=${api.criterion.id}&time=evening`,
          met: m.conditionsMet,
          name: `${monthName(m.firstDay)} ${m.hijriYear} AH`,
        }));
      };
      const sameMonths = (shown, months) => {
        assert.equal(shown.length, months.length);
        shown.forEach((row, i) => {
          assert.deepEqual([row.cells[0], row.cells[1], row.cells[2], row.href], [months[i].name, months[i].first, months[i].decision, months[i].href]);
          assert.match(row.cells[3], months[i].met ? /^Conditions met/ : /not met/);
        });
      };
      // Under Yallop the month view takes Umm al-Qura.
      await other.goto(`${base}/?date=2024-03-11&criterion=12&time=evening`);
      await other.waitForFunction(() => document.getElementById("month").dataset.state === "ready", { timeout: 30000 });
      assert.equal(await other.$eval("#rule", (s) => s.value), "umm-al-qura");
      const months = await expected("umm-al-qura", "2024-03-11");
      assert.equal(months.length, 6);
      assert.ok(months[0].name.startsWith("Ramadan 1445"), months[0].name);
      sameMonths(await monthsOnPage(), months);
      await (await other.$("#month")).screenshot({ path: path.join(outDir, "month-umm-al-qura.png") });
      // A calendar rule as the page's criterion becomes the month view's rule.
      await other.select("#criterion", "16");
      await other.waitForFunction(() => document.getElementById("rule").value === "mabims" && document.getElementById("month").dataset.state === "ready");
      sameMonths(await monthsOnPage(), await expected("mabims", "2024-03-11"));
      // The rule chosen by itself; its second month's decision evening opens that map.
      await other.select("#rule", "fcna");
      await other.waitForFunction(() => document.getElementById("month").dataset.state === "ready");
      const fcna = await expected("fcna", "2024-03-11");
      sameMonths(await monthsOnPage(), fcna);
      await other.click("#month-table tbody tr:nth-child(2) a");
      const decision = new URLSearchParams(fcna[1].href.slice(1));
      await waitForMap(other, decision.get("date"));
      assert.equal(await other.$eval("#criterion", (s) => s.value), decision.get("criterion"));
      assert.match(other.url(), new RegExp(`date=${decision.get("date")}&criterion=${decision.get("criterion")}`));
      assert.deepEqual(other.problems, []);
    } finally {
      await other.close();
    }
  });

  check("a server without the new endpoints: each part says so and the rest of the page works", async () => {
    const missing = ["/api/evening", "/api/visible", "/api/sky.png", "/api/calendar"];
    const bare = await openPage(undefined, missing);
    try {
      await bare.goto(`${base}/`);
      await waitForMap(bare, new Date().toISOString().slice(0, 10));
      assert.equal(await bare.$eval("#first-view", (p) => p.dataset.relation), "unknown");
      assert.match(await bare.$eval("#first-view", (p) => p.textContent), /today/);
      await bare.waitForFunction(() => document.getElementById("where").dataset.state === "error");
      assert.match(await bare.$eval("#where-status", (p) => p.textContent), /does not list the places/);
      await bare.waitForFunction(() => document.getElementById("month").dataset.state === "error");
      assert.match(await bare.$eval("#month-status", (p) => p.textContent), /does not give the months/);
      await bare.goto(`${base}/?date=2024-03-11&criterion=12&place=Mecca&country=SA`);
      await reportReady(bare);
      await bare.waitForFunction(() => /not available/.test(document.getElementById("report-sky-caption").textContent));
      assert.equal(await bare.$eval("#report-sky-picture", (i) => i.hidden), true);
      assert.deepEqual(bare.problems.filter((p) => !p.includes("404")), []);
    } finally {
      await bare.close();
    }
  });

  check("a phone's width: nothing wider than the screen", async () => {
    await page.setViewport({ width: 390, height: 844, isMobile: true, deviceScaleFactor: 2 });
    await waitForMap(page, "2024-03-11");
    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
    assert.ok(widths[0] <= widths[1], `page ${widths[0]} px wide on a ${widths[1]} px screen`);
    await page.screenshot({ path: path.join(outDir, "phone.png"), fullPage: true });
  });

  check("a second map beside the first: another evening, then another criterion, in the same view", async () => {
    const other = await openPage();
    try {
      await other.goto(`${base}/?date=2024-03-10&criterion=12&time=evening`);
      await waitForMap(other, "2024-03-10");
      await other.click("#compare-toggle");
      const secondReady = (date) => other.waitForFunction((d) => {
        const map = document.getElementById("map-2");
        return map.dataset.state === "ready" && map.dataset.date === d;
      }, { timeout: 30000 }, date);
      const zonesOf = (date, criterion) => serverJson(`/api/map?date=${date}&criterion=${criterion}&time=evening&resolution=0.5`)
        .then((m) => m.features.map((f) => f.properties.zone).join(","));
      const legendOf = () => other.$$eval("#compare-legend li", (items) => items.map((i) => i.dataset.zone).join(","));
      // The next evening by default, beside the first map at its size.
      await secondReady("2024-03-11");
      assert.equal(await other.$eval("#compare-toggle", (b) => b.getAttribute("aria-pressed")), "true");
      assert.equal(await other.$eval("#map-2", (m) => m.dataset.zones), await zonesOf("2024-03-11", "12"));
      assert.equal(await legendOf(), await zonesOf("2024-03-11", "12"));
      const [first, second] = await Promise.all([other.$("#map"), other.$("#map-2")].map(async (e) => (await e).boundingBox()));
      assert.ok(Math.abs(first.y - second.y) < 2 && second.x >= first.x + first.width && Math.abs(first.width - second.width) < 2, `${JSON.stringify(first)} ${JSON.stringify(second)}`);
      // Another criterion on the same evening.
      await other.$eval("#compare-date", (input) => {
        input.value = "2024-03-10";
        input.dispatchEvent(new Event("change"));
      });
      await other.select("#compare-criterion", "14");
      await other.waitForFunction(() => /Odeh/.test(document.getElementById("map-2").getAttribute("aria-label") || "") && document.getElementById("map-2").dataset.state === "ready");
      assert.equal(await other.$eval("#map-2", (m) => m.dataset.zones), await zonesOf("2024-03-10", "14"));
      assert.match(other.url(), /compare=2024-03-10%2C14/);
      // A drag of the second map moves both: the same view.
      const signature = (id) => other.evaluate((id) => {
        const c = document.getElementById(id);
        const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
        let hash = 0;
        for (let i = 0; i < d.length; i += 4 * 97) hash = (hash * 31 + d[i] + 7 * d[i + 1] + 13 * d[i + 2]) >>> 0;
        return hash;
      }, id);
      const before = [await signature("map"), await signature("map-2"), viewOf(other)];
      await other.mouse.move(second.x + second.width * 0.5, second.y + second.height * 0.5);
      await other.mouse.down();
      for (const f of [0.45, 0.4, 0.35]) await other.mouse.move(second.x + second.width * f, second.y + second.height * 0.5);
      await other.mouse.up();
      const after = viewOf(other);
      assert.ok(after[0] > before[2][0] + 10, `the view moved east: ${before[2]} -> ${after}`);
      assert.notEqual(await signature("map"), before[0]);
      assert.notEqual(await signature("map-2"), before[1]);
      await other.screenshot({ path: path.join(outDir, "compare-yallop-odeh.png") });
      // The address brings both maps back, the second's criterion named by its word too.
      const again = await openPage();
      await again.goto(other.url().replace("compare=2024-03-10%2C14", "compare=2024-03-10%2Codeh"));
      await waitForMap(again, "2024-03-10");
      await again.waitForFunction(() => document.getElementById("map-2").dataset.state === "ready");
      assert.equal(await again.$eval("#compare-criterion", (s) => s.value), "14");
      await again.close();
      // Compare again: the second map goes away.
      await other.click("#compare-toggle");
      assert.equal(await other.$eval("#compare-frame", (f) => f.hidden), true);
      assert.doesNotMatch(other.url(), /compare=/);
      assert.deepEqual(other.problems, []);
    } finally {
      await other.close();
    }
  });

  const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
  const viewOf = (p) => new URL(p.url()).searchParams.get("view").split(",").map(Number);

  check("the map wraps at 180 degrees: the Pacific in the middle, and a drag across it", async () => {
    const other = await openPage();
    try {
      await other.goto(`${base}/?date=2024-03-11&criterion=12&time=evening&view=180,0,1.5`);
      await waitForMap(other, "2024-03-11");
      const map = await serverJson("/api/map?date=2024-03-11&criterion=12&time=evening&resolution=0.5");
      const viewLon = () => viewOf(other)[0];
      assert.equal(Math.abs(viewLon()), 180);
      // Across the whole canvas the zones are drawn, on both sides of the seam.
      const sample = async (lat) => {
        const [width, height] = await other.$eval("#map", (c) => [c.width, c.height]);
        const [centre, middle, zoom] = viewOf(other);
        const scale = (width / 360) * zoom;
        for (const fraction of [0.03, 0.3, 0.5, 0.7, 0.97]) {
          const x = Math.round(width * fraction), y = Math.round(height / 2 - (lat - middle) * scale);
          const lon = ((centre + (x - width / 2) / scale + 540) % 360) - 180;
          const feature = zoneAt(map, lon, lat);
          if (!feature) continue;
          const pixel = await other.evaluate((x, y) => Array.from(document.getElementById("map").getContext("2d").getImageData(x, y, 1, 1).data.slice(0, 3)), x, y);
          const colour = hexColour(feature.properties.colour);
          const distance = Math.max(...pixel.map((c, i) => Math.abs(c - colour[i])));
          assert.ok(distance < 60, `at ${lon.toFixed(1)},${lat}: drawn ${pixel}, zone ${feature.properties.zone} ${colour}`);
        }
      };
      await sample(7);
      await other.screenshot({ path: path.join(outDir, "map-pacific.png") });
      // A drag westward by a third of the map carries the view east across 180.
      const box = await (await other.$("#map")).boundingBox();
      await other.mouse.move(box.x + box.width * 0.6, box.y + box.height * 0.5);
      await other.mouse.down();
      for (const f of [0.5, 0.4, 0.3, 0.27]) await other.mouse.move(box.x + box.width * f, box.y + box.height * 0.5);
      await other.mouse.up();
      const lon = viewLon();
      assert.ok(lon > -180 && lon < -60, `dragged to ${lon}`);
      await sample(7);
      // A click east of the seam reports a longitude within -180..180.
      await other.mouse.click(box.x + box.width * 0.1, box.y + box.height * 0.5);
      await reportReady(other);
      const at = new URL(other.url()).searchParams.get("at").split(",").map(Number);
      assert.ok(at[1] >= -180 && at[1] <= 180, `clicked at ${at}`);
      assert.deepEqual(other.problems, []);
    } finally {
      await other.close();
    }
  });


  check("a phone: the map half the screen or more, pinch zoom, the report as a sheet that Esc closes", async () => {
    const other = await openPage(phone);
    try {
      await other.goto(`${base}/?date=2024-03-11&criterion=12&time=evening`);
      await waitForMap(other, "2024-03-11");
      const box = await (await other.$("#map")).boundingBox();
      assert.ok(box.height >= 844 / 2, `the map is ${box.height} px high`);
      assert.ok(box.width <= 390);
      const widths = await other.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
      assert.ok(widths[0] <= widths[1], `page ${widths[0]} px wide on a ${widths[1]} px screen`);
      await other.screenshot({ path: path.join(outDir, "phone-map.png") });

      // Two fingers moving apart zoom in about their midpoint.
      const cdp = await other.createCDPSession();
      const [cx, cy] = [box.x + box.width / 2, box.y + box.height / 2];
      const touches = (d) => [{ x: cx - d, y: cy, id: 1 }, { x: cx + d, y: cy, id: 2 }];
      const before = viewOf(other);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: touches(30) });
      for (const d of [45, 60, 75, 90]) await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: touches(d) });
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      const after = viewOf(other);
      assert.ok(after[2] > before[2] * 2.5 && after[2] < before[2] * 3.5, `zoom ${before[2]} -> ${after[2]}`);
      assert.ok(Math.abs(after[0] - before[0]) < 1 && Math.abs(after[1] - before[1]) < 1, `the centre moved: ${before} -> ${after}`);
      assert.equal(await other.$eval("#report", (r) => r.hidden), true, "a pinch opens no report");

      // A tap opens the report as a sheet over the lower part of the map.
      await other.touchscreen.tap(cx, cy);
      await reportReady(other);
      const sheet = await (await other.$("#report")).boundingBox();
      assert.ok(sheet.y < box.y + box.height && sheet.y + sheet.height <= 844 + 1 && sheet.width >= 389, `sheet ${JSON.stringify(sheet)}`);
      assert.ok(sheet.y > box.y, "the top of the map stays in sight");
      await other.screenshot({ path: path.join(outDir, "phone-report.png") });
      await other.keyboard.press("Escape");
      assert.equal(await other.$eval("#report", (r) => r.hidden), true, "Esc closes the report");
      assert.doesNotMatch(other.url(), /at=/);
      assert.deepEqual(other.problems, []);
    } finally {
      await other.close();
    }
  });

  check("an Enter typed before the suggestions come is kept: the first of them opens", async () => {
    const other = await openPage(phone);
    try {
      await other.goto(`${base}/?date=2024-03-11&criterion=12&time=evening`);
      await waitForMap(other, "2024-03-11");
      await other.focus("#search");
      await other.keyboard.type("Mecca");
      await other.keyboard.press("Enter");
      assert.equal(await other.$eval("#report", (r) => r.hidden), true, "the Enter came before the suggestions");
      await reportReady(other);
      assert.equal(await other.$eval("#report-title", (h) => h.textContent), `Mecca, evening of ${await dateInWords(other, "2024-03-11")}`);
      assert.match(other.url(), /place=Mecca&country=SA/);
      // Esc in the search closes its suggestions, not the report.
      await other.focus("#search");
      await other.keyboard.type("x");
      await other.keyboard.press("Escape");
      assert.equal(await other.$eval("#report", (r) => r.hidden), false);
    } finally {
      await other.close();
    }
  });

  check("the server stopped under an open page: a clear message", async () => {
    const lonePort = await freePort();
    const lone = await startServer(workDir, lonePort);
    const other = await openPage(phone);
    try {
      await other.goto(`http://127.0.0.1:${lonePort}/?date=2024-03-11&criterion=12&time=evening`);
      await waitForMap(other, "2024-03-11");
      lone.kill("SIGTERM");
      await new Promise((resolve) => lone.once("exit", resolve));
      await other.click("#next");
      await other.waitForFunction(() => document.getElementById("map").dataset.state === "error");
      assert.match(await other.$eval("#status", (p) => p.textContent), /server does not answer/);
      await other.screenshot({ path: path.join(outDir, "phone-server-stopped.png") });
    } finally {
      await other.close();
      if (lone.exitCode === null) lone.kill("SIGTERM");
    }
  });

  check("no console error and no request off the machine", async () => {
    assert.deepEqual(problems, []);
  });

  failed += await runChecks();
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
