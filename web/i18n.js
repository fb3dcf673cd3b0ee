// The page's texts in the visitor's language: the catalogues of web/i18n
// (flat JSON objects of key: text, with {name} placeholders), English
// under every other, and the numbers and dates in that language through
// the browser's Intl.

export const languages = ["en", "ar", "id", "ms", "tr", "ur", "fr"];
const rightToLeft = new Set(["ar", "ur"]);
const storageKey = "lunovis.language";

let current = "en";
let formatting = "en"; // the locale of the numbers and dates: the browser's own variant of the language
let messages = {};
let english = {};
const listeners = [];

// The text of the key in the page's language, else in English, else the
// fallback; {name} replaced by params.name (a number in the language's
// digits, ungrouped: the placeholders' numbers are days, years, statuses).
export function t(key, params = {}, fallback = key) {
  const text = messages[key] ?? english[key] ?? fallback;
  if (typeof text !== "string") return text;
  return text.replace(/\{(\w+)\}/g, (whole, name) => {
    if (!(name in params)) return whole;
    const value = params[name];
    return typeof value === "number" ? new Intl.NumberFormat(formatting, { useGrouping: false }).format(value) : String(value);
  });
}

export function language() {
  return current;
}

// A number with exactly the decimals given, or as Intl writes it by default.
export function formatNumber(value, decimals) {
  const options = decimals === undefined ? {} : { minimumFractionDigits: decimals, maximumFractionDigits: decimals };
  return new Intl.NumberFormat(formatting, options).format(value);
}

// A civil date "YYYY-MM-DD" in words ("10 March 2024"), Gregorian even where
// the locale's own calendar is another (ar-SA's is the Hijri).
export function formatDate(date, options = { dateStyle: "long" }) {
  return new Intl.DateTimeFormat(formatting, { calendar: "gregory", ...options, timeZone: "UTC" }).format(new Date(`${date}T12:00:00Z`));
}

// The clock time of "YYYY-MM-DDTHH:MM:SS..." as written, on a 24-hour
// clock, in the language's digits; seconds unless told otherwise.
export function formatClock(dateTime, seconds = true) {
  const [date, time] = [dateTime.slice(0, 10), dateTime.slice(11, 19)];
  const options = { hour: "2-digit", minute: "2-digit", hourCycle: "h23", timeZone: "UTC" };
  if (seconds) options.second = "2-digit";
  return new Intl.DateTimeFormat(formatting, options).format(new Date(`${date}T${time || "00:00:00"}Z`));
}

// The name of a month of the Hijri year (1 Muharram ... 12 Dhu al-Hijja),
// from the Umm al-Qura calendar of Intl: a day in the middle of that month
// of 1446 AH, which began on 2024-07-07.
export function hijriMonthName(month) {
  const format = new Intl.DateTimeFormat(formatting, { calendar: "islamic-umalqura", month: "long", timeZone: "UTC" });
  const day = new Date(Date.UTC(2024, 6, 7 + Math.round((month - 1) * 29.53 + 14)));
  return format.format(day);
}

// The program's names of the Hijri months (its JSON's hijri.month), from
// Muharram: they name the month, the page writes it through Intl.
const programMonths = ["Muharram", "Safar", "Rabi Al-Awal", "Rabi Al-Thani", "Jumad Al-Ula", "Jumad Al-Thani", "Rajab",
  "Shaban", "Ramadhan", "Shawwal", "Zul-Qida", "Zul-Hijja"];
export function hijriMonthOfName(name) {
  const month = programMonths.indexOf(name) + 1;
  return month ? hijriMonthName(month) : name;
}

// A country by its ISO 3166 code, in the page's language.
export function countryName(code) {
  try {
    return new Intl.DisplayNames([formatting], { type: "region" }).of(code) ?? code;
  } catch {
    return code;
  }
}

// A criterion's name by its word; a zone's text by the criterion's word and
// its letter (the causes of the unlettered zones by their own word); the
// class a place is judged in by the word and the class's letter.
export function criterionName(word, fallback) {
  return t(`criterion.${word}`, {}, fallback);
}
export function zoneText(word, zone) {
  return t(zone.letter ? `zone.${word}.${zone.letter}` : `zone.${zone.zone}`, {}, zone.text);
}
export function verdictText(word, visibilityClass, fallback) {
  return t(`verdict.${word}.${visibilityClass?.letter}`, {}, fallback);
}

// The message of an API error by its code, the parameter named in it.
export function apiMessage(body, status) {
  if (!body?.error) return t("error.http", { status: String(status) });
  return t(`error.${body.code}`, { parameter: body.parameter ?? "" }, body.error);
}

// The texts of the elements under root: data-i18n for the element's text,
// data-i18n-ATTRIBUTE for an attribute's; the page's own English where no
// catalogue has the key.
const attributes = ["aria-label", "title", "placeholder"];
export function applyTranslations(root = document) {
  const selector = ["[data-i18n]", ...attributes.map((a) => `[data-i18n-${a}]`)].join(",");
  for (const element of root.querySelectorAll(selector)) {
    if (element.dataset.i18n) element.textContent = t(element.dataset.i18n, {}, element.textContent);
    for (const attribute of attributes) {
      const key = element.getAttribute(`data-i18n-${attribute}`);
      if (key) element.setAttribute(attribute, t(key, {}, element.getAttribute(attribute)));
    }
  }
}

// Called after each change of language, to write again what the page wrote.
export function onLanguageChange(listener) {
  listeners.push(listener);
}

async function catalogue(code) {
  try {
    const response = await fetch(`i18n/${code}.json`);
    return response.ok ? await response.json() : {};
  } catch {
    return {};
  }
}

function known(code) {
  const primary = String(code || "").toLowerCase().split("-")[0];
  return languages.includes(primary) ? primary : null;
}

function remembered() {
  try {
    return localStorage.getItem(storageKey);
  } catch {
    return null;
  }
}

// The language of ?lang=, else the one chosen on the page before, else the
// first of the browser's languages the page has, else English.
export function chosenLanguage() {
  const fromAddress = known(new URLSearchParams(location.search).get("lang"));
  return fromAddress ?? known(remembered()) ?? (navigator.languages || [navigator.language]).map(known).find(Boolean) ?? "en";
}

// Shows the page in the language: its catalogue loaded, <html lang dir>
// set, the marked elements and the listeners' texts written again.
export async function setLanguage(code) {
  const chosen = known(code) ?? "en";
  const [loaded, base] = await Promise.all([catalogue(chosen), Object.keys(english).length ? english : catalogue("en")]);
  current = chosen;
  messages = loaded;
  english = base;
  // The browser's variant of the language when it has one (en-GB's dates).
  formatting = (navigator.languages || []).find((l) => known(l) === chosen) ?? chosen;
  document.documentElement.lang = chosen;
  document.documentElement.dir = rightToLeft.has(chosen) ? "rtl" : "ltr";
  applyTranslations(document);
  for (const listener of listeners) listener();
}

// The selector of the languages, each named in its own language; a choice
// is shown at once, remembered, and kept in the address if it names one.
export function bindLanguageSelector(select) {
  select.replaceChildren(...languages.map((code) => {
    const name = new Intl.DisplayNames([code], { type: "language" }).of(code);
    return new Option(name.charAt(0).toLocaleUpperCase(code) + name.slice(1), code);
  }));
  select.value = current;
  select.addEventListener("change", async () => {
    try {
      localStorage.setItem(storageKey, select.value);
    } catch {}
    const address = new URL(location.href);
    if (address.searchParams.has("lang")) {
      address.searchParams.set("lang", select.value);
      history.replaceState(null, "", address);
    }
    await setLanguage(select.value);
  });
  onLanguageChange(() => (select.value = current));
}
