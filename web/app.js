// The page of the crescent's zones: the evening's map from /api/map over the
// coastline, the report of a place from /api/place, and the state of the
// view in the page's address so that a link shows the same view.

import { t, formatNumber, formatDate, formatClock, hijriMonthOfName, criterionName, zoneText, verdictText, apiMessage,
  setLanguage, chosenLanguage, bindLanguageSelector, onLanguageChange, language } from "./i18n.js";

const $ = (id) => document.getElementById(id);

const state = {
  date: new Date().toISOString().slice(0, 10),
  criterion: "12",
  time: "evening",
  view: { lon: 0, lat: 0, zoom: 1 },
  place: null, // {name, country} of the gazetteer, or {lat, lon}
};

let coastline = null; // [[ [lon, lat], ... ], ...]
let zones = null; // the GeoJSON of the evening shown
let mapRequest = 0; // counts the map requests, so a late answer is dropped
let reportRequest = 0;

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
  if (new URLSearchParams(location.search).has("lang")) q.set("lang", language());
  history.replaceState(null, "", `?${q}`);
  $("png-link").href = `api/map.png?${mapQuery()}&size=2048x1024`;
}

// ---- the API ----------------------------------------------------------------

async function getJson(path) {
  const response = await fetch(path);
  const body = await response.json().catch(() => ({}));
  if (!response.ok) throw new Error(apiMessage(body, response.status));
  return body;
}

function mapQuery() {
  return new URLSearchParams({ date: state.date, criterion: state.criterion, time: state.time, resolution: "0.5" }).toString();
}

// ---- the map ----------------------------------------------------------------

const canvas = $("map");
const context = canvas.getContext("2d");
const maxZoom = 24;

function clampView(v) {
  const zoom = Math.min(maxZoom, Math.max(1, v.zoom));
  const halfLon = 180 / zoom, halfLat = 90 / zoom;
  return {
    zoom,
    lon: Math.min(180 - halfLon, Math.max(-180 + halfLon, v.lon)),
    lat: Math.min(90 - halfLat, Math.max(-90 + halfLat, v.lat)),
  };
}

// Pixels per degree and the projection of the view (equirectangular).
function projection() {
  const width = canvas.width, height = canvas.height;
  const scale = (width / 360) * state.view.zoom;
  return {
    scale,
    x: (lon) => width / 2 + (lon - state.view.lon) * scale,
    y: (lat) => height / 2 - (lat - state.view.lat) * scale,
    lon: (x) => state.view.lon + (x - width / 2) / scale,
    lat: (y) => state.view.lat - (y - height / 2) / scale,
  };
}

function resizeCanvas() {
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
  const height = Math.round(width / 2);
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
}

function tracePolygons(p, polygons) {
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
  const key = value === 0 ? "unit.degrees" : `coordinate.${value > 0 ? positive : negative}`;
  return t(key, { value: formatNumber(Math.abs(value)) });
}

function draw() {
  resizeCanvas();
  const p = projection();
  const ratio = window.devicePixelRatio || 1;
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.fillStyle = "#dfe8f1";
  context.fillRect(0, 0, canvas.width, canvas.height);

  if (zones) {
    context.globalAlpha = 0.85;
    for (const feature of zones.features) {
      const g = feature.geometry;
      context.beginPath();
      tracePolygons(p, g.type === "Polygon" ? [g.coordinates] : g.coordinates);
      context.fillStyle = feature.properties.colour;
      context.fill();
    }
    context.globalAlpha = 1;
  }

  // The graticule, labelled along the left and the bottom edges.
  const step = graticuleStep(p.scale);
  context.strokeStyle = "rgba(40, 60, 90, 0.25)";
  context.lineWidth = ratio;
  context.beginPath();
  for (let lon = -180; lon <= 180; lon += step) {
    context.moveTo(p.x(lon), p.y(90));
    context.lineTo(p.x(lon), p.y(-90));
  }
  for (let lat = -90; lat <= 90; lat += step) {
    context.moveTo(p.x(-180), p.y(lat));
    context.lineTo(p.x(180), p.y(lat));
  }
  context.stroke();

  if (coastline) {
    context.strokeStyle = "#3a3f46";
    context.lineWidth = ratio * (state.view.zoom >= 4 ? 1.2 : 0.8);
    context.beginPath();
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
  for (let lon = -180 + step; lon < 180; lon += step) {
    const x = p.x(lon), label = degreesText(lon, "east", "west"), width = context.measureText(label).width;
    if (x > 20 * ratio && x < canvas.width - 40 * ratio && x >= free && x + width < canvas.width) {
      context.fillText(label, x + 2 * ratio, canvas.height - 2 * ratio);
      free = x + width + 8 * ratio;
    }
  }
  context.textBaseline = "middle";
  for (let lat = -90 + step; lat < 90; lat += step) {
    const y = p.y(lat);
    if (y > 10 * ratio && y < canvas.height - 20 * ratio) context.fillText(degreesText(lat, "north", "south"), 3 * ratio, y - 7 * ratio);
  }

  if (state.place && state.place.lat !== undefined) {
    const x = p.x(state.place.lon), y = p.y(state.place.lat);
    context.beginPath();
    context.arc(x, y, 5 * ratio, 0, 2 * Math.PI);
    context.fillStyle = "#ffffff";
    context.fill();
    context.lineWidth = 2 * ratio;
    context.strokeStyle = "#b00020";
    context.stroke();
  }
  if (document.activeElement === canvas) {
    const x = canvas.width / 2, y = canvas.height / 2;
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

function showLegend(map) {
  const legend = $("legend");
  legend.replaceChildren();
  for (const feature of map.features) {
    const item = document.createElement("li");
    item.dataset.zone = feature.properties.zone;
    const swatch = document.createElement("span");
    swatch.className = "swatch";
    swatch.style.background = feature.properties.colour;
    item.append(swatch, zoneText(criterionWord(), feature.properties));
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
  canvas.dataset.state = "loading";
  setStatus(t("status.computing"));
  writeAddress();
  try {
    const map = await getJson(`api/map?${mapQuery()}`);
    if (request !== mapRequest) return;
    zones = map;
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
}

// ---- panning and zooming ------------------------------------------------------

function setView(view) {
  state.view = clampView(view);
  draw();
  writeAddress();
}

function zoomAt(factor, x = canvas.width / 2, y = canvas.height / 2) {
  const p = projection();
  const lon = p.lon(x), lat = p.lat(y);
  const zoom = Math.min(maxZoom, Math.max(1, state.view.zoom * factor));
  const scale = (canvas.width / 360) * zoom;
  setView({ zoom, lon: lon - (x - canvas.width / 2) / scale, lat: lat + (y - canvas.height / 2) / scale });
}

function canvasPoint(event) {
  const box = canvas.getBoundingClientRect();
  return { x: ((event.clientX - box.left) / box.width) * canvas.width, y: ((event.clientY - box.top) / box.height) * canvas.height };
}

let drag = null;
canvas.addEventListener("pointerdown", (event) => {
  drag = { start: canvasPoint(event), view: { ...state.view }, moved: false };
  canvas.setPointerCapture(event.pointerId);
});
canvas.addEventListener("pointermove", (event) => {
  if (!drag) return;
  const point = canvasPoint(event);
  const dx = point.x - drag.start.x, dy = point.y - drag.start.y;
  if (!drag.moved && Math.hypot(dx, dy) < 5 * (window.devicePixelRatio || 1)) return;
  drag.moved = true;
  canvas.classList.add("dragging");
  const scale = projection().scale;
  setView({ zoom: drag.view.zoom, lon: drag.view.lon - dx / scale, lat: drag.view.lat + dy / scale });
});
canvas.addEventListener("pointerup", (event) => {
  if (!drag) return;
  const clicked = !drag.moved;
  drag = null;
  canvas.classList.remove("dragging");
  if (!clicked) return;
  const point = canvasPoint(event);
  const p = projection();
  reportAt(p.lat(point.y), p.lon(point.x));
});
canvas.addEventListener("wheel", (event) => {
  event.preventDefault();
  const point = canvasPoint(event);
  zoomAt(event.deltaY < 0 ? 1.25 : 0.8, point.x, point.y);
}, { passive: false });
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
new ResizeObserver(draw).observe(canvas);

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

// The rows of the report: the summary of the evening, and the Moon's place
// at the best time from the summary at that time.
function reportRows(s, atBest) {
  const sunset = s.atSunset || {};
  const h = s.hijri || {};
  const q = sunset.yallopQ ?? null;
  const rows = [
    [t("report.criterion"), sunset.criterion ? criterionText(sunset.criterion) : "—"],
    [t("report.sunset"), timeText(s.sunset, s.date)],
    [t("report.bestTime"), timeText(s.sunFiveDown?.bestTime, s.date)],
    [t("report.moonAtBest"), whereText(atBest?.atTime?.moonAltitude, atBest?.atTime?.moonAzimuth)],
    [t("report.moonAtSunset"), whereText(sunset.moonAltitude, sunset.moonAzimuth)],
    [t("report.moonAge"), typeof sunset.moonAgeHours === "number" ? t("unit.hours", { value: formatNumber(sunset.moonAgeHours, 1) }) : "—"],
    [t("report.lag"), minutesText(s.sunsetMoonsetLagMinutes)],
    [t("report.elongation"), degrees(sunset.elongation)],
    [t("report.moonset"), timeText(s.eveningMoonset, s.date)],
    [t("report.newMoon"), timeText(s.newMoon, s.date)],
    [t("report.hijri"), h.month ? hijriText(h) : "—"],
  ];
  if (q !== null) rows.splice(1, 0, [t("report.q"), formatNumber(q, 3)]);
  return rows;
}

// "29 Sha'ban 1445 AH", the month named through Intl.
function hijriText(h) {
  const date = t("hijri.date", { day: h.dayOfMonth, month: hijriMonthOfName(h.month), year: h.year });
  return h.dateApproximate ? t("hijri.approximate", { date }) : date;
}

// The place's evening on the date, or its sky at a local instant
// ("YYYY-MM-DDTHH:MM:SS+hh:mm"), which may fall after midnight, on the next date.
function placeQuery(local) {
  const q = new URLSearchParams({ date: local ? local.slice(0, 10) : state.date, criterion: state.criterion });
  if (local) q.set("time", local.slice(11, 19));
  if (state.place.name) {
    q.set("name", state.place.name);
    if (/^[A-Za-z]{2}$/.test(state.place.country)) q.set("country", state.place.country);
  } else {
    q.set("lat", state.place.lat.toFixed(2));
    q.set("lon", state.place.lon.toFixed(2));
  }
  return q;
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
  try {
    const s = await getJson(`api/place?${placeQuery()}`);
    const best = s.sunFiveDown?.bestTime?.local;
    const atBest = best ? await getJson(`api/place?${placeQuery(best)}`) : null;
    if (request !== reportRequest) return;
    if (state.place.name) {
      state.place.lat = s.place.latitude;
      state.place.lon = s.place.longitude;
      draw();
    }
    const name = s.place.gazetteer?.name ?? s.place.name;
    $("report-title").textContent = t("report.title", { place: name || $("report-title").textContent, date: formatDate(s.date) });
    $("report-verdict").textContent = s.atSunset?.verdict ? verdictText(criterionWord(), s.atSunset.visibilityClass, s.atSunset.verdict) : t("report.noSunset");
    const list = $("report-values");
    for (const [label, value] of reportRows(s, atBest)) {
      const dt = document.createElement("dt");
      dt.textContent = label;
      const dd = document.createElement("dd");
      dd.textContent = value;
      list.append(dt, dd);
    }
    report.dataset.state = "ready";
  } catch (failure) {
    if (request !== reportRequest) return;
    $("report-verdict").textContent = failure.message;
    report.dataset.state = "error";
  }
}

function reportAt(lat, lon) {
  state.place = { lat: Math.round(lat * 100) / 100, lon: Math.round(lon * 100) / 100 };
  draw();
  writeAddress();
  loadReport();
}

function reportOf(name, country) {
  state.place = { name, country };
  writeAddress();
  loadReport();
}

$("report-close").addEventListener("click", () => {
  $("report").hidden = true;
  state.place = null;
  draw();
  writeAddress();
  canvas.focus();
});

// ---- the town search ---------------------------------------------------------

const search = $("search");
const results = $("search-results");
let searchTimer = 0;
let found = [];
let chosen = -1;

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
    found = [];
    showResults();
    return;
  }
  searchTimer = setTimeout(async () => {
    try {
      found = await getJson(`api/places?${new URLSearchParams({ q: text, limit: "12" })}`);
    } catch {
      found = [];
    }
    chosen = found.length ? 0 : -1;
    showResults();
  }, 120);
});
search.addEventListener("keydown", (event) => {
  if (event.key === "ArrowDown" && found.length) chosen = (chosen + 1) % found.length;
  else if (event.key === "ArrowUp" && found.length) chosen = (chosen + found.length - 1) % found.length;
  else if (event.key === "Enter") {
    event.preventDefault();
    if (chosen >= 0) pick(chosen);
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
// The word of the criterion shown ("yallop"), which names its texts in the catalogues.
function criterionWord() {
  return criteria.find((c) => c.id === state.criterion)?.word ?? "";
}
// "12 Yallop/SS", the name in the page's language.
function criterionText(c) {
  const word = criteria.find((known) => known.id === String(c.id))?.word;
  return `${c.id} ${criterionName(word, c.name)}`;
}
function showCriteria() {
  $("criterion").replaceChildren(...criteria.map((c) => new Option(criterionText(c), c.id)));
  $("criterion").value = state.criterion;
}
function stepDate(days) {
  const d = new Date(`${state.date}T12:00:00Z`);
  d.setUTCDate(d.getUTCDate() + days);
  setDate(d.toISOString().slice(0, 10));
}

function setDate(date) {
  state.date = date;
  $("date").value = date;
  loadMap();
  loadReport();
}

$("previous").addEventListener("click", () => stepDate(-1));
$("next").addEventListener("click", () => stepDate(1));
$("date").addEventListener("change", () => {
  if (/^\d{4}-\d{2}-\d{2}$/.test($("date").value)) setDate($("date").value);
});
$("criterion").addEventListener("change", () => {
  state.criterion = $("criterion").value;
  loadMap();
  loadReport();
});
$("time").addEventListener("change", () => {
  state.time = $("time").value;
  loadMap();
});
$("controls").addEventListener("submit", (event) => event.preventDefault());

// A new language writes again what the page wrote: the criteria, the
// legend and the line of the new moon, the report.
onLanguageChange(() => {
  if (!criteria.length) return;
  showCriteria();
  if (zones) {
    showLegend(zones);
    $("conjunction").textContent = conjunctionText(zones);
  }
  draw();
  loadReport();
});

async function start() {
  await setLanguage(chosenLanguage());
  bindLanguageSelector($("language"));
  readAddress();
  $("date").value = state.date;
  $("time").value = state.time;
  try {
    criteria = await getJson("api/criteria");
  } catch {
    criteria = [{ id: "12", word: "yallop", name: "Yallop" }];
  }
  // The address may name the criterion by its number or its word.
  const named = criteria.find((c) => c.id === state.criterion || c.word === state.criterion.toLowerCase());
  state.criterion = named ? named.id : "12";
  showCriteria();
  draw();
  const coast = getJson("api/coastline").then((feature) => {
    coastline = feature.geometry.coordinates;
    draw();
  }).catch(() => setStatus(t("status.noCoastline"), true));
  await Promise.all([coast, loadMap(), loadReport()]);
}

start();
