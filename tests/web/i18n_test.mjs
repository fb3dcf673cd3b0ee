// The page of `lunovis serve` in its languages, in headless Chromium: the
// catalogues of web/i18n hold every English key with the same placeholders;
// ?lang=, the browser's languages and the selector choose the language;
// Arabic is written right to left and the header mirrored; a key missing
// from a catalogue falls back to English; the API's errors are shown by
// their code.  Screenshots go to --out.
//
//   node i18n_test.mjs --lunovis PATH --data DIR --web DIR --out DIR

import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import assert from "node:assert/strict";
import { option, lunovis, dataDir, freePort, startServer, launchBrowser, check, runChecks } from "./harness.mjs";

const webDir = path.resolve(option("web"));
const outDir = path.resolve(option("out"));
fs.mkdirSync(outDir, { recursive: true });

const languages = ["en", "ar", "id", "ms", "tr", "ur", "fr"];
const catalogues = Object.fromEntries(
  languages.map((l) => [l, JSON.parse(fs.readFileSync(path.join(webDir, "i18n", `${l}.json`), "utf8"))]),
);
const arabicScript = /[\u0600-\u06FF]/;

check("every catalogue has every English key, with the same placeholders and a text", () => {
  const placeholders = (text) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
  for (const language of languages.slice(1)) {
    const catalogue = catalogues[language];
    const missing = Object.keys(catalogues.en).filter((key) => !(key in catalogue));
    assert.deepEqual(missing, [], `${language}.json lacks keys`);
    for (const [key, english] of Object.entries(catalogues.en)) {
      assert.ok(typeof catalogue[key] === "string" && catalogue[key].trim(), `${language}.json: ${key} is empty`);
      assert.deepEqual(placeholders(catalogue[key]), placeholders(english), `${language}.json: the placeholders of ${key}`);
    }
  }
});

const workDir = fs.mkdtempSync(path.join(os.tmpdir(), "lunovis-web-"));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lunovis-chromium-"));
const port = await freePort();
const server = await startServer(workDir, port);
const base = `http://127.0.0.1:${port}`;
const browser = await launchBrowser(profile);

// A page of the browser whose console errors and failures are collected;
// the browser's languages given, if any.
async function openPage(address, { browserLanguages, width = 1280, height = 900 } = {}) {
  const page = await browser.newPage();
  page.problems = [];
  page.on("console", (m) => m.type() === "error" && page.problems.push(`console: ${m.text()}`));
  page.on("pageerror", (e) => page.problems.push(`page error: ${e.message}`));
  if (browserLanguages)
    await page.evaluateOnNewDocument((list) => Object.defineProperty(navigator, "languages", { get: () => list }), browserLanguages);
  await page.setViewport({ width, height });
  if (address) await page.goto(`${base}/${address}`);
  return page;
}

async function waitForMap(page) {
  await page.waitForFunction(() => document.getElementById("map").dataset.state === "ready", { timeout: 60000 });
}
async function waitForReport(page) {
  await page.waitForFunction(() => document.getElementById("report").dataset.state === "ready", { timeout: 60000 });
}

const text = (page, selector) => page.$eval(selector, (e) => e.textContent.trim());
const htmlLanguage = (page) => page.evaluate(() => [document.documentElement.lang, document.documentElement.dir]);
const legend = (page) => page.$$eval("#legend li", (items) => items.map((i) => [i.dataset.zone, i.textContent]));
const reportRows = async (page) =>
  Object.fromEntries(await page.$$eval("#report-values dt", (dts) => dts.map((dt) => [dt.textContent, dt.nextElementSibling.textContent])));

// Mecca's evening of 2024-03-10 under Yallop: the map has zones A to F.
const evening = "date=2024-03-10&criterion=12&place=Mecca&country=SA";

check("?lang=ar: Arabic, right to left, the header mirrored, the zones and the report in Arabic", async () => {
  const page = await openPage(`?${evening}&lang=ar`);
  await waitForMap(page);
  await waitForReport(page);
  assert.deepEqual(await htmlLanguage(page), ["ar", "rtl"]);
  assert.equal(await text(page, ".subtitle"), catalogues.ar["page.subtitle"]);
  assert.match(await text(page, "h1"), arabicScript);
  assert.equal(await text(page, "label[for=criterion]"), catalogues.ar["controls.criterion"]);
  assert.equal(await page.$eval("#zoom-in", (b) => b.getAttribute("aria-label")), catalogues.ar["map.zoomIn"]);
  // The first control of the header on the right, the next to its left.
  const [date, criterion] = await page.$$eval(".field", (fields) => fields.slice(0, 2).map((f) => f.getBoundingClientRect().x));
  assert.ok(date > criterion, `the date field at x ${date}, the criterion at ${criterion}`);
  assert.deepEqual((await legend(page)).find(([zone]) => zone === "A"), ["A", catalogues.ar["zone.yallop.A"]]);
  assert.match(await text(page, "#report-title"), new RegExp(`مساء .*مارس`));
  assert.equal(await text(page, "#report-verdict"), catalogues.ar["verdict.yallop.N"]);
  const rows = await reportRows(page);
  assert.ok(rows[catalogues.ar["report.sunset"]], Object.keys(rows).join(" | "));
  // The Hijri month through Intl's Umm al-Qura calendar: Sha'ban in Arabic.
  assert.match(rows[catalogues.ar["report.hijri"]], /شعبان/);
  assert.match(await text(page, "#conjunction"), /^المحاق/);
  await page.screenshot({ path: path.join(outDir, "i18n-arabic.png") });
  assert.deepEqual(page.problems, []);
  await page.close();
});

check("?lang=id: the page, the zones, dates and the Hijri month in Indonesian", async () => {
  const page = await openPage(`?${evening}&lang=id`);
  await waitForMap(page);
  await waitForReport(page);
  assert.deepEqual(await htmlLanguage(page), ["id", "ltr"]);
  assert.equal(await page.title(), catalogues.id["page.title"]);
  assert.equal(await text(page, "label[for=date]"), "Sore tanggal");
  assert.equal(await page.$eval("#search", (s) => s.placeholder), catalogues.id["controls.searchExample"]);
  assert.equal(await page.$eval("#time option[value=morning]", (o) => o.textContent), catalogues.id["time.morning"]);
  assert.deepEqual((await legend(page)).find(([zone]) => zone === "B"), ["B", "B: Terlihat bila kondisi sempurna"]);
  assert.equal(await text(page, "#report-title"), "Mecca, sore 10 Maret 2024");
  const rows = await reportRows(page);
  assert.match(rows["Tanggal Hijriah"], /^29 Syakban 1445 H$/);
  // Decimals with a comma, the lag in hours and minutes.
  assert.match(rows["Elongasi"], /^\d+,\d°$/);
  assert.match(rows["Umur bulan"], /^\d+,\d jam$/);
  // The criterion's name kept as a name, in the selector and the report.
  assert.equal(await page.$eval("#criterion", (s) => s.selectedOptions[0].textContent), "12 Yallop/SS");
  assert.deepEqual(page.problems, []);
  await page.close();
});

// The parts beside the map in Arabic: the line of the first view, where
// the crescent is seen (the countries named by Intl), the month view, a
// report under Odeh and one of a morning, each with the catalogue's texts.
check("?lang=ar: the first view, where it is seen, the months and the report under Odeh and for a morning", async () => {
  const first = await openPage("?lang=ar&criterion=12");
  await waitForMap(first);
  assert.match(await text(first, "#first-view"), arabicScript);
  await first.close();

  const page = await openPage("?date=2024-03-11&criterion=12&lang=ar");
  await waitForMap(page);
  await page.waitForFunction(() => ["where", "month"].every((id) => document.getElementById(id).dataset.state === "ready"), { timeout: 60000 });
  assert.equal(await text(page, "#where-title"), catalogues.ar["where.title.evening"]);
  const where = await page.$$eval("#where-zones .zone", (zones) => zones.map((z) => ({
    zone: z.dataset.zone, heading: z.querySelector("h3").textContent, countries: [...z.querySelectorAll(".countries li")].map((li) => li.textContent),
  })));
  assert.ok(where.length, "no zone in the list");
  for (const zone of where) assert.equal(zone.heading, catalogues.ar[`zone.yallop.${zone.zone}`]);
  const saudi = new Intl.DisplayNames(["ar"], { type: "region" }).of("SA");
  assert.ok(where.some((z) => z.countries.includes(saudi)), JSON.stringify(where));
  assert.equal(await text(page, "#month-first"), catalogues.ar["month.firstDay"]);
  const month = await page.$eval("#month-table tbody tr", (r) => [...r.cells].map((c) => c.textContent));
  assert.match(month[0], /^رمضان /);
  assert.match(month[1], /مارس/);
  await (await page.$("#month")).screenshot({ path: path.join(outDir, "i18n-arabic-month.png") });
  assert.deepEqual(page.problems, []);
  await page.close();

  const cases = [
    // the address, the title's word, the verdict's key, the quantity's symbol
    ["date=2024-03-11&criterion=14&time=evening", "مساء", "verdict.odeh.", "V"],
    ["date=2024-03-09&criterion=12&time=morning", "صباح", "zone.yallop.", null],
  ];
  for (const [address, word, verdictKey, symbol] of cases) {
    const report = await openPage(`?${address}&place=Mecca&country=SA&lang=ar`);
    await waitForReport(report);
    assert.match(await text(report, "#report-title"), new RegExp(`${word} .*مارس`), address);
    const verdict = await text(report, "#report-verdict");
    assert.ok(Object.entries(catalogues.ar).some(([key, value]) => key.startsWith(verdictKey) && value === verdict), `${address}: ${verdict}`);
    const rows = await reportRows(report);
    assert.ok(rows[catalogues.ar["report.zone"]], `${address}: ${Object.keys(rows).join(" | ")}`);
    assert.ok(rows[catalogues.ar["report.bestTime"]], address);
    // The quantity in the language's digits and decimal sign, to three decimals.
    if (symbol) assert.match(rows[symbol], /^[-−؜]?[\d٠-٩]+[.٫][\d٠-٩]{3}$/, `${address}: ${symbol} ${rows[symbol]}`);
    assert.deepEqual(report.problems, [], address);
    await report.close();
  }
});

check("the browser's languages choose the page's, the first the page has", async () => {
  const page = await openPage("?date=2024-03-10", { browserLanguages: ["de-DE", "ms-MY", "en"] });
  await waitForMap(page);
  assert.deepEqual(await htmlLanguage(page), ["ms", "ltr"]);
  assert.equal(await text(page, "label[for=time]"), catalogues.ms["controls.time"]);
  assert.equal(await page.$eval("#language", (s) => s.value), "ms");
  await page.close();
  const english = await openPage("?date=2024-03-10", { browserLanguages: ["de-DE"] });
  await waitForMap(english);
  assert.deepEqual(await htmlLanguage(english), ["en", "ltr"]);
  await english.close();
  // Saudi Arabia's Arabic, whose calendar is the Hijri: the evening's date
  // stays the Gregorian one of the date field.
  const saudi = await openPage(`?${evening}`, { browserLanguages: ["ar-SA"] });
  await waitForReport(saudi);
  assert.deepEqual(await htmlLanguage(saudi), ["ar", "rtl"]);
  assert.match(await text(saudi, "#report-title"), /مارس/);
  await saudi.close();
});

check("the selector changes the language without a reload, and the choice is remembered", async () => {
  const page = await openPage(`?${evening}`, { browserLanguages: ["en-GB"] });
  await waitForMap(page);
  await waitForReport(page);
  assert.equal(await text(page, "#report-title"), "Mecca, evening of 10 March 2024");
  await page.evaluate(() => (window.sameDocument = true));
  await page.select("#language", "ur");
  await page.waitForFunction(() => document.documentElement.lang === "ur");
  await waitForReport(page);
  assert.equal(await page.evaluate(() => window.sameDocument), true, "the page was loaded again");
  assert.deepEqual(await htmlLanguage(page), ["ur", "rtl"]);
  assert.equal(await text(page, "label[for=criterion]"), catalogues.ur["controls.criterion"]);
  assert.deepEqual((await legend(page)).find(([zone]) => zone === "F"), ["F", catalogues.ur["zone.yallop.F"]]);
  assert.match(await text(page, "#report-title"), /کی شام$/);
  await page.select("#language", "fr");
  await page.waitForFunction(() => document.documentElement.lang === "fr");
  assert.equal(await text(page, "label[for=criterion]"), "Critère");
  await page.goto(`${base}/?date=2024-03-10`);
  await waitForMap(page);
  assert.deepEqual(await htmlLanguage(page), ["fr", "ltr"], "the choice is not remembered");
  assert.equal(await page.$eval("#language", (s) => s.value), "fr");
  // ?lang= goes before the remembered choice, and stays in the address.
  await page.goto(`${base}/?date=2024-03-10&lang=tr`);
  await waitForMap(page);
  assert.deepEqual(await htmlLanguage(page), ["tr", "ltr"]);
  assert.match(page.url(), /lang=tr/);
  await page.evaluate(() => localStorage.clear());
  assert.deepEqual(page.problems, []);
  await page.close();
});

check("a key missing from a catalogue falls back to English; an unknown language is English", async () => {
  const page = await openPage(null);
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (!request.url().endsWith("/i18n/tr.json")) return request.continue();
    const { ["controls.criterion"]: dropped, ["zone.yallop.A"]: alsoDropped, ...rest } = catalogues.tr;
    request.respond({ status: 200, contentType: "application/json", body: JSON.stringify(rest) });
  });
  await page.goto(`${base}/?date=2024-03-10&criterion=12&lang=tr`);
  await waitForMap(page);
  assert.equal(await text(page, "label[for=criterion]"), "Criterion");
  assert.equal(await text(page, "label[for=time]"), "Hilal");
  const zones = Object.fromEntries(await legend(page));
  assert.equal(zones.A, "A: Easily visible");
  assert.equal(zones.B, catalogues.tr["zone.yallop.B"]);
  await page.goto(`${base}/?date=2024-03-10&lang=xx`);
  await waitForMap(page);
  assert.deepEqual(await htmlLanguage(page), ["en", "ltr"]);
  await page.close();
});

check("the API's errors are shown by their code, in the page's language", async () => {
  const page = await openPage(null);
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (!new URL(request.url()).pathname.endsWith("/api/map")) return request.continue();
    const body = { error: "date: not a date", parameter: "date", code: "notADate" };
    request.respond({ status: 400, contentType: "application/json", body: JSON.stringify(body) });
  });
  await page.goto(`${base}/?date=2024-03-10&lang=fr`);
  await page.waitForFunction(() => document.getElementById("map").dataset.state === "error");
  assert.equal(await text(page, "#status"), "« date » n’est pas une date (AAAA-MM-JJ).");
  await page.close();
});

check("Arabic at a phone's width: nothing wider than the screen", async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, isMobile: true, deviceScaleFactor: 2 });
  await page.goto(`${base}/?${evening}&lang=ar`);
  await waitForMap(page);
  await waitForReport(page);
  const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
  assert.ok(widths[0] <= widths[1], `page ${widths[0]} px wide on a ${widths[1]} px screen`);
  await page.screenshot({ path: path.join(outDir, "i18n-arabic-phone.png"), fullPage: true });
  await page.close();
});

let failed = 0;
try {
  failed += await runChecks();
} finally {
  await browser.close();
  server.kill("SIGTERM");
  await new Promise((resolve) => server.once("exit", resolve));
  fs.rmSync(workDir, { recursive: true, force: true });
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`screenshots in ${outDir}`);
process.exit(failed ? 1 : 0);
