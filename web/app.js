// The page of the crescent's zones: the evening's map from /api/map over the
// coastline, the report of a place from /api/place, and the state of the
// view in the page's address so that a link shows the same view.

import { t, formatNumber, formatDate, formatClock, hijriMonthName, hijriMonthOfName, countryName, criterionName, zoneText,
  verdictText, apiMessage, applyTranslations, setLanguage, chosenLanguage, bindLanguageSelector, onLanguageChange, language } from "./i18n.js";

const $ = (id) => document.getElementById(id);

const state = {
  date: null, // the evening shown; without one in the address, the nearest with a crescent to see
  criterion: "12",
  time: "evening",
  view: { lon: 0, lat: 0, zoom: 1 },
  place: null, // {name, country} of the gazetteer, or {lat, lon}
  compare: null, // the second map beside the first, {date, criterion}, in the same view
};

let coastline = null; // [[ [lon, lat], ... ], ...]
let zones = null; // the GeoJSON of the evening shown
let mapRequest = 0; // counts the map requests, so a late answer is dropped
let reportRequest = 0;
let first = null; // the evening the page opened on, {date, criterion, time, relation}

// ---- the address of the page ------------------------------------------------

function readAddress() {
  const q = new URLSearchParams(location.search);
  if (/^\d{4}-\d{2}-\d{2}$/.test(q.get("date") || "")) state.date = q.get("date");
  if (/^[\w-]{1,20}$/.test(q.get("criterion") || "")) state.criterion = q.get("criterion");
  if (q.get("time") === "morning") state.time = "morning";
  const view = (q.get("view") || "").split(",").map(Number);
  if (view.length === 3 && view.every(Number.isFinite)) state.view = clampView({ lon: view[0], lat: view[1], zoom: view[2] });
  if (q.get("place")) state.place = { name: q.get("place"), country: q.get("country") || "" };
  const at = (q.get("at") || "").split(",").map(Number);
  if (at.length === 2 && at.every(Number.isFinite)) state.place = { lat: at[0], lon: at[1] };
  const compare = /^(\d{4}-\d{2}-\d{2}),([\w-]{1,20})$/.exec(q.get("compare") || "");
  if (compare) state.compare = { date: compare[1], criterion: compare[2] };
}

function writeAddress() {
  const q = new URLSearchParams({ date: state.date, criterion: state.criterion, time: state.time });
  const v = state.view;
  q.set("view", `${v.lon.toFixed(2)},${v.lat.toFixed(2)},${v.zoom.toFixed(2)}`);
  if (state.place?.name) {
    q.set("place", state.place.name);
    if (state.place.country) q.set("country", state.place.country);
  }
  else if (state.place) q.set("at", `${state.place.lat},${state.place.lon}`);
  if (state.compare) q.set("compare", `${state.compare.date},${state.compare.criterion}`);
  if (new URLSearchParams(location.search).has("lang")) q.set("lang", language());
  history.replaceState(null, "", `?${q}`);
  $("png-link").href = `api/map.png?${mapQuery()}&size=2048x1024`;
}

// ---- the API ----------------------------------------------------------------

async function getJson(path) {
  let response;
  try {
    response = await fetch(path);
  } catch {
    throw new Error(t("error.offline"));
  }
  const body = await response.json().catch(() => ({}));
  if (!response.ok) throw Object.assign(new Error(apiMessage(body, response.status)), { status: response.status });
  return body;
}

function mapQuery() {
  return new URLSearchParams({ date: state.date, criterion: state.criterion, time: state.time, resolution: "0.5" }).toString();
}

// ---- the first view ---------------------------------------------------------

// The relations /api/evening names an evening by.
const relations = ["this", "coming", "last"];

// Without a date in the address the page opens on the evening nearest the
// server's today on which the crescent can be seen somewhere; on today when
// the server cannot say which that is.
async function openFirstEvening() {
  try {
    const evening = await getJson(`api/evening?${new URLSearchParams({ criterion: state.criterion, time: state.time })}`);
    if (!/^\d{4}-\d{2}-\d{2}$/.test(evening.date) || !relations.includes(evening.relation)) throw new Error(evening.date);
    state.date = evening.date;
    first = { date: evening.date, criterion: state.criterion, time: state.time, relation: evening.relation };
  } catch {
    state.date = new Date().toISOString().slice(0, 10);
    first = { date: state.date, criterion: state.criterion, time: state.time, relation: "unknown" };
  }
}

// The line saying which evening the page opened on, while it shows that one.
function showFirst() {
  const line = $("first-view");
  const shown = first && first.date === state.date && first.criterion === state.criterion && first.time === state.time;
  line.dataset.relation = shown ? first.relation : "";
  if (!shown) line.textContent = "";
  else if (first.relation === "unknown") line.textContent = t("first.unknown");
  else {
    const key = `first.${first.relation}.${first.time}`;
    line.textContent = t(key, { date: formatDate(first.date, { dateStyle: "full" }) });
  }
}

// ---- the map ----------------------------------------------------------------

const canvas = $("map");
const compareCanvas = $("map-2");
const maxZoom = 24;

// The least zoom: the whole world across, and from pole to pole on a map
// taller than half its width (a phone's).
function minZoom() {
  return Math.max(1, (2 * canvas.height) / canvas.width);
}

// A longitude in [-180, 180).
function wrapLongitude(lon) {
  return ((((lon + 180) % 360) + 360) % 360) - 180;
}

// The view within the zoom's limits, its latitude inside the map and its
// longitude taken round the globe: the map wraps at 180 degrees.
function clampView(v) {
  const zoom = Math.min(maxZoom, Math.max(minZoom(), v.zoom));
  const scale = (canvas.width / 360) * zoom;
  const halfLat = canvas.height / 2 / scale;
  return {
    zoom,
    lon: wrapLongitude(v.lon),
    lat: Math.min(90 - halfLat, Math.max(-90 + halfLat, v.lat)),
  };
}

// Pixels per degree and the projection of the view on a canvas
// (equirectangular); shift moves the world a turn east or west, for the
// copies a wrapped view shows.
function projection(target = canvas, shift = 0) {
  const width = target.width, height = target.height;
  const scale = (width / 360) * state.view.zoom;
  return {
    scale,
    x: (lon) => width / 2 + (lon + shift - state.view.lon) * scale,
    y: (lat) => height / 2 - (lat - state.view.lat) * scale,
    lon: (x) => state.view.lon + (x - width / 2) / scale,
    lat: (y) => state.view.lat - (y - height / 2) / scale,
  };
}

// The turns of the world the view shows: its own, and the one west or east
// of it where the view crosses 180 degrees.
function worldShifts(p, target) {
  return [-360, 0, 360].filter((shift) => p.x(180) + shift * p.scale > 0 && p.x(-180) + shift * p.scale < target.width);
}

function resizeCanvas(target = canvas) {
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(target.clientWidth * ratio));
  const height = Math.max(1, Math.round(target.clientHeight * ratio));
  if (target.width !== width || target.height !== height) {
    target.width = width;
    target.height = height;
    if (target === canvas) state.view = clampView(state.view);
  }
}

function tracePolygons(context, p, polygons) {
  for (const polygon of polygons)
    for (const ring of polygon) {
      ring.forEach(([lon, lat], i) => (i ? context.lineTo(p.x(lon), p.y(lat)) : context.moveTo(p.x(lon), p.y(lat))));
      context.closePath();
    }
}

// The finest graticule whose lines are at least 40 CSS pixels apart, so
// that their labels do not run into each other.
function graticuleStep(scale) {
  const ratio = window.devicePixelRatio || 1;
  return [1, 2, 5, 10, 15, 30, 45, 90].find((step) => step * scale >= 40 * ratio) ?? 90;
}

// A latitude ("north", "south") or a longitude ("east", "west") in degrees.
function degreesText(value, positive, negative) {
  const key = value === 0 || Math.abs(value) === 180 ? "unit.degrees" : `coordinate.${value > 0 ? positive : negative}`;
  return t(key, { value: formatNumber(Math.abs(value)) });
}

function draw() {
  drawMap(canvas, zones);
  if (state.compare) drawMap(compareCanvas, compareZones);
}

// A map of zones on a canvas in the view of the page, with the coastline,
// the graticule and the place of the report.
function drawMap(target, map) {
  resizeCanvas(target);
  const context = target.getContext("2d");
  const view = projection(target);
  const shifts = worldShifts(view, target).map((shift) => projection(target, shift));
  const ratio = window.devicePixelRatio || 1;
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.fillStyle = "#dfe8f1";
  context.fillRect(0, 0, target.width, target.height);

  if (map) {
    context.globalAlpha = 0.85;
    for (const feature of map.features) {
      const g = feature.geometry;
      context.beginPath();
      for (const p of shifts) tracePolygons(context, p, g.type === "Polygon" ? [g.coordinates] : g.coordinates);
      context.fillStyle = feature.properties.colour;
      context.fill();
    }
    context.globalAlpha = 1;
  }

  // The graticule, labelled along the left and the bottom edges.
  const step = graticuleStep(view.scale);
  context.strokeStyle = "rgba(40, 60, 90, 0.25)";
  context.lineWidth = ratio;
  context.beginPath();
  for (const p of shifts) {
    for (let lon = -180; lon <= 180; lon += step) {
      context.moveTo(p.x(lon), p.y(90));
      context.lineTo(p.x(lon), p.y(-90));
    }
    for (let lat = -90; lat <= 90; lat += step) {
      context.moveTo(p.x(-180), p.y(lat));
      context.lineTo(p.x(180), p.y(lat));
    }
  }
  context.stroke();

  if (coastline) {
    context.strokeStyle = "#3a3f46";
    context.lineWidth = ratio * (state.view.zoom >= 4 ? 1.2 : 0.8);
    context.beginPath();
    for (const p of shifts)
      for (const line of coastline)
        line.forEach(([lon, lat], i) => (i ? context.lineTo(p.x(lon), p.y(lat)) : context.moveTo(p.x(lon), p.y(lat))));
    context.stroke();
  }

  context.fillStyle = "#2b3a4f";
  context.font = `${11 * ratio}px system-ui, sans-serif`;
  context.textBaseline = "bottom";
  context.textAlign = "left";
  // A label only where the one before it leaves room (some languages' are long).
  let free = 0;
  for (const p of shifts)
    for (let lon = -180 + step; lon <= 180; lon += step) {
      const x = p.x(lon), label = degreesText(lon, "east", "west"), width = context.measureText(label).width;
      if (x > 20 * ratio && x < target.width - 40 * ratio && x >= free && x + width < target.width) {
        context.fillText(label, x + 2 * ratio, target.height - 2 * ratio);
        free = x + width + 8 * ratio;
      }
    }
  context.textBaseline = "middle";
  for (let lat = -90 + step; lat < 90; lat += step) {
    const y = view.y(lat);
    if (y > 10 * ratio && y < target.height - 20 * ratio) context.fillText(degreesText(lat, "north", "south"), 3 * ratio, y - 7 * ratio);
  }

  if (state.place && state.place.lat !== undefined)
    for (const p of shifts) {
      const x = p.x(state.place.lon), y = p.y(state.place.lat);
      context.beginPath();
      context.arc(x, y, 5 * ratio, 0, 2 * Math.PI);
      context.fillStyle = "#ffffff";
      context.fill();
      context.lineWidth = 2 * ratio;
      context.strokeStyle = "#b00020";
      context.stroke();
    }
  if (document.activeElement === target) {
    const x = target.width / 2, y = target.height / 2;
    context.strokeStyle = "#1f5fa8";
    context.lineWidth = 1.5 * ratio;
    context.beginPath();
    context.moveTo(x - 9 * ratio, y);
    context.lineTo(x + 9 * ratio, y);
    context.moveTo(x, y - 9 * ratio);
    context.lineTo(x, y + 9 * ratio);
    context.stroke();
  }
}

function setStatus(text, error = false) {
  $("status").textContent = text;
  $("status").classList.toggle("error", error);
}

// The square of a zone's colour, as the legend shows it.
function swatch(colour) {
  const square = document.createElement("span");
  square.className = "swatch";
  square.style.background = colour ?? "transparent";
  return square;
}

// The square of the first map's zone of a key ("A", "moonSetsFirst"), for
// the report and the list; painted again when that map comes, which may be
// after them.
function zoneSwatch(key) {
  const square = swatch();
  square.dataset.zone = key;
  paintZoneSwatch(square);
  return square;
}
function paintZoneSwatch(square) {
  square.style.background = zones?.features.find((f) => f.properties.zone === square.dataset.zone)?.properties.colour ?? "transparent";
}

function showLegend(map, word = criterionWord(), legend = $("legend")) {
  legend.replaceChildren();
  for (const feature of map.features) {
    const item = document.createElement("li");
    item.dataset.zone = feature.properties.zone;
    item.append(swatch(feature.properties.colour), zoneText(word, feature.properties));
    legend.append(item);
  }
  if (!map.features.length) {
    const item = document.createElement("li");
    item.textContent = t("legend.nowhere");
    legend.append(item);
  }
}

function conjunctionText(map) {
  const c = map.map?.conjunction;
  if (!c) return "";
  const criterion = map.map.criterion;
  const time = t("time.ut", { date: formatDate(c.utc.slice(0, 10)), time: formatClock(c.utc, false) });
  return t("conjunction", { time, criterion: criterionName(criterionWord(), criterion?.name ?? "") });
}

async function loadMap() {
  const request = ++mapRequest;
  showFirst();
  canvas.dataset.state = "loading";
  setStatus(t("status.computing"));
  writeAddress();
  try {
    const map = await getJson(`api/map?${mapQuery()}`);
    if (request !== mapRequest) return;
    zones = map;
    document.querySelectorAll(".swatch[data-zone]").forEach(paintZoneSwatch);
    canvas.dataset.zones = map.features.map((f) => f.properties.zone).join(",");
    canvas.dataset.date = state.date;
    showLegend(map);
    $("conjunction").textContent = conjunctionText(map);
    setStatus("");
    canvas.dataset.state = "ready";
  } catch (failure) {
    if (request !== mapRequest) return;
    zones = null;
    canvas.dataset.zones = "";
    $("legend").replaceChildren();
    $("conjunction").textContent = "";
    setStatus(failure.message, true);
    canvas.dataset.state = "error";
  }
  draw();
  loadVisible();
}

// ---- where it can be seen, in words ------------------------------------------------

let visibleRequest = 0;

function listOf(className, label, items) {
  const heading = document.createElement("h4");
  heading.textContent = label;
  const list = document.createElement("ul");
  list.className = className;
  list.setAttribute("aria-label", label);
  for (const text of items) {
    const item = document.createElement("li");
    item.textContent = text;
    list.append(item);
  }
  return [heading, list];
}

// The countries and the largest cities where the crescent is seen, by zone,
// for those who cannot read the map's colours and for screen readers.
async function loadVisible() {
  const request = ++visibleRequest;
  const section = $("where"), status = $("where-status"), list = $("where-zones");
  $("where-title").textContent = state.time === "morning"
    ? t("where.title.morning")
    : t("where.title.evening");
  section.setAttribute("aria-busy", "true");
  section.dataset.state = "loading";
  try {
    const visible = await getJson(`api/visible?${new URLSearchParams({ date: state.date, criterion: state.criterion, time: state.time, limit: "5" })}`);
    if (request !== visibleRequest) return;
    list.replaceChildren();
    for (const zone of visible.zones) {
      const block = document.createElement("section");
      block.className = "zone";
      block.dataset.zone = zone.letter;
      const heading = document.createElement("h3");
      heading.append(zoneSwatch(zone.letter), zoneText(visible.criterion?.word ?? criterionWord(), zone));
      block.append(heading);
      if (zone.countries.length) block.append(...listOf("countries", t("where.countries"), zone.countries.map(countryName)));
      if (zone.cities.length)
        block.append(...listOf("cities", t("where.cities"),
          zone.cities.map((c) => t("where.city", { city: c.name, country: countryName(c.country) }))));
      list.append(block);
    }
    status.textContent = visible.zones.length ? "" : t("where.nowhere");
    section.dataset.date = state.date;
    section.dataset.state = "ready";
  } catch (failure) {
    if (request !== visibleRequest) return;
    list.replaceChildren();
    status.textContent = failure.status === 404 ? t("where.missing") : failure.message;
    section.dataset.state = "error";
  }
  section.removeAttribute("aria-busy");
}

// ---- the month ------------------------------------------------------------------

// The criteria that make a calendar of their own: its months' first days.
const calendarRules = ["umm-al-qura", "mabims", "uihc", "istanbul-1978", "danjon", "fcna"];
let monthRequest = 0;

function ruleOf(criterion) {
  const entry = criteria.find((c) => c.id === criterion);
  return entry && calendarRules.includes(entry.word) ? entry.word : null;
}

// The page's criterion when it makes a calendar, else Umm al-Qura.
function defaultRule() {
  return ruleOf(state.criterion) ?? "umm-al-qura";
}

function labelMonthView() {
  $("month-title").textContent = t("month.title");
  $("rule-label").textContent = t("month.rule");
  $("month-month").textContent = t("month.month");
  $("month-first").textContent = t("month.firstDay");
  $("month-decision").textContent = t("month.decision");
  $("month-verdict").textContent = t("month.verdict");
  const rule = $("rule").value || defaultRule();
  $("rule").replaceChildren(...criteria.filter((c) => calendarRules.includes(c.word)).map((c) => new Option(criterionName(c.word, c.name), c.word)));
  $("rule").value = rule;
}

function monthVerdict(m) {
  if (!m.conditionsMet) return t("month.notMet");
  return m.judgedAt
    ? t("month.metAt", { place: m.judgedAt })
    : t("month.met");
}

// The first days of the coming months under the chosen rule, each decision
// evening a link to its map.
async function loadMonths() {
  const request = ++monthRequest;
  const rule = $("rule").value || defaultRule();
  const body = $("month-table").tBodies[0];
  $("month").dataset.state = "loading";
  try {
    const calendar = await getJson(`api/calendar?${new URLSearchParams({ criterion: rule, from: state.date, months: "6" })}`);
    if (request !== monthRequest) return;
    const entry = criteria.find((c) => c.word === rule);
    body.replaceChildren();
    for (const m of calendar.months) {
      const row = body.insertRow();
      row.insertCell().textContent = t("month.name", { month: hijriMonthName(m.hijriMonth), year: m.hijriYear });
      row.insertCell().textContent = formatDate(m.firstDay, { dateStyle: "full" });
      const link = document.createElement("a");
      link.href = `?${new URLSearchParams({ date: m.decisionEvening, criterion: entry?.id ?? rule, time: "evening" })}`;
      link.textContent = formatDate(m.decisionEvening, { dateStyle: "full" });
      link.addEventListener("click", (event) => {
        event.preventDefault();
        openEvening(m.decisionEvening, entry?.id);
      });
      row.insertCell().append(link);
      row.insertCell().textContent = monthVerdict(m);
    }
    $("month-status").textContent = "";
    $("month-table").hidden = false;
    $("month").dataset.state = "ready";
  } catch (failure) {
    if (request !== monthRequest) return;
    body.replaceChildren();
    $("month-table").hidden = true;
    $("month-status").textContent = failure.status === 404 ? t("month.missing") : failure.message;
    $("month").dataset.state = "error";
  }
}

// The map of an evening under a criterion, as a link of the month view opens it.
function openEvening(date, criterion) {
  if (criterion && criteria.some((c) => c.id === criterion)) {
    state.criterion = criterion;
    $("criterion").value = criterion;
  }
  state.time = "evening";
  $("time").value = "evening";
  setDate(date);
  $("map").scrollIntoView({ block: "nearest" });
  $("map").focus({ preventScroll: true });
}

$("rule").addEventListener("change", loadMonths);

// ---- the second map -------------------------------------------------------------

let compareZones = null;
let compareRequest = 0;

// The second map: another evening or another criterion beside the first, in
// the same view, with its own legend.
async function loadCompare() {
  const frame = $("compare-frame");
  frame.hidden = !state.compare;
  $("compare-toggle").setAttribute("aria-pressed", String(Boolean(state.compare)));
  $("map-section").classList.toggle("comparing", Boolean(state.compare));
  writeAddress();
  if (!state.compare) return draw();
  const request = ++compareRequest;
  const { date, criterion } = state.compare;
  $("compare-date").value = date;
  $("compare-criterion").value = criterion;
  compareCanvas.dataset.state = "loading";
  $("compare-status").textContent = t("compare.loading");
  try {
    const map = await getJson(`api/map?${new URLSearchParams({ date, criterion, time: state.time, resolution: "0.5" })}`);
    if (request !== compareRequest) return;
    compareZones = map;
    compareCanvas.dataset.zones = map.features.map((f) => f.properties.zone).join(",");
    compareCanvas.dataset.date = date;
    compareCanvas.setAttribute("aria-label", t("compare.map", { date: formatDate(date), criterion: criterionName(wordOf(criterion), map.map?.criterion?.name ?? criterion) }));
    showLegend(map, wordOf(criterion), $("compare-legend"));
    $("compare-status").textContent = "";
    compareCanvas.dataset.state = "ready";
  } catch (failure) {
    if (request !== compareRequest) return;
    compareZones = null;
    $("compare-legend").replaceChildren();
    $("compare-status").textContent = failure.message;
    compareCanvas.dataset.state = "error";
  }
  draw();
}

function labelCompare() {
  $("compare-toggle").textContent = t("compare.toggle");
  $("compare-toggle").title = t("compare.toggleHint");
  $("compare-date-label").textContent = t("compare.date");
  $("compare-criterion-label").textContent = t("compare.criterion");
  $("compare-legend").setAttribute("aria-label", t("compare.legend"));
}

$("compare-toggle").addEventListener("click", () => {
  state.compare = state.compare ? null : { date: stepped(state.date, 1), criterion: state.criterion };
  loadCompare();
});
$("compare-date").addEventListener("change", () => {
  if (!/^\d{4}-\d{2}-\d{2}$/.test($("compare-date").value)) return;
  state.compare.date = $("compare-date").value;
  loadCompare();
});
$("compare-criterion").addEventListener("change", () => {
  state.compare.criterion = $("compare-criterion").value;
  loadCompare();
});

// ---- panning and zooming ------------------------------------------------------

function setView(view) {
  state.view = clampView(view);
  draw();
  writeAddress();
}

function zoomAt(factor, x = canvas.width / 2, y = canvas.height / 2) {
  const p = projection();
  const lon = p.lon(x), lat = p.lat(y);
  const zoom = Math.min(maxZoom, Math.max(minZoom(), state.view.zoom * factor));
  setView(viewKeeping(lon, lat, x, y, zoom));
}

// The view at a zoom that puts a longitude and latitude at a point of the canvas.
function viewKeeping(lon, lat, x, y, zoom) {
  const scale = (canvas.width / 360) * zoom;
  return { zoom, lon: lon - (x - canvas.width / 2) / scale, lat: lat + (y - canvas.height / 2) / scale };
}

// A pointer's place on either map, in the pixels of the first (both show
// the same view at the same size).
function canvasPoint(event) {
  const box = event.currentTarget.getBoundingClientRect();
  return { x: ((event.clientX - box.left) / box.width) * canvas.width, y: ((event.clientY - box.top) / box.height) * canvas.height };
}

// One pointer drags the map (or clicks a place); two pinch it: the place
// under their midpoint stays under it while their distance sets the zoom.
let drag = null;
let pinch = null;
const pointers = new Map(); // pointerId -> the canvas point

function pinchStart() {
  const [a, b] = [...pointers.values()];
  const mid = { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
  const p = projection();
  return { distance: Math.max(1, Math.hypot(a.x - b.x, a.y - b.y)), zoom: state.view.zoom, lon: p.lon(mid.x), lat: p.lat(mid.y) };
}

function pointerEnd(event) {
  if (!pointers.delete(event.pointerId)) return;
  if (pinch) {
    // A pinch ends with neither a click nor a drag of the finger left.
    if (pointers.size === 0) pinch = null;
    return;
  }
  if (!drag) return;
  const clicked = !drag.moved && event.type === "pointerup";
  drag = null;
  event.currentTarget.classList.remove("dragging");
  if (!clicked) return;
  const point = canvasPoint(event);
  const p = projection();
  reportAt(p.lat(point.y), p.lon(point.x));
}
for (const target of [canvas, compareCanvas]) {
  target.addEventListener("pointerdown", (event) => {
    pointers.set(event.pointerId, canvasPoint(event));
    event.currentTarget.setPointerCapture(event.pointerId);
    if (pointers.size === 2) {
      drag = null;
      pinch = pinchStart();
    } else if (pointers.size === 1) {
      drag = { start: canvasPoint(event), view: { ...state.view }, moved: false };
    }
  });
  target.addEventListener("pointermove", (event) => {
    if (!pointers.has(event.pointerId)) return;
    pointers.set(event.pointerId, canvasPoint(event));
    if (pinch && pointers.size === 2) {
      const [a, b] = [...pointers.values()];
      const zoom = Math.min(maxZoom, Math.max(minZoom(), (pinch.zoom * Math.hypot(a.x - b.x, a.y - b.y)) / pinch.distance));
      setView(viewKeeping(pinch.lon, pinch.lat, (a.x + b.x) / 2, (a.y + b.y) / 2, zoom));
      return;
    }
    if (!drag) return;
    const point = canvasPoint(event);
    const dx = point.x - drag.start.x, dy = point.y - drag.start.y;
    if (!drag.moved && Math.hypot(dx, dy) < 5 * (window.devicePixelRatio || 1)) return;
    drag.moved = true;
    event.currentTarget.classList.add("dragging");
    const scale = projection().scale;
    setView({ zoom: drag.view.zoom, lon: drag.view.lon - dx / scale, lat: drag.view.lat + dy / scale });
  });
  target.addEventListener("wheel", (event) => {
    event.preventDefault();
    const point = canvasPoint(event);
    zoomAt(event.deltaY < 0 ? 1.25 : 0.8, point.x, point.y);
  }, { passive: false });
  target.addEventListener("pointerup", pointerEnd);
  target.addEventListener("pointercancel", pointerEnd);
}
canvas.addEventListener("keydown", (event) => {
  const p = projection();
  const step = canvas.width / 10 / p.scale;
  const moves = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, step], ArrowDown: [0, -step] };
  if (moves[event.key]) {
    const [dLon, dLat] = moves[event.key];
    setView({ ...state.view, lon: state.view.lon + dLon, lat: state.view.lat + dLat });
  } else if (event.key === "+" || event.key === "=") {
    zoomAt(1.5);
  } else if (event.key === "-") {
    zoomAt(1 / 1.5);
  } else if (event.key === "0") {
    setView({ lon: 0, lat: 0, zoom: 1 });
  } else if (event.key === "Enter" || event.key === " ") {
    reportAt(state.view.lat, state.view.lon);
  } else {
    return;
  }
  event.preventDefault();
});
canvas.addEventListener("focus", draw);
canvas.addEventListener("blur", draw);
$("zoom-in").addEventListener("click", () => zoomAt(1.5));
$("zoom-out").addEventListener("click", () => zoomAt(1 / 1.5));
$("zoom-reset").addEventListener("click", () => setView({ lon: 0, lat: 0, zoom: 1 }));
const resized = new ResizeObserver(draw);
resized.observe(canvas);
resized.observe(compareCanvas);

// ---- the report of a place ------------------------------------------------------

// Minutes as "1 h 16 min".
function minutesText(minutes) {
  if (typeof minutes !== "number") return "—";
  const whole = Math.round(Math.abs(minutes));
  return t("duration", { hours: formatNumber((minutes < 0 ? -1 : 1) * Math.floor(whole / 60)), minutes: whole % 60 });
}

// An instant as the place's clock shows it, with its offset from UT.
// "18:31:01 (UTC+03:00)"; the date too when it is not the evening's.
function timeText(instant, date) {
  if (!instant?.local) return "—";
  const time = t("time.clock", { time: formatClock(instant.local), offset: instant.local.slice(19) });
  return instant.local.startsWith(date) ? time : t("time.dated", { date: formatDate(instant.local.slice(0, 10)), time });
}

// The Moon in the sky: altitude, azimuth and the compass word.
function whereText(altitude, azimuth) {
  return typeof altitude === "number" ? t("sky.where", { altitude: degrees(altitude), azimuth: degrees(azimuth), compass: compass(azimuth) }) : "—";
}

function degrees(value, decimals = 1) {
  return typeof value === "number" ? t("unit.degrees", { value: formatNumber(value, decimals) }) : "—";
}

function compass(azimuth) {
  const words = ["N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE", "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"];
  return t(`compass.${words[Math.round((((azimuth % 360) + 360) % 360) / 22.5) % 16]}`);
}

// An instant of UT as the place's clock shows it, from the place's offset
// ("+03:00"): {utc, local} as the summaries give their times.
function clockOf(utc, offset) {
  const [, sign, hours, minutes] = /^([+-])(\d\d):(\d\d)$/.exec(offset || "+00:00") || [, "+", "00", "00"];
  const shift = (sign === "-" ? -1 : 1) * (Number(hours) * 60 + Number(minutes)) * 60e3;
  const local = new Date(Date.parse(utc) + shift).toISOString().slice(0, 19);
  return { utc, local: `${local}${offset || "+00:00"}` };
}

// The rows of the report: the criterion's quantity and the zone the map
// gives the place, the best time and where the Moon is then, and the
// summary of the evening (or of the morning).
function reportRows(s) {
  const sunset = s.atSunset || {};
  const h = s.hijri || {};
  const morning = state.time === "morning";
  const best = s.bestTime ? clockOf(s.bestTime.utc, s.place.utcOffset) : null;
  const rows = [[t("report.criterion"), sunset.criterion ? criterionText(sunset.criterion) : "—"]];
  // The criterion's own quantity (Yallop's q, Odeh's V) under its symbol.
  if (s.quantity?.symbol) rows.push([s.quantity.symbol, typeof s.quantity.value === "number" ? formatNumber(s.quantity.value, 3) : "—"]);
  if (s.zone) rows.push([t("report.zone"), zoneText(criterionWord(), s.zone), s.zone]);
  rows.push(
    morning ? [t("report.sunrise"), timeText(s.sunrise, s.date)] : [t("report.sunset"), timeText(s.sunset, s.date)],
    [t("report.bestTime"), best ? timeText(best, s.date) : "—"],
    [t("report.moonAtBest"), whereText(s.bestTime?.moonAltitude, s.bestTime?.moonAzimuth)],
  );
  if (morning)
    rows.push(
      [t("report.moonrise"), timeText(s.moonrise, s.date)],
      // The summary's lag runs from sunrise to moonrise: the lead is its opposite.
      [t("report.lead"), minutesText(typeof s.sunriseMoonriseLagMinutes === "number" ? -s.sunriseMoonriseLagMinutes : null)],
    );
  else
    rows.push(
      [t("report.moonAtSunset"), whereText(sunset.moonAltitude, sunset.moonAzimuth)],
      [t("report.moonAge"), typeof sunset.moonAgeHours === "number" ? t("unit.hours", { value: formatNumber(sunset.moonAgeHours, 1) }) : "—"],
      [t("report.lag"), minutesText(s.sunsetMoonsetLagMinutes)],
      [t("report.elongation"), degrees(sunset.elongation)],
      [t("report.moonset"), timeText(s.eveningMoonset, s.date)],
    );
  rows.push(
    [t("report.newMoon"), timeText(s.newMoon, s.date)],
    [t("report.hijri"), h.month ? hijriText(h) : "—"],
  );
  return rows;
}

// "29 Sha'ban 1445 AH", the month named through Intl.
function hijriText(h) {
  const date = t("hijri.date", { day: h.dayOfMonth, month: hijriMonthOfName(h.month), year: h.year });
  return h.dateApproximate ? t("hijri.approximate", { date }) : date;
}

// The place's evening (or morning) on the date.
function placeQuery() {
  const q = new URLSearchParams({ date: state.date, criterion: state.criterion });
  if (state.time === "morning") q.set("time", "morning");
  if (state.place.name) {
    q.set("name", state.place.name);
    if (/^[A-Za-z]{2}$/.test(state.place.country)) q.set("country", state.place.country);
  } else {
    q.set("lat", state.place.lat.toFixed(2));
    q.set("lon", state.place.lon.toFixed(2));
  }
  return q;
}

// Where to look: the picture of the local sky at the best time, described
// in its text for those who do not see it.
function showSky(s, name) {
  const figure = $("report-sky"), picture = $("report-sky-picture"), caption = $("report-sky-caption");
  figure.hidden = !(s.sky && s.bestTime);
  if (figure.hidden) return;
  const best = clockOf(s.bestTime.utc, s.place.utcOffset);
  const where = {
    place: name,
    time: timeText(best, s.date),
    azimuth: degrees(s.bestTime.moonAzimuth),
    compass: compass(s.bestTime.moonAzimuth),
    altitude: degrees(s.bestTime.moonAltitude),
  };
  caption.textContent = t("report.sky.caption", where);
  picture.hidden = false;
  picture.alt = t("report.sky.alt", where);
  picture.onerror = () => {
    picture.hidden = true;
    caption.textContent = `${caption.textContent} ${t("report.sky.missing")}`;
  };
  picture.src = s.sky.replace(/^\//, "");
}

async function loadReport() {
  if (!state.place) return;
  const request = ++reportRequest;
  const report = $("report");
  report.hidden = false;
  report.dataset.state = "loading";
  $("report-title").textContent = state.place.name ?? `${degreesText(+state.place.lat.toFixed(2), "north", "south")} ${degreesText(+state.place.lon.toFixed(2), "east", "west")}`;
  $("report-verdict").textContent = t("report.computing");
  $("report-values").replaceChildren();
  $("report-sky").hidden = true;
  try {
    const s = await getJson(`api/place?${placeQuery()}`);
    if (request !== reportRequest) return;
    if (state.place.name) {
      state.place.lat = s.place.latitude;
      state.place.lon = s.place.longitude;
      draw();
    }
    const name = s.place.gazetteer?.name || s.place.name || $("report-title").textContent;
    const morning = state.time === "morning";
    $("report-title").textContent = t(morning ? "report.title.morning" : "report.title.evening", { place: name, date: formatDate(s.date) });
    $("report-verdict").textContent = morning
      ? (s.zone ? zoneText(criterionWord(), s.zone) : t("report.noMorning"))
      : (s.atSunset?.verdict ? verdictText(criterionWord(), s.atSunset.visibilityClass, s.atSunset.verdict) : t("report.noSunset"));
    const list = $("report-values");
    for (const [label, value, zone] of reportRows(s)) {
      const dt = document.createElement("dt");
      dt.textContent = label;
      const dd = document.createElement("dd");
      if (zone) {
        // The zone with the legend's swatch of it.
        dd.dataset.zone = zone.letter;
        dd.append(zoneSwatch(zone.zone));
      }
      dd.append(value);
      list.append(dt, dd);
    }
    showSky(s, name);
    report.dataset.state = "ready";
  } catch (failure) {
    if (request !== reportRequest) return;
    $("report-verdict").textContent = failure.message;
    report.dataset.state = "error";
  }
}

function reportAt(lat, lon) {
  state.place = { lat: Math.round(lat * 100) / 100, lon: Math.round(wrapLongitude(lon) * 100) / 100 };
  draw();
  writeAddress();
  loadReport();
}

function reportOf(name, country) {
  state.place = { name, country };
  writeAddress();
  loadReport();
}

function closeReport() {
  $("report").hidden = true;
  state.place = null;
  draw();
  writeAddress();
  canvas.focus();
}
$("report-close").addEventListener("click", closeReport);
// Esc closes the report, unless it closed the town search's suggestions.
document.addEventListener("keydown", (event) => {
  if (event.key === "Escape" && !event.defaultPrevented && !$("report").hidden) closeReport();
});

// ---- the town search ---------------------------------------------------------

const search = $("search");
const results = $("search-results");
let searchTimer = 0;
let found = [];
let chosen = -1;
let searching = 0; // counts the searches, so a late answer is dropped
let enterEarly = false; // an Enter came before the suggestions: take the first of them

function showResults() {
  results.replaceChildren();
  found.forEach((town, i) => {
    const item = document.createElement("li");
    item.id = `town-${i}`;
    item.setAttribute("role", "option");
    item.setAttribute("aria-selected", String(i === chosen));
    const country = document.createElement("span");
    country.className = "country";
    country.textContent = [town.region, town.country].filter(Boolean).map((t) => `, ${t}`).join("");
    item.append(town.name, country);
    item.addEventListener("mousedown", (event) => {
      event.preventDefault();
      pick(i);
    });
    results.append(item);
  });
  results.hidden = found.length === 0;
  search.setAttribute("aria-expanded", String(!results.hidden));
  if (chosen >= 0) search.setAttribute("aria-activedescendant", `town-${chosen}`);
  else search.removeAttribute("aria-activedescendant");
}

function pick(i) {
  const town = found[i];
  found = [];
  chosen = -1;
  showResults();
  search.value = town.name;
  reportOf(town.name, town.country);
}

search.addEventListener("input", () => {
  clearTimeout(searchTimer);
  const text = search.value.trim();
  if (!text) {
    searching = 0;
    found = [];
    showResults();
    return;
  }
  const request = ++searching;
  enterEarly = false;
  searchTimer = setTimeout(async () => {
    let towns;
    try {
      towns = await getJson(`api/places?${new URLSearchParams({ q: text, limit: "12" })}`);
    } catch {
      towns = [];
    }
    if (request !== searching) return;
    searching = 0;
    found = towns;
    chosen = found.length ? 0 : -1;
    if (enterEarly && found.length) {
      enterEarly = false;
      pick(0);
      return;
    }
    enterEarly = false;
    showResults();
  }, 120);
});
search.addEventListener("keydown", (event) => {
  if (event.key === "ArrowDown" && found.length) chosen = (chosen + 1) % found.length;
  else if (event.key === "ArrowUp" && found.length) chosen = (chosen + found.length - 1) % found.length;
  else if (event.key === "Enter") {
    event.preventDefault();
    if (searching) enterEarly = true;
    else if (chosen >= 0) pick(chosen);
    return;
  } else if (event.key === "Escape") {
    found = [];
    chosen = -1;
  } else return;
  event.preventDefault();
  showResults();
});
search.addEventListener("blur", () => setTimeout(() => {
  found = [];
  showResults();
}, 150));

// ---- the date, criterion and crescent ------------------------------------------------

let criteria = [];
// The word of a criterion by its number ("12": "yallop"), which names its texts in the catalogues.
function wordOf(id) {
  return criteria.find((c) => c.id === String(id))?.word ?? "";
}
function criterionWord() {
  return wordOf(state.criterion);
}
// "12 Yallop/SS", the name in the page's language.
function criterionText(c) {
  return `${c.id} ${criterionName(wordOf(c.id), c.name)}`;
}
function showCriteria() {
  for (const select of [$("criterion"), $("compare-criterion")]) {
    const value = select.value;
    select.replaceChildren(...criteria.map((c) => new Option(criterionText(c), c.id)));
    select.value = value;
  }
  $("criterion").value = state.criterion;
  if (state.compare) $("compare-criterion").value = state.compare.criterion;
}

// The date some days after (or before) a date.
function stepped(date, days) {
  const d = new Date(`${date}T12:00:00Z`);
  d.setUTCDate(d.getUTCDate() + days);
  return d.toISOString().slice(0, 10);
}

function stepDate(days) {
  setDate(stepped(state.date, days));
}

function setDate(date) {
  state.date = date;
  $("date").value = date;
  loadMap();
  loadReport();
  loadMonths();
}

$("previous").addEventListener("click", () => stepDate(-1));
$("next").addEventListener("click", () => stepDate(1));
$("date").addEventListener("change", () => {
  if (/^\d{4}-\d{2}-\d{2}$/.test($("date").value)) setDate($("date").value);
});
$("criterion").addEventListener("change", () => {
  state.criterion = $("criterion").value;
  if (ruleOf(state.criterion) && $("rule").value !== ruleOf(state.criterion)) {
    $("rule").value = ruleOf(state.criterion);
    loadMonths();
  }
  loadMap();
  loadReport();
});
// The date field and its steppers name the moment shown: the evening or the morning.
function labelMoment() {
  const moment = state.time === "morning" ? ".morning" : "";
  $("date-label").dataset.i18n = "controls.date" + moment;
  for (const id of ["previous", "next"]) {
    $(id).setAttribute("data-i18n-aria-label", `controls.${id}${moment}`);
    $(id).setAttribute("data-i18n-title", `controls.${id}${moment}`);
  }
  applyTranslations($("controls"));
}

$("time").addEventListener("change", () => {
  state.time = $("time").value;
  labelMoment();
  loadMap();
  loadReport();
  if (state.compare) loadCompare();
});
$("controls").addEventListener("submit", (event) => event.preventDefault());

// A new language writes again what the page wrote: the criteria, the line
// of the first view, the legend and the line of the new moon, the places
// where the crescent is seen, the months, the second map and the report.
onLanguageChange(() => {
  if (!criteria.length) return;
  showCriteria();
  showFirst();
  if (zones) {
    showLegend(zones);
    $("conjunction").textContent = conjunctionText(zones);
  }
  labelMonthView();
  labelCompare();
  draw();
  loadVisible();
  loadMonths();
  if (state.compare) loadCompare();
  loadReport();
});

async function start() {
  await setLanguage(chosenLanguage());
  bindLanguageSelector($("language"));
  readAddress();
  $("time").value = state.time;
  labelMoment();
  try {
    criteria = await getJson("api/criteria");
  } catch {
    criteria = [{ id: "12", word: "yallop", name: "Yallop" }];
  }
  // The address may name the criterion by its number or its word.
  const named = criteria.find((c) => c.id === state.criterion || c.word === state.criterion.toLowerCase());
  state.criterion = named ? named.id : "12";
  if (state.compare) {
    const second = criteria.find((c) => c.id === state.compare.criterion || c.word === state.compare.criterion.toLowerCase());
    state.compare.criterion = second ? second.id : state.criterion;
  }
  showCriteria();
  if (!state.date) await openFirstEvening();
  $("date").value = state.date;
  labelMonthView();
  labelCompare();
  draw();
  const coast = getJson("api/coastline").then((feature) => {
    coastline = feature.geometry.coordinates;
    draw();
  }).catch(() => setStatus(t("status.noCoastline"), true));
  await Promise.all([coast, loadMap(), loadReport(), loadMonths(), loadCompare()]);
}

start();
